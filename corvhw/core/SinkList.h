// CSinkEntry and CSinkList: the sinks advised on one hardware object, each with the id its
// client gave. The list is shared copy-on-write (CSharedList): a walk holds a share of the
// list as it was when the walk began, and an Advise or Unadvise made by a sink while it is
// being called changes a private copy, so the walk in progress is never disturbed. Entries
// are shared between copies and end with the last list that holds them.
//
// Main thread only.
#pragma once

#include "corvhw/core/SinkHolder.h"
#include "shared/automation/SharedList.h"

#include "shared/CountedObject.h"

class CCmdTarget;

// One advise: the sink's holder, the client's id, and the last four DISPIDs the sink
// answered it lacks, which it is not called with again.
class CSinkEntry : public CCountedObject {
public:
    // Adopts the caller's reference on holder.
    CSinkEntry(CSinkHolder* holder, LONG id) : m_pHolder(holder), m_nId(id) {}
    CSinkEntry(const CSinkEntry&) = delete;
    CSinkEntry& operator=(const CSinkEntry&) = delete;
    // Releases the holder.
    ~CSinkEntry() override;

    // TRUE when the entry has id and names the sink whose identity is identity (or whose
    // holder is holder).
    BOOL Matches(const CSinkHolder* holder, LPUNKNOWN identity, LONG id) const;
    // Remembers that the sink lacks dispid; the fifth one remembered replaces the oldest.
    void RememberMissing(DISPID dispid);
    // TRUE when dispid is among those remembered.
    BOOL IsMissing(DISPID dispid) const;

    LPDISPATCH GetSink() const { return m_pHolder->GetSink(); }
    LPUNKNOWN GetIdentity() const { return m_pHolder->GetIdentity(); }
    LONG GetId() const { return m_nId; }

private:
    static constexpr UINT kRemembered = 4;

    CSinkHolder* m_pHolder;
    LONG m_nId;
    DISPID m_missing[kRemembered] = {};
    // How many were remembered so far; the next goes to slot (count mod 4).
    UINT m_nMissing = 0;
};

// The entries of one object. The owner (the object the list belongs to; may be null in
// tests) is kept alive with ExternalAddRef / ExternalRelease during every operation, since a
// sink called meanwhile may drop the last client reference on the owner's document.
class CSinkList {
public:
    // Keeps a list's owner alive while it lives.
    class COwnerHold {
    public:
        explicit COwnerHold(const CSinkList& list);
        COwnerHold(const COwnerHold&) = delete;
        COwnerHold& operator=(const COwnerHold&) = delete;
        ~COwnerHold();

    private:
        CCmdTarget* m_pOwner;
    };

    explicit CSinkList(CCmdTarget* owner);
    CSinkList(const CSinkList&) = delete;
    CSinkList& operator=(const CSinkList&) = delete;
    // Drops this list's share; walks still running keep theirs.
    ~CSinkList();

    // 1 when (sink, id) was appended; 0 for a null sink, when no holder can be made, and
    // when the same sink (by identity) is already advised with the same id.
    BOOL Add(LPDISPATCH sink, LONG id);
    // 1 when the entry of the same sink (by identity) and id was removed, else 0.
    BOOL Remove(LPDISPATCH sink, LONG id);
    // 1 when entry (one visited by a walk of this list) was still in the list and left it.
    BOOL RemoveEntry(const CSinkEntry& entry);
    // Drops every entry; nobody is told.
    void RemoveAll();

    BOOL IsEmpty() const { return m_pList->GetHead() == nullptr; }
    // The entries reached by Invoke; the entries with a direct event ring, which none has
    // until rings can be registered.
    LONG GetInvokeCount() const { return m_nInvokeCount; }
    LONG GetRingCount() const { return m_nRingCount; }

    // While held, no property change leaves the object but the requester's own answer.
    void SetHold(BOOL hold) { m_bHold = hold; }
    BOOL IsHeld() const { return m_bHold; }

    // Calls visit(CSinkEntry&) for every entry of the list as it is now, head to tail.
    // Entries added meanwhile are not visited; entries removed meanwhile are. An exception
    // from visit ends the walk and goes on to the caller.
    template <class Visit>
    void Walk(Visit&& visit) const
    {
        COwnerHold hold(*this);
        CSnapshot snapshot(m_pList);
        snapshot.VisitAll(visit);
    }
    // The same over the entries as they are now, which leave the list before the first
    // visit.
    template <class Visit>
    void WalkRemovingAll(Visit&& visit)
    {
        COwnerHold hold(*this);
        CSnapshot snapshot(m_pList);
        RemoveAll();
        snapshot.VisitAll(visit);
    }

private:
    // One share of a list, for a walk.
    class CSnapshot {
    public:
        explicit CSnapshot(CSharedList* list) { CSharedList::Attach(m_pList, list); }
        CSnapshot(const CSnapshot&) = delete;
        CSnapshot& operator=(const CSnapshot&) = delete;
        ~CSnapshot() { CSharedList::Release(m_pList); }

        template <class Visit>
        void VisitAll(Visit& visit) const
        {
            for (CListNode* node = m_pList->GetHead(); node != nullptr; node = node->m_pNext)
                visit(*static_cast<CSinkEntry*>(static_cast<CSharedListNode*>(node)->GetPayload()));
        }

    private:
        CSharedList* m_pList = nullptr;
    };

    // The node of the entry of (holder, id); null when none.
    CSharedListNode* FindEntry(const CSinkHolder* holder, LONG id) const;

    CSharedList* m_pList;
    CCmdTarget* m_pOwner;
    LONG m_nInvokeCount = 0;
    LONG m_nRingCount = 0;
    BOOL m_bHold = FALSE;
};
