// The transfer sink as the hardware server drives it, through its IDispatch: the progress
// window over the main frame, the status bar, the beep of a failure, the document's view's busy
// count and refresh, and the reset offer after the communication-port set-up went down. The
// document's hardware document is a fake class object of this process that records what the
// document asks of it.
#include "corv/core/TableEventHandler.h"
#include "corv/core/CorvChildWnd.h"
#include "corv/core/CorvClassIds.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvView.h"
#include "corv/core/MainFrame.h"
#include "corv/core/model/CorvaneTable.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/core/tests/support/FakeHardwareDocument.h"
#include "corv/core/tests/support/StandInStatusServer.h"
#include "corv/res/resource.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/WinApp.h"
#include "platform/ole/Activation.h"
#include "platform/ole/UnknownImpl.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace std::chrono_literals;
namespace Sink = TransferSinkDispid;

namespace {

// The value MessageBeep takes for a simple beep. FinalReportTest expects it exactly once for a
// failed transfer and not at all for a successful one.
constexpr UINT kSimpleBeep = 0xFFFFFFFF;
// The close delay as a bound from below, with room for the clock's rounding.
constexpr auto kCloseDelayFloor = 480ms;
// How long a test waits for what must happen at once or after the close delay.
constexpr auto kPatience = 10s;

// The owner table: its name is all the handler reads of it.
class CNamedTable final : public CCorvaneTable {
public:
    // The table gets no document of its own. The handler is given its document separately, as the
    // first argument of its constructor in SetUp.
    explicit CNamedTable(const CString& name) : CCorvaneTable(nullptr, name) {}

    void Download(LPDISPATCH, LONG) override {}
    void Upload(LPDISPATCH, LONG) override {}
    LPDISPATCH NewObject() override { return nullptr; }
    void CopyObject(LPDISPATCH) override {}
    LONG GetObjectType() override { return 0; }
    LPDISPATCH GetParent() override { return nullptr; }
    void SetModified(BOOL) override {}
};

// A configuration view that counts the document's updates.
class CCountingView : public CCorvView {
    DECLARE_DYNCREATE(CCountingView)

public:
    // Does not call the base class, so a refresh only raises the count and no view content is
    // rebuilt.
    void OnUpdate(CView*, LPARAM, CObject*) override { ++m_nUpdates; }

    // Opening the document may already raise this, so tests compare it with m_nUpdatesBefore and
    // not with zero.
    int m_nUpdates = 0;
};

// The document template creates the view from its runtime class, which needs the dynamic creation
// set up here.
IMPLEMENT_DYNCREATE(CCountingView, CCorvView)

class CTransferTestApp : public CWinApp {
public:
    CTransferTestApp() : CWinApp("TransferTest") {}
};

// Presses the button captioned `button` of the next modal dialog, keeping the dialog's title;
// a modal dialog without that button is closed after kPatience, so a fault fails instead of
// hanging.
class CModalAnswer {
public:
    // Must be made before the call that may open a dialog, because that call does not return until
    // the dialog ends. The timer then fires inside the dialog's own event loop. It cannot fire
    // before m_started is set, since no events run within the constructor.
    explicit CModalAnswer(const char* button) : m_button(button)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Answer(); });
        m_poll.start(5);
        m_started = std::chrono::steady_clock::now();
    }

    // Stays empty when no dialog had the button, even if one was closed for taking too long. The
    // tests read that as "no offer was made".
    std::optional<QString> m_title;  // of the dialog answered

private:
    // Runs on every tick of the timer and does nothing while no modal dialog is up. The title is
    // taken and the timer stopped before the click, since the click can end the dialog and must
    // not be followed by a second one.
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            if (button->text() == m_button) {
                m_title = modal->windowTitle();
                m_poll.stop();
                button->click();
                return;
            }
        }
        // The time counts from the making of this object, not from the moment the dialog appeared.
        if (std::chrono::steady_clock::now() - m_started > kPatience)
            modal->close();
    }

    QString m_button;
    QTimer m_poll;
    std::chrono::steady_clock::time_point m_started;
};

