/*
 * Checks a set of waitable items, first by calling WaitOnce directly and then on a CWaitThread
 * that does the waiting. An item is added, signalled, served through OnSignalled and removed, and
 * the cases cover moving it between sets and destroying it at awkward moments. The counting item
 * records each service and offers an event on which the test's thread can wait. Cases with a
 * waiting thread stop it before they release it.
 */
#include "corvhw/link/base/WaitSet.h"
#include "corvhw/link/base/ServerServices.h"
#include "corvhw/link/base/WaitThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace corvane::corvhw {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kGenerousMs = 10000;

// An event item that resets its event and counts how often it was served.
class CCountingItem : public CEventWaitItem {
public:
    void Signal() { SetEvent(m_hEvent); }
    int Served() const { return m_nServed; }
    bool ServedWithin(DWORD ms) { return WaitForSingleObject(m_hServed, ms) == WAIT_OBJECT_0; }

    void OnSignalled() override
    {
        // While the event stays set, the set would find the item signalled again at its next wait.
        ResetEvent(m_hEvent);
        ++m_nServed;
        // A copy, taken before the item is reported served: from then on the thread that waits
        // for that may destroy the item, and the handler may delete it, and with it onServed.
        const std::function<void(CCountingItem*)> handler = onServed;
        SetEvent(m_hServed);
        if (handler)
            handler(this);
    }
    void OnDetached() override { ++m_nDetached; }

    ~CCountingItem() override
    {
        // Must come first: until the item is out of its set, the waiting thread may still call
        // OnSignalled, which uses the handle closed next.
        LeaveSet();
        CloseHandle(m_hServed);
    }

    std::function<void(CCountingItem*)> onServed;
    std::atomic<int> m_nDetached{0};

private:
    std::atomic<int> m_nServed{0};
    // Resets itself, so each successful ServedWithin uses up one report; two services before the
    // first question count as one.
    HANDLE m_hServed = CreateEvent(nullptr, FALSE, FALSE, nullptr);
};

TEST(WaitSet, WaitOnceOutcomes)
{
    CWaitSet set;
    EXPECT_EQ(set.WaitOnce(TRUE, 0), 1);  // only its own internal item
    // The first argument decides what an empty set does: with TRUE it returns 1 at once, with
    // FALSE it waits out the time.
    EXPECT_EQ(set.WaitOnce(FALSE, 0), kWaitTimedOut);
    auto* item = new CCountingItem;
    set.Add(item);
    // With an item in the set the same call waits, and nothing is signalled yet.
    EXPECT_EQ(set.WaitOnce(TRUE, 0), kWaitTimedOut);
    item->Signal();
    EXPECT_EQ(set.WaitOnce(TRUE, 0), S_OK);
    EXPECT_EQ(item->Served(), 1);
    set.Remove(item);
    EXPECT_EQ(set.WaitOnce(TRUE, 0), 1);
    delete item;
}

TEST(WaitSet, ItemMovesFromOneSetToAnother)
{
    CWaitSet first;
    CWaitSet second;
    auto* item = new CCountingItem;
    first.Add(item);
    second.Add(item);
    // Adding twice to the same set counts once: the single Remove below leaves it empty.
    second.Add(item);
    item->Signal();
    // The item is signalled already, so 1 rather than S_OK shows that moving it took it out of the
    // first set.
    EXPECT_EQ(first.WaitOnce(TRUE, 0), 1);
    EXPECT_EQ(second.WaitOnce(TRUE, 0), S_OK);
    EXPECT_EQ(item->Served(), 1);
    second.Remove(item);
    EXPECT_EQ(second.WaitOnce(TRUE, 0), 1);
    delete item;
}

TEST(WaitSet, DestroyedSetDetachesItsItems)
{
    auto* item = new CCountingItem;
    {
        CWaitSet set;
        set.Add(item);
    }
    EXPECT_EQ(item->m_nDetached, 1);
    delete item;  // must not touch the set that is gone
}

