// CAdviseRecord and CAdviseList: the (sink, id) pairs clients advised on one configuration
// object. The list is shared copy-on-write (CSharedList): a walk holds a share of the list as
// it was when the walk began, and a sink that advises or unadvises while it is being called
// changes a private copy, so the walk in progress is never disturbed. Records are shared
// between copies and end with the last list that holds them.
//
// UI thread only (calls from other processes arrive there).
#pragma once

#include "corv/core/model/SinkWrapper.h"

#include "shared/automation/SharedList.h"

#include "shared/CountedObject.h"

class CCmdTarget;

// One advise: the sink's wrapper, the id the client gave, and up to four DISPIDs the sink
// answered it lacks, which are not sent to it again. A record on the heap ends through Release.
class CAdviseRecord : public CCountedObject {
public:
    // Adopts the caller's reference on wrapper.
    CAdviseRecord(CSinkWrapper* wrapper, LONG id) : m_pWrapper(wrapper), m_nId(id) {}
    CAdviseRecord(const CAdviseRecord&) = delete;
    CAdviseRecord& operator=(const CAdviseRecord&) = delete;
    // Releases the wrapper.
    ~CAdviseRecord() override;

    // TRUE when both records have the same id and name the same sink: the same wrapper, or
    // wrappers of one identity.
    BOOL Matches(const CAdviseRecord& other) const;
    // Remembers that the sink lacks dispid; the fifth one remembered replaces the first.
    void RememberMissing(DISPID dispid);
    // TRUE when dispid is among those remembered.
    BOOL IsMissing(DISPID dispid) const;

    CSinkWrapper* GetWrapper() const { return m_pWrapper; }
    // The sink to call, held by the wrapper.
    LPDISPATCH GetSink() const { return m_pWrapper->GetSink(); }
    LONG GetId() const { return m_nId; }

private:
    static constexpr UINT kRemembered = 4;

    DISPID m_missing[kRemembered] = {};
    // How many were remembered so far; the next goes to slot (count AND 3).
    UINT m_nMissing = 0;
    CSinkWrapper* m_pWrapper;
    LONG m_nId;
};

// The advise records of one object. The owner (the object the list belongs to; may be null)
// is kept alive with ExternalAddRef / ExternalRelease during every operation, since a sink
// called meanwhile may drop the last client reference on it. An operation touches nothing of
// the list after that release.
class CAdviseList {
public:
    // Keeps a list's owner alive while it lives.
    class COwnerHold {
    public:
        explicit COwnerHold(const CAdviseList& list);
        COwnerHold(const COwnerHold&) = delete;
        COwnerHold& operator=(const COwnerHold&) = delete;
        ~COwnerHold();

    private:
        CCmdTarget* m_pOwner;
    };

    // An empty list of owner.
    explicit CAdviseList(CCmdTarget* owner);
    CAdviseList(const CAdviseList&) = delete;
    CAdviseList& operator=(const CAdviseList&) = delete;
    // Drops this list's share; walks still running keep theirs.
    ~CAdviseList();

    // Appends a record (sink, id); the same pair advised twice is recorded twice. FALSE for a
    // null sink or when no wrapper could be made; then nothing changes.
    BOOL Add(LPDISPATCH sink, LONG id);
    // Removes the first record of the same sink (by identity) and id: TRUE when one went.
    // FALSE for a null sink.
    BOOL Remove(LPDISPATCH sink, LONG id);
    // Drops every record.
    void RemoveAll();
    BOOL IsEmpty() const { return m_pList->GetHead() == nullptr; }

    CCmdTarget* GetOwner() const { return m_pOwner; }

    // Calls visit(CAdviseRecord&) for every record of the list as it is now, head to tail.
    // Records added meanwhile are not visited; records removed meanwhile stay alive and are
    // still visited. An exception from visit ends the walk and goes on to the caller.
    template <class Visit>
    void Walk(Visit&& visit) const
    {
        COwnerHold hold(*this);
        CSnapshot snapshot(m_pList);
        for (CListNode* node = snapshot.GetHead(); node != nullptr; node = node->m_pNext)
            visit(*static_cast<CAdviseRecord*>(static_cast<CSharedListNode*>(node)->GetPayload()));
    }

private:
    // One share of a list, for a walk.
    class CSnapshot {
    public:
        explicit CSnapshot(CSharedList* list) { CSharedList::Attach(m_pList, list); }
        CSnapshot(const CSnapshot&) = delete;
        CSnapshot& operator=(const CSnapshot&) = delete;
        ~CSnapshot() { CSharedList::Release(m_pList); }
        CListNode* GetHead() const { return m_pList->GetHead(); }

    private:
        CSharedList* m_pList = nullptr;
    };

    // The node of the first record that matches key; null when none.
    CSharedListNode* FindMatch(const CAdviseRecord& key) const;

    CSharedList* m_pList;
    CCmdTarget* m_pOwner;
};