// What the progress window shows.
struct ProgressShown {
    QString caption;
    QStringList labels;
    int bar;
};

class TableEventHandlerTest : public ::testing::Test {
protected:
    // Done once for all tests of the suite. COM has to be initialized before the fake class object
    // can be registered, and the number returned is kept because revoking needs it. Beeps are
    // recorded from here on so that tests can check them.
    static void SetUpTestSuite()
    {
        corv_test::StartUi();
        s_root = std::make_unique<ScopedCorvaneRoot>("corv-transfer");
        ASSERT_TRUE(corv_test::RegisterStandInStatusServer());
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        s_registration = corv_test::RegisterFakeHardwareDocument();
        ASSERT_NE(s_registration, 0U);
        RecordBeeps(TRUE);
    }

    // Undoes the set-up in reverse: the class object is revoked while COM is still initialized,
    // and the root goes last.
    static void TearDownTestSuite()
    {
        RecordBeeps(FALSE);
        CoRevokeClassObject(s_registration);
        CoUninitialize();
        s_root.reset();
    }

    // Builds a running application with one open document, then a handler for it. The fake
    // dispatcher is put in place first, so that it is there before any document exists. The
    // observers come last, so what the opening itself causes is not counted as the work of a
    // transfer.
    void SetUp() override
    {
        corv_test::FakeHardwareDispatcher() = &m_dispatcher;
        m_app = std::make_unique<CTransferTestApp>();
        auto* documents = new CMultiDocTemplate(IDR_CORVTYPE, RUNTIME_CLASS(CCorvDoc), RUNTIME_CLASS(CCorvChildWnd),
                                                RUNTIME_CLASS(CCountingView));
        m_app->AddDocTemplate(documents);
        m_pFrame = new CMainFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        m_app->m_pMainWnd = m_pFrame;
        // A fixed place and size that leaves room around the frame, for the test that checks the
        // progress window is centred over it.
        SetWindowPos(m_pFrame->m_hWnd, nullptr, 120, 90, 900, 640, SWP_NOZORDER | SWP_SHOWWINDOW);
        ASSERT_NE(documents->OpenDocumentFile(nullptr), nullptr);
        CMDIChildWnd* child = m_pFrame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        m_pView = dynamic_cast<CCountingView*>(child->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        m_pDocument = dynamic_cast<CCorvDoc*>(child->GetActiveDocument());
        ASSERT_NE(m_pDocument, nullptr);
        // The baseline for the refresh count, taken once the document has finished opening.
        m_nUpdatesBefore = m_pView->m_nUpdates;
        m_handler = std::make_unique<CTableEventHandler>(m_pDocument, &m_table);
        QStatusBar* bar = static_cast<QMainWindow*>(m_pFrame->GetWidget())->statusBar();
        // Connected only now, so m_messages starts without the texts shown while the frame and
        // document were opened.
        QObject::connect(bar, &QStatusBar::messageChanged,
                         [this](const QString& text) { m_messages.push_back(text.toStdString()); });
        // Throws away beeps recorded before the test proper, which would otherwise show up in its
        // own list.
        TakeRecordedBeeps();
    }

    void TearDown() override
    {
        // Every progress window the test left closing is gone before its frame.
        EXPECT_TRUE(corv_test::WaitUntil([this] { return ProgressWindow() == nullptr; }));
        // The handler goes before the frame and the document it was made for.
        m_handler.reset();
        // The frame is destroyed only while the application still names it as its main window. It
        // is not deleted here, as an MFC frame window deletes itself when destroyed.
        if (m_app->m_pMainWnd)
            m_pFrame->DestroyWindow();
        m_app.reset();
        // The pointer leads to a member of this fixture, which is about to go away.
        corv_test::FakeHardwareDispatcher() = nullptr;
        // Empties the thread's message queue, so that nothing left over, such as a quit message
        // from the closing main window, reaches the next test's event loop.
        MSG left;
        while (PeekMessage(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Calls the sink the way an automation client does, with the object's id and the transfer's
    // status. The result is that of Invoke itself, not of the transfer, so S_OK is expected even
    // when a failure is reported. GetIDispatch(FALSE) adds no reference, so there is nothing to
    // release.
    HRESULT Report(DISPID method, LONG id, HRESULT status)
    {
        VARIANT args[2];
        args[0].vt = VT_ERROR;  // the last argument comes first
        args[0].scode = status;
        args[1].vt = VT_I4;
        args[1].lVal = id;
        DISPPARAMS params{args, nullptr, 2, 0};
        return m_handler->GetIDispatch(FALSE)->Invoke(method, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                                      nullptr);
    }

    // Knows the window by its progress bar, which sets it apart from other dialogs below the
    // frame. With two transfers' windows open it returns whichever is found first, so a test with
    // two has to search for itself.
    QDialog* ProgressWindow() const
    {
        for (QDialog* dialog : m_pFrame->GetWidget()->findChildren<QDialog*>())
            if (dialog->findChild<QProgressBar*>() != nullptr)
                return dialog;
        return nullptr;
    }

    // The window must contain a progress bar, as one from ProgressWindow does; the pointer is used
    // without a check.
    static ProgressShown Shown(QDialog& window)
    {
        ProgressShown shown{window.windowTitle(), {}, window.findChild<QProgressBar*>()->value()};
        for (QLabel* label : window.findChildren<QLabel*>())
            shown.labels << label->text();
        return shown;
    }

    // Hands over the texts since the last call and leaves the list empty, so each call sees only
    // what is new.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> messages;
        messages.swap(m_messages);
        return messages;
    }

    // The reset calls the hardware document's dispatcher received.
    int ResetCalls() const
    {
        // Other calls to the dispatcher are skipped. For each reset call it also checks that the
        // one argument is the fake document's cookie, so a test that counts resets checks their
        // target too.
        int calls = 0;
        for (const RecordedCall& call : m_dispatcher.calls) {
            if (call.dispid != HardwareDocumentDispid::GoOffLineAndResetSystem)
                continue;
            ++calls;
            EXPECT_EQ(call.args.size(), 1u);
            EXPECT_EQ(call.args.front().value.lVal, corv_test::kFakeHardwareDocumentCookie);
        }
        return calls;
    }

    static inline std::unique_ptr<ScopedCorvaneRoot> s_root;
    static inline DWORD s_registration = 0;

    RecordingDispatch m_dispatcher;
    std::unique_ptr<CTransferTestApp> m_app;
    CMainFrame* m_pFrame = nullptr;
    CCorvDoc* m_pDocument = nullptr;
    CCountingView* m_pView = nullptr;
    int m_nUpdatesBefore = 0;
    // The name ends up in the captions and status texts the tests expect, such as "Downloading
    // Camera Table".
    CNamedTable m_table{"Camera Table"};
    std::unique_ptr<CTableEventHandler> m_handler;
    std::vector<std::string> m_messages;
};

TEST_F(TableEventHandlerTest, ProgressFillsTheWindowUntilTheResultClosesItHalfASecondLater)
{
    // Progress is coded as kPropertyChanged plus the percentage, so the bare value means 0 percent
    // and kPropertyChanged + 50 means 50.
    ASSERT_EQ(Report(Sink::Download, 0, kPropertyChanged), S_OK);
    // A QPointer turns null when the dialog is deleted, which is how the test notices the end of
    // the window.
    QPointer<QDialog> window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const ProgressShown first = Shown(*window);
    EXPECT_EQ(first.caption, "Downloading Camera Table");
    EXPECT_TRUE(first.labels.contains("0"));
    EXPECT_EQ(first.bar, 0);
    // Centred up to the frame the window system gives the window once it shows.
    const QRect main = m_pFrame->GetWidget()->frameGeometry();
    const QRect placed = window->frameGeometry();
    // What the window system's border and title bar add to the window's size. The centre may be
    // off by half of that plus one pixel for rounding: with 8 pixels of added width, by up to 5.
    const QSize frame = placed.size() - window->size();
    EXPECT_NEAR(placed.center().x(), main.center().x(), frame.width() / 2 + 1);
    EXPECT_NEAR(placed.center().y(), main.center().y(), frame.height() / 2 + 1);

    for (const int percent : {50, 100}) {
        ASSERT_EQ(Report(Sink::Download, 0, kPropertyChanged + percent), S_OK);
        ASSERT_EQ(ProgressWindow(), window) << "one window for the whole transfer";
        const ProgressShown shown = Shown(*window);
        EXPECT_TRUE(shown.labels.contains(QString::number(percent))) << percent;
        EXPECT_EQ(shown.bar, percent);
    }

    // Taken before the final report, so the measured time cannot come out shorter than the delay
    // itself.
    const auto finished = std::chrono::steady_clock::now();
    ASSERT_EQ(Report(Sink::Download, 0, S_OK), S_OK);
    // Four reports leave only two texts: the first one announces the transfer, the later
    // percentages add nothing, and the result ends it.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Downloading Camera Table", "Download Successful"}));
    ASSERT_NE(window, nullptr) << "the window stays a while after the result";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(corv_test::WaitUntil([&window] { return window == nullptr; }));
    EXPECT_GE(std::chrono::steady_clock::now() - finished, kCloseDelayFloor);
    EXPECT_TRUE(TakeRecordedBeeps().empty());
}

TEST_F(TableEventHandlerTest, ATransferAfterAFinalReportGetsAWindowOfItsOwn)
{
    ASSERT_EQ(Report(Sink::Upload, 0, kPropertyChanged + 10), S_OK);
    QPointer<QDialog> closing = ProgressWindow();
    ASSERT_NE(closing, nullptr);
    ASSERT_EQ(Report(Sink::Upload, 0, S_OK), S_OK);
    // Arrives while the upload's window is still waiting to close, so the handler must neither
    // reuse that window nor let its pending close take the new one.
    ASSERT_EQ(Report(Sink::Download, 0, kPropertyChanged + 20), S_OK);

    QPointer<QDialog> next;
    // Searches by hand because two windows with a progress bar exist now and ProgressWindow could
    // return the closing one.
    for (QDialog* dialog : m_pFrame->GetWidget()->findChildren<QDialog*>())
        if (dialog != closing && dialog->findChild<QProgressBar*>() != nullptr)
            next = dialog;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Shown(*next).caption, "Downloading Camera Table");
    EXPECT_EQ(Shown(*next).bar, 20);
    EXPECT_TRUE(corv_test::WaitUntil([&closing] { return closing == nullptr; }));
    ASSERT_NE(next, nullptr) << "the first transfer's end leaves the second one's window";
    // Ends the second transfer too, since TearDown waits until no progress window is left.
    ASSERT_EQ(Report(Sink::Download, 0, S_OK), S_OK);
}

// One final report and its expected effects. `beeps` also marks the case as a failure, which
// decides the expected busy state, and `upload` says whether the view is to be refreshed.
struct FinalCase {
    const char* label;
    DISPID method;
    HRESULT status;
    const char* started;
    const char* ended;
    bool beeps;
    bool upload;
};

std::ostream& operator<<(std::ostream& out, const FinalCase& c)
{
    return out << c.label;
}

class FinalReportTest : public TableEventHandlerTest, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(FinalReportTest, AFirstReportThatIsFinalOpensAndClosesTheWindowAndShowsTheResult)
{
    const FinalCase& c = GetParam();
    // Two transfers are pretended so that success and failure can be told apart: from a count of
    // 2, a success leaves 1 and the view stays busy, while a failure leaves it idle. With a single
    // one, both would end idle.
    m_pView->BeginBusy();
    m_pView->BeginBusy();

    ASSERT_EQ(Report(c.method, 0, c.status), S_OK);

    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{c.started, c.ended}));
    QDialog* window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Shown(*window).caption, c.started);
    EXPECT_EQ(TakeRecordedBeeps(), c.beeps ? std::vector<UINT>{kSimpleBeep} : std::vector<UINT>{});
    // A success ends one of the view's two transfers; a failure ends its busy time.
    EXPECT_EQ(m_pView->IsBusy() != FALSE, !c.beeps);
    // An upload refreshes the view exactly once even when it fails, as the case of the running
    // sequence shows; a download never does.
    EXPECT_EQ(m_pView->m_nUpdates - m_nUpdatesBefore, c.upload ? 1 : 0);
    EXPECT_EQ(ResetCalls(), 0);
}