TEST(WaitSet, ItemsComeAndGoFromOtherThreadsWhileItWaits)
{
    auto* thread = new CWaitThread(THREAD_PRIORITY_NORMAL);
    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    std::atomic<int> missed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                auto item = std::make_unique<CCountingItem>();
                // The item is added while the other thread may be deep in a wait, so that wait has
                // to take notice of it; otherwise the service below is missed.
                thread->GetWaitSet().Add(item.get());
                item->Signal();
                if (!item->ServedWithin(kGenerousMs))
                    ++missed;
                // Taken out before the item is destroyed at the end of the round, so the set keeps
                // no pointer to it.
                thread->GetWaitSet().Remove(item.get());
                item->Signal();  // out of the set: no longer served
            }
        });
    }
    for (std::thread& worker : threads)
        worker.join();
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(thread->Stop(0, kGenerousMs), S_OK);
    thread->Release();
}

TEST(WaitSet, RemovedItemIsNotServed)
{
    auto* thread = new CWaitThread(THREAD_PRIORITY_NORMAL);
    CCountingItem item;
    thread->GetWaitSet().Add(&item);
    thread->GetWaitSet().Remove(&item);
    item.Signal();
    EXPECT_FALSE(item.ServedWithin(100));
    EXPECT_EQ(thread->Stop(0, kGenerousMs), S_OK);
    thread->Release();
}

// An item destroyed while the set may be waiting on it gives the waiting thread up to
// 500 ms to drop it, unless it is destroyed by its own handler.
TEST(WaitSet, ItemDestroyedInItsOwnHandlerDoesNotWait)
{
    auto* thread = new CWaitThread(THREAD_PRIORITY_NORMAL);
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<long long> destroyMs{-1};
    auto* item = new CCountingItem;
    item->onServed = [&](CCountingItem* self) {
        const Clock::time_point start = Clock::now();
        delete self;
        // Stored before the event is set, so the test reads a real duration and not the initial
        // -1.
        destroyMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        SetEvent(done);
    };
    thread->GetWaitSet().Add(item);
    item->Signal();
    ASSERT_EQ(WaitForSingleObject(done, kGenerousMs), WAIT_OBJECT_0);
    // Below the 500 ms allowance, so a destructor that waited for its own thread would fail here.
    EXPECT_LT(destroyMs, 450);
    EXPECT_EQ(thread->Stop(0, kGenerousMs), S_OK);
    thread->Release();
    CloseHandle(done);
}

TEST(WaitSet, ItemDestroyedElsewhereWaitsForTheWaitingThread)
{
    auto* thread = new CWaitThread(THREAD_PRIORITY_NORMAL);
    auto* item = new CCountingItem;
    thread->GetWaitSet().Add(item);
    const Clock::time_point start = Clock::now();
    delete item;
    // Nothing signals the item, and the delete is expected to use up the whole 500 ms; the 10 ms
    // less allow for coarse timers.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(490));
    EXPECT_EQ(thread->Stop(0, kGenerousMs), S_OK);
    thread->Release();
}

TEST(WaitThread, StopEndsItWithTheCodeAndReleasesTheServerLock)
{
    // Measured against a starting value, since other holders may have locked the server already.
    const LONG locksBefore = CServerServices::GetLockCount();
    auto* thread = new CWaitThread(THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(CServerServices::GetLockCount(), locksBefore + 1);
    // The constructor has started the thread, so a second start reports 1 and changes nothing.
    EXPECT_EQ(thread->Start(THREAD_PRIORITY_HIGHEST), 1);
    EXPECT_EQ(thread->Stop(12, kGenerousMs), S_OK);
    DWORD code = 0;
    // Read before the release below, which may delete the object that holds the handle.
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 12u);
    thread->Release();
    EXPECT_EQ(CServerServices::GetLockCount(), locksBefore);
}

}  // namespace

}  // namespace corvane::corvhw
