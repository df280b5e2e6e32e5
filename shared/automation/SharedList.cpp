/*
 * Implements copy on write by counting shares per list, with static functions that rewrite the
 * owner's pointer; the nodes count payloads, so a copied list shares them.
 */
#include "shared/automation/SharedList.h"

namespace corvane {

CSharedListNode::CSharedListNode(CCountedObject* payload) : m_pPayload(payload)
{
    m_pPayload->AddRef();
}

CSharedListNode::~CSharedListNode()
{
    m_pPayload->Release();
}

CSharedList::~CSharedList()
{
    RemoveAll();
}

void CSharedList::Attach(CSharedList*& reference, CSharedList* list)
{
    // Counted before the release, so attaching the list that reference already holds cannot delete
    // it.
    if (list)
        ++list->m_nShares;
    Release(reference);
    reference = list;
}

void CSharedList::Detach(CSharedList*& reference)
{
    CSharedList* shared = reference;
    if (!shared || shared->m_nShares <= 1)
        return;
    auto* copy = new CSharedList;
    try {
        for (CListNode* node = shared->GetHead(); node; node = node->m_pNext)
            copy->AddTail(new CSharedListNode(static_cast<CSharedListNode*>(node)->GetPayload()));
    } catch (...) {
        // copy holds its single share, so this deletes the partial copy.
        Release(copy);
        throw;
    }
    --shared->m_nShares;
    reference = copy;
}

void CSharedList::Release(CSharedList*& reference)
{
    CSharedList* list = reference;
    reference = nullptr;
    if (list && --list->m_nShares == 0)
        delete list;
}

}  // namespace corvane
