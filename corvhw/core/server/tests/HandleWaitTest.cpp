/*
 * Tests waiting on many handles at once together with the thread's message queue. The fixture
 * makes 300 events; a parameterised test readies one handle and checks that the result names its
 * kind and index. Separate tests cover input against timeout, a closed handle, and a waitability
 * check that leaves its event signalled. A message left in the queue would count as input for a
 * later wait, so the tests that may have one clear it.
 */
#include "corvhw/core/server/HandleWait.h"

#include "platform/win32/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace corvane::corvhw {

namespace {

// 300 events with one of them signalled, or a mutex abandoned by a thread that ended
// owning it. The Win32-shaped codes of these outcomes collide past 128 and 258 handles.
struct WaitCase {
    DWORD index;
    bool abandon;
};

class WaitForHandlesOrInputTest : public ::testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 300; ++i)
            m_handles.push_back(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    }
    void TearDown() override
    {
        for (HANDLE handle : m_handles)
            CloseHandle(handle);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    std::vector<HANDLE> m_handles;
};

TEST_P(WaitForHandlesOrInputTest, NamesTheHandleThatWasTaken)
{
    const WaitCase c = GetParam();
    if (c.abandon) {
        CloseHandle(m_handles[c.index]);
        // The thread creates the mutex already owned and ends without releasing it, so the next
        // wait reports it as abandoned. It takes the slot of the event just closed, which keeps
        // the index and TearDown valid.
        std::thread([&] { m_handles[c.index] = CreateMutex(nullptr, TRUE, nullptr); }).join();
    } else {
        SetEvent(m_handles[c.index]);
    }

    const HandleWaitResult result = WaitForHandlesOrInput(m_handles, 5000);
    EXPECT_EQ(result.kind, c.abandon ? HandleWaitResult::Abandoned : HandleWaitResult::Signalled);
    EXPECT_EQ(result.index, c.index);
    // Only for events: taking the abandoned mutex makes this thread its owner, and a second wait
    // by the owner would succeed again instead of timing out.
    if (!c.abandon) {
        EXPECT_EQ(WaitForHandlesOrInput(m_handles, 0).kind, HandleWaitResult::Timeout) << "the event was reset";
    }
}

INSTANTIATE_TEST_SUITE_P(Index, WaitForHandlesOrInputTest,
                         ::testing::Values(WaitCase{0, false}, WaitCase{2, true}, WaitCase{130, false},
                                           WaitCase{130, true}, WaitCase{258, false}, WaitCase{299, false}),
                         [](const auto& info) {
                             return (info.param.abandon ? "Mutex" : "Event") + std::to_string(info.param.index);
                         });

TEST(WaitForHandlesOrInput, TellsInputFromTimeoutAtAnySize)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{128}, std::size_t{258}}) {
        SCOPED_TRACE(size);
        std::vector<HANDLE> handles;
        for (std::size_t i = 0; i < size; ++i)
            handles.push_back(CreateEvent(nullptr, FALSE, FALSE, nullptr));
        EXPECT_EQ(WaitForHandlesOrInput(handles, 0).kind, HandleWaitResult::Timeout);
        PostMessage(nullptr, WM_USER, 0, 0);
        EXPECT_EQ(WaitForHandlesOrInput(handles, 5000).kind, HandleWaitResult::Input);
        MSG msg;
        // Takes the posted message out, or the next size would report Input where Timeout is
        // expected.
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        for (HANDLE handle : handles)
            CloseHandle(handle);
    }
}

TEST(WaitForHandlesOrInput, ReportsAClosedHandle)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(event);
    const HANDLE handles[] = {event};
    EXPECT_EQ(WaitForHandlesOrInput(handles, 0).kind, HandleWaitResult::Failed);
    EXPECT_FALSE(IsWaitableHandle(event));
}

TEST(IsWaitableHandle, LeavesASetEventSet)
{
    HANDLE event = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    EXPECT_TRUE(IsWaitableHandle(event));
    // The event resets when a wait takes it, so success here shows that the check did not consume
    // the signal.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

}  // namespace

}  // namespace corvane::corvhw
