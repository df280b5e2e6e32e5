/*
 * Guards a list with a critical section, so AddTail may be called from several threads.
 */
#include "corvhw/link/base/LockedList.h"

#include "corvhw/link/base/CriticalSectionLock.h"

namespace corvane::corvhw {

void DeleteCriticalSectionSafe(LPCRITICAL_SECTION section)
{
    EnterCriticalSection(section);
    LeaveCriticalSection(section);
    DeleteCriticalSection(section);
}

CLockedList::CLockedList()
{
    InitializeCriticalSection(&m_section);
}

CLockedList::~CLockedList()
{
    // Waits for a thread still inside AddTail; RemoveAll then runs without the lock, so no other
    // thread may use the list by now.
    DeleteCriticalSectionSafe(&m_section);
    m_list.RemoveAll();
}

void CLockedList::AddTail(CListNode* node)
{
    CCriticalSectionLock lock(&m_section);
    m_list.AddTail(node);
}

}  // namespace corvane::corvhw
