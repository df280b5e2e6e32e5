/*
 * Gives a client sink met again, through a known pointer or identity, the holder it already has.
 * GetSinkHolder tries the raw pointer first and queries the sink's identity only when that finds
 * nothing; a new holder is then entered in the registry's trees. The trees take no references: a
 * holder's destructor removes its entries, so the registry never names a destroyed holder.
 */
#include "corvhw/core/objects/SinkHolder.h"

#include "shared/ComHelpers.h"

#include <map>
#include <new>

namespace corvane::corvhw {

namespace {

// The two ordered trees every holder is in from its construction to its destruction.
class CSinkRegistry {
public:
    CSinkHolder* FindPointer(LPDISPATCH sink) const { return Find(m_byPointer, sink); }
    CSinkHolder* FindIdentity(LPUNKNOWN identity) const { return Find(m_byIdentity, identity); }

    // A key already present keeps its holder. Throws std::bad_alloc.
    void Insert(CSinkHolder* holder)
    {
        // A null identity stays out of the tree, where it would be one key shared by unrelated
        // sinks. If the second emplace throws, the identity entry is already made; the holder's
        // destructor takes it out again.
        if (holder->GetIdentity() != nullptr)
            m_byIdentity.emplace(holder->GetIdentity(), holder);
        m_byPointer.emplace(holder->GetSink(), holder);
    }
    // Only the entries that are holder's own.
    void Remove(CSinkHolder* holder)
    {
        Erase(m_byPointer, holder->GetSink(), holder);
        Erase(m_byIdentity, holder->GetIdentity(), holder);
    }

private:
    template <class Key>
    static CSinkHolder* Find(const std::map<Key*, CSinkHolder*>& tree, Key* key)
    {
        const auto entry = tree.find(key);
        return entry == tree.end() ? nullptr : entry->second;
    }
    template <class Key>
    static void Erase(std::map<Key*, CSinkHolder*>& tree, Key* key, CSinkHolder* holder)
    {
        const auto entry = tree.find(key);
        // Insert leaves an existing key with its first holder, so the entry found may belong to
        // another holder and must then stay.
        if (entry != tree.end() && entry->second == holder)
            tree.erase(entry);
    }

    std::map<LPDISPATCH, CSinkHolder*> m_byPointer;
    std::map<LPUNKNOWN, CSinkHolder*> m_byIdentity;
};

CSinkRegistry& Registry()
{
    static CSinkRegistry registry;
    return registry;
}

}  // namespace

CSinkHolder::CSinkHolder(LPDISPATCH sink, LPUNKNOWN identity) : m_pSink(sink), m_pIdentity(identity)
{
    SafeAddRef(m_pSink);
}

CSinkHolder::~CSinkHolder()
{
    // This comes before the releases: a released sink's address could be reused by a new sink,
    // which would then find this dying holder.
    Registry().Remove(this);
    SafeRelease(m_pSink);
    SafeRelease(m_pIdentity);
}

LONG CSinkHolder::AddRef()
{
    return ++m_nReferences;
}

LONG CSinkHolder::Release()
{
    const LONG left = --m_nReferences;
    if (left == 0)
        delete this;
    return left;
}

CSinkHolder* GetSinkHolder(LPDISPATCH sink)
{
    if (sink == nullptr)
        return nullptr;
    CSinkRegistry& registry = Registry();
    if (CSinkHolder* known = registry.FindPointer(sink)) {
        known->AddRef();
        return known;
    }
    LPUNKNOWN identity = GetIdentity(sink);
    if (CSinkHolder* known = identity == nullptr ? nullptr : registry.FindIdentity(identity)) {
        // The holder has its own reference on the identity. The new pointer is not entered, so the
        // next call through it queries again.
        SafeRelease(identity);
        known->AddRef();
        return known;
    }
    auto* holder = new (std::nothrow) CSinkHolder(sink, identity);
    if (holder == nullptr) {
        SafeRelease(identity);
        return nullptr;
    }
    try {
        registry.Insert(holder);
    } catch (const std::bad_alloc&) {
        // Unknown to the registry, the holder would be made again for every advise.
        holder->Release();
        return nullptr;
    }
    return holder;
}

LPUNKNOWN GetSinkIdentity(LPDISPATCH sink, BOOL addRef)
{
    if (sink == nullptr)
        return nullptr;
    if (CSinkHolder* holder = Registry().FindPointer(sink)) {
        if (addRef)
            SafeAddRef(holder->GetIdentity());
        return holder->GetIdentity();
    }
    LPUNKNOWN identity = GetIdentity(sink);
    if (!addRef)
        SafeRelease(identity);
    return identity;
}

}  // namespace corvane::corvhw
