// CRecursiveLock: a lock its owner takes a counted number of times, for whole operations.
// Other threads block until the owner has given back its whole count.
#pragma once

#include "platform/win32/Kernel.h"

#include <atomic>

namespace corvane::corvhw {

class CRecursiveLock {
public:
    CRecursiveLock();
    CRecursiveLock(const CRecursiveLock&) = delete;
    CRecursiveLock& operator=(const CRecursiveLock&) = delete;
    // Gives back the calling thread's whole count first.
    ~CRecursiveLock();

    // Takes the lock (blocking while another thread owns it) and adds n to the count;
    // n = 0 does nothing.
    void Lock(DWORD n = 1);
    // Subtracts n; when n reaches the count the lock is released. Nothing for n = 0 or when
    // the caller is not the owner.
    void Unlock(DWORD n = 1);
    // The count when the caller owns the lock, else 0.
    DWORD GetCount() const;

private:
    bool IsOwner() const { return m_dwOwner.load() == GetCurrentThreadId(); }

    CRITICAL_SECTION m_section;
    std::atomic<DWORD> m_dwOwner{0};
    DWORD m_dwCount = 0;
};

}  // namespace corvane::corvhw
