// The time event grid over a document's time events: what each column shows and stores (and
// refuses), Forever ends and their remembered time of day, the times that an empty cell
// takes, the right button's function dialog, copying Function cells with their whole data and
// pasting them only with the text they were copied with, and dates and times kept unshifted
// in a zone with daylight saving.
#include "TimeEventFixture.h"

#include "corv/editors/FunctionDlg.h"
#include "corv/editors/TimeEventGrid.h"
#include "corv/editors/TimeEventPrintGrid.h"
#include "corv/editors/res/TimeEventIds.h"
#include "corv/gridkit/GridWindowClass.h"

#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>

namespace corvane::corv::test {

namespace {

// The constants below are grid columns. Column 0 carries the event number and the seven days take
// columns 8 to 14, which is why Monday is 9 and the status follows at 15.
constexpr SHORT kModel = 2;
constexpr int kInterval = 1;
constexpr int kBeginDate = 2;
constexpr int kBeginTime = 3;
constexpr int kEndDate = 4;
constexpr int kEndTime = 5;
constexpr int kFunction = 6;
constexpr int kLog = 7;
constexpr int kMonday = 9;
constexpr int kStatus = 15;

class HostWnd : public CWnd {
public:
    HostWnd()
    {
        m_widget.resize(900, 400);
        Attach(&m_widget, 0);
    }
    // The widget is a member and is destroyed after this body, so the window lets go of it while
    // it still exists.
    ~HostWnd() override { Detach(); }

    QWidget m_widget;
};

// The grid with the frame's services recorded and the dialogs answered by the test.
class TestGrid : public CTimeEventGrid {
public:
    explicit TestGrid(CEditorHost* host) : CTimeEventGrid(host) {}

    int MessageBox(UINT stringId, UINT) override
    {
        // Answers OK at once, so a warning can't block the test, and keeps the string's identifier
        // for the checks.
        messages.push_back(stringId);
        return IDOK;
    }
    void SetStatusText(UINT stringId) override { statuses.push_back(stringId); }
    void Beep() override { ++beeps; }
    BOOL IsClipboardTextAvailable() override { return !clipboard.empty(); }
    BOOL GetClipboardText(std::string& text) override
    {
        text = clipboard;
        return !clipboard.empty();
    }
    // Only the text reaches this clipboard. A test can therefore replace it to act as another
    // program's copy while the host's copied cells stay as they were.
    void SetClipboardData(const CGridClipData& data) override { clipboard = data.text.c_str(); }

    INT_PTR RunDateDialog(DateChoice& choice) override
    {
        // The preset is saved before the answer overwrites it. The choice is overwritten even when
        // the result is IDCANCEL, so the grid has to go by the result and not by the changed
        // choice.
        datePreset = choice;
        choice = dateAnswer;
        return dialogResult;
    }
    INT_PTR RunTimeDialog(TimeChoice& choice) override
    {
        timePreset = choice;
        choice = timeAnswer;
        return dialogResult;
    }
    INT_PTR RunFunctionDialog(CFunctionDlg& dialog) override
    {
        // The preset is read before the callback changes the dialog. Without a callback the dialog
        // is answered just as it was opened.
        functionPreset = dialog.m_nChoice;
        if (chooseFunction)
            chooseFunction(dialog);
        return dialogResult;
    }

    std::vector<UINT> messages;
    std::vector<UINT> statuses;
    int beeps = 0;
    std::string clipboard;
    DateChoice datePreset;
    DateChoice dateAnswer;
    TimeChoice timePreset;
    TimeChoice timeAnswer;
    int functionPreset = -1;
    std::function<void(CFunctionDlg&)> chooseFunction;
    INT_PTR dialogResult = IDOK;
};

class TimeEventGridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        RegisterGridWindowClass();
    }
    void SetUp() override
    {
        // Cameras 1 to 4 get the logical numbers 11 to 14, so a mix-up between a camera's place in
        // the table and its logical number shows: number 12 is camera 2.
        for (LONG number = 1; number <= 4; ++number)
            doc.cameras->GetAt(number)->SetLogicalNumber(number + 10);
        CTimeEvent& event = doc.Event(1);
        event.SetBeginCTime(Wall(2005, 3, 10, 10, 0));
        event.SetEndCTime(Wall(2005, 6, 1, 18, 30));
        // A fixed clock makes "today" 7 February 2006 and the next full hour after 14:20:33 come
        // out as 15:00 on every run.
        grid.m_wallClockNow = [] { return Wall(2006, 2, 7, 14, 20, 33); };
        ASSERT_TRUE(grid.Create(&host, 1034, RECT{0, 0, 880, 380}));
        // Drops whatever was reported while the grid was created, because the tests compare the
        // whole list of statuses.
        grid.statuses.clear();
    }

