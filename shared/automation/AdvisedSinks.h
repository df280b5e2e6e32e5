// CAdviseEntry and CAdvisedSinks: the (sink, id) pairs clients advised on one automation
// object. The list is shared copy-on-write (CSharedList): a walk holds a share of the list as
// it was when the walk began, and a sink that advises or unadvises while it is being called
// changes a private copy, so the walk in progress is never disturbed. Entries are shared
// between copies and end with the last list that holds them.
//
// The servers' main (UI) thread only (calls from other processes arrive there).
#pragma once

#include "shared/CountedObject.h"
#include "shared/automation/AdvisedSink.h"
#include "shared/automation/SharedList.h"

class CCmdTarget;

namespace corvane {

// One advise: the sink's stand-in, the id the client gave, and the last four DISPIDs the sink
// answered it lacks, which are not sent to it again. An entry on the heap ends through
// Release.
class CAdviseEntry : public CCountedObject {
public:
    // Adopts the caller's reference on advised.
    CAdviseEntry(CAdvisedSink* advised, LONG id) : m_pAdvised(advised), m_nId(id) {}
    CAdviseEntry(const CAdviseEntry&) = delete;
    CAdviseEntry& operator=(const CAdviseEntry&) = delete;
    // Releases the stand-in.
    ~CAdviseEntry() override;

    // TRUE when the entry has id and names the sink of advised: the same stand-in, or one of
    // the same identity.
    BOOL Matches(const CAdvisedSink& advised, LONG id) const;
    // TRUE when the entry has id and its sink's identity is identity (not null).
    BOOL IsOf(LPUNKNOWN identity, LONG id) const;
    // Remembers that the sink lacks dispid; the fifth one remembered replaces the first.
    void RememberMissing(DISPID dispid);
    // TRUE when dispid is among those remembered.
    BOOL IsMissing(DISPID dispid) const;

    // The sink to call, held by the stand-in.
    LPDISPATCH GetSink() const { return m_pAdvised->GetSink(); }
    LPUNKNOWN GetIdentity() const { return m_pAdvised->GetIdentity(); }
    LONG GetId() const { return m_nId; }

private:
    static constexpr UINT kRemembered = 4;

    DISPID m_missing[kRemembered] = {};
    // How many were remembered so far; the next goes to slot (count mod 4).
    UINT m_nMissing = 0;
    CAdvisedSink* m_pAdvised;
    LONG m_nId;
};

// How a list takes advises: whether the same sink and id advised twice is recorded twice
// (and then notified twice) or once, and what becomes of a sink its stand-in cannot be
// registered for (GetAdvisedSink).
struct CAdviseRules {
    BOOL recordsRepeats;
    UnregisteredSink unregistered;
};

// The entries of one object. The owner (the object the list belongs to; may be null) is kept
// alive with ExternalAddRef / ExternalRelease during every operation, since a sink called
// meanwhile may drop the last client reference on it. An operation touches nothing of the
// list after that release.
class CAdvisedSinks {
public:
    // Keeps a list's owner alive while it lives.
    class COwnerHold {
    public:
        explicit COwnerHold(const CAdvisedSinks& list);
        COwnerHold(const COwnerHold&) = delete;
        COwnerHold& operator=(const COwnerHold&) = delete;
        ~COwnerHold();

    private:
        CCmdTarget* m_pOwner;
    };

    CAdvisedSinks(const CAdvisedSinks&) = delete;
    CAdvisedSinks& operator=(const CAdvisedSinks&) = delete;

    // TRUE when (sink, id) was appended. FALSE for a null sink, when no stand-in could be made,
    // and, unless the rules record repeats, when the same sink (by identity) is already
    // advised with the same id; then nothing changes.
    BOOL Add(LPDISPATCH sink, LONG id);
    // Removes the first entry of the same sink (by identity) and id: TRUE when one went.
    // FALSE for a null sink.
    BOOL Remove(LPDISPATCH sink, LONG id);
    // TRUE when entry (one visited by a walk of this list) was still in the list and left it.
    BOOL RemoveEntry(const CAdviseEntry& entry);
    // Drops every entry; nobody is told.
    void RemoveAll();

    BOOL IsEmpty() const { return m_pList->GetHead() == nullptr; }
    // The entries in the list now.
    LONG GetCount() const { return m_nCount; }
    CCmdTarget* GetOwner() const { return m_pOwner; }

    // While held, no broadcast leaves the object (SinkFanOut.h): only answers to one sink.
    void SetHold(BOOL hold) { m_bHold = hold; }
    BOOL IsHeld() const { return m_bHold; }

    // Calls visit(CAdviseEntry&) for every entry of the list as it is now, head to tail.
    // Entries added meanwhile are not visited; entries removed meanwhile stay alive and are
    // still visited. An exception from visit ends the walk and goes on to the caller.
    template <class Visit>
    void Walk(Visit&& visit) const
    {
        Walk(visit, [] {});
    }
    // The same, then finish() while the entries visited and the owner are still held.
    template <class Visit, class Finish>
    void Walk(Visit&& visit, Finish&& finish) const
    {
        COwnerHold hold(*this);
        CSnapshot snapshot(m_pList);
        snapshot.VisitAll(visit);
        finish();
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

protected:
    // An empty list of owner.
    CAdvisedSinks(CCmdTarget* owner, const CAdviseRules& rules);
    // Drops this list's share; walks still running keep theirs.
    ~CAdvisedSinks();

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
                visit(*static_cast<CAdviseEntry*>(static_cast<CSharedListNode*>(node)->GetPayload()));
        }

    private:
        CSharedList* m_pList = nullptr;
    };

    // The node of the first entry of (advised, id); null when none.
    CSharedListNode* FindEntry(const CAdvisedSink& advised, LONG id) const;
    // Drops the node of entry from the list, which the caller made private: TRUE when there
    // was one.
    BOOL RemovePayload(const CCountedObject* entry);

    CSharedList* m_pList;
    CCmdTarget* m_pOwner;
    CAdviseRules m_rules;
    LONG m_nCount = 0;
    BOOL m_bHold = FALSE;
};

}  // namespace corvane
