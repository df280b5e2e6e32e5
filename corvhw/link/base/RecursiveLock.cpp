/*
 * Enters the critical section once per owner and keeps the nesting in a counter that only the
 * owner changes.
 */
#include "corvhw/link/base/RecursiveLock.h"

namespace corvane::corvhw {

CRecursiveLock::CRecursiveLock()
{
    InitializeCriticalSection(&m_section);
}

CRecursiveLock::~CRecursiveLock()
{
    Unlock(GetCount());
    DeleteCriticalSection(&m_section);
}

void CRecursiveLock::Lock(DWORD n)
{
    if (n == 0)
        return;
    if (!IsOwner()) {
        EnterCriticalSection(&m_section);
        m_dwOwner = GetCurrentThreadId();
    }
    m_dwCount += n;
}

void CRecursiveLock::Unlock(DWORD n)
{
    if (n == 0 || !IsOwner())
        return;
    // After Lock(3), Unlock(2) leaves a count of 1; Unlock(5) would release the lock.
    if (n < m_dwCount) {
        m_dwCount -= n;
        return;
    }
    m_dwCount = 0;
    // Cleared while still inside the section, so that the next owner's id is not overwritten.
    m_dwOwner = 0;
    LeaveCriticalSection(&m_section);
}

DWORD CRecursiveLock::GetCount() const
{
    return IsOwner() ? m_dwCount : 0;
}

}  // namespace corvane::corvhw
