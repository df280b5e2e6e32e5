// Sleeping, tick count and the clock, in Windows' shapes.
#include "platform/win32/Kernel.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {

// 100-ns intervals from 1601-01-01 (the FILETIME epoch) to 1970-01-01.
constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ULL;

// tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The milliseconds
// are cut off, not rounded: 999999999 ns gives 999, never 1000.
void ToSystemTime(const tm& parts, long nanoseconds, SYSTEMTIME* time)
{
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    time->wSecond = static_cast<WORD>(std::min(parts.tm_sec, 59));  // no leap second in SYSTEMTIME
    time->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

}  // namespace

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // Has to be caught before the conversion below, which would make it a finite sleep. pause
    // returns after a signal handler has run, hence the loop.
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    // 1500 ms becomes 1 s and 500000000 ns, keeping the nanosecond part below one second as
    // nanosleep requires.
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep writes the unslept time back to left, so the next round sleeps only
    // the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

BOOL SwitchToThread()
{
    return sched_yield() == 0 ? TRUE : FALSE;
}

DWORD GetTickCount()
{
    timespec now{};
    // The monotonic clock does not jump when the system time is set, so differences between ticks
    // stay usable.
    clock_gettime(CLOCK_MONOTONIC, &now);
    const ULONGLONG ms = static_cast<ULONGLONG>(now.tv_sec) * 1000 + static_cast<ULONGLONG>(now.tv_nsec) / 1000000;
    return static_cast<DWORD>(ms);  // wraps after 49.7 days, as on Windows
}

void GetLocalTime(SYSTEMTIME* time)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    localtime_r(&now.tv_sec, &parts);
    ToSystemTime(parts, now.tv_nsec, time);
}

void GetSystemTime(SYSTEMTIME* time)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    gmtime_r(&now.tv_sec, &parts);
    ToSystemTime(parts, now.tv_nsec, time);
}

void GetSystemTimeAsFileTime(FILETIME* time)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // One second is 10000000 ticks and one tick is 100 ns: 1 s and 500 ns after the Unix epoch
    // adds 10000005.
    const ULONGLONG ticks = kFileTimeUnixEpoch + static_cast<ULONGLONG>(now.tv_sec) * 10000000ULL +
                            static_cast<ULONGLONG>(now.tv_nsec) / 100;
    time->dwLowDateTime = static_cast<DWORD>(ticks);
    time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}
