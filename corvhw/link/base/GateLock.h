// CGateLock: the lock of a wait set. Its holder may block in a wait on many handles, one
// of them the wake event: any other thread that asks for the lock sets the wake event, so
// the holder leaves its wait and lets it in; the holder then waits for gate-open (no one
// waiting any more) before it takes the lock again.
#pragma once

#include "platform/win32/Kernel.h"

namespace corvane::corvhw {

class CGateLock {
public:
    // Throws the last error (long) when an event cannot be created.
    CGateLock();
    CGateLock(const CGateLock&) = delete;
    CGateLock& operator=(const CGateLock&) = delete;
    ~CGateLock();

    // Recursive for its holder.
    void Lock();
    void Unlock();

    // Manual-reset; signalled while no thread is waiting for the lock.
    HANDLE GetGateOpenEvent() const { return m_hGateOpen; }
    // Manual-reset; signalled while some thread is waiting for the lock.
    HANDLE GetWakeEvent() const { return m_hWake; }

private:
    CRITICAL_SECTION m_main;
    CRITICAL_SECTION m_inner;
    LONG m_nWaiting = 0;
    HANDLE m_hGateOpen;
    HANDLE m_hWake;
};

class CGateLockHolder {
public:
    explicit CGateLockHolder(CGateLock& lock) : m_lock(lock) { m_lock.Lock(); }
    CGateLockHolder(const CGateLockHolder&) = delete;
    CGateLockHolder& operator=(const CGateLockHolder&) = delete;
    ~CGateLockHolder() { m_lock.Unlock(); }

private:
    CGateLock& m_lock;
};

}  // namespace corvane::corvhw
