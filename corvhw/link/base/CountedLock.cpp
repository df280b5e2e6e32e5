/*
 * Ties the section's life to the object's; no thread may call Lock once destruction has begun.
 */
#include "corvhw/link/base/CountedLock.h"

namespace corvane::corvhw {

CCountedLock::CCountedLock()
{
    InitializeCriticalSection(&m_section);
}

CCountedLock::~CCountedLock()
{
    EnterCriticalSection(&m_section);
    LeaveCriticalSection(&m_section);
    DeleteCriticalSection(&m_section);
}

}  // namespace corvane::corvhw
