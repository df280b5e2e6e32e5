// The Transfer dialog and the view's Download... and Upload... that open it, with the scripted
// hardware server of OnLineFixture.h: which twins' transfers the checked boxes start and in
// which order, the Check All button's offer, the print selection, the status application's
// pause around the dialog until the transfers end, and the parameter and lockout pages'
// commands, which start the dialog's rows of those tables after their warning.
#include "corv/core/TransferDlg.h"
#include "corv/core/tests/dialogs/OnLineFixture.h"
#include "corv/editors/TableTransfers.h"
#include "shared/CameraDispids.h"
#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"

#include <QAbstractButton>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>

namespace corvane::corv {

namespace {

using namespace online_test;
namespace T = TableDispid;

// These numbers are compared with the first argument of the recorded calls, so each must be the
// one its twin goes by at the scripted server.
constexpr LONG kMonitorsCookie = 71;
constexpr LONG kAlarmsCookie = 72;
constexpr LONG kKeyboardsCookie = 73;
constexpr LONG kMonitorGroupsCookie = 75;
constexpr LONG kServiceRequestsCookie = 79;
constexpr LONG kPortCookie = 61;
constexpr LONG kMiscellaneousCookie = 62;
constexpr LONG kScriptCookie = 63;

// The visible boxes, in the dialog's order.
constexpr int kShownBoxes[] = {IDC_CAMERA_TABLE,   IDC_MONITOR_TABLE,    IDC_ALARM_TABLES,        IDC_USER_TABLE,
                               IDC_SEQUENCE_TABLE, IDC_LOCKOUT_TABLES,   IDC_TIME_EVENT_TABLE,    IDC_KEYBOARD_TABLE,
                               IDC_COMMAND_SCRIPT, IDC_PARAMETER_TABLES, IDC_DUOCOM_ACTIONS_TABLE};

// One transfer call on a twin: member, twin, id.
struct TwinTransfer {
    // Which command was called. Download and Upload occur on several twins, so a member identifies
    // a transfer only together with the twin.
    DISPID member;
    LONG twin;
    LONG id;
    // Lets whole vectors be compared with EXPECT_EQ, which then checks the order and the number of
    // the transfers as well as their contents.
    bool operator==(const TwinTransfer&) const = default;
};

// Google Test prints a failed comparison through this operator. Member and id come out in
// hexadecimal and the twin in decimal, so that a twin reads as in the constants above, for example
// "on 71". The last std::dec puts the stream back to decimal for whatever is printed next.
std::ostream& operator<<(std::ostream& out, const TwinTransfer& t)
{
    return out << std::hex << "{0x" << t.member << " on " << std::dec << t.twin << " id 0x" << std::hex << t.id
               << std::dec << "}";
}

// Separates the transfers from the other calls the twins receive, so that the tests compare only
// the former.
bool IsTransfer(DISPID member)
{
    // A transfer member left out of this list would vanish from TakeTransfers, and a test that
    // expects no transfers would pass although one was started.
    for (DISPID each : {T::Download, T::Upload, T::DownloadOther, T::UploadOther, T::DownloadLockout, T::UploadLockout,
                        CamerasDispid::DownloadRemoteLockout, CamerasDispid::UploadRemoteLockout,
                        MonitorsDispid::DownloadAlarm, MonitorsDispid::UploadAlarm})
        if (member == each)
            return true;
    return false;
}

// The dialog must have the item, since its pointer is used straight away.
QString TextOf(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return QString::fromLocal8Bit(text.GetString());
}

// Adds to the on-line fixture what the tests below share: reading the transfers out of the
// recorded calls, driving a modal dialog from inside its own message loop, and the set-up and end
// of a session with the supervisor.
class TransferDlgTest : public GoOnLineTest {
protected:
    // The transfers the twins were asked for since the last call.
    std::vector<TwinTransfer> TakeTransfers()
    {
        // A recorded transfer has its twin as the first argument and its id as the last. A call
        // with a single argument is passed over, because first and last would then be the same
        // value.
        std::vector<TwinTransfer> found;
        for (const RecordedCall& call : m_server.dispatcher.calls)
            if (IsTransfer(call.dispid) && call.args.size() > 1 && call.args.front().value.vt == VT_I4)
                found.push_back({call.dispid, call.args.front().value.lVal, call.args.back().value.lVal});
        // Drops every recorded call, not only the transfers returned. A test can therefore call
        // this once before its action, ignoring the result, to leave out what going on line
        // caused.
        m_server.dispatcher.calls.clear();
        return found;
    }

