// CListNode and CIntrusiveList: the singly linked lists that the hardware server's queues and
// the servers' advise lists are built from. A list does no locking; its owner guards it.
#pragma once

#include "platform/win32/Types.h"

namespace corvane {

class CListNode {
public:
    CListNode() = default;
    CListNode(const CListNode&) = delete;
    CListNode& operator=(const CListNode&) = delete;

    // TRUE when the node is the one key names (what a key is, is the list's business).
    virtual BOOL Match(const void* key) = 0;
    // What a list's clean-up does with a node it drops; by default DeleteNode.
    virtual void Dispose();
    // Ends the node; by default deletes it.
    virtual void DeleteNode();
    virtual ~CListNode() = default;

    CListNode* m_pNext = nullptr;
};

class CIntrusiveList {
public:
    CIntrusiveList() = default;
    CIntrusiveList(const CIntrusiveList&) = delete;
    CIntrusiveList& operator=(const CIntrusiveList&) = delete;
    // Nodes still on the list are left alone: the owner empties it first (RemoveAll).
    ~CIntrusiveList() = default;

    // Appends node, which must not be on a list; the list refers to it until it is unlinked.
    void AddTail(CListNode* node);
    // Unlinks and returns the first node; null when empty.
    CListNode* PopFront();
    // The first node whose Match(key) is TRUE, still linked; null when none.
    CListNode* Find(const void* key) const;
    // Unlinks and returns the first node whose Match(key) is TRUE; null when none.
    CListNode* Remove(const void* key);
    // Unlinks every node and Disposes of it.
    void RemoveAll();
    int GetCount() const;
    CListNode* GetHead() const { return m_pHead; }

private:
    CListNode* m_pHead = nullptr;
    // The link to update on AddTail: the last node's m_pNext, or m_pHead when empty.
    CListNode** m_ppTail = &m_pHead;
};

}  // namespace corvane
