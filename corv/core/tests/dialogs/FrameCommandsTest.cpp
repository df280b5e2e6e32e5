// The commands around going on line, with the scripted hardware server of OnLineFixture.h:
// the main frame's Go On-Line and Broadcast, the view's status switches and their pause
// around transfers, and the Auto Set Date/Time and Broadcast Message dialogs, each command's
// enabling in every situation of the active document.
#include "corv/core/tests/dialogs/OnLineFixture.h"
#include "platform/ui/Controls.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/OleDateTime.h"

#include <cstring>
#include <optional>

namespace corvane::corv {

namespace {

using namespace online_test;

// Longer than any switcher's broadcast message.
constexpr char kLongMessage[] = "The canteen closes early today because of the staff meeting in the main hall at four";

// What an update handler answered for a command, on an item that is enabled until told
// otherwise, as a menu item is.
class CCommandState : public CCmdUI {
public:
    // The base call has to stay: MFC's DoUpdate, called with TRUE, asks the base class whether the
    // state was set before it falls back on whether a handler exists. The copy in enabled is what
    // StatesOf reads afterwards.
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        enabled = on != FALSE;
    }
    // A check value of 2, MFC's indeterminate state, counts as checked as well as 1.
    void SetCheck(int check) override { checked = check != 0; }

