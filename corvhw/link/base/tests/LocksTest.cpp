/*
 * Exercises four ways of keeping threads apart: a recursive lock, a reference-counted lock, a
 * scoped hold on a critical section and a semaphore that waits between tries. The lock cases use
 * real threads and events to show who gets in and when. Three of the semaphore cases install fake
 * server services, so that waits are recorded and answered at once; the fake must exist before
 * Acquire is called.
 */
#include "corvhw/link/base/BackoffSemaphore.h"
#include "corvhw/link/base/CountedLock.h"
#include "corvhw/link/base/CriticalSectionLock.h"
#include "corvhw/link/base/RecursiveLock.h"
#include "corvhw/link/base/tests/FakeServerServices.h"

#include "platform/win32/Kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace corvane::corvhw {

namespace {

// An upper bound for things that should happen; the wait ends as soon as they do, so only a
// failing run takes this long.
constexpr DWORD kGenerousMs = 10000;

// A thread that takes the lock once and keeps a note of when it got it.
class CContender {
public:
    explicit CContender(CRecursiveLock& lock)
        : m_thread([this, &lock] {
              lock.Lock(1);
              m_bGotIt = true;
              SetEvent(m_hGotIt);
              lock.Unlock(1);
          })
    {
    }
    ~CContender()
    {
        // Joining first keeps the event open while the thread may still set it. The join blocks
        // until the thread has had the lock, so the holder must have let go by then.
        m_thread.join();
        CloseHandle(m_hGotIt);
    }

    bool GotItWithin(DWORD ms) { return WaitForSingleObject(m_hGotIt, ms) == WAIT_OBJECT_0; }

private:
    HANDLE m_hGotIt = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> m_bGotIt{false};
    // Declared last, so that the event and the flag exist before the thread starts to use them.
    std::thread m_thread;
};

TEST(RecursiveLock, HeldUntilTheWholeCountIsGivenBack)
{
    CRecursiveLock lock;
    lock.Lock(2);
    lock.Unlock(1);
    EXPECT_EQ(lock.GetCount(), 1u);
    CContender contender(lock);
    EXPECT_FALSE(contender.GotItWithin(50));
    // Giving back more than is held stops at zero: one is left, five are returned, and the count
    // is 0 rather than wrapping round.
    lock.Unlock(5);
    EXPECT_EQ(lock.GetCount(), 0u);
    EXPECT_TRUE(contender.GotItWithin(kGenerousMs));
}

TEST(RecursiveLock, ZeroAndForeignCallsChangeNothing)
{
    CRecursiveLock lock;
    lock.Lock(0);
    EXPECT_EQ(lock.GetCount(), 0u);
    lock.Lock(3);
    std::thread([&] {
        // The count is the calling thread's own, so a stranger sees 0 while the owner holds 3, and
        // its Unlock takes nothing away.
        EXPECT_EQ(lock.GetCount(), 0u);
        lock.Unlock(3);
    }).join();
    lock.Unlock(0);
    EXPECT_EQ(lock.GetCount(), 3u);
    lock.Unlock(3);
}

TEST(CountedLock, LastReleaseWaitsForTheHolderToLeave)
{
    auto* lock = new CCountedLock;
    EXPECT_EQ(lock->AddRef(), 2);
    EXPECT_EQ(lock->Release(), 1);
    HANDLE inside = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> left{false};
    std::thread holder([&] {
        lock->Lock();
        SetEvent(inside);
        Sleep(100);
        left = true;
        lock->Unlock();
    });
    ASSERT_EQ(WaitForSingleObject(inside, kGenerousMs), WAIT_OBJECT_0);
    // The event has shown that the holder is inside, so this release must wait for it; returning
    // early would find left still false.
    EXPECT_EQ(lock->Release(), 0);
    EXPECT_TRUE(left);
    holder.join();
    CloseHandle(inside);
}

TEST(CriticalSectionLock, UnlockLeavesOnce)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    {
        CCriticalSectionLock hold(&section);
        hold.Unlock();
        hold.Unlock();
        // A critical section lets its owner enter again, so only another thread can tell that it
        // is really free.
        std::thread([&] {
            EXPECT_TRUE(TryEnterCriticalSection(&section));
            LeaveCriticalSection(&section);
        }).join();
    }
    DeleteCriticalSection(&section);
}

// Takes the place of the random source, which makes the length of each wait predictable.
int Five()
{
    return 5;
}

TEST(BackoffSemaphore, TryAcquireAtZeroLeavesZero)
{
    CBackoffSemaphore semaphore(0, &Five);
    EXPECT_FALSE(semaphore.TryAcquire());
    semaphore.Release();
    // One release allows exactly one acquire, so the failed try before it did not push the count
    // below zero.
    EXPECT_TRUE(semaphore.TryAcquire());
    EXPECT_FALSE(semaphore.TryAcquire());
}

TEST(BackoffSemaphore, UncontendedAcquireDoesNotWait)
{
    CFakeServerServices services;
    CBackoffSemaphore semaphore(1, &Five);
    EXPECT_TRUE(semaphore.Acquire());
    EXPECT_TRUE(services.waits.empty());
    EXPECT_FALSE(semaphore.TryAcquire());
}

TEST(BackoffSemaphore, ContendedAcquireBacksOffUntilReleased)
{
    CFakeServerServices services;
    CBackoffSemaphore semaphore(0, &Five);
    // Enough waits to pass both long ones, the 150th and the 351st, with nine short ones after.
    // That this equals the 360 ms of a long wait is a coincidence.
    constexpr int kReleaseAtWait = 360;
    services.onWait = [&](int wait) {
        if (wait == kReleaseAtWait)
            semaphore.Release();
        return TRUE;
    };
    EXPECT_TRUE(semaphore.Acquire());
    ASSERT_EQ(services.waits.size(), std::size_t{kReleaseAtWait});
    // Short waits of rand() % 16; a long one of (rand() % 16) * 32 + 200 before the 150th
    // try and 200 tries later.
    for (int i = 0; i < kReleaseAtWait; ++i) {
        // With 5 as the random number a short wait is 5 % 16 = 5 ms and a long one is 5 * 32 + 200
        // = 360 ms.
        const bool longWait = i == 149 || i == 350;
        EXPECT_EQ(services.waits[i], longWait ? 360u : 5u) << "wait " << i + 1;
    }
    EXPECT_FALSE(semaphore.TryAcquire());
}

TEST(BackoffSemaphore, QuitDuringAcquireTakesNothing)
{
    CFakeServerServices services;
    CBackoffSemaphore semaphore(0, &Five);
    // The third wait reports a quit, so Acquire gives up there. The single release afterwards must
    // still be there to take, once.
    services.onWait = [](int wait) { return wait < 3 ? TRUE : FALSE; };
    EXPECT_FALSE(semaphore.Acquire());
    EXPECT_EQ(services.waits.size(), 3u);
    semaphore.Release();
    EXPECT_TRUE(semaphore.TryAcquire());
    EXPECT_FALSE(semaphore.TryAcquire());
}

TEST(BackoffSemaphore, AdmitsOneHolderAtATime)
{
    CBackoffSemaphore semaphore(1);
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                ASSERT_TRUE(semaphore.Acquire());
                // The semaphore starts at 1, so a second thread between the two counter steps
                // means that it let two in.
                if (++inside > 1)
                    ++overlaps;
                --inside;
                semaphore.Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps, 0);
}

}  // namespace

}  // namespace corvane::corvhw
