/*
 * Maps an event sink to a single counted wrapper through two lookups: first by the pointer given,
 * which needs no call on the sink, then by the IUnknown the sink answers with. A sink given as
 * pointer A is registered under A and its identity; given later as pointer B, it misses the first
 * map, hits the second and gets the same wrapper with its count raised. The last Release deletes
 * the wrapper, which then unregisters itself.
 */
#include "corv/core/model/SinkWrapper.h"

#include "shared/ComHelpers.h"
#include "shared/SwallowedException.h"

#include <map>
#include <new>

namespace corvane::corv {

namespace {

// The two ordered sets every wrapper is in from its construction to its destruction.
class CSinkRegistry {
public:
    CSinkWrapper* FindPointer(LPDISPATCH sink) const { return Find(m_byPointer, sink); }
    CSinkWrapper* FindIdentity(LPUNKNOWN identity) const { return Find(m_byIdentity, identity); }

    // A key already present keeps its wrapper. Throws std::bad_alloc.
    void Insert(CSinkWrapper* wrapper)
    {
        if (wrapper->GetIdentity() != nullptr)
            m_byIdentity.emplace(wrapper->GetIdentity(), wrapper);
        m_byPointer.emplace(wrapper->GetSink(), wrapper);
    }
    // Only the entries that are wrapper's own.
    void Remove(CSinkWrapper* wrapper)
    {
        Erase(m_byPointer, wrapper->GetSink(), wrapper);
        Erase(m_byIdentity, wrapper->GetIdentity(), wrapper);
    }

private:
    template <class Key>
    static CSinkWrapper* Find(const std::map<Key*, CSinkWrapper*>& set, Key* key)
    {
        const auto entry = set.find(key);
        return entry == set.end() ? nullptr : entry->second;
    }
    template <class Key>
    static void Erase(std::map<Key*, CSinkWrapper*>& set, Key* key, CSinkWrapper* wrapper)
    {
        const auto entry = set.find(key);
        // An insert leaves an existing key with its first wrapper, so the entry found here may
        // belong to another one; erasing without this test would unregister that one. A null
        // identity is never inserted and simply finds nothing.
        if (entry != set.end() && entry->second == wrapper)
            set.erase(entry);
    }

    std::map<LPDISPATCH, CSinkWrapper*> m_byPointer;
    std::map<LPUNKNOWN, CSinkWrapper*> m_byIdentity;
};

CSinkRegistry& Registry()
{
    static CSinkRegistry registry;
    return registry;
}

}  // namespace

CSinkWrapper::CSinkWrapper(LPDISPATCH sink, LPUNKNOWN identity) : m_pSink(sink), m_pIdentity(identity)
{
    SafeAddRef(m_pSink);
}

CSinkWrapper::~CSinkWrapper()
{
    // Comes before the releases, so that the maps no longer offer this wrapper while the sink's
    // own code may run in them.
    Registry().Remove(this);
    SafeRelease(m_pSink);
    SafeRelease(m_pIdentity);
}

LONG CSinkWrapper::AddRef()
{
    return ++m_nReferences;
}

LONG CSinkWrapper::Release()
{
    const LONG left = --m_nReferences;
    if (left == 0)
        delete this;
    return left;
}

CSinkWrapper* GetSinkWrapper(LPDISPATCH sink)
{
    if (sink == nullptr)
        return nullptr;
    CSinkRegistry& registry = Registry();
    if (CSinkWrapper* known = registry.FindPointer(sink)) {
        known->AddRef();
        return known;
    }
    LPUNKNOWN identity = GetIdentity(sink);
    if (CSinkWrapper* known = identity == nullptr ? nullptr : registry.FindIdentity(identity)) {
        SafeRelease(identity);
        known->AddRef();
        return known;
    }
    auto* wrapper = new (std::nothrow) CSinkWrapper(sink, identity);
    if (wrapper == nullptr) {
        SafeRelease(identity);
        return nullptr;
    }
    // Insert can run out of memory; the wrapper is handed out even so, and Remove later copes with
    // entries that were not made.
    CallSwallowingExceptions(LogCategory::Automation, "registering an event sink", [&] { registry.Insert(wrapper); });
    return wrapper;
}

LPUNKNOWN GetSinkIdentity(LPDISPATCH sink, BOOL addRef)
{
    if (sink == nullptr)
        return nullptr;
    if (CSinkWrapper* wrapper = Registry().FindPointer(sink)) {
        if (addRef)
            SafeAddRef(wrapper->GetIdentity());
        return wrapper->GetIdentity();
    }
    LPUNKNOWN identity = GetIdentity(sink);
    if (!addRef)
        SafeRelease(identity);
    return identity;
}

}  // namespace corvane::corv
