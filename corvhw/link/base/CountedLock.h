// CCountedLock: one critical section shared by several owners through a reference count.
#pragma once

#include "shared/CountedObject.h"

#include "platform/win32/Kernel.h"

namespace corvane::corvhw {

class CCountedLock : public virtual CCountedRoot {
public:
    // Count 1, the creator's.
    CCountedLock();
    // Enters and leaves the section once, so that no holder is still inside, then deletes it.
    ~CCountedLock() override;

    LONG AddRef() { return IncrementRefCount(); }
    // At 0 the lock is deleted.
    LONG Release() { return DecrementRefCount(); }

    void Lock() { EnterCriticalSection(&m_section); }
    void Unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

}  // namespace corvane::corvhw
