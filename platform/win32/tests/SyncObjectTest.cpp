// Events, semaphores and mutexes of one process.
#include "platform/win32/Kernel.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kLong = 10000;  // "it happens": far more than a loaded machine needs

struct ResetCase {
    const char* name;
    BOOL manualReset;
    DWORD secondWait;  // a wait right after a successful one
};

void PrintTo(const ResetCase& c, std::ostream* out)
{
    *out << c.name;
}

class EventReset : public testing::TestWithParam<ResetCase> {};

// The event starts signalled. A manual-reset event satisfies both waits, while an auto-reset one
// is used up by the first. ResetEvent must succeed in both cases, even when the event is already
// reset.
TEST_P(EventReset, SignalledEventStaysOrResetsAfterAWait)
{
    ScopedHandle event(CreateEvent(nullptr, GetParam().manualReset, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), GetParam().secondWait);
    ASSERT_TRUE(ResetEvent(event.get()));
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventReset,
                         testing::Values(ResetCase{"Manual", TRUE, WAIT_OBJECT_0},
                                         ResetCase{"Auto", FALSE, WAIT_TIMEOUT}),
                         [](const testing::TestParamInfo<ResetCase>& info) { return info.param.name; });

// The number of threads one PulseEvent call may let go: all three for manual reset, one for
// auto-reset.
struct PulseCase {
    const char* name;
    BOOL manualReset;
    int released;  // of three waiting threads
};

void PrintTo(const PulseCase& c, std::ostream* out)
{
    *out << c.name;
}

class EventPulse : public testing::TestWithParam<PulseCase> {};

TEST_P(EventPulse, ReleasesTheWaitingThreadsAndLeavesTheEventReset)
{
    ScopedHandle event(CreateEvent(nullptr, GetParam().manualReset, FALSE, nullptr));
    // Counts the threads that have reached their wait. Each adds 1 and the main thread takes 3
    // before it goes on.
    ScopedHandle waiting(CreateSemaphore(nullptr, 0, 3, nullptr));
    ScopedHandle stop(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            ReleaseSemaphore(waiting.get(), 1, nullptr);
            // The event has index 0 and stop index 1, so a thread that only the stop event lets go
            // does not count as released. Without stop the threads left over by an auto-reset
            // pulse would wait out the full limit.
            const HANDLE handles[] = {event.get(), stop.get()};
            if (WaitForMultipleObjects(2, handles, FALSE, kLong) == WAIT_OBJECT_0)
                ++released;
        });
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(WaitForSingleObject(waiting.get(), kLong), WAIT_OBJECT_0);
    Sleep(500);  // a few instructions from there to the start of their wait
    ASSERT_TRUE(PulseEvent(event.get()));
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "a pulse leaves the event reset";
    Sleep(200);  // let the released ones count themselves
    SetEvent(stop.get());
    for (std::thread& waiter : waiters)
        waiter.join();
    // Read after the joins, so no thread can still be counting.
    EXPECT_EQ(released.load(), GetParam().released);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventPulse, testing::Values(PulseCase{"Manual", TRUE, 3}, PulseCase{"Auto", FALSE, 1}),
                         [](const testing::TestParamInfo<PulseCase>& info) { return info.param.name; });

// A pulse is not remembered: with nobody waiting, even an auto-reset event does not keep it for
// the next wait.
TEST(EventPulse, WithoutWaitersIsLost)
{
    ScopedHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    ASSERT_TRUE(PulseEvent(event.get()));
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

// The count goes 2, 1, 0, and the third wait times out. Releasing 3 reports 0 and fills it to its
// maximum of 3, one wait takes it to 2, and the last release reports that 2.
TEST(Semaphore, CountsDownAndReportsThePreviousCount)
{
    ScopedHandle semaphore(CreateSemaphore(nullptr, 2, 3, nullptr));
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_TIMEOUT);
    LONG previous = -1;
    ASSERT_TRUE(ReleaseSemaphore(semaphore.get(), 3, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ReleaseSemaphore(semaphore.get(), 1, &previous));
    EXPECT_EQ(previous, 2);
}

// A count of 1 plus 2 would pass the maximum of 2. The release is refused as a whole, not cut down
// to fit, and previous keeps its -1.
TEST(Semaphore, ReleasePastTheMaximumFailsAndReleasesNothing)
{
    ScopedHandle semaphore(CreateSemaphore(nullptr, 1, 2, nullptr));
    LONG previous = -1;
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), 2, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(previous, -1);
    ASSERT_TRUE(ReleaseSemaphore(semaphore.get(), 1, &previous));
    EXPECT_EQ(previous, 1) << "the refused release changed nothing";
}

TEST(Semaphore, BadCountsAreInvalidParameters)
{
    struct Counts {
        LONG initial;
        LONG maximum;
    };
    // In turn: a maximum of 0, a negative initial count, and an initial count above the maximum.
    for (Counts counts : {Counts{0, 0}, Counts{-1, 1}, Counts{2, 1}}) {
        SetLastError(0);
        EXPECT_EQ(CreateSemaphore(nullptr, counts.initial, counts.maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    ScopedHandle semaphore(CreateSemaphore(nullptr, 0, 1, nullptr));
    SetLastError(0);
    // A release has to add at least 1, so 0 is refused even though it would change nothing.
    EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Creating the mutex owned counts as the first acquisition and the wait as the second, so it takes
// two releases to free it. Ownership belongs to a thread, not to a handle: the other threads use
// the same handle and are still refused.
TEST(Mutex, IsRecursiveAndOnlyItsOwnerReleasesIt)
{
    ScopedHandle mutex(CreateMutex(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);

    std::thread other([&] {
        EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_TIMEOUT);
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(mutex.get()));
        EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    });
    other.join();

    ASSERT_TRUE(ReleaseMutex(mutex.get()));
    // After one of two releases the mutex must still be owned, which only another thread can see,
    // since a wait by the owner would succeed anyway.
    std::thread stillOwned([&] { EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_TIMEOUT); });
    stillOwned.join();
    ASSERT_TRUE(ReleaseMutex(mutex.get()));
    // The main thread owns nothing any more, so one release too many fails just as it does for a
    // stranger.
    EXPECT_FALSE(ReleaseMutex(mutex.get()));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

    std::thread free([&] {
        EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(mutex.get()));
    });
    free.join();
}

TEST(Mutex, OwnerThreadEndingAbandonsItToTheNextWaiter)
{
    ScopedHandle mutex(CreateMutex(nullptr, FALSE, nullptr));
    ScopedHandle other(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle owns(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::thread owner([&] {
        ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
        SetEvent(owns.get());
    });
    // The waiter starts only after the owner has the mutex. Otherwise it could get the mutex
    // first, and the owner's wait with a timeout of 0 would fail.
    ASSERT_EQ(WaitForSingleObject(owns.get(), kLong), WAIT_OBJECT_0);
    const HANDLE handles[] = {other.get(), mutex.get()};
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] {
        result = WaitForMultipleObjects(2, handles, FALSE, kLong);
        // An abandoned mutex still passes to the waiter, which must release it. If this thread
        // ended as its owner, the mutex would be abandoned again and the last wait of the test
        // would report that.
        if (result == WAIT_ABANDONED_0 + 1)
            ReleaseMutex(mutex.get());
    });
    owner.join();  // ends without releasing
    waiter.join();
    // The result is a plain variable, written by the waiter and read here only after its join.
    EXPECT_EQ(result, WAIT_ABANDONED_0 + 1);
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0) << "abandonment is reported once";
    ReleaseMutex(mutex.get());
}

}  // namespace
