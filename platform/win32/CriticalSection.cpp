// Critical sections: a recursive mutex constructed in the caller's opaque storage.
#include "platform/win32/Kernel.h"

#include <mutex>
#include <new>

namespace {

// The mutex is built inside the caller's bytes, so a platform whose mutex is larger or more
// strictly aligned must fail to compile.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

// Valid only between InitializeCriticalSection and DeleteCriticalSection, while a mutex lives in
// the bytes.
std::recursive_mutex& MutexOf(LPCRITICAL_SECTION section)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque));
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    ::new (section->opaque) std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    // No thread may still hold the section: destroying a locked mutex is undefined.
    MutexOf(section).~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    // Succeeds again for the thread already inside, and each success needs its own
    // LeaveCriticalSection.
    return MutexOf(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).unlock();
}
