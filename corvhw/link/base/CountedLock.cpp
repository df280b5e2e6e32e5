#include "corvhw/link/base/CountedLock.h"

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