// Only the plain and the "Other" methods put the table's name in the caption; sequences, lockouts
// and alarms have fixed texts. For failures, kSequenceRunning adds its reason to the result, while
// E_FAIL gives the bare "Not Successful".
INSTANTIATE_TEST_SUITE_P(
    Methods, FinalReportTest,
    ::testing::Values(
        FinalCase{"Download", Sink::Download, S_OK, "Downloading Camera Table", "Download Successful", false, false},
        FinalCase{"DownloadOther", Sink::DownloadOther, S_OK, "Downloading Camera Table", "Download Successful", false,
                  false},
        FinalCase{"DownloadSequence", Sink::DownloadSequence, S_OK, "Downloading Sequence", "Download Successful",
                  false, false},
        FinalCase{"DownloadLockout", Sink::DownloadLockout, S_OK, "Downloading Camera Lockout Tables",
                  "Download Successful", false, false},
        FinalCase{"DownloadRemoteLockout", Sink::DownloadRemoteLockout, S_OK, "Downloading Remote Lockout Tables",
                  "Download Successful", false, false},
        FinalCase{"DownloadAlarm", Sink::DownloadAlarm, S_OK, "Downloading Monitor Alarm Data", "Download Successful",
                  false, false},
        FinalCase{"Upload", Sink::Upload, S_OK, "Uploading Camera Table", "Upload Successful", false, true},
        FinalCase{"UploadOther", Sink::UploadOther, S_OK, "Uploading Camera Table", "Upload Successful", false, true},
        FinalCase{"UploadSequence", Sink::UploadSequence, S_OK, "Uploading Sequence", "Upload Successful", false, true},
        FinalCase{"UploadLockout", Sink::UploadLockout, S_OK, "Uploading Camera Lockout Tables", "Upload Successful",
                  false, true},
        FinalCase{"UploadRemoteLockout", Sink::UploadRemoteLockout, S_OK, "Uploading Remote Lockout Tables",
                  "Upload Successful", false, true},
        FinalCase{"UploadAlarm", Sink::UploadAlarm, S_OK, "Uploading Monitor Alarm Data", "Upload Successful", false,
                  true},
        FinalCase{"UploadSequenceRunning", Sink::UploadSequence, kSequenceRunning, "Uploading Sequence",
                  "Upload Not Successful - The sequence is running -- Stop the sequence and retry", true, true},
        FinalCase{"DownloadUnspecifiedFailure", Sink::Download, E_FAIL, "Downloading Camera Table",
                  "Download Not Successful", true, false}),
    [](const auto& info) { return std::string(info.param.label); });

