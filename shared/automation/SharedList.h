// CSharedList: a list shared by several owners until one of them changes it (copy on
// write). Each owner holds one share through its reference; an owner about to change the
// list Detaches first, which gives it a private copy when others still share it. Shares
// are counted without locking: owners use their lists from one thread, or guard them.
#pragma once

#include "shared/IntrusiveList.h"

#include "shared/CountedObject.h"

namespace corvane {

// A node of a shared list: points at a payload and holds one count of it.
class CSharedListNode : public CListNode {
public:
    // Takes one count of payload.
    explicit CSharedListNode(CCountedObject* payload);
    // Gives the count back.
    ~CSharedListNode() override;

    // TRUE when key is the payload.
    BOOL Match(const void* key) override { return key == m_pPayload; }
    CCountedObject* GetPayload() const { return m_pPayload; }

private:
    CCountedObject* m_pPayload;
};

// Every node of a CSharedList is a CSharedListNode.
class CSharedList : public CIntrusiveList {
public:
    // A list with one share, the creator's, which it releases with Release.
    CSharedList() = default;

    // reference (which must be null or hold a share it gives back here) takes one share of
    // list; a null list leaves reference null.
    static void Attach(CSharedList*& reference, CSharedList* list);
    // When reference's list is shared, drops reference's share and points reference at a
    // private copy (one new node per node, each taking a count of its payload); otherwise
    // nothing. Afterwards the owner may change *reference alone.
    static void Detach(CSharedList*& reference);
    // Drops reference's share (the last one deletes the list and its nodes) and clears it.
    static void Release(CSharedList*& reference);

    LONG GetShareCount() const { return m_nShares; }

private:
    ~CSharedList();

    LONG m_nShares = 1;
};

}  // namespace corvane
