/*
 * Checks that the application's message loop ends once the last server lock is gone, whichever
 * thread drops it. The tests take locks through the application or the link's CServerServices,
 * which reach the same count, then enter Run through RunGuarded, whose watchdog thread turns a
 * hang into exit code -1. Several tests also ask AfxOleCanExitApp, so they see whether the
 * application lock went with the last server lock.
 */
#include "corvhw/core/server/tests/ServerFixture.h"

#include "corvhw/link/base/ServerServices.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvane::corvhw {

namespace {

class CorvHWAppTest : public ServerFixture {
protected:
    // Run, with a watchdog that ends a loop that fails to end by itself with exit code -1.
    int RunGuarded()
    {
        const DWORD mainThread = GetCurrentThreadId();
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> guard(lock);
            // The predicate covers a loop that ends before the watchdog starts waiting: done is
            // then already true, and the missed notification costs nothing.
            if (!ended.wait_for(guard, std::chrono::milliseconds(kPatienceMs), [&] { return done; }))
                PostThreadMessage(mainThread, WM_QUIT, static_cast<WPARAM>(-1), 0);
        });
        const int code = m_app.Run();
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        ended.notify_one();
        watchdog.join();
        return code;
    }
};

TEST_F(CorvHWAppTest, LastUnlockOnAWorkerThreadEndsTheLoop)
{
    // The threads that take the locks are gone before the unlocks, so the count cannot depend on
    // which thread took a lock.
    std::thread([] { CServerServices::LockServer(); }).join();
    std::thread([] { CServerServices::LockServer(); }).join();
    EXPECT_EQ(CServerServices::GetLockCount(), 2);
    EXPECT_FALSE(AfxOleCanExitApp());

    std::atomic<bool> handled{false};
    CTestEvent event([&] { handled = true; });
    std::thread worker([&] {
        event.Set();
        const DWORD start = GetTickCount();
        // Holds both locks until the loop has run the handler, which shows that Run serves events
        // while locked; the time limit keeps join from hanging if it never does.
        while (!handled && GetTickCount() - start < kPatienceMs)
            Sleep(1);
        CServerServices::UnlockServer();
        CServerServices::UnlockServer();
    });
    const int code = RunGuarded();
    worker.join();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m_app.IsShuttingDown());
    EXPECT_TRUE(AfxOleCanExitApp()) << "the main thread released the application lock";
    EXPECT_TRUE(handled) << "the loop serves the dispatcher";
}

TEST_F(CorvHWAppTest, ALastUnlockWhoseSignalFailsDoesNotThrowAndTheLoopStillEnds)
{
    std::thread([] { CServerServices::LockServer(); }).join();
    // With the event handle closed, the worker's unlock cannot signal the main thread through it.
    ASSERT_TRUE(CloseHandle(m_app.GetShutdownEvent()));
    std::thread([] { EXPECT_NO_THROW(CServerServices::UnlockServer()); }).join();

    EXPECT_TRUE(m_app.IsShuttingDown());
    EXPECT_EQ(RunGuarded(), 0) << "ended by the quit message of the shutdown step";
    // Nobody released the application lock, which the process's exit would drop.
    AfxOleUnlockApp();
}

TEST_F(CorvHWAppTest, LastUnlockOnTheMainThreadEndsTheLoop)
{
    m_app.LockServer();
    CTestEvent event([&] { m_app.UnlockServer(); });
    std::thread([&] { event.Set(); }).join();

    EXPECT_EQ(RunGuarded(), 0);
    EXPECT_TRUE(m_app.IsShuttingDown());
    EXPECT_TRUE(AfxOleCanExitApp());
}

TEST_F(CorvHWAppTest, ObjectsMadeAfterShutdownDoNotKeepTheServerAlive)
{
    m_app.LockServer();
    m_app.UnlockServer();
    ASSERT_TRUE(m_app.IsShuttingDown());

    // A lock taken after shutdown began leaves the count at 0, and its matching unlock must not
    // push the count to -1.
    m_app.LockServer();
    EXPECT_EQ(m_app.GetLockCount(), 0);
    EXPECT_TRUE(AfxOleCanExitApp());
    m_app.UnlockServer();
    EXPECT_EQ(m_app.GetLockCount(), 0);

    EXPECT_FALSE(CServerServices::WaitWithDispatch(kPatienceMs)) << "the wait ends once shutdown is under way";
    EXPECT_EQ(RunGuarded(), 0);
}

TEST_F(CorvHWAppTest, ServesTheLinkAndRecordsTheMainThread)
{
    EXPECT_EQ(CCorvHWApp::GetMainThreadId(), GetCurrentThreadId());
    CServerServices::LockServer();
    EXPECT_EQ(m_app.GetLockCount(), 1);
    CServerServices::UnlockServer();
    EXPECT_EQ(m_app.GetLockCount(), 0);
}

}  // namespace

}  // namespace corvane::corvhw
