/*
 * Keeps objects alive for the peers that hold references to them, under numeric ids that stand in
 * for pointers. m_entries leads from an id to the object and its count per peer, m_ids from the
 * object's identity back to the id; Export adds to both and Remove takes from both. An entry stays
 * while some peer holds a count, unless Withdraw or Clear takes it out earlier.
 */
#include "platform/ole/ObjectTable.h"

#include <algorithm>

namespace ole {

// The pointer leads into entry.holders, so use it before a holder is added or erased.
std::uint32_t* ObjectTable::CountOf(Entry& entry, const EndpointId& peer)
{
    for (auto& [holder, count] : entry.holders) {
        if (holder == peer)
            return &count;
    }
    return nullptr;
}

std::uint64_t ObjectTable::Export(IUnknown* object, const EndpointId& peer)
{
    // COM gives an object one IUnknown pointer whichever interface is asked, so exporting two of
    // its interfaces yields the same id.
    CComPtr<IUnknown> identity;
    if (object == nullptr || FAILED(CComPtr<IUnknown>(object).QueryInterface(IID_IUnknown, identity)))
        return 0;
    auto known = m_ids.find(identity.Get());
    if (known == m_ids.end()) {
        const std::uint64_t id = m_nextId++;
        known = m_ids.emplace(identity.Get(), id).first;
        // This reference keeps the object alive, so its address cannot pass to another object
        // while m_ids uses it as a key.
        m_entries[id].object = identity;
    }
    Entry& entry = m_entries[known->second];
    if (std::uint32_t* count = CountOf(entry, peer))
        ++*count;
    else
        entry.holders.emplace_back(peer, 1);
    return known->second;
}

CComPtr<IUnknown> ObjectTable::Find(std::uint64_t id, const EndpointId& peer) const
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return {};
    const auto& holders = entry->second.holders;
    const bool held = std::any_of(holders.begin(), holders.end(), [&](const auto& h) { return h.first == peer; });
    // A peer without a count gets the same null as for an unknown id.
    return held ? entry->second.object : CComPtr<IUnknown>();
}

std::uint32_t ObjectTable::HeldBy(std::uint64_t id, const EndpointId& peer) const
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return 0;
    for (const auto& [holder, count] : entry->second.holders) {
        if (holder == peer)
            return count;
    }
    return 0;
}

bool ObjectTable::Release(std::uint64_t id, const EndpointId& peer, std::uint32_t count)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return false;
    std::uint32_t* held = CountOf(entry->second, peer);
    // Giving back too many changes nothing: with 3 held, returning 2 leaves 1, and returning 2
    // again is refused with the 1 kept.
    if (held == nullptr || *held < count)
        return false;
    *held -= count;
    if (*held != 0)
        return true;
    auto& holders = entry->second.holders;
    holders.erase(std::find_if(holders.begin(), holders.end(), [&](const auto& h) { return h.first == peer; }));
    if (holders.empty())
        Remove(entry);  // the object goes once the returned holder does
    return true;
}

void ObjectTable::DropPeer(const EndpointId& peer)
{
    // Destroyed after the loop, so an object whose destructor calls back into the table cannot
    // disturb the iteration.
    std::vector<CComPtr<IUnknown>> released;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        auto& holders = entry->second.holders;
        std::erase_if(holders, [&](const auto& h) { return h.first == peer; });
        // Taken before Remove erases entry; a map's other iterators survive an erase.
        auto next = std::next(entry);
        if (holders.empty())
            released.push_back(Remove(entry));
        entry = next;
    }
}

CComPtr<IUnknown> ObjectTable::Withdraw(IUnknown* identity)
{
    // Matches by address, so identity must be the object's IUnknown, as Export obtained it. The
    // counts of all holders go with the entry.
    const auto known = m_ids.find(identity);
    if (known == m_ids.end())
        return {};
    return Remove(m_entries.find(known->second));
}

void ObjectTable::Clear()
{
    // The objects are let go on return, when the table is already empty.
    std::vector<CComPtr<IUnknown>> released;
    while (!m_entries.empty())
        released.push_back(Remove(m_entries.begin()));
}

CComPtr<IUnknown> ObjectTable::Remove(std::map<std::uint64_t, Entry>::iterator entry)
{
    // Moved out first: m_ids needs the pointer as its key, and the last reference must not end
    // inside the erase, before both maps agree.
    CComPtr<IUnknown> object = std::move(entry->second.object);
    m_ids.erase(object.Get());
    m_entries.erase(entry);
    return object;
}

}  // namespace ole
