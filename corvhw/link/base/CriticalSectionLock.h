// CCriticalSectionLock: holds a critical section for a scope.
#pragma once

#include "platform/win32/Kernel.h"

namespace corvane::corvhw {

class CCriticalSectionLock {
public:
    // Enters section.
    explicit CCriticalSectionLock(LPCRITICAL_SECTION section) : m_pSection(section) { EnterCriticalSection(section); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;
    ~CCriticalSectionLock() { Unlock(); }

    // Leaves the section once; later calls (and the destructor) do nothing.
    void Unlock()
    {
        if (!m_pSection)
            return;
        LeaveCriticalSection(m_pSection);
        m_pSection = nullptr;
    }

private:
    LPCRITICAL_SECTION m_pSection;
};

}  // namespace corvane::corvhw