class OtherDocumentActiveTest : public TableEventHandlerTest, public ::testing::WithParamInterface<HRESULT> {};

// The operator moved on to another document while the first one's transfer ran: its result
// ends the first document's busy time, not the other's.
TEST_P(OtherDocumentActiveTest, TheResultReachesTheViewOfTheTransferringDocument)
{
    m_pView->BeginBusy();
    CDocTemplate* documents = m_pDocument->GetDocTemplate();
    // Opening a second document makes its view the active one, so a handler that looked for the
    // active view would end the wrong busy time.
    ASSERT_NE(documents->OpenDocumentFile(nullptr), nullptr);
    auto* other = dynamic_cast<CCountingView*>(m_pFrame->MDIGetActive()->GetActiveView());
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, m_pView);
    other->BeginBusy();

    ASSERT_EQ(Report(Sink::Download, 0, GetParam()), S_OK);

    EXPECT_FALSE(m_pView->IsBusy());
    EXPECT_TRUE(other->IsBusy());
    // Drops the beep of the failure case, which is not what this test is about.
    TakeRecordedBeeps();
}

INSTANTIATE_TEST_SUITE_P(Results, OtherDocumentActiveTest, ::testing::Values(S_OK, kIllegalTableData),
                         [](const auto& info) { return info.param == S_OK ? "Success" : "Failure"; });

