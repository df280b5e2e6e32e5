/*
 * Counts the threads asking for the lock and mirrors that count in two opposite events. m_main is
 * the lock proper; m_inner guards only the count and the events, and is held briefly.
 */
#include "corvhw/link/base/GateLock.h"

#include "corvhw/link/base/CriticalSectionLock.h"

#include "shared/ErrorCodes.h"

namespace corvane::corvhw {

namespace {

HANDLE CreateManualResetEvent(BOOL signalled)
{
    HANDLE event = CreateEvent(nullptr, TRUE, signalled, nullptr);
    if (!event)
        ThrowLastError();
    return event;
}

void SetOrThrow(HANDLE event)
{
    if (!SetEvent(event))
        ThrowLastError();
}

void ResetOrThrow(HANDLE event)
{
    if (!ResetEvent(event))
        ThrowLastError();
}

}  // namespace

CGateLock::CGateLock() : m_hGateOpen(CreateManualResetEvent(TRUE))
{
    try {
        m_hWake = CreateManualResetEvent(FALSE);
    } catch (...) {
        // The destructor does not run after a throwing constructor, so the first event is closed
        // here.
        CloseHandle(m_hGateOpen);
        throw;
    }
    InitializeCriticalSection(&m_main);
    InitializeCriticalSection(&m_inner);
}

CGateLock::~CGateLock()
{
    DeleteCriticalSection(&m_inner);
    DeleteCriticalSection(&m_main);
    CloseHandle(m_hWake);
    CloseHandle(m_hGateOpen);
}

void CGateLock::Lock()
{
    {
        CCriticalSectionLock inner(&m_inner);
        // Only the change from 0 to 1 switches the events; a second waiter just makes the count 2.
        if (m_nWaiting++ == 0) {
            ResetOrThrow(m_hGateOpen);
            SetOrThrow(m_hWake);
        }
    }
    // m_inner is already released here; otherwise a holder locking again would deadlock with this
    // waiter.
    EnterCriticalSection(&m_main);
    CCriticalSectionLock inner(&m_inner);
    if (--m_nWaiting == 0) {
        ResetOrThrow(m_hWake);
        SetOrThrow(m_hGateOpen);
    }
}

void CGateLock::Unlock()
{
    LeaveCriticalSection(&m_main);
}

}  // namespace corvane::corvhw
