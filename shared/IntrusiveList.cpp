/*
 * Links nodes through their own m_pNext, so the list allocates nothing; m_ppTail lets AddTail
 * append without a walk, and PopFront and Remove must repair it when the last node goes.
 */
#include "shared/IntrusiveList.h"

namespace corvane {

void CListNode::Dispose()
{
    DeleteNode();
}

void CListNode::DeleteNode()
{
    delete this;
}

void CIntrusiveList::AddTail(CListNode* node)
{
    node->m_pNext = nullptr;
    *m_ppTail = node;
    m_ppTail = &node->m_pNext;
}

CListNode* CIntrusiveList::PopFront()
{
    CListNode* node = m_pHead;
    if (!node)
        return nullptr;
    m_pHead = node->m_pNext;
    if (!m_pHead)
        m_ppTail = &m_pHead;
    node->m_pNext = nullptr;
    return node;
}

CListNode* CIntrusiveList::Find(const void* key) const
{
    for (CListNode* node = m_pHead; node; node = node->m_pNext) {
        if (node->Match(key))
            return node;
    }
    return nullptr;
}

CListNode* CIntrusiveList::Remove(const void* key)
{
    for (CListNode** link = &m_pHead; *link; link = &(*link)->m_pNext) {
        CListNode* node = *link;
        if (!node->Match(key))
            continue;
        *link = node->m_pNext;
        // If B is removed from A, B, the tail becomes A's m_pNext; if A was alone, it becomes
        // m_pHead.
        if (m_ppTail == &node->m_pNext)
            m_ppTail = link;
        node->m_pNext = nullptr;
        return node;
    }
    return nullptr;
}

void CIntrusiveList::RemoveAll()
{
    // Unlinking comes before Dispose, which may delete the node, so no freed m_pNext is read.
    while (CListNode* node = PopFront())
        node->Dispose();
}

int CIntrusiveList::GetCount() const
{
    int count = 0;
    for (const CListNode* node = m_pHead; node; node = node->m_pNext)
        ++count;
    return count;
}

}  // namespace corvane
