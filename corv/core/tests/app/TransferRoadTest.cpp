// Every table through the Transfer dialog against the simulated switcher: a filled
// configuration goes down with every box checked and comes back, with every box checked, into
// a new document, which then holds it byte for byte; the reset offer comes once, after the
// communication-port set-up went down. Runs in the started application of CorvAppTest.cpp,
// whose documents reach the switcher through the hardware server's process.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/tests/support/ClientCalls.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/editors/res/resource.h"
#include "corv/res/resource.h"
#include "corv/tables/ServiceRequests.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"
#include "tests/kit/Process.h"
#include "tests/kit/SimulatedSwitcher.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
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
constexpr const char* kResetTitle = "Corvane System Reset Required";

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

// The modal dialog shown now, null when there is none.
CDialog* ModalDialog()
{
    for (QWidget* each = QApplication::activeModalWidget(); each != nullptr; each = each->parentWidget()) {
        const QVariant handle = each->property("corvaneHwnd");
        if (handle.isValid())
            return dynamic_cast<CDialog*>(CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>())));
    }
    return nullptr;
}

// Answers the reset offer, while it lives, with "Do Not Reset System", and counts the offers.
class CResetDecliner {
public:
    CResetDecliner()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            CDialog* shown = ModalDialog();
            if (shown == nullptr || shown->GetWidget()->windowTitle() != kResetTitle)
                return;
            ++m_nOffers;
            shown->EndDialog(IDCANCEL);
        });
        m_poll.start(10);
    }
    int Offers() const { return m_nOffers; }

private:
    QTimer m_poll;
    int m_nOffers = 0;
};

class TransferRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(App().m_pMainWnd, nullptr);
        ASSERT_EQ(testkit::RunProgram(testkit::kHardwareServer, {"/RegServer"}), 0);
        m_switcher.Start();
        TakeShownMessageBoxes();
        QStatusBar* bar = static_cast<QMainWindow*>(MainFrame().GetWidget())->statusBar();
        m_statusWatch = QObject::connect(bar, &QStatusBar::messageChanged,
                                         [this](const QString& text) { m_messages.push_back(text.toStdString()); });
    }

    void TearDown() override
    {
        QObject::disconnect(m_statusWatch);
        App().CWinApp::CloseAllDocuments(TRUE);
        m_switcher.Kill();
    }

    // A new document of the switcher's model on the simulator's line, on line.
    CCorvDoc& NewOnLineDocument()
    {
        App().m_nNewDocumentModel = kSwitcherModel;
        auto* document = dynamic_cast<CCorvDoc*>(App().m_pDocTemplate->OpenDocumentFile(nullptr));
        EXPECT_NE(document, nullptr);
        IDispatch* automation = document->GetIDispatch(FALSE);
        EXPECT_EQ(Call(automation, D::CorvaneID, DISPATCH_PROPERTYPUT, {Bstr("Site 7")}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::ComPort, DISPATCH_PROPERTYPUT, {Short(kPort)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Baud, DISPATCH_PROPERTYPUT, {Long(testkit::kSwitcherRate)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::DataBits, DISPATCH_PROPERTYPUT, {Short(8)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::StopBits, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Parity, DISPATCH_PROPERTYPUT, {Short(0)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Handshaking, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::AutoBaud, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        RecordingDispatch& sink = m_sinks.emplace_back();
        EXPECT_EQ(Call(automation, D::GoOnLine, DISPATCH_METHOD, {Dispatch(&sink), Long(kRequester)}).hr, S_OK);
        EXPECT_TRUE(Serve([&] { return document->IsOnLine(); })) << m_switcher.Log();
        return *document;
    }

    // The menu command (Transfer > Download... or Upload...) of document's view with every box
    // checked; then serves until every transfer it started has ended.
    void TransferEveryTable(CCorvDoc& document, UINT command)
    {
        auto& view = dynamic_cast<CCorvView&>(*document.GetFirstView());
        ASSERT_EQ(MainFrame().GetActiveFrame()->GetActiveView(), &view);
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CDialog* dialog = ModalDialog();
            if (dialog == nullptr || shown)
                return;
            shown = true;
            corv_test::Click(*dialog, IDC_CHECK_ALL);
            corv_test::Click(*dialog, IDC_TRANSFER_ACTION);
        });
        poll.start(10);
        MainFrame().SendMessage(WM_COMMAND, command);
        poll.stop();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(view.IsBusy()) << "the transfers run after the dialog closed";
        EXPECT_TRUE(Serve([&] { return !view.IsBusy(); })) << m_switcher.Log();
    }

    // The status texts that reported a failed transfer.
    std::vector<std::string> Failures() const
    {
        std::vector<std::string> failures;
        for (const std::string& text : m_messages)
            if (text.find("Not Successful") != std::string::npos)
                failures.push_back(text);
        return failures;
    }

    testkit::CSimulatedSwitcher m_switcher{std::getenv("CORVANE_ROOT"), kPort};
    std::deque<RecordingDispatch> m_sinks;
    std::vector<std::string> m_messages;
    QMetaObject::Connection m_statusWatch;
};

TEST_F(TransferRoadTest, EveryTableGoesDownThroughTheDialogAndComesBackIntoANewDocumentByteForByte)
{
    CCorvDoc& site = NewOnLineDocument();
    ASSERT_TRUE(site.IsOnLine());
    // The audio groups move only from their own page: they stay as made, in both documents.
    for (const DISPID table : kTables)
        if (table != D::AudioGroups)
            Fill(site.GetIDispatch(FALSE), table);
    // What the switcher keeps of a service request are its actions.
    CServiceRequestAction& action = *site.GetServiceRequests()->GetAt(1)->GetActions().GetAction(0);
    action.SetActivationAction("+ALARM 0m9");
    action.SetDeactivationAction("-ALARM 0m9");
    const std::map<DISPID, std::string> filled = ImagesOf(site.GetIDispatch(FALSE));

    CResetDecliner decliner;
    TransferEveryTable(site, ID_DOWNLOAD);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(decliner.Offers(), 1);
    EXPECT_TRUE(ImagesOf(site.GetIDispatch(FALSE)) == filled) << "a download leaves its tables as they were";

    CCorvDoc& copy = NewOnLineDocument();
    ASSERT_TRUE(copy.IsOnLine());
    const std::map<DISPID, std::string> made = ImagesOf(copy.GetIDispatch(FALSE));
    for (const auto& [table, image] : filled)
        EXPECT_EQ(made.at(table) == image, table == D::AudioGroups) << std::hex << table;
    TransferEveryTable(copy, ID_UPLOAD);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(decliner.Offers(), 1) << "an upload offers no reset";
    const std::map<DISPID, std::string> uploaded = ImagesOf(copy.GetIDispatch(FALSE));
    for (const auto& [table, image] : filled)
        EXPECT_TRUE(uploaded.at(table) == image) << std::hex << table;
    EXPECT_EQ(TakeShownMessageBoxes().size(), 0U);
}

}  // namespace

}  // namespace corvane::corv