    // Runs dialog with action done in it once it shows; DoModal's answer.
    static INT_PTR RunDialog(CTransferDlg& dialog, const std::function<void(CDialog&)>& action)
    {
        // DoModal does not return until the dialog has ended, so the action has to run from a
        // timer that fires within the dialog's message loop. The action must end the dialog
        // itself, or the test hangs.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&poll, &action] {
            if (CDialog* shown = ModalDialog()) {
                // Stopped before the action runs: a click in the action may open a further message
                // loop, in which the timer would fire again and run the action a second time.
                poll.stop();
                action(*shown);
            }
        });
        poll.start(10);
        return dialog.DoModal();
    }

    // On line with the supervisor, whose status display runs.
    void GoOnLineWithTheStatusDisplay()
    {
        RegisterSupervisor();
        // The temporary stream is closed at the end of this statement, so the answer is completely
        // written before the document goes on line.
        std::ofstream(stand_in::AnswersPath()) << "Super.Initialize 0\n";
        UseDualControllers();
        // The supervisor's own reference on the document, which it takes when it accepts.
        m_pDocument->ExternalAddRef();
        // The wish has to be in place before going on line, which is when the display is expected
        // to start.
        m_pDocument->GetStatus()->SetSavedDisplayWish(TRUE);
        GoOnLineWith(S_OK);
        // A failed ASSERT returns only from this helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(m_pDocument->GetStatus()->IsVisible());
    }

    // The counterpart of GoOnLineWithTheStatusDisplay, called at the end of each test that used
    // it.
    void LetGoOfTheSupervisor()
    {
        m_pDocument->SetEmbedded(FALSE);
        m_pDocument->ReleaseSupervisor();
    }

    // The hardware server's final report of the user table's download, to its own handler.
    void ReportUserTransfer(HRESULT status)
    {
        // The status travels as an error value even when it is S_OK, so one path serves the
        // successful and the failed ending.
        VARIANT args[2];
        args[0].vt = VT_ERROR;
        args[0].scode = status;
        args[1].vt = VT_I4;
        args[1].lVal = 0;
        // The report goes to the sink that belongs to the user table, so it ends a transfer only
        // if that table's box was checked before.
        ASSERT_EQ(Invoke(TransferSinkDispid::Download, args, 2, m_pDocument->GetTransferSink(m_pDocument->GetUsers())),
                  S_OK);
    }
};

// One run of the Transfer dialog: the command that opens it, the boxes to click and the calls that
// must follow.
struct TransferCase {
    const char* name;
    UINT command;
    // In the order of the clicks, which some cases choose to differ from the dialog's.
    std::vector<int> checked;
    // In the order of the calls, complete: an additional transfer fails the test just as an absent
    // one does.
    std::vector<TwinTransfer> expected;
};

// Makes Google Test show the case's name in its messages instead of the bytes of the structure.
void PrintTo(const TransferCase& c, std::ostream* out)
{
    *out << c.name;
}

class TransferCommandTest : public TransferDlgTest, public ::testing::WithParamInterface<TransferCase> {};

// Drives the whole path from the menu command through the dialog to the twins. The clicks come in
// the case's order, the calls must come in the dialog's.
TEST_P(TransferCommandTest, TheCheckedTablesTransfersReachTheirTwinsInTheDialogsOrder)
{
    const TransferCase& c = GetParam();
    UseModel(1);
    GoOnLineWith(S_OK);
    // Discards what going on line recorded, so that the final comparison sees only what the dialog
    // started.
    TakeTransfers();
    RunCommandWithDialog(*m_pFrame, c.command, [&](CDialog& dialog) {
        for (int box : c.checked)
            corv_test::Click(dialog, box);
        corv_test::Click(dialog, IDC_TRANSFER_ACTION);
    });
    // The action button must have closed the dialog, also when nothing was checked.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(TakeTransfers(), c.expected);
}

