/*
 * Takes units by interlocked decrement alone, with no kernel object to wait on, so a blocked
 * Acquire polls TryAcquire between random waits.
 */
#include "corvhw/link/base/BackoffSemaphore.h"

#include "corvhw/link/base/ServerServices.h"

#include "platform/win32/Kernel.h"

namespace corvane::corvhw {

namespace {

constexpr int kFirstLongBackoff = 150;
constexpr int kLongBackoffEvery = 200;

}  // namespace

BOOL CBackoffSemaphore::TryAcquire()
{
    // With the count at 0 this yields -1, so the decrement is undone below. Until then a
    // concurrent try can fail too, which Acquire absorbs by retrying.
    if (InterlockedDecrement(&m_nCount) >= 0)
        return TRUE;
    InterlockedIncrement(&m_nCount);
    return FALSE;
}

BOOL CBackoffSemaphore::Acquire()
{
    int triesToLongBackoff = kFirstLongBackoff;
    while (!TryAcquire()) {
        if (--triesToLongBackoff == 0) {
            triesToLongBackoff = kLongBackoffEvery;
            // A random value of 37 gives 5 * 32 + 200 = 360 ms.
            if (!CServerServices::WaitWithDispatch(m_pfnRandom() % 16 * 32 + 200))
                return FALSE;
        }
        if (!CServerServices::WaitWithDispatch(m_pfnRandom() % 16))
            return FALSE;
    }
    return TRUE;
}

void CBackoffSemaphore::Release()
{
    InterlockedIncrement(&m_nCount);
}

}  // namespace corvane::corvhw
