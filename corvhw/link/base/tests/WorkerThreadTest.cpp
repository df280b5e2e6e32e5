/*
 * Checks the life of a worker thread from Start to its last release: which exit code it ends with,
 * how Stop and Join wait, and who deletes the object. One test class plays every body, from a
 * plain return to a hardware fault, and counts its deletions outside itself. A running thread
 * holds a reference of its own, so a test can let go while the body still runs. A body that
 * ignores the stop request must be let out with ReleaseBody, or its thread never ends.
 */
#include "corvhw/link/base/WorkerThread.h"

#include "shared/StructuredException.h"
#include "shared/ThreadExitCode.h"

#include "platform/log/tests/LogLines.h"
#include "platform/mfc/Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

namespace corvane::corvhw {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kGenerousMs = 10000;

// Ends with the outcome it was given; a body that waits for a release on the way ignores
// the stop request until it is released, and then honours it.
class CTestThread : public CWorkerThread {
public:
    enum class Body { Return, ThrowExit, ThrowMfc, Fault, ThrowOther, WaitForStop, IgnoreStopUntilReleased };

    CTestThread(Body body, std::atomic<int>* deletions = nullptr, BOOL stoppable = TRUE)
        : m_body(body), m_pDeletions(deletions), m_hRelease(CreateEvent(nullptr, TRUE, FALSE, nullptr))
    {
        m_bStoppable = stoppable;
    }
    ~CTestThread() override
    {
        CloseHandle(m_hRelease);
        if (m_pDeletions)
            ++*m_pDeletions;
    }

    LONG Count() const { return ReadRefCount(); }
    void ReleaseBody() { SetEvent(m_hRelease); }
    DWORD ExitCode()
    {
        DWORD code = 0;
        // Before the thread has ended its exit code reads as still active, so the wait comes
        // first. The caller must hold a reference, which keeps the handle valid.
        EXPECT_EQ(WaitForSingleObject(m_hThread, kGenerousMs), WAIT_OBJECT_0);
        GetExitCodeThread(m_hThread, &code);
        return code;
    }
    std::vector<Clock::time_point> Wakes()
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        return m_wakes;
    }

protected:
    DWORD Run() override
    {
        switch (m_body) {
        case Body::Return:
            return 3;
        case Body::ThrowExit:
            // Control leaves by the exception, here and in the next case, so neither runs on into
            // the label below it.
            ThrowThreadExit(5);
        case Body::ThrowMfc:
            AfxThrowMemoryException();
        case Body::Fault:
            WriteToAddress(0x10);
            return 0;
        case Body::ThrowOther:
            throw 17;
        case Body::WaitForStop:
            WaitForSingleObject(m_hStopEvent, INFINITE);
            // Throws with the code given to Stop, so Stop(42, ...) ends the thread with 42. The 0
            // below would show that no request was found.
            ThrowIfExitRequested();
            return 0;
        case Body::IgnoreStopUntilReleased:
            WaitForSingleObject(m_hRelease, INFINITE);
            ThrowIfExitRequested();
            // Reached only when no stop was requested, which makes 99 the sign that a Stop was
            // refused outright.
            return 99;
        }
        return 0;
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_wakes.push_back(Clock::now());
    }

private:
    // In assembly, so that the processor itself traps and the sanitizers see nothing.
    CORVANE_MAY_FAULT static void WriteToAddress(ULONG_PTR address)
    {
        asm volatile("movl $1, (%0)" : : "r"(address) : "memory");
    }

    Body m_body;
    std::atomic<int>* m_pDeletions;
    HANDLE m_hRelease;
    std::mutex m_wakeLock;
    std::vector<Clock::time_point> m_wakes;
};

using Body = CTestThread::Body;

// One way for the body to end and what must come of it. An exception other than the thread exit is
// swallowed and gives 0xFFFFFFFF.
struct EndCase {
    const char* name;
    Body body;
    DWORD exitCode;
    const char* logged;  // what the log says of a swallowed exception; null when none
};

class WorkerThreadEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(WorkerThreadEndTest, ExitCodeComesFromTheBody)
{
    std::atomic<int> deletions{0};
    auto* thread = new CTestThread(GetParam().body, &deletions);
    ASSERT_EQ(thread->Start(THREAD_PRIORITY_NORMAL), S_OK);
    // Waits for the end of the thread, so the counts below are read when it no longer runs.
    EXPECT_EQ(thread->ExitCode(), GetParam().exitCode);
    // The end of the thread gave the running reference back.
    EXPECT_EQ(thread->Count(), 1);
    EXPECT_EQ(deletions, 0);
    thread->Release();
    EXPECT_EQ(deletions, 1);
    if (GetParam().logged) {
        EXPECT_TRUE(LoggedByThisProcess({"[link] worker thread: exception swallowed: ", GetParam().logged}));
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, WorkerThreadEndTest,
                         testing::Values(EndCase{"Returns", Body::Return, 3, nullptr},
                                         EndCase{"ThrowsThreadExit", Body::ThrowExit, 5, nullptr},
                                         EndCase{"ThrowsMfcException", Body::ThrowMfc, 0xFFFFFFFF, "CMemoryException"},
                                         EndCase{"Faults", Body::Fault, 0xFFFFFFFF, "hardware fault 0xC0000005"},
                                         EndCase{"ThrowsSomethingElse", Body::ThrowOther, 0xFFFFFFFF, "int"}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST(WorkerThread, StopEndsABodyWaitingForItWithTheCode)
{
    auto* thread = new CTestThread(Body::WaitForStop);
    ASSERT_EQ(thread->Start(THREAD_PRIORITY_HIGHEST), S_OK);
    // Start on a running thread and Stop on an ended one both answer 1: nothing to do, but no
    // failure.
    EXPECT_EQ(thread->Start(THREAD_PRIORITY_HIGHEST), 1);
    EXPECT_EQ(thread->Stop(42, kGenerousMs), S_OK);
    EXPECT_EQ(thread->ExitCode(), 42u);
    EXPECT_EQ(thread->Stop(42, kGenerousMs), 1);
    thread->Release();
}

TEST(WorkerThread, StoppedThreadStartsAgain)
{
    auto* thread = new CTestThread(Body::WaitForStop);
    // Two different codes, so a request or code left over from the first run would show in the
    // second.
    for (DWORD code : {7u, 8u}) {
        ASSERT_EQ(thread->Start(THREAD_PRIORITY_BELOW_NORMAL), S_OK);
        EXPECT_EQ(thread->Stop(code, kGenerousMs), S_OK);
        EXPECT_EQ(thread->ExitCode(), code);
    }
    thread->Release();
}

TEST(WorkerThread, StopRefusals)
{
    auto* neverStarted = new CTestThread(Body::WaitForStop);
    EXPECT_EQ(neverStarted->Stop(0, 0), 1);
    neverStarted->Release();

    auto* notStoppable = new CTestThread(Body::IgnoreStopUntilReleased, nullptr, FALSE);
    ASSERT_EQ(notStoppable->Start(THREAD_PRIORITY_NORMAL), S_OK);
    // Refused despite the generous time. The body then ends with 99 and not 0, so the refusal left
    // no request behind.
    EXPECT_EQ(notStoppable->Stop(0, kGenerousMs), E_FAIL);
    notStoppable->ReleaseBody();
    EXPECT_EQ(notStoppable->ExitCode(), 99u);
    notStoppable->Release();
}

TEST(WorkerThread, StopWithoutTimeLeavesTheRequestStanding)
{
    auto* thread = new CTestThread(Body::IgnoreStopUntilReleased);
    ASSERT_EQ(thread->Start(THREAD_PRIORITY_NORMAL), S_OK);
    // No time to wait, so Stop reports a timeout at once, but the body still finds the request
    // later and ends with 21.
    EXPECT_EQ(thread->Stop(21, 0), kWaitTimedOut);
    thread->ReleaseBody();
    EXPECT_EQ(thread->ExitCode(), 21u);
    thread->Release();
}

TEST(WorkerThread, StopWaitsInSlicesAndWakesBetweenThem)
{
    auto* thread = new CTestThread(Body::IgnoreStopUntilReleased);
    ASSERT_EQ(thread->Start(THREAD_PRIORITY_NORMAL), S_OK);
    const Clock::time_point start = Clock::now();
    // 1200 ms is waited as 500 + 500 + 200. The last slice ends the call without another Wake.
    EXPECT_EQ(thread->Stop(0, 1200), kWaitTimedOut);
    const Clock::duration waited = Clock::now() - start;
    const std::vector<Clock::time_point> wakes = thread->Wakes();
    // One Wake before the first slice, one after each of the two 500 ms slices that ran out.
    ASSERT_EQ(wakes.size(), 3u);
    EXPECT_GE(wakes[1] - wakes[0], std::chrono::milliseconds(490));
    EXPECT_GE(wakes[2] - wakes[1], std::chrono::milliseconds(490));
    EXPECT_GE(waited, std::chrono::milliseconds(1190));
    thread->ReleaseBody();
    // Called for its wait alone, so that the thread is over before the reference goes.
    thread->ExitCode();
    thread->Release();
}

TEST(WorkerThread, JoinReturnsOnlyOnceABodyThatOutlivedItsStopHasEnded)
{
    auto* thread = new CTestThread(Body::IgnoreStopUntilReleased);
    ASSERT_EQ(thread->Start(THREAD_PRIORITY_NORMAL), S_OK);
    ASSERT_EQ(thread->Stop(4, 0), kWaitTimedOut);
    std::promise<void> joined;
    std::future<void> join = joined.get_future();
    std::future<bool> released = std::async(std::launch::async, [&] {
        // The body is held until this wait is over. If Join came back early, the promise would be
        // set within the second and this would be true; as expected, it times out and only then
        // lets the body go.
        const bool joinedFirst = join.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
        thread->ReleaseBody();
        return joinedFirst;
    });
    thread->Join();
    joined.set_value();
    // Waits for the helper as well, so it has finished with the thread object before the release
    // below.
    EXPECT_FALSE(released.get());
    EXPECT_EQ(thread->ExitCode(), 4u);
    thread->Release();
}

TEST(WorkerThread, StopAndReleaseLetsTheThreadEndTheObject)
{
    std::atomic<int> deletions{0};
    auto* thread = new CTestThread(Body::IgnoreStopUntilReleased, &deletions);
    ASSERT_EQ(thread->Start(THREAD_PRIORITY_NORMAL), S_OK);
    thread->AddRef();  // the test's own, to reach the body after the owner let go
    // Three references exist here: the owner's, the running thread's and the test's. This gives up
    // the owner's and returns while the body is still held.
    thread->StopAndRelease();
    EXPECT_EQ(deletions, 0);
    // Must come before the release: after giving up its reference the test may no longer touch the
    // object.
    thread->ReleaseBody();
    thread->Release();
    // The last reference may go on the other thread, so the deletion is polled for, up to 1000 *
    // 10 ms = 10 s.
    for (int i = 0; i < 1000 && deletions == 0; ++i)
        Sleep(10);
    EXPECT_EQ(deletions, 1);
}

}  // namespace

}  // namespace corvane::corvhw
