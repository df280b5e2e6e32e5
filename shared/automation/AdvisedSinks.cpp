#include "shared/automation/AdvisedSinks.h"

#include "platform/mfc/CmdTarget.h"

#include <algorithm>
#include <utility>

namespace corvane {

namespace {

// Gives a stand-in reference back at the end of a scope.
class CAdvisedRef {
public:
    explicit CAdvisedRef(CAdvisedSink* advised) : m_pAdvised(advised) {}
    CAdvisedRef(const CAdvisedRef&) = delete;
    CAdvisedRef& operator=(const CAdvisedRef&) = delete;
    ~CAdvisedRef()
    {
        if (m_pAdvised != nullptr)
            m_pAdvised->Release();
    }
    CAdvisedSink* Get() const { return m_pAdvised; }
    // The reference goes to the caller.
    CAdvisedSink* Detach() { return std::exchange(m_pAdvised, nullptr); }

private:
    CAdvisedSink* m_pAdvised;
};

}  // namespace

CAdviseEntry::~CAdviseEntry()
{
    m_pAdvised->Release();
}

BOOL CAdviseEntry::Matches(const CAdvisedSink& advised, LONG id) const
{
    if (m_nId != id)
        return FALSE;
    if (m_pAdvised == &advised)
        return TRUE;
    const LPUNKNOWN identity = advised.GetIdentity();
    return identity != nullptr && identity == m_pAdvised->GetIdentity();
}

BOOL CAdviseEntry::IsOf(LPUNKNOWN identity, LONG id) const
{
    return identity != nullptr && m_nId == id && identity == m_pAdvised->GetIdentity();
}

void CAdviseEntry::RememberMissing(DISPID dispid)
{
    m_missing[m_nMissing % kRemembered] = dispid;
    ++m_nMissing;
}

BOOL CAdviseEntry::IsMissing(DISPID dispid) const
{
    // Only filled slots are searched: after two calls of RememberMissing, slots 0 and 1. Unused
    // slots hold 0, itself a valid DISPID, which would otherwise be reported as missing.
    const DISPID* end = m_missing + std::min(m_nMissing, kRemembered);
    return std::find(m_missing, end, dispid) != end;
}

CAdvisedSinks::COwnerHold::COwnerHold(const CAdvisedSinks& list) : m_pOwner(list.m_pOwner)
{
    if (m_pOwner != nullptr)
        m_pOwner->ExternalAddRef();
}

CAdvisedSinks::COwnerHold::~COwnerHold()
{
    if (m_pOwner != nullptr)
        m_pOwner->ExternalRelease();
}

CAdvisedSinks::CAdvisedSinks(CCmdTarget* owner, const CAdviseRules& rules)
    : m_pList(new CSharedList), m_pOwner(owner), m_rules(rules)
{
}

CAdvisedSinks::~CAdvisedSinks()
{
    CSharedList::Release(m_pList);
}

BOOL CAdvisedSinks::Add(LPDISPATCH sink, LONG id)
{
    if (sink == nullptr)
        return FALSE;
    COwnerHold hold(*this);
    CAdvisedRef advised(GetAdvisedSink(sink, m_rules.unregistered));
    if (advised.Get() == nullptr)
        return FALSE;
    // The search only reads, so it can run on a list still shared with a walk; a repeat refused
    // here costs no private copy.
    if (!m_rules.recordsRepeats && FindEntry(*advised.Get(), id) != nullptr)
        return FALSE;
    auto* entry = new CAdviseEntry(advised.Detach(), id);
    try {
        CSharedList::Detach(m_pList);
        m_pList->AddTail(new CSharedListNode(entry));
    } catch (...) {
        entry->Release();
        throw;
    }
    // The node keeps the entry alive from here on; the creator's reference is no longer needed.
    entry->Release();
    ++m_nCount;
    return TRUE;
}

BOOL CAdvisedSinks::Remove(LPDISPATCH sink, LONG id)
{
    if (sink == nullptr)
        return FALSE;
    COwnerHold hold(*this);
    CAdvisedRef advised(GetAdvisedSink(sink, m_rules.unregistered));
    if (advised.Get() == nullptr)
        return FALSE;
    CSharedList::Detach(m_pList);
    const CSharedListNode* node = FindEntry(*advised.Get(), id);
    return node != nullptr && RemovePayload(node->GetPayload());
}

BOOL CAdvisedSinks::RemoveEntry(const CAdviseEntry& entry)
{
    COwnerHold hold(*this);
    // Copies share their entries, so the address a walk saw in its snapshot still finds the right
    // node in the private copy.
    CSharedList::Detach(m_pList);
    return RemovePayload(&entry);
}

void CAdvisedSinks::RemoveAll()
{
    COwnerHold hold(*this);
    CSharedList::Detach(m_pList);
    m_pList->RemoveAll();
    m_nCount = 0;
}

CSharedListNode* CAdvisedSinks::FindEntry(const CAdvisedSink& advised, LONG id) const
{
    for (CListNode* node = m_pList->GetHead(); node != nullptr; node = node->m_pNext) {
        auto* shared = static_cast<CSharedListNode*>(node);
        if (static_cast<const CAdviseEntry*>(shared->GetPayload())->Matches(advised, id))
            return shared;
    }
    return nullptr;
}

BOOL CAdvisedSinks::RemovePayload(const CCountedObject* entry)
{
    CListNode* node = m_pList->Remove(entry);
    if (node == nullptr)
        return FALSE;
    // This ends the node only; the entry lives on while a walk's snapshot shares it.
    node->Dispose();
    --m_nCount;
    return TRUE;
}

}  // namespace corvane
