// The objects this process has handed to peers: id -> object, with the references each peer
// holds. An object stays alive while any peer holds a reference; ids count up and are never
// reused, so a late or forged id can only miss. Only the endpoint's serving thread uses it.
#pragma once

#include "platform/ole/EndpointId.h"
#include "platform/ole/Unknown.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace ole {

class ObjectTable {
public:
    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // The id under which peer reaches object (any of its interfaces: one id per identity),
    // counting one more reference held by peer. 0 when the object answers no IUnknown.
    std::uint64_t Export(IUnknown* object, const EndpointId& peer);
    // The object (its IUnknown) under id when peer holds a reference to it; else empty.
    CComPtr<IUnknown> Find(std::uint64_t id, const EndpointId& peer) const;
    // Takes back count references of peer's; the object is let go when no peer holds one.
    // False, with nothing changed, when peer holds fewer.
    bool Release(std::uint64_t id, const EndpointId& peer, std::uint32_t count);
    // Takes back every reference peer holds (it ended).
    void DropPeer(const EndpointId& peer);
    // Takes back every peer's references to the object whose identity (what it answers for
    // IID_IUnknown) is given: its id reaches nothing from now on. The object's reference is
    // handed to the caller, to release once the table is consistent; empty when no peer held it.
    CComPtr<IUnknown> Withdraw(IUnknown* identity);
    // Takes back every reference (the apartment closes).
    void Clear();

    // References peer holds to the object under id; for diagnostics and tests.
    std::uint32_t HeldBy(std::uint64_t id, const EndpointId& peer) const;
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        CComPtr<IUnknown> object;
        std::vector<std::pair<EndpointId, std::uint32_t>> holders;
    };

    static std::uint32_t* CountOf(Entry& entry, const EndpointId& peer);
    // Removes the entry; its object is released by the caller, after the table is consistent.
    CComPtr<IUnknown> Remove(std::map<std::uint64_t, Entry>::iterator entry);

    std::map<std::uint64_t, Entry> m_entries;
    std::map<IUnknown*, std::uint64_t> m_ids;
    std::uint64_t m_nextId = 1;
};

}  // namespace ole