    // An update handler that leaves the item alone leaves this true, so an enabled result also
    // covers commands whose handler sets just the check.
    bool enabled = true;
    bool checked = false;
};

// The states of the main frame's and the view's new commands in one situation.
struct CommandStates {
    // The order of these fields is the order of the brace lists in StatesOf and in the situation
    // rows. Being of one type, two swapped entries would compile without a warning and compare the
    // wrong commands.
    bool goOnLine;
    bool broadcast;
    bool autoSetDateTime;
    bool communicationSetup;
    bool display;
    // The check mark of the same command as display. It is independent of the enabling: a busy
    // document keeps the mark while the item is disabled.
    bool displayChecked;
    bool logToFile;
    bool shutdownStatus;
};

// Asks for the commands' states as a menu would, by sending an update request through the frame,
// which passes it on to the active view and document. A new item is made for each query, so the
// answer for one command can't carry over into the next.
CommandStates StatesOf(CFrameWnd& frame)
{
    const auto state = [&frame](UINT id, bool checked = false) {
        CCommandState item;
        item.m_nID = id;
        // TRUE disables an item that no target handles. That is how the view's commands come out
        // as disabled once no document is open.
        item.DoUpdate(&frame, TRUE);
        return checked ? item.checked : item.enabled;
    };
    // The status display is asked twice, once for its enabling and once, with true, for its check
    // mark.
    return {state(ID_GO_ON_LINE),          state(ID_BROADCAST),      state(ID_AUTO_SET_DATE_TIME),
            state(ID_COMMUNICATION_SETUP), state(ID_STATUS_DISPLAY), state(ID_STATUS_DISPLAY, true),
            state(ID_LOG_TO_FILE),         state(ID_SHUTDOWN_STATUS)};
}

// GoogleTest prints a failed comparison through this operator; without it the message would show
// the struct's raw bytes. The display appears as enabled/checked, so 1/0 means offered but not
// running.
std::ostream& operator<<(std::ostream& out, const CommandStates& s)
{
    return out << "goOnLine " << s.goOnLine << " broadcast " << s.broadcast << " autoSet " << s.autoSetDateTime
               << " communicationSetup " << s.communicationSetup << " display " << s.display << "/" << s.displayChecked
               << " log " << s.logToFile << " shutdown " << s.shutdownStatus;
}

// Compares field by field, so a field added to CommandStates has to be added here too. Otherwise a
// difference in it would pass unnoticed.
bool operator==(const CommandStates& a, const CommandStates& b)
{
    return a.goOnLine == b.goOnLine && a.broadcast == b.broadcast && a.autoSetDateTime == b.autoSetDateTime &&
           a.communicationSetup == b.communicationSetup && a.display == b.display &&
           a.displayChecked == b.displayChecked && a.logToFile == b.logToFile && a.shutdownStatus == b.shutdownStatus;
}

// One situation of the active document and the command states expected in it. The flags combine:
// the busy row is on line with the status display as well.
struct SituationCase {
    const char* name;
    SHORT comPort;
    bool onLine;
    bool statusShown;  // the saved display wish starts the status display on line
    // The request has gone out and no answer has been reported, so the document stays between off
    // line and on line.
    bool goingOnLine;
    bool busy;
    CommandStates states;
};

class CommandStateTest : public GoOnLineTest, public ::testing::WithParamInterface<SituationCase> {};

TEST_P(CommandStateTest, TheCommandsFollowTheActiveDocument)
{
    const SituationCase& c = GetParam();
    // The model comes first, because a document with model 0 sends no request when told to go on
    // line.
    UseModel(1);
    m_pDocument->GetOnLineSetup().SetComPort(c.comPort);
    // The wish is stored before going on line, since that is when the status application is
    // started from it.
    m_pDocument->GetStatus()->SetSavedDisplayWish(c.statusShown);
    if (c.onLine)
        GoOnLineWith(S_OK);
    // No caller and no report from the server: the attempt is left open for the comparison below.
    if (c.goingOnLine)
        m_pDocument->GoOnLine(nullptr, 0);
    // Begun last, so that the document is already on line with its display running when it becomes
    // busy.
    if (c.busy)
        m_pDocument->BeginViewBusy();

    EXPECT_EQ(StatesOf(*m_pFrame), c.states);
    // Pairs with the BeginViewBusy above, so the fixture doesn't take down a busy document.
    if (c.busy)
        m_pDocument->EndViewBusy();
}

// The expected states follow the field order of CommandStates. Logging and the display need a
// link, Go On-Line needs a port and no link or attempt, and the shutdown is offered just in the
// row where the status application runs and the document isn't busy. The busy row disables
// everything, yet its sixth value, the check mark, stays true.
INSTANTIATE_TEST_SUITE_P(
    Situations, CommandStateTest,
    ::testing::Values(
        SituationCase{"OffLine", 1, false, false, false, false, {true, true, true, true, false, false, false, false}},
        SituationCase{"OffLineWithoutAPort",
                      0,
                      false,
                      false,
                      false,
                      false,
                      {false, true, true, true, false, false, false, false}},
        SituationCase{
            "GoingOnLine", 1, false, false, true, false, {false, true, true, true, false, false, false, false}},
        SituationCase{"OnLine", 1, true, false, false, false, {false, true, true, true, true, false, true, false}},
        SituationCase{"OnLineWithTheStatusDisplay",
                      1,
                      true,
                      true,
                      false,
                      false,
                      {false, true, true, true, true, true, true, true}},
        SituationCase{
            "OnLineAndBusy", 1, true, true, false, true, {false, false, false, false, false, true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoOnLineTest, WithoutADocumentOnlyBroadcastIsOfferedAndDoesNothing)
{
    m_pDocument->OnCloseDocument();
    // MFC deletes an auto-delete document when it closes, so the pointer is cleared before
    // anything can use it.
    m_pDocument = nullptr;
    ASSERT_EQ(m_pFrame->MDIGetActive(), nullptr);
    EXPECT_EQ(StatesOf(*m_pFrame), (CommandStates{false, true, false, false, false, false, false, false}));
    // Calls made while the document closed must not count as the work of the command below.
    m_server.dispatcher.calls.clear();
    m_pFrame->SendMessage(WM_COMMAND, ID_BROADCAST);
    // The command found no document to ask for a message length, so neither a dialog nor a
    // hardware call may follow, although the item itself is enabled.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(m_server.dispatcher.calls.empty());
}

TEST_F(GoOnLineTest, TheFramesGoOnLineTakesTheActiveDocumentOnLineWithoutACaller)
{
    UseModel(1);
    m_pDocument->GetOnLineSetup().SetComPort(2);
    m_pFrame->SendMessage(WM_COMMAND, ID_GO_ON_LINE);
    EXPECT_TRUE(m_pDocument->IsGoingOnLine());
    const std::vector<RecordedCall> requests = m_server.CallsOf(H::GoOnLine, kDocumentCookie);
    ASSERT_EQ(requests.size(), 1u);
    // The seventh argument is the number given with the caller. GoOnLine(m_pCaller, 3) puts 3
    // there; the frame has no caller and sends 0.
    EXPECT_EQ(requests.front().args[6].value.lVal, 0);
}

// Who resumes the status application after a pause.
enum class Resume {
    // ResumeStatusApplication is called by itself, without a configuration or transfer around it.
    Directly,
    AfterVideoLoss,  // the end of the video-loss configuration
    AfterTransfers,  // the end of the last of two transfers
};

// The status display and logging to file on line, as the saved wishes start them.
struct StatusPauseCase {
    const char* name;
    // Decides whether a pause is needed at all. With no supervisor the operator isn't asked and
    // the display and logging keep running, as the first row expects.
    bool supervisor;
    bool display;
    bool logging;
    int answer;  // to message 8200; 0: not asked
    // What SuspendStatusApplication returns. TRUE means that the action may go ahead, also when
    // nothing had to be paused; in these rows FALSE comes just from the operator's No.
    BOOL suspended;
    bool displayPaused;  // while paused
    bool loggingPaused;
    // Not simply the state before the pause: with both running, logging returns and the display
    // stays off.
    bool displayResumed;  // after the resume
    bool loggingResumed;
    Resume resume;
};

class StatusPauseTest : public GoOnLineTest, public ::testing::WithParamInterface<StatusPauseCase> {};

// Starts the status application from the saved wishes, asks for a pause, checks what still runs,
// then resumes in one of three ways and checks again. The expected question is compared in full,
// so its line breaks and double spaces count.
TEST_P(StatusPauseTest, TheOperatorLetsTheStatusApplicationPauseAndItResumesWhatRan)
{
    const StatusPauseCase& c = GetParam();
    if (c.supervisor) {
        RegisterSupervisor();
        // The temporary stream closes at the end of the statement, so the scripted answer is on
        // disk before the supervisor is started. The 0 is S_OK: it accepts the document.
        std::ofstream(stand_in::AnswersPath()) << "Super.Initialize 0\n";
        // A supervisor is started for a document with two distinct local ports, which the single
        // port of the other branch doesn't give.
        UseDualControllers();
        // The supervisor's own reference on the document, which it takes when it accepts.
        m_pDocument->ExternalAddRef();
    } else {
        UseModel(1);
    }
    CStatus& status = *m_pDocument->GetStatus();
    status.SetSavedDisplayWish(c.display);
    status.SetSavedLoggingWish(c.logging);
    GoOnLineWith(S_OK);
    // These three are preconditions. If the display had not started, for example, the row
    // expecting it to be gone during the pause would pass without a pause having happened.
    ASSERT_EQ(m_pDocument->GetSupervisor() != nullptr, c.supervisor);
    ASSERT_EQ(status.IsVisible(), c.display);
    ASSERT_EQ(status.IsLogging(), c.logging);
    if (c.answer != 0)
        QueueMessageBoxAnswer(c.answer);

    // The answer had to be queued before this call, because the question is asked and answered
    // inside it.
    EXPECT_EQ(m_pDocument->SuspendStatusApplication(), c.suspended);

    const std::vector<std::string> shown = Shown();
    if (c.answer != 0)
        EXPECT_EQ(shown, std::vector<std::string>{"The requested action can't be performed while the On-Line Status "
                                                  "application is active.  To continue, it must be temporarily "
                                                  "disabled.\n\nDo you want to continue?"});
    else
        EXPECT_TRUE(shown.empty());
    // After a No the display is still visible here, since nothing was stopped.
    EXPECT_EQ(status.IsVisible(), c.displayPaused);
    EXPECT_EQ(status.IsLogging(), c.loggingPaused);

    switch (c.resume) {
    case Resume::Directly:
        m_pDocument->ResumeStatusApplication();
        break;
    case Resume::AfterVideoLoss:
        m_pDocument->ResumeStatusApplicationAfter();
        break;
    case Resume::AfterTransfers:
        // Transfers nest. Two begins need two ends, and the status application may come back just
        // with the second: after the first EndViewBusy the display must still be as it was during
        // the pause.
        ASSERT_TRUE(m_pDocument->BeginViewBusy());
        m_pDocument->BeginViewBusy();
        m_pDocument->EndViewBusy();
        EXPECT_EQ(status.IsVisible(), c.displayPaused) << "a transfer still runs";
        m_pDocument->EndViewBusy();
        break;
    }
    EXPECT_EQ(status.IsVisible(), c.displayResumed);
    EXPECT_EQ(status.IsLogging(), c.loggingResumed);
    if (c.supervisor) {
        // An accepted supervisor leaves the document embedded. Both are undone before the fixture
        // takes the document down.
        m_pDocument->SetEmbedded(FALSE);
        m_pDocument->ReleaseSupervisor();
    }
}

// The rows go from no pause needed, through a refused one, to the three ways of resuming.
// StatusNotRunning has a supervisor but no question, because there is nothing to stop. In
// OperatorSaysNo the resume must not disturb the display that kept running.
INSTANTIATE_TEST_SUITE_P(
    Situations, StatusPauseTest,
    ::testing::Values(
        StatusPauseCase{"WithoutASupervisor", false, true, true, 0, TRUE, true, true, true, true, Resume::Directly},
        StatusPauseCase{"StatusNotRunning", true, false, false, 0, TRUE, false, false, false, false, Resume::Directly},
        StatusPauseCase{"OperatorSaysNo", true, true, false, IDNO, FALSE, true, false, true, false, Resume::Directly},
        StatusPauseCase{"DisplayPausedAndBack", true, true, false, IDYES, TRUE, false, false, true, false,
                        Resume::Directly},
        // Logging comes back alone.
        StatusPauseCase{"LoggingPausedAndBack", true, true, true, IDYES, TRUE, false, false, false, true,
                        Resume::Directly},
        StatusPauseCase{"BackAfterTheVideoLossConfiguration", true, true, false, IDYES, TRUE, false, false, true, false,
                        Resume::AfterVideoLoss},
        StatusPauseCase{"BackAfterTheLastTransfer", true, true, false, IDYES, TRUE, false, false, true, false,
                        Resume::AfterTransfers}),
    [](const auto& info) { return std::string(info.param.name); });

// The view's status command given while an automatic set-up runs, and what the status
// application does then and once the set-up ended.
struct AutoSetupRequestCase {
    const char* name;
    bool supervisor;  // without one no set-up is noted and the command acts at once
    UINT command;     // 0: none given
    // The two AtOnce values hold right after the command, the two After values once the set-up has
    // ended. A command that waits shows up as false in the first pair and true in the second.
    bool displayAtOnce;
    bool loggingAtOnce;
    bool displayAfter;
    bool loggingAfter;
};

class AutoSetupRequestTest : public GoOnLineTest, public ::testing::WithParamInterface<AutoSetupRequestCase> {};

// Notes a set-up, sends a status command through the frame, and ends the set-up by
// ResumeStatusApplicationAfter, the call that also ends a video-loss configuration. The command
// must have its effect at that point and not earlier.
TEST_P(AutoSetupRequestTest, AStatusCommandDuringAnAutomaticSetUpWaitsForItsEnd)
{
    const AutoSetupRequestCase& c = GetParam();
    if (c.supervisor) {
        RegisterSupervisor();
        std::ofstream(stand_in::AnswersPath()) << "Super.Initialize 0\n";
        UseDualControllers();
        m_pDocument->ExternalAddRef();
    } else {
        UseModel(1);
    }
    GoOnLineWith(S_OK);
    CStatus& status = *m_pDocument->GetStatus();
    ASSERT_FALSE(status.IsVisible());
    ASSERT_FALSE(status.IsLogging());

    // Returns the supervisor for which the set-up was noted, or null when there is none; in that
    // case nothing is held back.
    CSupervisorDriver* noted = m_pDocument->NoteAutoSetup();
    EXPECT_EQ(noted, m_pDocument->GetSupervisor());
    EXPECT_EQ(noted != nullptr, c.supervisor);
    if (c.command != 0)
        m_pFrame->SendMessage(WM_COMMAND, c.command);
    // With a supervisor neither may have started yet, whichever command was given.
    EXPECT_EQ(status.IsVisible(), c.displayAtOnce);
    EXPECT_EQ(status.IsLogging(), c.loggingAtOnce);

    // Carries out a waiting command once. Without a supervisor the display is already on and must
    // stay on, so the command may not be applied a second time here.
    m_pDocument->ResumeStatusApplicationAfter();
    EXPECT_EQ(status.IsVisible(), c.displayAfter);
    EXPECT_EQ(status.IsLogging(), c.loggingAfter);
    // The set-up is over: the next command acts at once.
    m_pFrame->SendMessage(WM_COMMAND, ID_STATUS_DISPLAY);
    // The command switches, so the result is the opposite of the state before it. After the
    // Display row the display goes off; after NoneGiven it comes on.
    EXPECT_EQ(status.IsVisible(), !c.displayAfter);
    if (c.supervisor) {
        m_pDocument->SetEmbedded(FALSE);
        m_pDocument->ReleaseSupervisor();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AutoSetupRequestTest,
    ::testing::Values(AutoSetupRequestCase{"NoneGiven", true, 0, false, false, false, false},
                      AutoSetupRequestCase{"Display", true, ID_STATUS_DISPLAY, false, false, true, false},
                      AutoSetupRequestCase{"LogToFile", true, ID_LOG_TO_FILE, false, false, false, true},
                      AutoSetupRequestCase{"WithoutASupervisor", false, ID_STATUS_DISPLAY, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoOnLineTest, TheViewsStatusCommandsSwitchTheDisplayAndTheLoggingAndShutdownStopsBoth)
{
    UseModel(1);
    GoOnLineWith(S_OK);
    CStatus& status = *m_pDocument->GetStatus();
    struct Step {
        UINT command;
        bool visible;
        bool logging;
    };
    // The steps build on each other and can't be reordered. Hiding the display leaves logging
    // alone, and the shutdown is given while both run, so that it has both to stop. The last two
    // show that logging can be started again afterwards and switched off by its own command.
    const Step steps[] = {
        {ID_STATUS_DISPLAY, true, false}, {ID_LOG_TO_FILE, true, true},       {ID_STATUS_DISPLAY, false, true},
        {ID_STATUS_DISPLAY, true, true},  {ID_SHUTDOWN_STATUS, false, false}, {ID_LOG_TO_FILE, false, true},
        {ID_LOG_TO_FILE, false, false},
    };
    for (const Step& step : steps) {
        m_pFrame->SendMessage(WM_COMMAND, step.command);
        EXPECT_EQ(status.IsVisible(), step.visible) << step.command;
        EXPECT_EQ(status.IsLogging(), step.logging) << step.command;
        // The wishes must follow what runs, including after the shutdown, because they are what
        // the status application is started from on line.
        EXPECT_EQ(status.GetDisplayWish() != FALSE, step.visible) << step.command;
        EXPECT_EQ(status.GetLoggingWish() != FALSE, step.logging) << step.command;
    }
}

struct BroadcastCase {
    const char* name;
    const char* typed;
    int button;
    // Three meanings: no value when nothing may be sent, a text to be sent as typed, or an empty
    // string for the long message cut to the switcher's length.
    std::optional<std::string> sent;
};

class BroadcastCommandTest : public GoOnLineTest, public ::testing::WithParamInterface<BroadcastCase> {};

TEST_P(BroadcastCommandTest, OkSendsTheMessageNoLongerThanTheSwitcherTakes)
{
    const BroadcastCase& c = GetParam();
    UseModel(1);
    // The limit comes from the capacity of the document's model, so the test holds for whatever
    // length that model has.
    const int length = m_pDocument->GetCapacity()->GetBroadcastMessageLength();
    ASSERT_GT(length, 3);
    // The long message has to exceed the limit, or the TooLong row would pass without anything
    // being cut.
    ASSERT_LT(length, static_cast<int>(std::strlen(kLongMessage)));
    m_server.dispatcher.calls.clear();
    std::string title;
    bool focused = false;
    // The callback runs while the dialog is modal. What it learns is copied into locals, because
    // the dialog is gone when the checks below run.
    RunCommandWithDialog(*m_pFrame, ID_BROADCAST, [&](CDialog& dialog) {
        title = dialog.GetWidget()->windowTitle().toStdString();
        CWnd* edit = dialog.GetDlgItem(IDC_BROADCAST_MESSAGE);
        focused = edit != nullptr && CWnd::GetFocus() == edit;
        dialog.SetDlgItemText(IDC_BROADCAST_MESSAGE, c.typed);
        corv_test::Click(dialog, c.button);
    });
    EXPECT_EQ(title, "BROADCAST MESSAGE");
    EXPECT_TRUE(focused);
    const std::vector<RecordedCall> puts = m_server.CallsOf(H::MonitorBroadcastMessage, kDocumentCookie);
    if (!c.sent) {
        EXPECT_TRUE(puts.empty());
        return;
    }
    ASSERT_EQ(puts.size(), 1u);
    // The message is sent by setting a property of the hardware document, not by calling a method.
    EXPECT_EQ(puts.front().flags, DISPATCH_PROPERTYPUT);
    // Takes the first length characters of the long message. With a limit of 20, say, "The canteen
    // closes e" would be expected.
    const std::string expected = c.sent->empty() ? std::string(kLongMessage, static_cast<size_t>(length)) : *c.sent;
    EXPECT_EQ(Utf8FromBstr(puts.front().args.back().value.bstrVal), expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BroadcastCommandTest,
                         ::testing::Values(BroadcastCase{"Ok", "Lunch", IDOK, "Lunch"},
                                           // Empty: the message cut to the length.
                                           BroadcastCase{"TooLong", kLongMessage, IDOK, ""},
                                           BroadcastCase{"Cancel", "Lunch", IDCANCEL, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoOnLineTest, PicturesOfTheBroadcastAndAutoSetDialogsAreKept)
{
    UseModel(1);
    // The casts give both pairs the type of an unsigned command and a character pointer, which the
    // braced list needs to have a single element type.
    for (const auto& [command, name] : {std::pair{UINT(ID_BROADCAST), "broadcast-message-dialog.png"},
                                        std::pair{UINT(ID_AUTO_SET_DATE_TIME), "auto-set-date-time-dialog.png"}}) {
        std::string path;
        // The name is captured through an initializer because C++17 doesn't let a lambda capture a
        // structured binding directly.
        RunCommandWithDialog(*m_pFrame, command, [&path, name = name](CDialog& dialog) {
            path = corv_test::KeepPicture(dialog, name);
            // Cancelling closes the dialog without sending a message or setting the clock.
            corv_test::Click(dialog, IDCANCEL);
        });
        // Stops here for a picture that wasn't kept, since file_size throws for a path that
        // doesn't exist.
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_GT(std::filesystem::file_size(path), 0U) << name;
    }
}

TEST_F(GoOnLineTest, TheViewsCommunicationSetupStoresWhatTheOperatorChose)
{
    UseModel(1);
    // Starts from a rate other than the one chosen below, so that 9600 can come from the dialog
    // alone.
    m_pDocument->GetOnLineSetup().SetBaud(19200);
    RunCommandWithDialog(*m_pFrame, ID_COMMUNICATION_SETUP, [](CDialog& dialog) {
        auto* baud = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_PRIMARY_BAUD_RATE));
        // The search starts at the top of the list. A rate that isn't in it would give -1 and
        // clear the selection instead of choosing one.
        baud->SetCurSel(baud->FindStringExact(-1, "9600"));
        corv_test::Click(dialog, IDOK);
    });
    EXPECT_EQ(m_pDocument->GetOnLineSetup().GetBaud(), 9600);
}

// The date and time texts typed into the Auto Set Date/Time dialog, with the miscellaneous
// set-up's formats.
struct DateTimeCase {
    const char* name;
    // 0 puts the month first and 1 the day: with 1, "5/6/21" is the fifth of June.
    LONG dateFormat;
    // 0 takes twelve-hour times with AM or PM, 1 takes 24-hour times.
    LONG timeFormat;
    const char* date;
    const char* time;
    int button;
    const char* message;  // null: none
    // The moment the switcher's clock is set to; no value when nothing may be sent, after a
    // refused text or a cancel.
    std::optional<COleDateTime> set;
};

class AutoSetDateTimeTest : public GoOnLineTest, public ::testing::WithParamInterface<DateTimeCase> {};

// Reads what the dialog proposes, probes the limit of the time edit, then enters the row's texts
// and presses its button. Afterwards it checks the proposal, the message shown and the property
// put on the hardware document.
TEST_P(AutoSetDateTimeTest, TheEnteredDateAndTimeSetTheSwitchersClockOrSayWhatIsWrong)
{
    const DateTimeCase& c = GetParam();
    UseModel(1);
    CMiscellaneousSetup& setup = *m_pDocument->GetMiscellaneousSetup();
    setup.SetOption(MiscellaneousOption::DateFormat, c.dateFormat);
    setup.SetOption(MiscellaneousOption::TimeFormat, c.timeFormat);
    m_server.dispatcher.calls.clear();
    std::string proposedDate;
    std::string proposedTime;
    int timeLimit = -1;
    // The clock is read before and after the dialog, as the minute or the day may change in
    // between. The proposal has to match one of the two.
    const CTime before = CTime::GetCurrentTime();
    if (c.message != nullptr)
        QueueMessageBoxAnswer(IDOK);
    RunCommandWithDialog(*m_pFrame, ID_AUTO_SET_DATE_TIME, [&](CDialog& dialog) {
        CString text;
        dialog.GetDlgItemText(IDC_DATE, text);
        proposedDate = text.GetString();
        dialog.GetDlgItemText(IDC_TIME, text);
        proposedTime = text.GetString();
        // Twelve characters, more than a time of day needs, so the length read back is the edit's
        // limit. The row's own text replaces this one below.
        dialog.SetDlgItemText(IDC_TIME, "12:345678901");
        dialog.GetDlgItemText(IDC_TIME, text);
        timeLimit = text.GetLength();
        dialog.SetDlgItemText(IDC_DATE, c.date);
        dialog.SetDlgItemText(IDC_TIME, c.time);
        corv_test::Click(dialog, c.button);
        // A refused text leaves the dialog open; the operator then cancels.
        if (QApplication::activeModalWidget() != nullptr && ModalDialog() == &dialog)
            corv_test::Click(dialog, IDCANCEL);
    });
    const CTime after = CTime::GetCurrentTime();
    // The proposal is now, in the document's formats.
    EXPECT_TRUE(proposedDate == std::string(m_pDocument->FormatDate(before)) ||
                proposedDate == std::string(m_pDocument->FormatDate(after)))
        << proposedDate;
    EXPECT_TRUE(proposedTime == std::string(m_pDocument->FormatTime(before)) ||
                proposedTime == std::string(m_pDocument->FormatTime(after)))
        << proposedTime;
    EXPECT_EQ(timeLimit, static_cast<int>(proposedTime.size())) << "the time edit takes no more than its proposal";
    const std::vector<std::string> shown = Shown();
    if (c.message != nullptr)
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
    else
        EXPECT_TRUE(shown.empty());
    // A refused text must not reach the switcher, so a row with a message also expects no call
    // here.
    const std::vector<RecordedCall> puts = m_server.CallsOf(H::SystemTime, kDocumentCookie);
    if (!c.set) {
        EXPECT_TRUE(puts.empty());
        return;
    }
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts.front().flags, DISPATCH_PROPERTYPUT);
    // The type is checked first because the next line reads the date member of the union.
    ASSERT_EQ(puts.front().args.back().value.vt, VT_DATE);
    // A DATE counts days from 30 December 1899, with the time as a fraction of a day. The leap day
    // of 2000 at 7:45 is 36585 + 465/1440, about 36585.3229.
    EXPECT_DOUBLE_EQ(puts.front().args.back().value.date, DATE(*c.set));
}

// Two-digit years are taken from both centuries: 99 is 1999, while 00 and 21 are 2000 and 2021. 29
// February exists in 2000 but not in 2001. In the twelve-hour format 12:05 AM is five past
// midnight, and 13:05 PM is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, AutoSetDateTimeTest,
    ::testing::Values(
        DateTimeCase{"LeapDay", 0, 1, "2/29/00", "7:45", IDOK, nullptr, COleDateTime(2000, 2, 29, 7, 45, 0)},
        DateTimeCase{"NoonAndAMidnightHour", 0, 0, "12/31/99", "12:05 AM", IDOK, nullptr,
                     COleDateTime(1999, 12, 31, 0, 5, 0)},
        DateTimeCase{"DayFirst", 1, 1, "5/6/21", "23:59", IDOK, nullptr, COleDateTime(2021, 6, 5, 23, 59, 0)},
        DateTimeCase{"NoLeapDay", 0, 1, "2/29/01", "7:45", IDOK, "Invalid Date Specified", std::nullopt},
        DateTimeCase{"BadTime", 0, 0, "2/28/01", "13:05 PM", IDOK, "Invalid Time Specified", std::nullopt},
        DateTimeCase{"Cancel", 0, 1, "2/28/01", "7:45", IDCANCEL, nullptr, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
