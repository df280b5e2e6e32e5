/*
 * Exercises the main thread's dispatcher, which waits on registered handles and runs the callback
 * of the one that is ready. A typical test builds CTestEvent objects, sets them, often from
 * another thread, and then serves through ServeUntil or WaitWithDispatch until the counters
 * written by the handlers reach the expected values. Nothing is served unless the main thread
 * waits, so counters touched only by handlers need no lock. The cases cover registration from
 * workers, order, removal and nested waits inside a callback, quit messages, exceptions and large
 * handle counts.
 */
#include "corvhw/core/server/tests/ServerFixture.h"

#include "shared/StructuredException.h"
#include "shared/ThreadExitCode.h"

#include "platform/mfc/Exceptions.h"

#include <array>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace corvane::corvhw {

namespace {

using DispatcherTest = ServerFixture;

bool WaitFor(const std::atomic<bool>& flag)
{
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
    // to 0x10 it gives 32 ms.
    const DWORD start = GetTickCount();
    while (!flag) {
        if (GetTickCount() - start > kPatienceMs)
            return false;
        Sleep(1);
    }
    return true;
}

TEST_F(DispatcherTest, WorkersRegisterSetAndUnregisterWhileTheMainThreadServes)
{
    constexpr int kWorkers = 6;
    constexpr int kEventsPerWorker = 12;
    const DWORD mainThread = GetCurrentThreadId();
    std::atomic<int> handled{0};
    std::atomic<int> offMainThread{0};
    // Counts the handlers running at this moment; a handler that finds it above zero on entry has
    // overlapped another one.
    std::atomic<int> inside{0};
    std::atomic<int> overlapping{0};
    std::atomic<int> workersDone{0};
    std::atomic<int> failures{0};

    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            for (int e = 0; e < kEventsPerWorker; ++e) {
                // Fresh for each event, and declared before it so that the event, destroyed first,
                // is unregistered while the flag its handler writes still exists.
                std::atomic<bool> ran{false};
                CTestEvent event([&] {
                    if (GetCurrentThreadId() != mainThread)
                        ++offMainThread;
                    if (inside++ != 0)
                        ++overlapping;
                    ++handled;
                    --inside;
                    ran = true;
                });
                event.Set();
                if (!WaitFor(ran))
                    ++failures;
            }
            ++workersDone;
        });
    }
    // The workers must be served before they are joined: each blocks in WaitFor until the main
    // thread has run its handler.
    const bool served = ServeUntil([&] { return workersDone == kWorkers; });
    for (std::thread& worker : workers)
        worker.join();

    // Asserted only after the joins, because returning with a joinable std::thread would call
    // std::terminate.
    ASSERT_TRUE(served);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(handled, kWorkers * kEventsPerWorker);
    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(overlapping, 0);
    EXPECT_EQ(Dispatcher().GetCount(), 2) << "only the fixed entries are left";
}

