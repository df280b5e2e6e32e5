/*
 * Keeps records of sinks and their ids, and finds them again by the sink's identity even when the
 * wrapper differs. Add, Remove and RemoveAll follow one order: hold the owner, detach the shared
 * list, then change it. A record owns one reference on its sink wrapper and gives it back when
 * destroyed. Add does not look for duplicates, so a sink added twice under one id needs two
 * Removes.
 */
#include "corv/core/model/AdviseList.h"

#include "platform/mfc/CmdTarget.h"

#include <algorithm>

namespace corvane::corv {

namespace {

// A record that adopts the caller's reference on wrapper, which is given back when no record
// could be made.
CAdviseRecord* NewRecord(CSinkWrapper* wrapper, LONG id)
{
    try {
        return new CAdviseRecord(wrapper, id);
    } catch (...) {
        // There is no record yet whose destructor could release the wrapper, so it must happen
        // here.
        wrapper->Release();
        throw;
    }
}

}  // namespace

CAdviseRecord::~CAdviseRecord()
{
    m_pWrapper->Release();
}

BOOL CAdviseRecord::Matches(const CAdviseRecord& other) const
{
    if (m_nId != other.m_nId)
        return FALSE;
    if (m_pWrapper == other.m_pWrapper)
        return TRUE;
    const LPUNKNOWN identity = m_pWrapper->GetIdentity();
    // A null identity matches no other wrapper; two nulls must not count as the same sink.
    return identity != nullptr && identity == other.m_pWrapper->GetIdentity();
}

void CAdviseRecord::RememberMissing(DISPID dispid)
{
    // m_nMissing counts on past the array's size, so a new id overwrites the oldest: if
    // kRemembered were 4, the fifth id would go to slot 4 % 4 = 0.
    m_missing[m_nMissing % kRemembered] = dispid;
    ++m_nMissing;
}

BOOL CAdviseRecord::IsMissing(DISPID dispid) const
{
    const DISPID* end = m_missing + std::min(m_nMissing, kRemembered);
    return std::find(m_missing, end, dispid) != end;
}

// Keeps the owner alive while a change releases sinks, which can run outside code. The hold has
// its own copy of the owner pointer, so its destructor does not need the list.
CAdviseList::COwnerHold::COwnerHold(const CAdviseList& list) : m_pOwner(list.m_pOwner)
{
    if (m_pOwner != nullptr)
        m_pOwner->ExternalAddRef();
}

CAdviseList::COwnerHold::~COwnerHold()
{
    if (m_pOwner != nullptr)
        m_pOwner->ExternalRelease();
}

CAdviseList::CAdviseList(CCmdTarget* owner) : m_pList(new CSharedList), m_pOwner(owner) {}

CAdviseList::~CAdviseList()
{
    CSharedList::Release(m_pList);
}

BOOL CAdviseList::Add(LPDISPATCH sink, LONG id)
{
    if (sink == nullptr)
        return FALSE;
    COwnerHold hold(*this);
    CSinkWrapper* wrapper = GetSinkWrapper(sink);
    if (wrapper == nullptr)
        return FALSE;
    CAdviseRecord* record = NewRecord(wrapper, id);
    try {
        CSharedList::Detach(m_pList);
        m_pList->AddTail(new CSharedListNode(record));
    } catch (...) {
        record->Release();
        throw;
    }
    record->Release();
    return TRUE;
}

BOOL CAdviseList::Remove(LPDISPATCH sink, LONG id)
{
    if (sink == nullptr)
        return FALSE;
    COwnerHold hold(*this);
    CSinkWrapper* wrapper = GetSinkWrapper(sink);
    if (wrapper == nullptr)
        return FALSE;
    // The key adopts the wrapper's reference, so each return below releases it.
    const CAdviseRecord key(wrapper, id);
    // Must come before the search: detaching may replace m_pList, and a node found earlier would
    // then belong to the other list.
    CSharedList::Detach(m_pList);
    CSharedListNode* node = FindMatch(key);
    if (node == nullptr)
        return FALSE;
    m_pList->Remove(node->GetPayload())->Dispose();
    return TRUE;
}

void CAdviseList::RemoveAll()
{
    COwnerHold hold(*this);
    CSharedList::Detach(m_pList);
    m_pList->RemoveAll();
}

CSharedListNode* CAdviseList::FindMatch(const CAdviseRecord& key) const
{
    for (CListNode* node = m_pList->GetHead(); node != nullptr; node = node->m_pNext) {
        auto* shared = static_cast<CSharedListNode*>(node);
        if (static_cast<const CAdviseRecord*>(shared->GetPayload())->Matches(key))
            return shared;
    }
    return nullptr;
}

}  // namespace corvane::corv