// One report and the answer given to a possible offer. `answer` is the caption of the button to
// press, `offered` whether the dialog should appear at all, and `resets` how many reset calls
// should reach the hardware document.
struct ResetCase {
    const char* label;
    DISPID method;
    LONG id;
    HRESULT status;
    const char* answer;
    bool offered;
    int resets;
};

std::ostream& operator<<(std::ostream& out, const ResetCase& c)
{
    return out << c.label;
}

class ResetOfferTest : public TableEventHandlerTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetOfferTest, OnlyTheDownloadedPortSetUpOffersTheReset)
{
    const ResetCase& c = GetParam();
    // Has to exist before the report, which does not return while the offer is open.
    CModalAnswer answer(c.answer);

    ASSERT_EQ(Report(c.method, c.id, c.status), S_OK);

    // An empty text stands for "no dialog was answered", so one comparison covers both the offered
    // and the silent cases.
    EXPECT_EQ(answer.m_title.value_or(""), c.offered ? "Corvane System Reset Required" : "");
    EXPECT_EQ(ResetCalls(), c.resets);
}

// The first two cases differ only in the button pressed. Each of the other three changes one
// condition of the offer: the direction, the object type or the status. All three press "Reset
// System Now", so an offer made by mistake would show up as a title and a reset.
INSTANTIATE_TEST_SUITE_P(
    Reports, ResetOfferTest,
    ::testing::Values(ResetCase{"ResetNow", Sink::Download, ObjectTypeCode::CommunicationPortSetup, S_OK,
                                "Reset System Now", true, 1},
                      ResetCase{"DoNotReset", Sink::Download, ObjectTypeCode::CommunicationPortSetup, S_OK,
                                "Do Not Reset System", true, 0},
                      ResetCase{"Uploaded", Sink::Upload, ObjectTypeCode::CommunicationPortSetup, S_OK,
                                "Reset System Now", false, 0},
                      ResetCase{"OtherTable", Sink::Download, 0, S_OK, "Reset System Now", false, 0},
                      ResetCase{"Failed", Sink::Download, ObjectTypeCode::CommunicationPortSetup, kIllegalTableData,
                                "Reset System Now", false, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TableEventHandlerTest, AFailedResetCallReachesNoCaller)
{
    // The dispatcher now answers calls with a failure. The reset is still attempted once, and the
    // report that led to it must return S_OK all the same.
    m_dispatcher.answerHresult = E_FAIL;
    CModalAnswer answer("Reset System Now");

    EXPECT_EQ(Report(Sink::Download, ObjectTypeCode::CommunicationPortSetup, S_OK), S_OK);

    EXPECT_TRUE(answer.m_title.has_value());
    EXPECT_EQ(ResetCalls(), 1);
}

TEST_F(TableEventHandlerTest, AHandlerMadeByItsRuntimeClassReportsWithoutTableAndOffersNoReset)
{
    CModalAnswer answer("Reset System Now");
    // Replaces the fixture's handler with one that was given neither document nor table. Without a
    // table name the caption ends after "Downloading ", and even a successful port set-up download
    // leads to no offer.
    m_handler.reset(static_cast<CTableEventHandler*>(RUNTIME_CLASS(CTableEventHandler)->CreateObject()));
    ASSERT_NE(m_handler, nullptr);

    EXPECT_EQ(Report(Sink::Download, ObjectTypeCode::CommunicationPortSetup, S_OK), S_OK);

    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Downloading ", "Download Successful"}));
    EXPECT_FALSE(answer.m_title.has_value());
}

TEST_F(TableEventHandlerTest, TheDispinterfaceIsTheHandlersDispatch)
{
    LPDISPATCH dispatch = m_handler->GetIDispatch(FALSE);
    void* answered = nullptr;
    // Asking for the handler's own interface must give the very same pointer as its IDispatch.
    // QueryInterface adds a reference on success, which the Release below gives back.
    ASSERT_EQ(dispatch->QueryInterface(kTableEventHandlerInterface, &answered), S_OK);
    EXPECT_EQ(answered, dispatch);
    static_cast<IUnknown*>(answered)->Release();
}

}  // namespace

}  // namespace corvane::corv
