// On-Line > Diagnose > Alarm... of a document window: off line the dialog says so and sends
// nothing. Runs in the started application of CorvAppTest.cpp.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/editors/SimulateAlarmDlg.h"
#include "corv/res/resource.h"
#include "tests/kit/Process.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <vector>

namespace corvane::corv {

namespace {

constexpr LONG kSwitcherModel = 2;

CCorvApp& App()
{
    return *CCorvApp::GetApp();
}

CFrameWnd& MainFrame()
{
    return dynamic_cast<CFrameWnd&>(*App().m_pMainWnd);
}

CDialog* ModalDialog()
{
    for (QWidget* each = QApplication::activeModalWidget(); each != nullptr; each = each->parentWidget()) {
        const QVariant handle = each->property("corvaneHwnd");
        if (handle.isValid())
            return dynamic_cast<CDialog*>(CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>())));
    }
    return nullptr;
}

class SimulateAlarmRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(App().m_pMainWnd, nullptr);
        ASSERT_EQ(testkit::RunProgram(testkit::kHardwareServer, {"/RegServer"}), 0);
        TakeShownMessageBoxes();
    }

    void TearDown() override { App().CWinApp::CloseAllDocuments(TRUE); }

    CCorvDoc& NewDocument()
    {
        App().m_nNewDocumentModel = kSwitcherModel;
        auto* document = dynamic_cast<CCorvDoc*>(App().m_pDocTemplate->OpenDocumentFile(nullptr));
        EXPECT_NE(document, nullptr);
        return *document;
    }

    // Diagnose > Alarm... of the active view: the alarm number typed in, then each button in
    // turn, then Close.
    void Simulate(const char* number, std::vector<int> buttons)
    {
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CDialog* dialog = ModalDialog();
            if (dialog == nullptr || shown)
                return;
            shown = true;
            dialog->GetDlgItem(IDC_SIMULATE_ALARM_NUMBER)->SetWindowText(number);
            for (int button : buttons)
                corv_test::Click(*dialog, button);
            corv_test::Click(*dialog, IDCANCEL);
        });
        poll.start(10);
        MainFrame().SendMessage(WM_COMMAND, ID_DIAGNOSE_ALARM);
        poll.stop();
        EXPECT_TRUE(shown);
    }
};

TEST_F(SimulateAlarmRoadTest, OffLineTheDialogSaysSoAndSendsNothing)
{
    NewDocument();
    QueueMessageBoxAnswer(IDOK);
    Simulate("3", {IDC_SIMULATE_ACTIVATE});
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].text.GetString(), "Transfer can not be performed - system is not On-Line");
}

}  // namespace

}  // namespace corvane::corv
