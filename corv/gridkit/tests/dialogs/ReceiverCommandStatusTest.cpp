// What the receiver command helpers tell the operator on the main frame's status bar.
#include "corv/gridkit/ReceiverCommand.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStatusBar>

#include <cstdlib>
#include <memory>

namespace corvane::corv {

namespace {

class CStatusApp : public CWinApp {};

class FakeHolder {
public:
    LONG GetRemoteFunction() const { return m_code; }
    BOOL SetRemoteFunction(LONG code)
    {
        // FALSE when the code is already held, so setting the same command twice counts as no
        // change.
        const BOOL changed = code != m_code;
        m_code = code;
        return changed;
    }

private:
    LONG m_code = 0;
};

TEST(ReceiverCommandStatus, AChangeAndARefusalAreToldOnTheStatusBar)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureUiApplication();
    auto app = std::make_unique<CStatusApp>();
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(1));
    app->m_pMainWnd = frame;
    QStatusBar* bar = static_cast<QMainWindow*>(frame->GetWidget())->statusBar();
    RecordBeeps(TRUE);

    FakeHolder holder;
    CString name("Aux On");
    EXPECT_TRUE(SetReceiverCommandName(holder, name, FALSE));
    EXPECT_EQ(bar->currentMessage(), "Receiver/Driver command modified successfully");
    // One past the largest number. The command held decides what the parameter means: here it is a
    // number, while after "Up" it is a duration with a range and a text of its own.
    EXPECT_FALSE(SetReceiverCommandParameter(holder, "1024"));
    EXPECT_EQ(bar->currentMessage(), "Receiver/Driver command number must be 1 to 1023");
    EXPECT_EQ(TakeRecordedBeeps().size(), 1u);

    name = "Up";
    SetReceiverCommandName(holder, name, FALSE);
    // Cleared so that the text checked next can only come from the next call.
    bar->clearMessage();
    EXPECT_FALSE(SetReceiverCommandParameter(holder, "0"));
    EXPECT_EQ(bar->currentMessage(), "Receiver/Driver command duration must be 0.5 to 32 seconds");
    bar->clearMessage();
    // The refused duration must have left the command as it was, or setting "Up" again would count
    // as a change.
    EXPECT_FALSE(SetReceiverCommandName(holder, name, FALSE));
    EXPECT_EQ(bar->currentMessage(), "") << "an unchanged command tells nothing";

    RecordBeeps(FALSE);
    // The record outlasts this test, so beeps left since the last take are dropped.
    TakeRecordedBeeps();
    frame->DestroyWindow();
}

}  // namespace

}  // namespace corvane::corv