TEST_F(DispatcherTest, HandlesReadyTogetherRunInRegistrationOrder)
{
    std::vector<int> order;
    std::vector<std::unique_ptr<CTestEvent>> events;
    for (int i = 0; i < 5; ++i)
        events.push_back(std::make_unique<CTestEvent>([&order, i] { order.push_back(i); }));
    // Set from last to first, and all before serving starts, so an order of 0 to 4 comes from
    // registration and not from the order of signalling.
    std::thread setter([&] {
        for (int i = 4; i >= 0; --i)
            events[i]->Set();
    });
    setter.join();

    ASSERT_TRUE(ServeUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Four events; the handler of event 1 unregisters one of them. The others must go on
// reaching their own handlers, whatever moved in the table.
class UnregisterFromHandler : public ServerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(UnregisterFromHandler, LaterEntriesKeepTheirHandlers)
{
    const int target = GetParam();
    std::array<int, 4> runs{};
    std::array<std::unique_ptr<CTestEvent>, 4> events;
    for (int i = 0; i < 4; ++i)
        events[i] = std::make_unique<CTestEvent>([&runs, i] { ++runs[i]; });
    // Replaces the counting handler of event 1; with target 1 the event unregisters itself while
    // its own handler runs.
    events[1]->m_onSignalled = [&] {
        ++runs[1];
        events[target]->Unregister();
    };
    const int countBefore = Dispatcher().GetCount();

    events[1]->Set();
    ASSERT_TRUE(ServeUntil([&] { return runs[1] == 1; }));
    EXPECT_EQ(Dispatcher().GetCount(), countBefore - 1);

    for (auto& event : events)
        event->Set();
    // Event 1 already ran once. Setting all four adds one run to each except the target: target 2
    // gives {1, 2, 0, 1}, target 1 gives {1, 1, 1, 1}.
    std::array<int, 4> expected{0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (i != target)
            ++expected[i];
    }
    ASSERT_TRUE(ServeUntil([&] {
        int ready = 0;
        for (int i = 0; i < 4; ++i)
            ready += runs[i] >= expected[i];
        return ready == 4;
    }));
    // The wait above stops at the lower bounds; these further 20 ms let a surplus run or a run of
    // the removed target show up.
    Dispatcher().WaitWithDispatch(20);
    EXPECT_EQ(runs, expected);
}

INSTANTIATE_TEST_SUITE_P(Target, UnregisterFromHandler, ::testing::Values(0, 1, 2, 3));

// The handler of event 1 sets its own event and event 2 and then waits inside the
// dispatcher. Its own handle must stay quiet during the wait and come back after it, also
// when an earlier entry went away just before the wait.
class NestedWait : public ServerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(NestedWait, HoldsBackTheRunningHandleOnly)
{
    const bool removeEarlier = GetParam();
    // Registered before the other two, so that removing it can shift their places in the table
    // while own's handler is running.
    CTestEvent earlier;
    int ownRuns = 0;
    int nestedRuns = 0;
    int otherRuns = 0;
    CTestEvent other([&] { ++otherRuns; });
    CTestEvent own;
    own.m_onSignalled = [&] {
        // The second run comes after the nested wait, from the signal that own.Set left pending;
        // it must not nest again.
        if (++ownRuns > 1)
            return;
        if (removeEarlier)
            earlier.Unregister();
        own.Set();
        other.Set();
        // ownRuns is 1 here, so a handle that is held back leaves nestedRuns at 0.
        const int ownBefore = ownRuns;
        EXPECT_TRUE(Dispatcher().WaitWithDispatch(50));
        nestedRuns = ownRuns - ownBefore;
    };

    own.Set();
    ASSERT_TRUE(ServeUntil([&] { return ownRuns == 2; })) << "the own handle never came back";
    EXPECT_EQ(nestedRuns, 0);
    EXPECT_EQ(otherRuns, 1);
}

INSTANTIATE_TEST_SUITE_P(EarlierEntryRemoved, NestedWait, ::testing::Bool());

TEST_F(DispatcherTest, EntryUnregisteredDuringTheNestedWaitOfItsOwnCallbackStaysOut)
{
    struct Context {
        CDispatcherRegistration* registration;
        HANDLE killer;
        int runs = 0;
    };
    HANDLE ownEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Held by pointer so that the killer's handler can destroy the registration while the callback
    // registered through it is still on the stack.
    auto owner = std::make_unique<CDispatcherRegistration>();
    CTestEvent killer([&] { owner.reset(); });
    Context context{owner.get(), killer.GetHandle()};
    Dispatcher().Register(
        *owner, ownEvent,
        [](LPVOID p) {
            auto& c = *static_cast<Context*>(p);
            ++c.runs;
            // The nested wait serves the killer, which resets owner; when the wait returns, the
            // dispatcher must not put the destroyed entry back.
            SetEvent(c.killer);
            Dispatcher().WaitWithDispatch(30);
        },
        &context);
    const int countBefore = Dispatcher().GetCount();

    SetEvent(ownEvent);
    ASSERT_TRUE(ServeUntil([&] { return owner == nullptr; }));
    Dispatcher().WaitWithDispatch(40);
    EXPECT_EQ(Dispatcher().GetCount(), countBefore - 1);

    // Signals the handle once more after its entry is gone; a run count of 2 would mean that it
    // had been put back.
    SetEvent(ownEvent);
    Dispatcher().WaitWithDispatch(20);
    EXPECT_EQ(context.runs, 1);
    CloseHandle(ownEvent);
}

TEST_F(DispatcherTest, WaitReturnsTrueWhenTheTimeIsUpAndServesMeanwhile)
{
    int runs = 0;
    CTestEvent event([&] { ++runs; });
    std::thread setter([&] { event.Set(); });
    setter.join();

    const DWORD start = GetTickCount();
    EXPECT_TRUE(Dispatcher().WaitWithDispatch(60));
    EXPECT_GE(GetTickCount() - start, 60u);
    EXPECT_EQ(runs, 1);
}

TEST_F(DispatcherTest, WaitOfZeroServesAtMostOneHandleAndReturnsTrue)
{
    int runs = 0;
    CTestEvent first([&] { ++runs; });
    CTestEvent second([&] { ++runs; });
    first.Set();
    second.Set();
    // Both events are ready, yet a wait of zero takes one and returns, leaving the other for a
    // later wait.
    EXPECT_TRUE(Dispatcher().WaitWithDispatch(0));
    EXPECT_EQ(runs, 1);
}

struct QuitCase {
    const char* name;
    bool postedByHandler;
};

class QuitDuringWait : public ServerFixture, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitDuringWait, ReturnsFalseAndLeavesTheQuitForTheOuterLoop)
{
    // Quits from within a served callback, so the wait has to notice the message after the handler
    // returns; the other case has it queued beforehand.
    CTestEvent quitter([] { PostQuitMessage(7); });
    if (GetParam().postedByHandler) {
        std::thread setter([&] { quitter.Set(); });
        setter.join();
    } else {
        PostQuitMessage(7);
    }

    const DWORD start = GetTickCount();
    EXPECT_FALSE(Dispatcher().WaitWithDispatch(kPatienceMs));
    EXPECT_LT(GetTickCount() - start, kPatienceMs);

    // The quit must still be in the queue with its exit code, or an outer loop such as Run would
    // miss it.
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

INSTANTIATE_TEST_SUITE_P(Source, QuitDuringWait,
                         ::testing::Values(QuitCase{"Queued", false}, QuitCase{"FromHandler", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatcherTest, WaitOnAnotherThreadOnlySleeps)
{
    std::atomic<int> runs{0};
    CTestEvent event([&] { ++runs; });
    // Ready before the worker starts waiting, so a worker that served handles would run it.
    event.Set();
    BOOL result = FALSE;
    DWORD elapsed = 0;
    std::thread worker([&] {
        const DWORD start = GetTickCount();
        result = CServerServices::WaitWithDispatch(40);
        elapsed = GetTickCount() - start;
    });
    worker.join();

    EXPECT_TRUE(result);
    EXPECT_GE(elapsed, 40u);
    EXPECT_EQ(runs, 0) << "nothing is served off the main thread";
    EXPECT_TRUE(ServeUntil([&] { return runs == 1; }));
}

TEST_F(DispatcherTest, ServesFarMoreThanSixtyFourHandles)
{
    // Past 128 and 258 handles the Win32 result codes of a wait overlap; each handle must
    // still reach its own callback.
    constexpr int kEvents = 300;
    std::vector<int> runs(kEvents);
    std::vector<std::unique_ptr<CTestEvent>> events;
    for (int i = 0; i < kEvents; ++i)
        events.push_back(std::make_unique<CTestEvent>([&runs, i] { ++runs[i]; }));
    ASSERT_EQ(Dispatcher().GetCount(), kEvents + 2);

    // The indexes lie on both sides of 64, 128 and 256, and include the first and last event.
    for (int index : {0, 63, 64, 126, 127, 128, 200, 255, 256, 299}) {
        SCOPED_TRACE(index);
        std::fill(runs.begin(), runs.end(), 0);
        events[index]->Set();
        ASSERT_TRUE(ServeUntil([&] { return runs[index] == 1; }));
        // 299 zeros prove that no other callback ran in place of this one or beside it.
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 0), kEvents - 1);
    }
}

struct ThrowCase {
    const char* name;
    void (*thrower)();
};

class ThrowingCallback : public ServerFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingCallback, IsSwallowedAndServingGoesOn)
{
    CTestEvent thrower(GetParam().thrower);
    int runs = 0;
    CTestEvent next([&] { ++runs; });
    thrower.Set();
    EXPECT_NO_THROW(Dispatcher().WaitWithDispatch(0));
    next.Set();
    EXPECT_TRUE(ServeUntil([&] { return runs == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Exception, ThrowingCallback,
                         ::testing::Values(ThrowCase{"Framework", [] { AfxThrowUserException(); }},
                                           ThrowCase{"Structured",
                                                     [] { throw CStructuredException(0xC0000005, nullptr, 0, 0); }},
                                           ThrowCase{"Standard", [] { throw std::runtime_error("handler failed"); }},
                                           ThrowCase{"HResult", [] { throw 0x80004005L; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatcherTest, ThreadExitLeavesTheDispatcher)
{
    CTestEvent event([] { ThrowThreadExit(3); });
    event.Set();
    // Unlike the exceptions above, CThreadExitCode has to pass through the dispatcher to its
    // caller.
    EXPECT_THROW(Dispatcher().WaitOnce(kPatienceMs), CThreadExitCode);
}

TEST_F(DispatcherTest, UnusableRegistrationsStayUnregistered)
{
    HANDLE closed = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(closed);
    HANDLE usable = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    const DispatcherCallback callback = [](LPVOID) {};
    // Each row has one defect: a null, invalid or closed handle, or a usable handle without a
    // callback.
    const struct {
        HANDLE handle;
        DispatcherCallback callback;
    } cases[] = {{nullptr, callback}, {INVALID_HANDLE_VALUE, callback}, {closed, callback}, {usable, nullptr}};
    const int countBefore = Dispatcher().GetCount();
    for (const auto& c : cases) {
        CDispatcherRegistration registration(c.handle, c.callback, nullptr);
        EXPECT_FALSE(registration.IsValid());
        EXPECT_EQ(registration.m_nIndex, -1);
    }
    EXPECT_EQ(Dispatcher().GetCount(), countBefore);
    CloseHandle(usable);
}

// Runs without the fixture, so no application exists and there is no dispatcher to register with.
TEST(DispatcherWithoutApplication, EventsStayUnregistered)
{
    CTestEvent event;
    EXPECT_FALSE(event.SetHandle(event.GetHandle()));
    EXPECT_EQ(CCorvHWApp::GetDispatcher(), nullptr);
}

}  // namespace

}  // namespace corvane::corvhw
