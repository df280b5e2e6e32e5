/*
 * Checks how threads made by CreateThread start, end and report on themselves through their
 * handles. Thread bodies get a pointer to an object on the test's stack and leave their results
 * there, so a test has to wait for the thread's end before that object goes out of scope. The wait
 * also comes before the final exit code is read, since a running or suspended thread answers
 * STILL_ACTIVE.
 */
#include "platform/win32/Kernel.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Milliseconds allowed to waits that should succeed, so that a thread which does not end fails the
// test instead of hanging it.
constexpr DWORD kLong = 10000;

struct Started {
    std::atomic<bool> ran{false};
    std::atomic<DWORD> id{0};
};

DWORD ReturnSeven(LPVOID parameter)
{
    auto* started = static_cast<Started*>(parameter);
    started->id = GetCurrentThreadId();
    started->ran = true;
    return 7;
}

// The flag turns true only if the thread's stack is unwound, as plain termination would skip the
// destructor.
struct Unwound {
    bool* flag;
    ~Unwound() { *flag = true; }
};

DWORD ExitWithFortyTwo(LPVOID parameter)
{
    Unwound guard{static_cast<bool*>(parameter)};
    ExitThread(42);
}

TEST(Thread, RunsAndItsHandleSignalsItsEndWithTheExitCode)
{
    Started started;
    DWORD id = 0;
    ScopedHandle thread(CreateThread(nullptr, 0, ReturnSeven, &started, 0, &id));
    ASSERT_NE(thread.get(), nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetThreadId(thread.get()), id);
    ASSERT_EQ(WaitForSingleObject(thread.get(), kLong), WAIT_OBJECT_0);
    EXPECT_EQ(started.id.load(), id);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(WaitForSingleObject(thread.get(), 0), WAIT_OBJECT_0) << "stays signalled while the handle is open";
}

TEST(Thread, SuspendedThreadWaitsForResume)
{
    Started started;
    ScopedHandle thread(CreateThread(nullptr, 64 * 1024, ReturnSeven, &started, CREATE_SUSPENDED, nullptr));
    ASSERT_NE(thread.get(), nullptr);
    EXPECT_EQ(WaitForSingleObject(thread.get(), 100), WAIT_TIMEOUT);
    EXPECT_FALSE(started.ran.load());
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The answer is the suspend count before the call: 1 for a thread created suspended, and 0
    // below once it has run.
    EXPECT_EQ(ResumeThread(thread.get()), 1u);
    ASSERT_EQ(WaitForSingleObject(thread.get(), kLong), WAIT_OBJECT_0);
    EXPECT_TRUE(started.ran.load());
    EXPECT_EQ(ResumeThread(thread.get()), 0u) << "not suspended any more";
}

TEST(Thread, ExitThreadUnwindsAndSetsTheExitCode)
{
    bool unwound = false;
    ScopedHandle thread(CreateThread(nullptr, 0, ExitWithFortyTwo, &unwound, 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(thread.get(), kLong), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(unwound);
}

TEST(Thread, PriorityIsKeptEvenWithoutThePrivilegeToApplyIt)
{
    Started started;
    ScopedHandle thread(CreateThread(nullptr, 0, ReturnSeven, &started, CREATE_SUSPENDED, nullptr));
    EXPECT_EQ(GetThreadPriority(thread.get()), THREAD_PRIORITY_NORMAL);
    for (int priority : {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_BELOW_NORMAL,
                         THREAD_PRIORITY_LOWEST}) {
        EXPECT_TRUE(SetThreadPriority(thread.get(), priority));
        EXPECT_EQ(GetThreadPriority(thread.get()), priority);
    }
    SetLastError(0);
    // The levels set above lie between -2 and 2; 5 is none of the accepted values. The error was
    // cleared first so that the code can only come from this call.
    EXPECT_FALSE(SetThreadPriority(thread.get(), 5));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The thread holds a pointer to `started`, so it must run and end before this scope does.
    ResumeThread(thread.get());
    ASSERT_EQ(WaitForSingleObject(thread.get(), kLong), WAIT_OBJECT_0);
}

TEST(Thread, BadHandlesAreRefused)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD code = 0;
    EXPECT_EQ(ResumeThread(event), static_cast<DWORD>(-1));
    EXPECT_FALSE(GetExitCodeThread(event, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Failure has a value of its own here because -1 is a real priority,
    // THREAD_PRIORITY_BELOW_NORMAL.
    EXPECT_EQ(GetThreadPriority(event), THREAD_PRIORITY_ERROR_RETURN);
    CloseHandle(event);
}

TEST(Thread, CurrentThreadPseudoHandle)
{
    EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_TRUE(CloseHandle(GetCurrentThread())) << "closing a pseudo handle does nothing";
}

TEST(LastError, IsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    Started started;
    ScopedHandle thread(CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            // Returned as the exit code: a new thread must start with no error, not with its
            // creator's ERROR_ACCESS_DENIED.
            const DWORD before = GetLastError();
            SetLastError(ERROR_NOT_READY);
            return before;
        },
        &started, 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(thread.get(), kLong), WAIT_OBJECT_0);
    // Starts at 1 because ERROR_SUCCESS is 0, and a failed query must not look like a pass.
    DWORD code = 1;
    GetExitCodeThread(thread.get(), &code);
    EXPECT_EQ(code, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
