// On-Line > Diagnose > Alarm... of a document window: off line the dialog says so and sends
// nothing; on line over the simulated switcher, Activate raises the alarm there and in the
// hardware server, and Deactivate clears it. Runs in the started application of
// CorvAppTest.cpp.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/tests/support/ClientCalls.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/editors/SimulateAlarmDlg.h"
#include "corv/res/resource.h"
#include "corv/tables/Alarms.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"
#include "tests/kit/Process.h"
#include "tests/kit/SimulatedSwitcher.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

using namespace corv_test;
namespace D = ConfigurationDocumentDispid;

// The simulator's own switcher model and the port its line is.
constexpr LONG kSwitcherModel = 2;
constexpr SHORT kPort = 3;
constexpr LONG kRequester = 4;

CCorvApp& App()
{
    return *CCorvApp::GetApp();
}

CFrameWnd& MainFrame()
{
    return dynamic_cast<CFrameWnd&>(*App().m_pMainWnd);
}

// Serves the apartment and the windows until done() holds; false when it still does not after
// the kit's patience.
bool Serve(const std::function<bool()>& done)
{
    return testkit::WaitFor([&done] {
        QApplication::processEvents();
        return done();
    });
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

    void TearDown() override
    {
        App().CWinApp::CloseAllDocuments(TRUE);
        m_switcher.Kill();
    }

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

    // A new document of the switcher's model on the simulator's line, on line.
    CCorvDoc& NewOnLineDocument()
    {
        CCorvDoc& document = NewDocument();
        IDispatch* automation = document.GetIDispatch(FALSE);
        EXPECT_EQ(Call(automation, D::ComPort, DISPATCH_PROPERTYPUT, {Short(kPort)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Baud, DISPATCH_PROPERTYPUT, {Long(testkit::kSwitcherRate)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::DataBits, DISPATCH_PROPERTYPUT, {Short(8)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::StopBits, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Parity, DISPATCH_PROPERTYPUT, {Short(0)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Handshaking, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::AutoBaud, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        RecordingDispatch& sink = m_sinks.emplace_back();
        EXPECT_EQ(Call(automation, D::GoOnLine, DISPATCH_METHOD, {Dispatch(&sink), Long(kRequester)}).hr, S_OK);
        EXPECT_TRUE(Serve([&] { return document.IsOnLine(); })) << m_switcher.Log();
        return document;
    }

    // What the simulator says of the alarm when asked on its control pipe ("raised" or
    // "cleared"), from the log it answers in; empty when no answer came.
    std::string SwitcherAlarmState(const std::string& number)
    {
        const std::string lead = "switchersim: alarm " + number + " ";
        const std::size_t from = m_switcher.Log().size();
        m_switcher.Tell("show alarm " + number);
        std::string answer;
        Serve([&] {
            const std::string log = m_switcher.Log();
            const std::size_t at = log.find(lead, from);
            const std::size_t end = at == std::string::npos ? at : log.find('\n', at);
            if (end == std::string::npos)
                return false;
            answer = log.substr(at + lead.size(), end - at - lead.size());
            return true;
        });
        return answer;
    }

    testkit::CSimulatedSwitcher m_switcher{std::getenv("CORVANE_ROOT"), kPort};
    std::deque<RecordingDispatch> m_sinks;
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

TEST_F(SimulateAlarmRoadTest, OnLineActivateRaisesTheAlarmAndDeactivateClearsIt)
{
    m_switcher.Start();
    CCorvDoc& document = NewOnLineDocument();
    ASSERT_TRUE(document.IsOnLine());
    // The last alarm: its number takes two bytes on the wire.
    const LONG last = document.GetCapacity()->GetAlarmLimit();
    ASSERT_GT(last, 255);
    CAlarm& alarm = *document.GetAlarms()->GetAt(last);
    const std::string number = std::to_string(last);

    // The hardware server's state follows the switcher's answer, so that the switcher has the
    // command when it is asked.
    Simulate(number.c_str(), {IDC_SIMULATE_ACTIVATE});
    EXPECT_TRUE(Serve([&] { return alarm.GetActive(nullptr, 0) != FALSE; })) << m_switcher.Log();
    EXPECT_EQ(SwitcherAlarmState(number), "raised");

    Simulate(number.c_str(), {IDC_SIMULATE_DEACTIVATE});
    EXPECT_TRUE(Serve([&] { return alarm.GetActive(nullptr, 0) == FALSE; })) << m_switcher.Log();
    EXPECT_EQ(SwitcherAlarmState(number), "cleared");
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
}

}  // namespace

}  // namespace corvane::corv
