// CBackoffSemaphore: a lock-free counting semaphore whose contended Acquire backs off for
// random times, dispatching on the main thread while it waits.
#pragma once

#include "platform/win32/Types.h"

#include <cstdlib>

namespace corvane::corvhw {

class CBackoffSemaphore {
public:
    // random supplies the back-off times (rand by default; tests give their own).
    explicit CBackoffSemaphore(LONG count, int (*random)() = &std::rand) : m_nCount(count), m_pfnRandom(random) {}
    CBackoffSemaphore(const CBackoffSemaphore&) = delete;
    CBackoffSemaphore& operator=(const CBackoffSemaphore&) = delete;

    // TRUE when a unit was taken; FALSE leaves the count as it was.
    BOOL TryAcquire();
    // Tries until a unit is taken (TRUE). Between tries it waits 0 to 15 ms, and before the
    // 150th try and every 200 tries after it once more 200 to 680 ms, through
    // CServerServices::WaitWithDispatch. FALSE, with nothing taken, when that wait
    // reports the message loop's quit: the caller must not Release.
    BOOL Acquire();
    void Release();

private:
    volatile LONG m_nCount;
    int (*m_pfnRandom)();
};

}  // namespace corvane::corvhw