// One box can stand for several calls. In AlarmsAndLockouts two boxes give seven: three for the
// alarms, then four for the lockouts, although the lockout box was clicked first. In
// ParametersAndCameras twin 62 comes before twin 61, so the order does not follow the cookies. The
// last argument turns the case names into test names, which must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TransferCommandTest,
    ::testing::Values(TransferCase{"NothingChecked", ID_DOWNLOAD, {}, {}},
                      // Checked out of order, transferred in the dialog's.
                      TransferCase{"ParametersAndCameras",
                                   ID_DOWNLOAD,
                                   {IDC_PARAMETER_TABLES, IDC_CAMERA_TABLE},
                                   {{T::DownloadOther, kCamerasCookie, 0},
                                    {T::Download, kMiscellaneousCookie, 0},
                                    {T::Download, kPortCookie, ObjectTypeCode::CommunicationPortSetup}}},
                      TransferCase{"AlarmsAndLockouts",
                                   ID_DOWNLOAD,
                                   {IDC_LOCKOUT_TABLES, IDC_ALARM_TABLES},
                                   {{T::Download, kAlarmsCookie, 0},
                                    {MonitorsDispid::DownloadAlarm, kMonitorsCookie, 0},
                                    {T::Download, kMonitorGroupsCookie, 0},
                                    {CamerasDispid::DownloadRemoteLockout, kCamerasCookie, 0},
                                    {T::DownloadLockout, kCamerasCookie, 0},
                                    {T::DownloadLockout, kMonitorsCookie, 0},
                                    {T::DownloadLockout, kKeyboardsCookie, 0}}},
                      TransferCase{"UploadAlarmsAndLockouts",
                                   ID_UPLOAD,
                                   {IDC_ALARM_TABLES, IDC_LOCKOUT_TABLES},
                                   {{T::Upload, kAlarmsCookie, 0},
                                    {MonitorsDispid::UploadAlarm, kMonitorsCookie, 0},
                                    {T::Upload, kMonitorGroupsCookie, 0},
                                    {CamerasDispid::UploadRemoteLockout, kCamerasCookie, 0},
                                    {T::UploadLockout, kCamerasCookie, 0},
                                    {T::UploadLockout, kMonitorsCookie, 0},
                                    {T::UploadLockout, kKeyboardsCookie, 0}}},
                      // The script and the actions table name themselves when uploaded.
                      TransferCase{"UploadScriptActionsAndParameters",
                                   ID_UPLOAD,
                                   {IDC_PARAMETER_TABLES, IDC_DUOCOM_ACTIONS_TABLE, IDC_COMMAND_SCRIPT},
                                   {{T::Upload, kScriptCookie, ObjectTypeCode::Script},
                                    {T::Upload, kServiceRequestsCookie, ObjectTypeCode::ServiceRequests},
                                    {T::Upload, kMiscellaneousCookie, 0},
                                    {T::Upload, kPortCookie, ObjectTypeCode::CommunicationPortSetup}}},
                      TransferCase{"DownloadScriptAndActions",
                                   ID_DOWNLOAD,
                                   {IDC_COMMAND_SCRIPT, IDC_DUOCOM_ACTIONS_TABLE},
                                   {{T::Download, kScriptCookie, 0}, {T::Download, kServiceRequestsCookie, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The model whose alarm pages list the monitors, and one whose pages do not.
class MonitorUploadTest : public TransferDlgTest, public ::testing::WithParamInterface<SHORT> {};

// Both models must send the same single call; they differ only in the two refresh flags of the
// document.
TEST_P(MonitorUploadTest, UploadingTheMonitorTableRefreshesTheMonitorListsOnlyOnTheModelThatHasThem)
{
    const SHORT model = GetParam();
    UseModel(model);
    GoOnLineWith(S_OK);
    ASSERT_TRUE(m_pDocument->IsOnLine());
    // Both flags are cleared after going on line, so that a TRUE found later can only come from
    // the upload.
    m_pDocument->RefreshAlarmGroupPage() = FALSE;
    m_pDocument->RefreshAlarmMonitorPage() = FALSE;
    TakeTransfers();
    RunCommandWithDialog(*m_pFrame, ID_UPLOAD, [](CDialog& dialog) {
        corv_test::Click(dialog, IDC_MONITOR_TABLE);
        corv_test::Click(dialog, IDC_TRANSFER_ACTION);
    });
    EXPECT_EQ(TakeTransfers(), (std::vector<TwinTransfer>{{T::UploadOther, kMonitorsCookie, 0}}));
    // With model 5 both flags go from FALSE to TRUE; with model 1 both must stay FALSE.
    EXPECT_EQ(m_pDocument->RefreshAlarmGroupPage(), model == 5 ? TRUE : FALSE);
    EXPECT_EQ(m_pDocument->RefreshAlarmMonitorPage(), model == 5 ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(Models, MonitorUploadTest, ::testing::Values(SHORT(1), SHORT(5)));

// The dialog is made directly here, without the menu command, so the document need not be on line.
TEST_F(TransferDlgTest, TheDialogStartsWithNothingCheckedAndCheckAllOffered)
{
    UseModel(1);
    CTransferDlg dialog(*m_pDocument, CTransferDlg::kDownload, m_pFrame);
    RunDialog(dialog, [](CDialog& shown) {
        // The audio group box exists but is hidden, which is why kShownBoxes leaves it out.
        EXPECT_FALSE(shown.GetDlgItem(IDC_AUDIO_GROUP_TABLE)->IsWindowVisible());
        EXPECT_FALSE(shown.GetDlgItem(IDC_TRANSFER_HELP)->IsWindowEnabled()) << "there is no help viewer";
        EXPECT_EQ(TextOf(shown, IDC_TRANSFER_ACTION), "Download");
        EXPECT_EQ(TextOf(shown, IDC_CHECK_ALL), "Check All");
        for (int box : kShownBoxes)
            EXPECT_EQ(shown.IsDlgButtonChecked(box), BST_UNCHECKED) << box;
        corv_test::KeepPicture(shown, "transfer-dialog.png");
        // Ends the dialog; without it RunDialog would not return.
        corv_test::Click(shown, IDCANCEL);
    });
}

// Clicks in the dialog, then what Check All offers and how many of the shown boxes are checked.
struct CheckAllCase {
    // The cases differ only in their clicks; each starts from a new dialog with nothing checked.
    const char* name;
    std::vector<int> clicks;
    // The caption expected on the button after the last click, which also tells what its next
    // press would do.
    const char* offer;
    // Counts only the boxes in kShownBoxes, so it lies between 0 and 11.
    int checked;
};

void PrintTo(const CheckAllCase& c, std::ostream* out)
{
    *out << c.name;
}

// The first count shown boxes, in the dialog's order.
std::vector<int> FirstBoxes(std::size_t count)
{
    // The count must not exceed the eleven entries, or the range would run past the array.
    // FirstBoxes(5) ends with IDC_SEQUENCE_TABLE.
    return {std::begin(kShownBoxes), std::begin(kShownBoxes) + count};
}

// Takes the first list by value and extends that copy. Then(FirstBoxes(6), {IDC_ALARM_TABLES})
// gives seven clicks, of which the last hits a box already checked and clears it, leaving five.
std::vector<int> Then(std::vector<int> clicks, std::initializer_list<int> more)
{
    clicks.insert(clicks.end(), more);
    return clicks;
}

class CheckAllTest : public TransferDlgTest, public ::testing::WithParamInterface<CheckAllCase> {};

// The caption must follow each change, whether it came from a single box or from the button
// itself. Checking all eleven and then clearing six leaves five, which brings the offer back to
// Check All.
TEST_P(CheckAllTest, CheckAllOffersToClearOnceMoreThanHalfOfTheShownBoxesAreChecked)
{
    const CheckAllCase& c = GetParam();
    UseModel(1);
    CTransferDlg dialog(*m_pDocument, CTransferDlg::kDownload, m_pFrame);
    RunDialog(dialog, [&c](CDialog& shown) {
        for (int id : c.clicks)
            corv_test::Click(shown, id);
        EXPECT_EQ(TextOf(shown, IDC_CHECK_ALL), c.offer);
        int checked = 0;
        for (int box : kShownBoxes)
            checked += shown.IsDlgButtonChecked(box) == BST_CHECKED ? 1 : 0;
        EXPECT_EQ(checked, c.checked);
        // Check All must not reach the hidden box, since the user could neither see nor clear it.
        EXPECT_EQ(shown.IsDlgButtonChecked(IDC_AUDIO_GROUP_TABLE), BST_UNCHECKED);
        corv_test::Click(shown, IDCANCEL);
    });
}

// Eleven boxes are shown: six are more than half, five are not.
INSTANTIATE_TEST_SUITE_P(
    Clicks, CheckAllTest,
    ::testing::Values(CheckAllCase{"FiveOfEleven", FirstBoxes(5), "Check All", 5},
                      CheckAllCase{"SixOfEleven", FirstBoxes(6), "Un-Check All", 6},
                      CheckAllCase{"SixThenOneCleared", Then(FirstBoxes(6), {IDC_ALARM_TABLES}), "Check All", 5},
                      CheckAllCase{"CheckAll", {IDC_CHECK_ALL}, "Un-Check All", 11},
                      CheckAllCase{"CheckAllTwice", {IDC_CHECK_ALL, IDC_CHECK_ALL}, "Check All", 0},
                      CheckAllCase{"CheckAllThenSixCleared",
                                   Then({IDC_CHECK_ALL}, {IDC_CAMERA_TABLE, IDC_MONITOR_TABLE, IDC_ALARM_TABLES,
                                                          IDC_USER_TABLE, IDC_SEQUENCE_TABLE, IDC_LOCKOUT_TABLES}),
                                   "Check All", 5},
                      // Offered to clear, the button clears every box however few are checked.
                      CheckAllCase{"SixThenClearAll", Then(FirstBoxes(6), {IDC_CHECK_ALL}), "Check All", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A print selection and the two masks the dialog must hand over for it.
struct PrintCase {
    const char* name;
    std::vector<int> checked;
    // One bit for each checked table, with the lockout tables together taking a single bit.
    WORD mask;
    // The lockout tables' own mask: 0x7F when their box is checked, otherwise 0.
    BYTE lockouts;
};

void PrintTo(const PrintCase& c, std::ostream* out)
{
    *out << c.name;
}

class PrintSelectionTest : public TransferDlgTest, public ::testing::WithParamInterface<PrintCase> {};

// Opens the dialog in its print form, where the action button only gathers the selection and
// closes.
TEST_P(PrintSelectionTest, ThePrintButtonCollectsTheCheckedTablesBits)
{
    const PrintCase& c = GetParam();
    UseModel(1);
    CTransferDlg dialog(*m_pDocument, CTransferDlg::kPrint, m_pFrame);
    QString title;
    QString action;
    const INT_PTR result = RunDialog(dialog, [&](CDialog& shown) {
        // Title and caption are copied while the dialog is up and compared after it has ended.
        title = shown.GetWidget()->windowTitle();
        action = TextOf(shown, IDC_TRANSFER_ACTION);
        for (int box : c.checked)
            corv_test::Click(shown, box);
        corv_test::Click(shown, IDC_TRANSFER_ACTION);
    });
    EXPECT_EQ(title, "Corvane Print");
    EXPECT_EQ(action, "Print...");
    EXPECT_EQ(result, IDOK);
    // The masks are read after DoModal has returned, so they have to live in the dialog object and
    // not in its controls.
    EXPECT_EQ(dialog.GetPrintMask(), c.mask);
    EXPECT_EQ(dialog.GetLockoutPrintMask(), c.lockouts);
    EXPECT_TRUE(TakeTransfers().empty());
}

// The bits follow the dialog's order, starting at 0. The lockout box is the sixth, hence 0x0020.
// Cameras 0x0001, keyboards 0x0080 and actions 0x0400 add up to 0x0481, whatever the order of the
// clicks. All eleven boxes give 0x07FF.
INSTANTIATE_TEST_SUITE_P(Boxes, PrintSelectionTest,
                         ::testing::Values(PrintCase{"OnlyLockouts", {IDC_LOCKOUT_TABLES}, 0x0020, 0x7F},
                                           PrintCase{"CamerasKeyboardsAndActions",
                                                     {IDC_DUOCOM_ACTIONS_TABLE, IDC_KEYBOARD_TABLE, IDC_CAMERA_TABLE},
                                                     0x0481,
                                                     0},
                                           PrintCase{"Every", {IDC_CHECK_ALL}, 0x07FF, 0x7F}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty selection must not end the dialog: the user is told and can go on choosing.
TEST_F(TransferDlgTest, PrintingNothingBeepsAsksForATableAndStaysOpen)
{
    UseModel(1);
    CTransferDlg dialog(*m_pDocument, CTransferDlg::kPrint, m_pFrame);
    // Queued before the dialog opens, because the message box comes up during the click and needs
    // its answer there.
    QueueMessageBoxAnswer(IDOK);
    bool stayed = false;
    const INT_PTR result = RunDialog(dialog, [&](CDialog& shown) {
        corv_test::Click(shown, IDC_TRANSFER_ACTION);
        // By now the message box has been answered, so finding the same dialog still modal shows
        // that the click did not close it.
        stayed = ModalDialog() == &shown;
        corv_test::Click(shown, IDCANCEL);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Please select table to print."});
    EXPECT_EQ(TakeRecordedBeeps(), std::vector<UINT>{kSimpleBeep});
    EXPECT_EQ(dialog.GetPrintMask(), 0);
}

// The dialog's end, the boxes checked before it, the final report of the user table's transfer
// (none: it still runs), and whether the paused status display is back afterwards.
struct PauseCase {
    // Each case is one way the dialog can end, combined with what the transfer does afterwards.
    const char* name;
    int button;
    std::vector<int> checked;
    // An empty value differs from S_OK: the first means that no report arrives at all, the second
    // that the transfer succeeded.
    std::optional<HRESULT> report;
    bool resumed;
};

void PrintTo(const PauseCase& c, std::ostream* out)
{
    *out << c.name;
}

class TransferPauseTest : public TransferDlgTest, public ::testing::WithParamInterface<PauseCase> {};

// The display is paused before the dialog opens. It may come back when the dialog ends only if no
// transfer was started, otherwise not until the final report.
TEST_P(TransferPauseTest, ThePausedStatusDisplayResumesUnlessATransferRuns)
{
    const PauseCase& c = GetParam();
    GoOnLineWithTheStatusDisplay();
    CStatus& status = *m_pDocument->GetStatus();
    // Answers the question whether the status display may be paused; IDNO would keep the dialog
    // from opening.
    QueueMessageBoxAnswer(IDYES);
    bool pausedMeanwhile = false;
    RunCommandWithDialog(*m_pFrame, ID_DOWNLOAD, [&](CDialog& dialog) {
        // Has to be read while the dialog is open, since in some cases the display is back as soon
        // as it closes.
        pausedMeanwhile = !status.IsVisible();
        for (int box : c.checked)
            corv_test::Click(dialog, box);
        corv_test::Click(dialog, c.button);
    });
    EXPECT_TRUE(pausedMeanwhile);
    if (c.report)
        ReportUserTransfer(*c.report);
    // The comparison turns the BOOL into a bool, so that it can be matched with the expected
    // value.
    EXPECT_EQ(status.IsVisible() != FALSE, c.resumed);
    LetGoOfTheSupervisor();
}

// Cancel resumes the display although a box was checked, because nothing was started. A failed
// transfer counts as ended just like a successful one. Only the transfer without a report keeps
// the display paused.
INSTANTIATE_TEST_SUITE_P(
    Endings, TransferPauseTest,
    ::testing::Values(PauseCase{"Cancel", IDCANCEL, {IDC_CAMERA_TABLE}, std::nullopt, true},
                      PauseCase{"NothingChecked", IDC_TRANSFER_ACTION, {}, std::nullopt, true},
                      PauseCase{"ATransferRuns", IDC_TRANSFER_ACTION, {IDC_USER_TABLE}, std::nullopt, false},
                      PauseCase{"ATransferEnds", IDC_TRANSFER_ACTION, {IDC_USER_TABLE}, S_OK, true},
                      PauseCase{"ATransferFails", IDC_TRANSFER_ACTION, {IDC_USER_TABLE}, kIllegalTableData, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A page's command for a group of tables that warns first, whether the document is on line, the
// caption of the warning's button pressed (null: no warning may show), and the transfers that
// follow.
struct GroupCommandCase {
    // The parameter and the lockout commands share this test, since both go through the same check
    // of the line and the same warning.
    const char* name;
    // Takes the editors' host interface, for which the test passes the real view.
    void (*command)(CEditorHost&);
    bool onLine;
    const char* press;
    std::vector<TwinTransfer> expected;
};

void PrintTo(const GroupCommandCase& c, std::ostream* out)
{
    *out << c.name;
}

class GroupCommandTest : public TransferDlgTest, public ::testing::WithParamInterface<GroupCommandCase> {};

// Off line a command must stop with a message before any warning. On line the warning must come
// first, and the transfers may follow only after its confirming button.
TEST_P(GroupCommandTest, TheTablesMoveOnlyOnLineAndAfterTheWarning)
{
    const GroupCommandCase& c = GetParam();
    UseModel(1);
    if (c.onLine)
        GoOnLineWith(S_OK);
    TakeTransfers();
    TakeMessages();
    // A cast to a reference throws if the active view is of another type, so the test fails here
    // instead of working on a null pointer.
    auto& view = dynamic_cast<CCorvView&>(*m_pFrame->MDIGetActive()->GetActiveView());
    QString title;
    QTimer poll;
    // The command blocks while its warning is shown, so the button has to be pressed from a timer.
    // As long as no dialog is up, the timer simply tries again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CDialog* shown = ModalDialog();
        if (shown == nullptr)
            return;
        poll.stop();
        title = shown->GetWidget()->windowTitle();
        for (QAbstractButton* button : shown->GetWidget()->findChildren<QAbstractButton*>())
            if (c.press != nullptr && button->text() == c.press)
                button->click();
        // Closes a warning that no button has closed, for instance one that appeared although the
        // case expects none. The test then fails on the title instead of hanging.
        if (ModalDialog() == shown)
            shown->EndDialog(IDCANCEL);
    });
    poll.start(10);
    c.command(view);
    // The title stays empty if no dialog appeared, which is what the cases without a button
    // expect.
    EXPECT_EQ(title, c.press != nullptr ? "Warning" : "");
    EXPECT_EQ(TakeTransfers(), c.expected);
    if (!c.onLine) {
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Transfer can not be performed - system is not On-Line"});
        EXPECT_EQ(TakeRecordedBeeps(), std::vector<UINT>{MB_OK});
    }
}

// The lockout cases expect the same four calls that the Transfer dialog makes for its lockout box:
// the cameras' remote lockouts, then the lockouts of cameras, monitors and keyboards.
INSTANTIATE_TEST_SUITE_P(
    Commands, GroupCommandTest,
    ::testing::Values(GroupCommandCase{"DownloadOffLine", DownloadParameterTables, false, nullptr, {}},
                      GroupCommandCase{"UploadOffLine", UploadParameterTables, false, nullptr, {}},
                      GroupCommandCase{"DownloadCancelled", DownloadParameterTables, true, "Cancel", {}},
                      GroupCommandCase{"UploadCancelled", UploadParameterTables, true, "Cancel", {}},
                      // The miscellaneous set-up first; the port set-up names itself, as from the
                      // Transfer dialog.
                      GroupCommandCase{"Download",
                                       DownloadParameterTables,
                                       true,
                                       "Download",
                                       {{T::Download, kMiscellaneousCookie, 0},
                                        {T::Download, kPortCookie, ObjectTypeCode::CommunicationPortSetup}}},
                      GroupCommandCase{"Upload",
                                       UploadParameterTables,
                                       true,
                                       "Upload",
                                       {{T::Upload, kMiscellaneousCookie, 0},
                                        {T::Upload, kPortCookie, ObjectTypeCode::CommunicationPortSetup}}},
                      GroupCommandCase{"LockoutDownloadOffLine", DownloadLockoutTables, false, nullptr, {}},
                      GroupCommandCase{"LockoutUploadCancelled", UploadLockoutTables, true, "Cancel", {}},
                      GroupCommandCase{"LockoutDownload",
                                       DownloadLockoutTables,
                                       true,
                                       "Download",
                                       {{CamerasDispid::DownloadRemoteLockout, kCamerasCookie, 0},
                                        {T::DownloadLockout, kCamerasCookie, 0},
                                        {T::DownloadLockout, kMonitorsCookie, 0},
                                        {T::DownloadLockout, kKeyboardsCookie, 0}}},
                      GroupCommandCase{"LockoutUpload",
                                       UploadLockoutTables,
                                       true,
                                       "Upload",
                                       {{CamerasDispid::UploadRemoteLockout, kCamerasCookie, 0},
                                        {T::UploadLockout, kCamerasCookie, 0},
                                        {T::UploadLockout, kMonitorsCookie, 0},
                                        {T::UploadLockout, kKeyboardsCookie, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Answering no to the pause must give up the whole command and leave the display running.
TEST_F(TransferDlgTest, ADeclinedPauseShowsNoDialog)
{
    GoOnLineWithTheStatusDisplay();
    QueueMessageBoxAnswer(IDNO);
    bool shown = false;
    // Runs only if the dialog opens against expectation; it then notes that and cancels, so that
    // the test fails instead of waiting.
    RunCommandWithDialog(*m_pFrame, ID_UPLOAD, [&](CDialog& dialog) {
        shown = true;
        corv_test::Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(Shown().size(), 1U) << "only the pause's question";
    EXPECT_TRUE(m_pDocument->GetStatus()->IsVisible());
    LetGoOfTheSupervisor();
}

}  // namespace

}  // namespace corvane::corv