    // The column comes first here, unlike in the grid's own calls, so that the row can default to
    // event 1.
    CString Text(int column, int row = 1) { return grid.GetCellText(row, column); }
    void Store(int column, const char* text, int row = 1) { grid.StoreCellText(row, column, text); }
    // Selects the cell, then runs the Edit command on it.
    void EditAt(int row, int column, CEditorGrid::Edit edit)
    {
        grid.SetCurCell(row, column, 0, 0, 0);
        grid.DoEdit(edit);
    }

    // The order is needed: the grid is built with the document's address and created on the host
    // window, and as the last member it is destroyed before both.
    TimeEventDocument doc{kModel};
    HostWnd host;
    TestGrid grid{&doc};
};

// One store and its expected effects. The column checked may differ from the one stored, which
// lets a case prove a side effect, such as a function that enables the event or a new date that
// keeps its time.
struct StoreCase {
    const char* name;
    int column;
    const char* text;
    int shownColumn;
    const char* shown;
    UINT status;  // the status text, or the refusal's (with a beep); 0 for none
    bool refused;
    bool warned;  // end before begin
};

void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

class TimeEventStoreTest : public TimeEventGridTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(TimeEventStoreTest, StoresWhatTheColumnTakesAndRefusesTheRest)
{
    const StoreCase& c = GetParam();
    Store(c.column, c.text);
    EXPECT_STREQ(Text(c.shownColumn), c.shown);
    EXPECT_EQ(grid.beeps, c.refused ? 1 : 0);
    // The whole list is compared, so a second status text or an unexpected one fails as well. A
    // warning goes with a value that is stored all the same, whereas a refusal beeps and leaves
    // the old value.
    EXPECT_EQ(grid.statuses, c.status != 0 ? std::vector<UINT>{c.status} : std::vector<UINT>{});
    EXPECT_EQ(grid.messages, c.warned ? std::vector<UINT>{IDS_TE_END_BEFORE_BEGIN} : std::vector<UINT>{});
}

