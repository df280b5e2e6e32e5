// Critical sections, interlocked calls, time and the computer name.
#include "platform/win32/Kernel.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// A critical section counts nested enters, so the enter and the successful try leave the owner two
// levels deep. The other thread's try fails at once instead of blocking, and both leaves must run
// before the last thread can get in.
TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    std::thread other([&] { EXPECT_FALSE(TryEnterCriticalSection(&section)); });
    other.join();
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::thread free([&] {
        EXPECT_TRUE(TryEnterCriticalSection(&section));
        LeaveCriticalSection(&section);
    });
    free.join();
    DeleteCriticalSection(&section);
}

// The counter is a plain long, so the section alone prevents lost updates: 4 threads times 10000
// increments must give exactly 40000. The count is read after the joins, when no thread writes it
// any more.
TEST(CriticalSection, GuardsACounterUnderContention)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                ++counter;
                LeaveCriticalSection(&section);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&section);
}

// The value runs 5, 6, 5, 15, 1, stays 1 on the failed compare, then becomes 9. Increment and
// decrement return the result, while the exchange calls return what was there before.
TEST(Interlocked, ReturnValuesAreWindows)
{
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6) << "the new value";
    EXPECT_EQ(InterlockedDecrement(&value), 5) << "the new value";
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5) << "the old value";
    EXPECT_EQ(InterlockedExchange(&value, 1), 15) << "the old value";
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 2), 1) << "no match: unchanged";
    EXPECT_EQ(value, 1);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 1), 1) << "match: replaced";
    EXPECT_EQ(value, 9);

    int a = 0;
    int b = 0;
    void* volatile pointer = &a;
    // The comparand is the last argument: nullptr does not match &a, so the pointer stays. The
    // next call matches and stores &b, which the final exchange hands back.
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &b, nullptr), &a);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &b, &a), &a);
    EXPECT_EQ(InterlockedExchangePointer(&pointer, nullptr), &b);
    EXPECT_EQ(pointer, nullptr);
}

TEST(Time, SleepAndTickCountAgree)
{
    const DWORD before = GetTickCount();
    const auto start = std::chrono::steady_clock::now();
    Sleep(50);
    EXPECT_GE(MsSince(start), 50);
    // Unsigned subtraction stays right even if the tick count wraps between the two reads. 49
    // instead of 50 leaves room for rounding to whole milliseconds.
    EXPECT_GE(GetTickCount() - before, 49u);
}

TEST(Time, SystemTimeAndFileTimeDescribeTheSameMoment)
{
    SYSTEMTIME system{};
    FILETIME file{};
    GetSystemTime(&system);
    GetSystemTimeAsFileTime(&file);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // FILETIME counts 100 ns steps from 1601, so dividing by 10000000 gives seconds, and
    // 11644473600 is the distance to 1970.
    const ULONGLONG ticks = (ULONGLONG{file.dwHighDateTime} << 32) | file.dwLowDateTime;
    const time_t seconds = static_cast<time_t>(ticks / 10000000ULL - 11644473600ULL);
    tm parts{};
    gmtime_r(&seconds, &parts);
    // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and months
    // from 1.
    EXPECT_EQ(system.wYear, parts.tm_year + 1900);
    EXPECT_EQ(system.wMonth, parts.tm_mon + 1);
    EXPECT_EQ(system.wDay, parts.tm_mday);
    EXPECT_EQ(system.wDayOfWeek, parts.tm_wday);
    EXPECT_LT(system.wMilliseconds, 1000);
    // Seconds may have ticked over between the two calls.
    EXPECT_LE((parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec) -
                  (system.wHour * 3600 + system.wMinute * 60 + system.wSecond),
              2);
}

TEST(Time, LocalTimeFollowsTheTimeZone)
{
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const time_t now = time(nullptr);
    tm parts{};
    localtime_r(&now, &parts);
    EXPECT_EQ(local.wYear, parts.tm_year + 1900);
    EXPECT_EQ(local.wDay, parts.tm_mday);
    EXPECT_EQ(local.wHour, parts.tm_hour);
}

TEST(ComputerName, ShortNameInCapitalsWithWindowsSizeRules)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // strcspn gives the whole length when the host name has no dot, so an unqualified name is kept
    // as it is.
    std::string expected(host, std::strcspn(host, "."));
    expected.resize(std::min<std::size_t>(expected.size(), MAX_COMPUTERNAME_LENGTH));
    for (char& c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The size goes in as the capacity with the terminating 0 and comes back as the length without
    // it. On failure it comes back as the capacity needed.
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(std::string(name), expected);
    EXPECT_EQ(size, expected.size());

    char small[1] = {'x'};
    size = sizeof small;
    SetLastError(0);
    EXPECT_FALSE(GetComputerName(small, &size));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, expected.size() + 1) << "the size needed, with the terminating 0";
    EXPECT_EQ(small[0], 'x') << "nothing written";
}

}  // namespace
