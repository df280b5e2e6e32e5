/*
 * Keeps the advises of one object as a list of counted entries, each joining a sink holder with
 * the id the client gave. Add and Remove turn the sink pointer into its holder and search by
 * holder and id, while RemoveEntry takes an entry already at hand. Each change calls Detach before
 * it touches the list, and m_nInvokeCount moves with the entries. The owner is held throughout a
 * change, since releasing a sink may run code that lets go of the owner.
 */
#include "corvhw/core/objects/SinkList.h"

#include "platform/mfc/CmdTarget.h"

#include <algorithm>
#include <utility>

namespace corvane::corvhw {

namespace {

// Gives a holder reference back at the end of a scope.
class CHolderRef {
public:
    explicit CHolderRef(CSinkHolder* holder) : m_pHolder(holder) {}
    CHolderRef(const CHolderRef&) = delete;
    CHolderRef& operator=(const CHolderRef&) = delete;
    ~CHolderRef()
    {
        if (m_pHolder != nullptr)
            m_pHolder->Release();
    }
    CSinkHolder* Get() const { return m_pHolder; }
    // The reference goes to the caller.
    CSinkHolder* Detach() { return std::exchange(m_pHolder, nullptr); }

private:
    CSinkHolder* m_pHolder;
};

}  // namespace

CSinkEntry::~CSinkEntry()
{
    m_pHolder->Release();
}

BOOL CSinkEntry::Matches(const CSinkHolder* holder, LPUNKNOWN identity, LONG id) const
{
    if (m_nId != id)
        return FALSE;
    if (m_pHolder == holder)
        return TRUE;
    return identity != nullptr && identity == m_pHolder->GetIdentity();
}

void CSinkEntry::RememberMissing(DISPID dispid)
{
    // The slots are used in a circle: once kRemembered DISPIDs are stored, the next one overwrites
    // slot 0, the oldest.
    m_missing[m_nMissing % kRemembered] = dispid;
    ++m_nMissing;
}

BOOL CSinkEntry::IsMissing(DISPID dispid) const
{
    // Until the first round is full, only the slots written so far are searched.
    const DISPID* end = m_missing + std::min(m_nMissing, kRemembered);
    return std::find(m_missing, end, dispid) != end;
}

CSinkList::COwnerHold::COwnerHold(const CSinkList& list) : m_pOwner(list.m_pOwner)
{
    if (m_pOwner != nullptr)
        m_pOwner->ExternalAddRef();
}

CSinkList::COwnerHold::~COwnerHold()
{
    if (m_pOwner != nullptr)
        m_pOwner->ExternalRelease();
}

CSinkList::CSinkList(CCmdTarget* owner) : m_pList(new CSharedList), m_pOwner(owner) {}

CSinkList::~CSinkList()
{
    CSharedList::Release(m_pList);
}

BOOL CSinkList::Add(LPDISPATCH sink, LONG id)
{
    if (sink == nullptr)
        return FALSE;
    COwnerHold hold(*this);
    // Declared after the owner hold and so destroyed before it: the owner is still held if this
    // gives back a holder's last reference.
    CHolderRef holder(GetSinkHolder(sink));
    if (holder.Get() == nullptr || FindEntry(holder.Get(), id) != nullptr)
        return FALSE;
    auto* entry = new CSinkEntry(holder.Detach(), id);
    try {
        CSharedList::Detach(m_pList);
        m_pList->AddTail(new CSharedListNode(entry));
    } catch (...) {
        entry->Release();
        throw;
    }
    // The node keeps the entry alive from here on, so the creator's reference goes back.
    entry->Release();
    ++m_nInvokeCount;
    return TRUE;
}

BOOL CSinkList::Remove(LPDISPATCH sink, LONG id)
{
    if (sink == nullptr)
        return FALSE;
    COwnerHold hold(*this);
    CHolderRef holder(GetSinkHolder(sink));
    if (holder.Get() == nullptr)
        return FALSE;
    // Detach comes before the search, because the node found must belong to the list that Remove
    // then changes.
    CSharedList::Detach(m_pList);
    CSharedListNode* node = FindEntry(holder.Get(), id);
    if (node == nullptr)
        return FALSE;
    m_pList->Remove(node->GetPayload())->Dispose();
    --m_nInvokeCount;
    return TRUE;
}

BOOL CSinkList::RemoveEntry(const CSinkEntry& entry)
{
    COwnerHold hold(*this);
    CSharedList::Detach(m_pList);
    CListNode* node = m_pList->Remove(static_cast<const CCountedObject*>(&entry));
    if (node == nullptr)
        return FALSE;
    node->Dispose();
    --m_nInvokeCount;
    return TRUE;
}

void CSinkList::RemoveAll()
{
    COwnerHold hold(*this);
    CSharedList::Detach(m_pList);
    m_pList->RemoveAll();
    m_nInvokeCount = 0;
    m_nRingCount = 0;
}

CSharedListNode* CSinkList::FindEntry(const CSinkHolder* holder, LONG id) const
{
    for (CListNode* node = m_pList->GetHead(); node != nullptr; node = node->m_pNext) {
        auto* shared = static_cast<CSharedListNode*>(node);
        if (static_cast<const CSinkEntry*>(shared->GetPayload())->Matches(holder, holder->GetIdentity(), id))
            return shared;
    }
    return nullptr;
}

}  // namespace corvane::corvhw
