// Window timers: due again and again in the UI loop until killed, and gone with their window.
#include "data/resource.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Drives window timers through a real Qt event loop and records each id that reaches OnTimer. The
// dialog stores the id first and then calls an optional hook, which lets a test act from inside
// the timer callback. RunUntil spins the loop until a condition on those records holds or a time
// limit passes, so the tests wait for events instead of sleeping for fixed times.
class TimedDialog : public CDialog {
public:
    TimedDialog() : CDialog(IDD_CONTROLS) {}

    std::vector<UINT_PTR> fired;
    std::function<void(UINT_PTR)> onTimer;

protected:
    void OnTimer(UINT_PTR id) override
    {
        fired.push_back(id);
        // The id is recorded before the hook runs, so the record is complete even when the hook
        // destroys the window.
        if (onTimer)
            onTimer(id);
    }
};

class WindowTimerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(IDD_CONTROLS)); }

    // Runs the UI loop until done() holds, for ten seconds at most; whether it holds.
    static bool RunUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer poll;
        // The condition is polled from within the loop, every millisecond, since timers are
        // delivered only while events are processed.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        // Bound to the loop object, so the pending limit is dropped when the loop goes out of
        // scope after an early finish.
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        poll.start(1);
        loop.exec();
        // Evaluated again because exec() returns the same way on success and on the time limit.
        return done();
    }

    std::size_t Count(UINT_PTR id) const { return std::count(m_dialog.fired.begin(), m_dialog.fired.end(), id); }

    TimedDialog m_dialog;
};

TEST_F(WindowTimerTest, ATimerIsDueUntilItIsKilled)
{
    constexpr UINT_PTR kFast = 7;
    constexpr UINT_PTR kSentinel = 8;
    EXPECT_EQ(m_dialog.SetTimer(kFast, 10), kFast);
    // Three firings show that the timer repeats; a single one could also come from a one-shot
    // timer.
    ASSERT_TRUE(RunUntil([this] { return Count(kFast) >= 3; }));
    EXPECT_TRUE(m_dialog.KillTimer(kFast));
    const std::size_t firedBefore = Count(kFast);
    // The sentinel is due long after the killed timer would have been due again several times.
    EXPECT_EQ(m_dialog.SetTimer(kSentinel, 60), kSentinel);
    // Two rounds of 60 ms take about 120 ms, in which a 10 ms timer still alive would have come
    // due about twelve times.
    ASSERT_TRUE(RunUntil([this] { return Count(kSentinel) >= 2; }));
    EXPECT_EQ(Count(kFast), firedBefore);
    EXPECT_FALSE(m_dialog.KillTimer(kFast)) << "killed already";
}

TEST_F(WindowTimerTest, OnTimerMayKillItsTimerAndDestroyTheWindow)
{
    // Captured by value for the wait below, because the window is destroyed inside the callback.
    const HWND handle = m_dialog.m_hWnd;
    // Destroys the window only; the C++ object is a fixture member and outlives the callback, so
    // the running hook and the record stay valid.
    m_dialog.onTimer = [this](UINT_PTR id) {
        m_dialog.KillTimer(id);
        m_dialog.DestroyWindow();
    };
    m_dialog.SetTimer(3, 10);
    ASSERT_TRUE(RunUntil([handle] { return CWnd::FromHandle(handle) == nullptr; }));
    EXPECT_EQ(m_dialog.fired, std::vector<UINT_PTR>{3});
}

TEST_F(WindowTimerTest, TimersNeedAWindowAndAnIdAndEndWithTheWindow)
{
    // Id 0 cannot be used, as 0 is also the value SetTimer returns on failure.
    EXPECT_EQ(m_dialog.SetTimer(0, 10), 0u);
    m_dialog.SetTimer(5, 10);
    m_dialog.DestroyWindow();
    // Destroying the window has already ended timer 5, so there is nothing left to kill.
    EXPECT_FALSE(m_dialog.KillTimer(5));
    EXPECT_EQ(m_dialog.SetTimer(5, 10), 0u);
    CWnd unattached;
    EXPECT_EQ(unattached.SetTimer(1, 10), 0u);
}

}  // namespace
