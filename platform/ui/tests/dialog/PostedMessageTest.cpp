// Messages posted to a window from other threads: delivered in the UI loop in the order
// posted, and lost, not misdelivered, once the window is gone.
#include "data/resource.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

class PostedDialog : public CDialog {
public:
    PostedDialog() : CDialog(IDD_CONTROLS) {}

    std::vector<std::pair<UINT, LPARAM>> received;
    // Holds the thread of the latest message only; until one arrives it equals no running thread's
    // id.
    std::thread::id receivedOn;

protected:
    void OnPostedMessage(UINT message, WPARAM, LPARAM lParam) override
    {
        received.emplace_back(message, lParam);
        receivedOn = std::this_thread::get_id();
    }
};

class PostedMessageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }

    // Runs the event loop until done holds, asking every millisecond, for at most ten seconds. The
    // final call to done tells success from a timeout, so done must be repeatable.
    static bool RunUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        poll.start(1);
        loop.exec();
        return done();
    }
};

TEST_F(PostedMessageTest, MessagesFromAnotherThreadArriveInOrderOnTheUiThread)
{
    PostedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    // Copied out so that the worker uses only the handle and never touches the dialog object.
    const HWND target = dialog.m_hWnd;
    std::thread worker([target] {
        for (LPARAM n = 1; n <= 3; ++n)
            EXPECT_TRUE(CWnd::PostMessage(target, WM_USER + 1, 0, n));
        EXPECT_TRUE(CWnd::PostMessage(target, WM_USER + 2));
    });
    // All four posts are finished here while no loop has run, so an empty list shows that posting
    // does not call the handler directly.
    worker.join();
    EXPECT_TRUE(dialog.received.empty()) << "only when the loop runs";
    ASSERT_TRUE(RunUntil([&] { return dialog.received.size() == 4; }));
    EXPECT_EQ(dialog.received, (std::vector<std::pair<UINT, LPARAM>>{
                                   {WM_USER + 1, 1}, {WM_USER + 1, 2}, {WM_USER + 1, 3}, {WM_USER + 2, 0}}));
    EXPECT_EQ(dialog.receivedOn, std::this_thread::get_id());
}

TEST_F(PostedMessageTest, AMessageForAWindowGoneReachesNobody)
{
    // Declared first but given its window only after the other dialog is destroyed, so a message
    // meant for the old handle would show up here if it went astray.
    PostedDialog later;
    HWND gone = nullptr;
    {
        PostedDialog dialog;
        ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
        gone = dialog.m_hWnd;
        // Queued while the window still exists; the scope ends before a loop runs, so it is
        // pending when the window goes.
        EXPECT_TRUE(CWnd::PostMessage(gone, WM_USER + 1, 0, 5));
    }
    ASSERT_TRUE(later.Create(IDD_CONTROLS));
    // Posting to a window already gone still returns TRUE, so the result is no proof of delivery.
    EXPECT_TRUE(CWnd::PostMessage(gone, WM_USER + 1, 0, 6));
    // Posted last as a marker: messages arrive in order, so once it is here, 5 and 6 would have
    // arrived before it.
    EXPECT_TRUE(CWnd::PostMessage(later.m_hWnd, WM_USER + 2));
    ASSERT_TRUE(RunUntil([&] { return !later.received.empty(); }));
    EXPECT_EQ(later.received, (std::vector<std::pair<UINT, LPARAM>>{{WM_USER + 2, 0}}));
}

}  // namespace
