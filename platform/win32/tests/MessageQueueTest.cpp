// Thread message queues: posting, retrieval order and filters, quit, timers, waits with the
// queue, the wake descriptor.
#include "platform/win32/Messages.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// Upper limit in milliseconds for waits that should end much sooner, so that a lost wakeup fails
// the test instead of hanging it.
constexpr DWORD kLong = 10000;
// The filter cases rely on the numeric order WM_FIRST < WM_SECOND < WM_THIRD, because a filter is
// a range of message numbers.
constexpr UINT WM_FIRST = WM_USER + 1;
constexpr UINT WM_SECOND = WM_USER + 2;
constexpr UINT WM_THIRD = WM_APP + 1;

// Takes messages without blocking until the queue has none, and returns their numbers in retrieval
// order. A timer that is due shows up here as WM_TIMER. It also leaves the queue empty for the
// next test on the same thread.
std::vector<UINT> DrainMessages()
{
    std::vector<UINT> messages;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        messages.push_back(msg.message);
    return messages;
}

// A timeout of 0 only samples the descriptor. A longer one returns as soon as it becomes readable.
bool Readable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) == 1 && (entry.revents & POLLIN) != 0;
}

TEST(MessageQueue, PostedMessagesComeInOrderWithTheirParameters)
{
    // A null window posts to the calling thread's own queue, so both calls feed the same queue and
    // must come out in posting order.
    ASSERT_TRUE(PostMessage(nullptr, WM_FIRST, 11, 12));
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_SECOND, 21, 22));
    MSG msg{};
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_FIRST);
    EXPECT_EQ(msg.wParam, 11u);
    EXPECT_EQ(msg.lParam, 12);
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_SECOND);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The thread calls no message function, so it never gets a queue. The ready event guarantees that
// its id is stored before it is used, and done keeps it alive during the post, so the failure is
// due to the missing queue and not to an ended thread.
TEST(MessageQueue, PostingToAThreadWithoutAQueueFails)
{
    std::atomic<DWORD> id{0};
    ScopedHandle ready(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle done(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::thread quiet([&] {
        id = GetCurrentThreadId();
        SetEvent(ready.get());
        WaitForSingleObject(done.get(), kLong);
    });
    ASSERT_EQ(WaitForSingleObject(ready.get(), kLong), WAIT_OBJECT_0);
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessage(id, WM_FIRST, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    SetEvent(done.get());
    quiet.join();
}

TEST(MessageQueue, OtherThreadsPostIntoAWaitingGetMessage)
{
    MSG msg{};
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    const DWORD self = GetCurrentThreadId();
    std::thread poster([&] {
        // The delay gives the main thread time to block in GetMessage, so that the post has to
        // wake it.
        Sleep(50);
        PostThreadMessage(self, WM_THIRD, 3, 0);
    });
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_THIRD);
    poster.join();
}

// One PeekMessage call on a queue with three messages. A min and max of 0 mean no filter, and left
// is what must remain afterwards, in order.
struct FilterCase {
    const char* name;
    UINT min;
    UINT max;
    UINT removeFlags;
    UINT expected;  // WM_NULL: nothing
    std::vector<UINT> left;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

class MessageFilterTest : public testing::TestWithParam<FilterCase> {};

// The posting order differs from the numeric order, which tells "first posted" from "lowest
// number". In SkipsOutOfRange the range starts at WM_SECOND, so WM_FIRST is passed over and
// WM_THIRD is taken, as it was posted before WM_SECOND. WM_FIRST and WM_SECOND stay.
TEST_P(MessageFilterTest, PeekTakesTheFirstMessageInRange)
{
    const FilterCase& c = GetParam();
    for (UINT message : {WM_FIRST, WM_THIRD, WM_SECOND})
        PostMessage(nullptr, message, 0, 0);
    MSG msg{};
    const BOOL got = PeekMessage(&msg, nullptr, c.min, c.max, c.removeFlags);
    // An expected WM_NULL stands for a peek that finds nothing, so success and a non-null
    // expectation must go together.
    EXPECT_EQ(got != FALSE, c.expected != WM_NULL);
    if (got) {
        EXPECT_EQ(msg.message, c.expected);
    }
    EXPECT_EQ(DrainMessages(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFilterTest,
    testing::Values(FilterCase{"All", 0, 0, PM_REMOVE, WM_FIRST, {WM_THIRD, WM_SECOND}},
                    FilterCase{"NoRemove", 0, 0, PM_NOREMOVE, WM_FIRST, {WM_FIRST, WM_THIRD, WM_SECOND}},
                    FilterCase{"SkipsOutOfRange", WM_SECOND, WM_APP + 5, PM_REMOVE, WM_THIRD, {WM_FIRST, WM_SECOND}},
                    FilterCase{"SingleMessage", WM_SECOND, WM_SECOND, PM_REMOVE, WM_SECOND, {WM_FIRST, WM_THIRD}},
                    FilterCase{"NoneInRange", WM_TIMER, WM_TIMER, PM_REMOVE, WM_NULL, {WM_FIRST, WM_THIRD, WM_SECOND}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// The quit request is made between two posts, yet both messages come out first. GetMessage returns
// 0 for WM_QUIT, which ends the loop with the exit code in wParam.
TEST(MessageQueue, QuitComesAfterThePostedMessages)
{
    PostMessage(nullptr, WM_FIRST, 0, 0);
    PostQuitMessage(5);
    PostMessage(nullptr, WM_SECOND, 0, 0);
    MSG msg{};
    std::vector<UINT> order;
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        order.push_back(msg.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_FIRST, WM_SECOND}));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "retrieved once";

    PostQuitMessage(6);
    // The range admits only WM_TIMER and no timer is set, so without the exception for WM_QUIT
    // this call would block.
    ASSERT_EQ(GetMessage(&msg, nullptr, WM_TIMER, WM_TIMER), 0) << "a filter does not hold back WM_QUIT";
    EXPECT_EQ(msg.wParam, 6u);
}

// At namespace scope because a timer procedure is a plain function pointer and cannot capture. A
// test that uses it must set it to 0 first.
std::atomic<int> timerCalls{0};
void CountTimer(HWND, UINT message, UINT_PTR, DWORD)
{
    if (message == WM_TIMER)
        ++timerCalls;
}

TEST(Timer, ABusyThreadGetsOneTimerMessageNotABacklog)
{
    constexpr UINT kElapse = 200;  // long enough that no second one falls due between two calls
    const UINT_PTR id = SetTimer(nullptr, 0, kElapse, nullptr);
    ASSERT_NE(id, 0u);
    // With a period of 200 this sleeps 700 ms, so the timer falls due three times while nothing is
    // retrieved. Just one WM_TIMER may be waiting afterwards.
    Sleep(3 * kElapse + 100);  // several periods pass without the thread looking
    // Taken before the peek, so the time measured later covers at least the whole period that
    // starts at the retrieval.
    const auto retrieved = std::chrono::steady_clock::now();
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, id);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "coalesced";
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_GE(MsSince(retrieved), kElapse) << "the next one comes a period after the last retrieval";
    EXPECT_TRUE(KillTimer(nullptr, id));
    SetLastError(0);
    // The id is free after the first kill, so a second one must fail and set the error.
    EXPECT_FALSE(KillTimer(nullptr, id));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The 10 ms timer is overdue after 30 ms, so it is killed with a WM_TIMER due but not retrieved.
TEST(Timer, KilledTimerSendsNothingMore)
{
    const UINT_PTR id = SetTimer(nullptr, 0, 10, nullptr);
    Sleep(30);
    ASSERT_TRUE(KillTimer(nullptr, id));
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "no WM_TIMER was left pending";
}

// The timer is due before the message is posted, but the posted message must still come out first.
// A WM_TIMER may follow it in the drained list, so the test looks at the front alone.
TEST(Timer, PostedMessagesGoBeforeADueTimer)
{
    const UINT_PTR id = SetTimer(nullptr, 0, 10, nullptr);
    Sleep(30);
    PostMessage(nullptr, WM_FIRST, 0, 0);
    EXPECT_EQ(DrainMessages().front(), WM_FIRST);
    KillTimer(nullptr, id);
}

TEST(Timer, DispatchRunsTheTimerProcedureButNotAForgedOne)
{
    timerCalls = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 10, CountTimer);
    MSG msg{};
    // The filter makes GetMessage wait for the timer. Retrieving the message does not run the
    // procedure; DispatchMessage does.
    ASSERT_EQ(GetMessage(&msg, nullptr, WM_TIMER, WM_TIMER), 1);
    DispatchMessage(&msg);
    EXPECT_EQ(timerCalls.load(), 1);

    // A posted WM_TIMER whose lParam is no procedure of a timer of ours is not called.
    PostMessage(nullptr, WM_TIMER, id + 100, reinterpret_cast<LPARAM>(&CountTimer));
    // The real timer is still running and may be due as well. Posted messages go first, so this
    // peek gets the forged one; the real one would raise the count to 2.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, WM_TIMER);
    DispatchMessage(&msg);
    EXPECT_EQ(timerCalls.load(), 1);
    KillTimer(nullptr, id);
}

// Passing the id of a live timer replaces its period and keeps the id. A wait that ends within
// 5000 ms shows that the first period of 10000 is gone.
TEST(Timer, SettingAnExistingIdResetsThatTimer)
{
    const UINT_PTR id = SetTimer(nullptr, 0, 10000, nullptr);
    EXPECT_EQ(SetTimer(nullptr, id, 10, nullptr), id);
    MSG msg{};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.wParam, id);
    EXPECT_LT(MsSince(start), 5000);
    const UINT_PTR other = SetTimer(nullptr, 0, 10000, nullptr);
    EXPECT_NE(other, id);
    KillTimer(nullptr, id);
    KillTimer(nullptr, other);
}

// With one handle, WAIT_OBJECT_0 means the handle and WAIT_OBJECT_0 + 1 means the queue. The event
// is auto-reset, so the wait that reports it also resets it and later waits can end only through
// the queue.
TEST(MsgWait, HandleIndexOrCountForTheQueue)
{
    ScopedHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    const HANDLE handles[] = {event.get()};
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);

    SetEvent(event.get());
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);

    const DWORD self = GetCurrentThreadId();
    std::thread poster([&] {
        Sleep(50);
        PostThreadMessage(self, WM_FIRST, 0, 0);
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, kLong, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    poster.join();
    // The wait above did not take the message. It is still queued here, but a mask of QS_TIMER
    // ignores it.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_TIMER), WAIT_TIMEOUT)
        << "a posted message is not in the mask";
    EXPECT_EQ(DrainMessages(), std::vector<UINT>{WM_FIRST});
}

TEST(MsgWait, ATimerFallingDueEndsTheWait)
{
    const auto start = std::chrono::steady_clock::now();
    const UINT_PTR id = SetTimer(nullptr, 0, 30, nullptr);
    // Without handles the queue has index 0, so the result is WAIT_OBJECT_0 itself.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, kLong, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_GE(MsSince(start), 30);
    EXPECT_LT(MsSince(start), 5000);
    KillTimer(nullptr, id);
}

TEST(QueueWakeDescriptor, ReadableWhileAMessageOrDueTimerIsThere)
{
    const int fd = QueueWakeDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(Readable(fd, 0));
    const DWORD self = GetCurrentThreadId();
    std::thread poster([&] { PostThreadMessage(self, WM_FIRST, 0, 0); });
    // Joining first makes sure that the message is queued before the descriptor is sampled with a
    // timeout of 0.
    poster.join();
    EXPECT_TRUE(Readable(fd, 0));
    EXPECT_TRUE(Readable(fd, 0)) << "stays readable until the message is taken";
    DrainMessages();
    EXPECT_FALSE(Readable(fd, 0));

    // The period of 200 ms leaves time to see the descriptor unreadable before the timer is due.
    // The poll after that must be ended by the timer, as nothing is posted.
    const UINT_PTR id = SetTimer(nullptr, 0, 200, nullptr);
    EXPECT_FALSE(Readable(fd, 0));
    EXPECT_TRUE(Readable(fd, static_cast<int>(kLong)));
    EXPECT_EQ(DrainMessages(), std::vector<UINT>{WM_TIMER});
    EXPECT_FALSE(Readable(fd, 0)) << "until the timer is due again";
    KillTimer(nullptr, id);
}

// A window handle other than null is refused, whatever its value. PostMessage returns false with
// an error, and SetTimer returns 0, which is no timer id.
TEST(Messages, WindowsDoNotExistHere)
{
    SetLastError(0);
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x1234), WM_FIRST, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x1234), 1, 10, nullptr), 0u);
}

}  // namespace
