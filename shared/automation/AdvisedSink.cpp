#include "shared/automation/AdvisedSink.h"

#include "shared/ComHelpers.h"
#include "shared/SwallowedException.h"

#include <map>
#include <new>

namespace corvane {

namespace {

// The two ordered trees every stand-in is in from its construction to its destruction.
class CSinkRegistry {
public:
    CAdvisedSink* FindPointer(LPDISPATCH sink) const { return Find(m_byPointer, sink); }
    CAdvisedSink* FindIdentity(LPUNKNOWN identity) const { return Find(m_byIdentity, identity); }

    // A key already present keeps its stand-in. Throws std::bad_alloc.
    void Insert(CAdvisedSink* advised)
    {
        if (advised->GetIdentity() != nullptr)
            m_byIdentity.emplace(advised->GetIdentity(), advised);
        m_byPointer.emplace(advised->GetSink(), advised);
    }
    // Only the entries that are advised's own.
    void Remove(CAdvisedSink* advised)
    {
        Erase(m_byPointer, advised->GetSink(), advised);
        Erase(m_byIdentity, advised->GetIdentity(), advised);
    }

private:
    template <class Key>
    static CAdvisedSink* Find(const std::map<Key*, CAdvisedSink*>& tree, Key* key)
    {
        const auto entry = tree.find(key);
        return entry == tree.end() ? nullptr : entry->second;
    }
    template <class Key>
    static void Erase(std::map<Key*, CAdvisedSink*>& tree, Key* key, CAdvisedSink* advised)
    {
        const auto entry = tree.find(key);
        if (entry != tree.end() && entry->second == advised)
            tree.erase(entry);
    }

    std::map<LPDISPATCH, CAdvisedSink*> m_byPointer;
    std::map<LPUNKNOWN, CAdvisedSink*> m_byIdentity;
};

CSinkRegistry& Registry()
{
    static CSinkRegistry registry;
    return registry;
}

// Enters a new stand-in; the stand-in to hand out, null when it was given up.
CAdvisedSink* Register(CAdvisedSink* advised, UnregisteredSink unregistered)
{
    if (unregistered == UnregisteredSink::Keep) {
        CallSwallowingExceptions(LogCategory::Automation, "registering an event sink",
                                 [&] { Registry().Insert(advised); });
        return advised;
    }
    try {
        Registry().Insert(advised);
    } catch (const std::bad_alloc&) {
        // If the identity was entered before the pointer insertion failed, the destructor removes
        // that entry again.
        advised->Release();
        return nullptr;
    }
    return advised;
}

}  // namespace

// The sink gains a reference here, while the caller's reference on identity is taken over. The
// destructor releases both.
CAdvisedSink::CAdvisedSink(LPDISPATCH sink, LPUNKNOWN identity) : m_pSink(sink), m_pIdentity(identity)
{
    SafeAddRef(m_pSink);
}

CAdvisedSink::~CAdvisedSink()
{
    Registry().Remove(this);
    SafeRelease(m_pSink);
    SafeRelease(m_pIdentity);
}

LONG CAdvisedSink::AddRef()
{
    return ++m_nReferences;
}

LONG CAdvisedSink::Release()
{
    // Kept in a local because the member is gone after delete.
    const LONG left = --m_nReferences;
    if (left == 0)
        delete this;
    return left;
}

CAdvisedSink* GetAdvisedSink(LPDISPATCH sink, UnregisteredSink unregistered)
{
    if (sink == nullptr)
        return nullptr;
    CSinkRegistry& registry = Registry();
    if (CAdvisedSink* known = registry.FindPointer(sink)) {
        known->AddRef();
        return known;
    }
    LPUNKNOWN identity = GetIdentity(sink);
    if (CAdvisedSink* known = identity == nullptr ? nullptr : registry.FindIdentity(identity)) {
        SafeRelease(identity);
        known->AddRef();
        return known;
    }
    auto* advised = new (std::nothrow) CAdvisedSink(sink, identity);
    if (advised == nullptr) {
        SafeRelease(identity);
        return nullptr;
    }
    return Register(advised, unregistered);
}

LPUNKNOWN GetSinkIdentity(LPDISPATCH sink, BOOL addRef)
{
    if (sink == nullptr)
        return nullptr;
    if (CAdvisedSink* advised = Registry().FindPointer(sink)) {
        if (addRef)
            SafeAddRef(advised->GetIdentity());
        return advised->GetIdentity();
    }
    // Without addRef the result carries no reference, so it is usable only while something else
    // keeps the object alive.
    LPUNKNOWN identity = GetIdentity(sink);
    if (!addRef)
        SafeRelease(identity);
    return identity;
}

}  // namespace corvane
