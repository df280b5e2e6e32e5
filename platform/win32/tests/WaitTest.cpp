// Waits on one and on several objects: time-outs, the index returned, wait-all.
#include "platform/win32/Kernel.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// Milliseconds; bounds the waits that should succeed, so a lost signal shows up as a failure and
// not as a hang.
constexpr DWORD kLong = 10000;

TEST(Wait, TimesOutNoEarlierThanAsked)
{
    ScopedHandle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    for (DWORD timeout : {DWORD{0}, DWORD{30}, DWORD{120}}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WaitForSingleObject(event.get(), timeout), WAIT_TIMEOUT);
        // Only the lower bound is checked, since a busy machine may wake the thread late.
        EXPECT_GE(MsSince(start), timeout);
    }
}

TEST(Wait, InfiniteWaitEndsWhenAnotherThreadSignals)
{
    ScopedHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    std::thread signaller([&] {
        // Gives the main thread time to block. Should the signal come first all the same, the
        // event stays set and the wait ends at once.
        Sleep(50);
        SetEvent(event.get());
    });
    EXPECT_EQ(WaitForSingleObject(event.get(), INFINITE), WAIT_OBJECT_0);
    signaller.join();
}

struct AnyCase {
    const char* name;
    std::vector<int> signalled;  // indexes set before the wait
    DWORD expected;
};

// googletest finds this by its name and uses it to show the parameter in messages.
void PrintTo(const AnyCase& c, std::ostream* out)
{
    *out << c.name;
}

class WaitAny : public testing::TestWithParam<AnyCase> {};

TEST_P(WaitAny, ReturnsTheLowestSignalledIndexAndTakesOnlyThatOne)
{
    std::vector<HANDLE> events;
    // Auto-reset events: a wait that succeeds clears the one it took, which is what the second
    // loop looks for.
    for (int i = 0; i < 4; ++i)
        events.push_back(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    for (int index : GetParam().signalled)
        SetEvent(events[index]);
    EXPECT_EQ(WaitForMultipleObjects(4, events.data(), FALSE, 0), GetParam().expected);
    for (int index : GetParam().signalled) {
        const DWORD left = WaitForSingleObject(events[index], 0);
        // WAIT_OBJECT_0 is 0, so an index compares directly with the result. For {3, 1, 2} the
        // wait returns 1; event 1 then times out, while 2 and 3 are still set.
        EXPECT_EQ(left, static_cast<DWORD>(index) == GetParam().expected ? WAIT_TIMEOUT : WAIT_OBJECT_0) << index;
    }
    for (HANDLE event : events)
        CloseHandle(event);
}

// "Several" sets event 3 first, yet expects 1: the position in the array decides, not the order of
// signalling.
INSTANTIATE_TEST_SUITE_P(Cases, WaitAny,
                         testing::Values(AnyCase{"None", {}, WAIT_TIMEOUT}, AnyCase{"First", {0}, WAIT_OBJECT_0},
                                         AnyCase{"Last", {3}, WAIT_OBJECT_0 + 3},
                                         AnyCase{"Several", {3, 1, 2}, WAIT_OBJECT_0 + 1}),
                         [](const testing::TestParamInfo<AnyCase>& info) { return info.param.name; });

TEST(WaitAll, TakesNothingUntilEverythingIsReady)
{
    ScopedHandle event(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    ScopedHandle semaphore(CreateSemaphore(nullptr, 0, 1, nullptr));
    const HANDLE handles[] = {event.get(), semaphore.get()};
    // The event is set but the semaphore's count is 0, so wait-all must time out without resetting
    // the event.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 30), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0) << "the auto-reset event was not consumed";

    // The check above took the event, so it is set again before the wait that should succeed.
    SetEvent(event.get());
    std::thread releaser([&] {
        Sleep(50);
        ReleaseSemaphore(semaphore.get(), 1, nullptr);
    });
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, kLong), WAIT_OBJECT_0);
    releaser.join();
    // Success took both: the event is reset and the semaphore is back at 0.
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_TIMEOUT);
}

TEST(WaitAll, SameObjectTwiceIsAnInvalidParameter)
{
    ScopedHandle event(CreateEvent(nullptr, TRUE, TRUE, nullptr));
    HANDLE copy = nullptr;
    // The copy is a different handle value for the same event, so comparing handle values would
    // not find the duplicate.
    ASSERT_TRUE(
        DuplicateHandle(GetCurrentProcess(), event.get(), GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    const HANDLE handles[] = {event.get(), copy};
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_OBJECT_0) << "fine for wait-any";
    CloseHandle(copy);
}

TEST(WaitAll, TwoHandlesOfOneNamedObjectAreTheSameObject)
{
    const std::string name = UniqueName("twice");
    ScopedHandle first(CreateEvent(nullptr, TRUE, TRUE, name.c_str()));
    // Here the second handle comes from the name, not from DuplicateHandle; SYNCHRONIZE is the
    // right that a wait needs.
    ScopedHandle second(OpenEvent(SYNCHRONIZE, FALSE, name.c_str()));
    const HANDLE handles[] = {first.get(), second.get()};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Wait, NoWakeUpIsLostBetweenManyProducersAndConsumers)
{
    constexpr int kThreads = 4;
    constexpr int kItems = 2000;
    // The limit is 8000, though each semaphore gets just 4000 releases, so no release can fail for
    // exceeding it.
    ScopedHandle items(CreateSemaphore(nullptr, 0, kThreads * kItems, nullptr));
    // One semaphore has a name and the other has none, so the consumers wait on both kinds at
    // once.
    ScopedHandle shared(CreateSemaphore(nullptr, 0, kThreads * kItems, UniqueName("items").c_str()));
    std::atomic<int> consumed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Odd rounds release `items` and even ones `shared`: 1000 each per producer.
            for (int i = 0; i < kItems; ++i)
                ReleaseSemaphore(i % 2 ? items.get() : shared.get(), 1, nullptr);
        });
        threads.emplace_back([&] {
            const HANDLE handles[] = {items.get(), shared.get()};
            for (int i = 0; i < kItems; ++i) {
                // Covers both WAIT_TIMEOUT and WAIT_FAILED, which are larger than the two valid
                // indexes. A consumer that misses a wake-up for good gives up here, and the total
                // falls short.
                if (WaitForMultipleObjects(2, handles, FALSE, kLong) > WAIT_OBJECT_0 + 1)
                    return;
                ++consumed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Four consumers take 2000 each, exactly the 8000 released, so the final poll must find both
    // semaphores empty.
    EXPECT_EQ(consumed.load(), kThreads * kItems);
    const HANDLE handles[] = {items.get(), shared.get()};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_TIMEOUT);
}

TEST(WaitAll, ManyHandles)
{
    std::vector<HANDLE> events;
    // 200 is more than the 64 handles Windows itself accepts in one call. The events are
    // manual-reset, so a successful wait leaves them set for the next one.
    for (int i = 0; i < 200; ++i)
        events.push_back(CreateEvent(nullptr, TRUE, TRUE, nullptr));
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), TRUE, 0), WAIT_OBJECT_0);
    // A single unset event among 200 is enough to hold up wait-all, until the setter thread sets
    // it again.
    ResetEvent(events[150]);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), TRUE, 0), WAIT_TIMEOUT);
    std::thread setter([&] {
        Sleep(30);
        SetEvent(events[150]);
    });
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), TRUE, kLong), WAIT_OBJECT_0);
    setter.join();
    for (HANDLE event : events)
        CloseHandle(event);
}

TEST(Wait, NoHandlesIsAnInvalidParameter)
{
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