// The event: every day from 10 March 2005 10:00 to 1 June 2005 18:30, once, no function.
INSTANTIATE_TEST_SUITE_P(
    Columns, TimeEventStoreTest,
    ::testing::Values(
        StoreCase{"Interval", kInterval, "Hourly", kInterval, "Hourly", IDS_TE_INTERVAL_MODIFIED, false, false},
        StoreCase{"UnknownIntervalChangesNothingAndSaysNothing", kInterval, "Weekly", kInterval, "Once", 0, false,
                  false},
        StoreCase{"EmptyIntervalIsOnceSilently", kInterval, "", kInterval, "Once", 0, false, false},
        StoreCase{"BeginDate", kBeginDate, "04/01/05", kBeginDate, "04/01/05", IDS_TE_BEGIN_DATE_MODIFIED, false,
                  false},
        StoreCase{"BeginDateKeepsItsTime", kBeginDate, "04/01/05", kBeginTime, "10:00", IDS_TE_BEGIN_DATE_MODIFIED,
                  false, false},
        StoreCase{"BadBeginDate", kBeginDate, "13/01/05", kBeginDate, "03/10/05", IDS_TE_BEGIN_DATE_INVALID, true,
                  false},
        StoreCase{"BeginBefore1990", kBeginDate, "03/10/85", kBeginDate, "03/10/05", IDS_TE_BEGIN_DATE_INVALID, true,
                  false},
        StoreCase{"BeginTimeRoundsDownToFiveMinutes", kBeginTime, "10:07", kBeginTime, "10:05",
                  IDS_TE_BEGIN_TIME_MODIFIED, false, false},
        StoreCase{"BadBeginTime", kBeginTime, "25:00", kBeginTime, "10:00", IDS_TE_BEGIN_TIME_INVALID, true, false},
        StoreCase{"BeginAfterTheEndWarns", kBeginDate, "07/01/05", kBeginDate, "07/01/05", IDS_TE_BEGIN_DATE_MODIFIED,
                  false, true},
        StoreCase{"EndBeforeBeginIsStoredWithAWarning", kEndDate, "01/15/05", kEndDate, "01/15/05",
                  IDS_TE_END_DATE_MODIFIED, false, true},
        StoreCase{"ForeverInAnyCase", kEndDate, "forever", kEndDate, "Forever", IDS_TE_END_DATE_MODIFIED, false, false},
        StoreCase{"ForeverHasNoEndTime", kEndDate, "FOREVER", kEndTime, " ", IDS_TE_END_DATE_MODIFIED, false, false},
        StoreCase{"BadEndDate", kEndDate, "06/31/xx", kEndDate, "06/01/05", IDS_TE_END_DATE_INVALID, true, false},
        StoreCase{"EndTime", kEndTime, "7:33", kEndTime, "07:30", IDS_TE_END_TIME_MODIFIED, false, false},
        StoreCase{"BadEndTime", kEndTime, "x", kEndTime, "18:30", IDS_TE_END_TIME_INVALID, true, false},
        StoreCase{"BlankEndTimeChangesNothing", kEndTime, " ", kEndTime, "18:30", 0, false, false},
        StoreCase{"Log", kLog, "1", kLog, "1", IDS_TE_LOG_MODIFIED, false, false},
        StoreCase{"Day", kMonday, "0", kMonday, "0", IDS_TE_DAYS_MODIFIED, false, false},
        StoreCase{"EmptyDayClearsSilently", kMonday, "", kMonday, "0", 0, false, false},
        StoreCase{"Status", kStatus, "Enabled", kStatus, "Enabled", IDS_TE_STATUS_MODIFIED, false, false},
        StoreCase{"StatusOutsideTheListChangesNothing", kStatus, "Pending", kStatus, "Disabled", 0, false, false},
        StoreCase{"FunctionName", kFunction, "Remote Control", kFunction, "Remote Control", 0, false, false},
        StoreCase{"AFunctionEnables", kFunction, "Arm Alarm", kStatus, "Enabled", 0, false, false},
        StoreCase{"NoFunctionDisables", kFunction, "None", kStatus, "Disabled", 0, false, false},
        StoreCase{"UnknownFunctionChangesNothing", kFunction, "Dance", kFunction, "None", 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeEventGridTest, ShowsTheHeadersAndTheEventNumbers)
{
    EXPECT_STREQ(grid.GetHeaderText(0, 0), "Event #");
    EXPECT_STREQ(grid.GetHeaderText(0, kEndTime), "Ending Time");
    EXPECT_STREQ(grid.GetHeaderText(0, 8), "S");
    EXPECT_STREQ(grid.GetHeaderText(0, kMonday), "M");
    EXPECT_STREQ(grid.GetHeaderText(0, kStatus), "Status");
    EXPECT_STREQ(grid.GetHeaderText(3, 0), "3");
    // The extra row is the header, row 0.
    EXPECT_EQ(grid.m_nMaxRows, doc.capacity->GetTimeEventLimit() + 1);
}

TEST_F(TimeEventGridTest, LoadAndUnloadSequenceSetTheSequence)
{
    // Both names stand for function 1, and the sequence tells them apart: 0 shows as "Unload
    // Sequence" and 1 as "Load Sequence". Storing either name must therefore write both fields.
    Store(kFunction, "Unload Sequence");
    EXPECT_EQ(doc.Event(1).GetFunction(), 1);
    EXPECT_EQ(doc.Event(1).GetSequence(), 0);
    EXPECT_STREQ(Text(kFunction), "Unload Sequence");
    Store(kFunction, "Load Sequence");
    EXPECT_EQ(doc.Event(1).GetSequence(), 1);
    EXPECT_STREQ(Text(kFunction), "Load Sequence");
}

TEST_F(TimeEventGridTest, ADateAfterForeverBringsBackTheEndsTimeOfDay)
{
    Store(kEndDate, "forever");
    EXPECT_EQ(doc.Event(1).GetEndTime(), kForEver);
    // The second "forever" finds an end that has no time of day any more. It must not replace the
    // remembered 18:30, which the date stored next brings back.
    Store(kEndDate, "forever");
    Store(kEndDate, "07/04/05");
    EXPECT_EQ(doc.Event(1).GetEndCTime(), Wall(2005, 7, 4, 18, 30));
    EXPECT_STREQ(Text(kEndTime), "18:30");
}

TEST_F(TimeEventGridTest, AForeverEndTakesNoEndTime)
{
    Store(kEndDate, "Forever");
    // Storing "Forever" reported a status of its own, so the records are emptied before the
    // refusal is checked.
    grid.beeps = 0;
    grid.statuses.clear();
    Store(kEndTime, "10:00");
    EXPECT_EQ(grid.beeps, 1);
    EXPECT_EQ(grid.statuses, std::vector<UINT>{IDS_TE_END_TIME_FOREVER});
    EXPECT_EQ(doc.Event(1).GetEndTime(), kForEver);
    // The right button is turned away as typing is: another beep makes two.
    grid.RightButtonOnCell(1, kEndTime);
    EXPECT_EQ(grid.beeps, 2);
}

TEST_F(TimeEventGridTest, EmptyCellsTakeTodayOrTheNextFullHour)
{
    // The steps build on each other. The empty time becomes 15:00 on the event's own date, the
    // empty begin date then becomes today and keeps that 15:00, and the empty end date becomes
    // today with the end's old 18:30.
    Store(kBeginTime, "");
    EXPECT_EQ(doc.Event(1).GetBeginCTime(), Wall(2005, 3, 10, 15, 0));
    Store(kBeginDate, "");
    EXPECT_EQ(doc.Event(1).GetBeginCTime(), Wall(2006, 2, 7, 15, 0));
    Store(kEndDate, "");
    EXPECT_EQ(doc.Event(1).GetEndCTime(), Wall(2006, 2, 7, 18, 30));
}

TEST_F(TimeEventGridTest, TheDateAndTimeDialogsArePresetAndStoreTheirChoice)
{
    grid.dateAnswer = {4, 2, 2006, FALSE, FALSE};
    grid.RightButtonOnCell(1, kBeginDate);
    EXPECT_EQ(grid.datePreset.month, 3);
    EXPECT_EQ(grid.datePreset.day, 10);
    EXPECT_EQ(grid.datePreset.year, 2005);
    EXPECT_FALSE(grid.datePreset.bOfferForever);
    // The date dialog changes only the date; the event keeps its 10:00.
    EXPECT_EQ(doc.Event(1).GetBeginCTime(), Wall(2006, 4, 2, 10, 0));

    grid.timeAnswer = {7, 45};
    grid.RightButtonOnCell(1, kEndTime);
    EXPECT_EQ(grid.timePreset.hours, 18);
    EXPECT_EQ(grid.timePreset.minutes, 30);
    // The answer 7:45 replaces the time alone, and the end stays on 1 June 2005.
    EXPECT_EQ(doc.Event(1).GetEndCTime(), Wall(2005, 6, 1, 7, 45));

    // Forever is chosen together with a date in 1995. The event ends Forever, but the date is
    // remembered and presets the dialog the next time it opens.
    grid.dateAnswer = {1, 1, 1995, TRUE, TRUE};
    grid.RightButtonOnCell(1, kEndDate);
    EXPECT_TRUE(grid.datePreset.bOfferForever);
    EXPECT_STREQ(Text(kEndDate), "Forever");
    grid.RightButtonOnCell(1, kEndDate);
    EXPECT_TRUE(grid.datePreset.bForever);
    EXPECT_EQ(grid.datePreset.year, 1995);

    // The dialog hands back 5 May 2007 but is cancelled, so the end has to stay Forever.
    grid.dialogResult = IDCANCEL;
    grid.dateAnswer = {5, 5, 2007, FALSE, TRUE};
    grid.RightButtonOnCell(1, kEndDate);
    EXPECT_STREQ(Text(kEndDate), "Forever");
}

TEST_F(TimeEventGridTest, TheFunctionDialogWritesTheChoiceAndEnablesTheEvent)
{
    // Fills in what a user would choose. The grid turns these choices into the event's fields
    // after the dialog is answered with OK.
    grid.chooseFunction = [](CFunctionDlg& dialog) {
        dialog.m_nChoice = CFunctionDlg::kSwitch;
        dialog.m_nCamera = 12;
        dialog.m_nStartMonitor = 4;
        dialog.m_nCameraFunction = 1;
        dialog.m_strCameraFunction = "Left";
        dialog.m_nData = 3;
    };
    grid.RightButtonOnCell(1, kFunction);
    EXPECT_EQ(grid.functionPreset, CFunctionDlg::kNoFunction);
    CTimeEvent& event = doc.Event(1);
    EXPECT_EQ(event.GetFunction(), 3);
    // The dialog speaks of logical numbers and the event of places in the table, so the chosen
    // camera 12 is stored as 2.
    EXPECT_EQ(event.GetCamera(), 2);
    EXPECT_EQ(event.GetMonitor(), 4);
    EXPECT_EQ(event.GetRemoteFunction(), 0x3000602);
    // The choice says nothing about the status; writing a function enables the event, which is
    // kept as -1.
    EXPECT_EQ(event.GetStatus(), -1);
    EXPECT_EQ(grid.statuses.back(), UINT(IDS_TE_FUNCTION_MODIFIED));

    grid.RightButtonOnCell(1, kFunction);
    // Opened again, the dialog starts from the function just stored instead of from no function.
    EXPECT_EQ(grid.functionPreset, CFunctionDlg::kSwitch);
}

TEST_F(TimeEventGridTest, UndoOfAFunctionPutsTheWholeFunctionBack)
{
    CTimeEvent& event = doc.Event(1);
    event.SetFunction(3);
    event.SetCamera(2);
    event.SetRemoteFunction(0x7001148);
    grid.SetCurCell(1, kFunction, 0, 0, 0);
    // Store writes to the cell directly, so the undo record is taken by hand, and before the
    // change. Taken afterwards it would hold "Synchronize".
    grid.SaveSingleCellForUndo(1, kFunction);
    Store(kFunction, "Synchronize");
    EXPECT_EQ(event.GetFunction(), 9);
    grid.DoEdit(CEditorGrid::Edit::Undo);
    EXPECT_EQ(event.GetFunction(), 3);
    // The cell's text is only the function's name. Camera and remote function come back because
    // the undo record keeps the function's whole data.
    EXPECT_EQ(event.GetCamera(), 2);
    EXPECT_EQ(event.GetRemoteFunction(), 0x7001148);
}

class TimeEventPasteTest : public TimeEventGridTest {
protected:
    // Gives event 1 a function with monitor, camera and remote function, then copies its cell.
    // Each test starts with that copy on the clipboard and among the host's copied cells.
    void SetUp() override
    {
        TimeEventGridTest::SetUp();
        CTimeEvent& event = doc.Event(1);
        event.SetFunction(3);
        event.SetMonitor(7);
        event.SetCamera(3);
        event.SetRemoteFunction(0x7001148);
        EditAt(1, kFunction, CEditorGrid::Edit::Copy);
    }
};

TEST_F(TimeEventPasteTest, APasteOfCopiedFunctionCellsCarriesTheWholeFunction)
{
    // The clipboard holds the bare name, while the one entry in copiedCells carries the rest. The
    // paste below needs both, since "Switch" alone names no monitor or camera.
    EXPECT_EQ(grid.clipboard, "Switch");
    ASSERT_EQ(doc.copiedCells.size(), 1u);
    EditAt(2, kFunction, CEditorGrid::Edit::Paste);
    CTimeEvent& pasted = doc.Event(2);
    EXPECT_EQ(pasted.GetFunction(), 3);
    EXPECT_EQ(pasted.GetMonitor(), 7);
    EXPECT_EQ(pasted.GetCamera(), 3);
    EXPECT_EQ(pasted.GetRemoteFunction(), 0x7001148);
    EXPECT_EQ(pasted.GetStatus(), -1);
}

TEST_F(TimeEventPasteTest, TextFromElsewhereIsPastedAsTheFunctionItNames)
{
    // The copied cells are still there, but their text was "Switch" and no longer matches. The
    // paste then goes by the name alone, so the camera and remote function stay 0 instead of 3 and
    // 0x7001148.
    grid.clipboard = "Load Sequence";
    EditAt(2, kFunction, CEditorGrid::Edit::Paste);
    CTimeEvent& pasted = doc.Event(2);
    EXPECT_EQ(pasted.GetFunction(), 1);
    EXPECT_EQ(pasted.GetSequence(), 1);
    EXPECT_EQ(pasted.GetCamera(), 0);
    EXPECT_EQ(pasted.GetRemoteFunction(), 0);
}

TEST_F(TimeEventGridTest, PrintsEachFunctionWithWhatItActsOn)
{
    CTimeEvent& event = doc.Event(1);
    event.SetFunction(8);
    // The arm flag picks the wording of function 8: FALSE prints "Disarm Alarm". The two alarm
    // numbers follow as the start and end of the range.
    event.SetArm(FALSE);
    event.SetAlarm(2);
    event.SetLastAlarm(9);
    CTimeEventPrintGrid print(grid);
    // Only the events count here, one less than the grid's m_nMaxRows. Row 0 still answers the
    // header texts, so event 1 is printed from row 1.
    EXPECT_EQ(print.GetRowCount(), doc.capacity->GetTimeEventLimit());
    EXPECT_STREQ(print.GetPrintText(0, kFunction), "Function");
    EXPECT_STREQ(print.GetPrintText(1, kFunction), "Disarm Alarm;Start Alarm:2,End Alarm:9");
    // The print grid can also be made from the host alone, without a grid window, and reads the
    // same events.
    CTimeEventPrintGrid own(&doc);
    EXPECT_STREQ(own.GetPrintText(1, kEndDate), "06/01/05");
}

// The switch to daylight saving in the zone of the child process: 3 April 2005, 2:00 to 3:00.
TEST_F(TimeEventGridTest, TimesStayAsTypedInAZoneWithDaylightSaving)
{
    // Daylight saving runs from the first Sunday in April to the last Sunday in October. On 3
    // April 2005 the local time 02:30 is skipped, and on 30 October 01:30 comes twice, so a
    // conversion through local time could shift either of them.
    constexpr char kZone[] = "EST5EDT,M4.1.0,M10.5.0";
    // The zone is changed in a child process only, so the other tests keep theirs. Failed checks
    // in the child wouldn't be reported here, so its outcome comes back as the exit code. TZ is
    // compared at the end too, because storing must not leave it changed.
    EXPECT_EXIT(
        {
            setenv("TZ", kZone, 1);
            tzset();
            Store(kBeginDate, "04/03/05");
            Store(kBeginTime, "02:30");
            Store(kEndDate, "10/30/05");
            Store(kEndTime, "01:30");
            const bool kept = doc.Event(1).GetBeginCTime() == Wall(2005, 4, 3, 2, 30) &&
                              Text(kBeginTime) == CString("02:30") && Text(kBeginDate) == CString("04/03/05") &&
                              doc.Event(1).GetEndCTime() == Wall(2005, 10, 30, 1, 30) &&
                              Text(kEndTime) == CString("01:30") && std::string(getenv("TZ")) == kZone;
            _exit(kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace corvane::corv::test
