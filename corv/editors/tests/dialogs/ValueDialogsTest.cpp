// The value dialogs: the checks of dwell, capture time, date and time of day as tables, and
// each dialog run with its presets, its moves between controls and its refusals.
#include "corv/editors/ValueDialogs.h"
#include "corv/editors/res/resource.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

// What DoModal answers when the test's action did not end the dialog.
constexpr INT_PTR kNotEnded = -99;

// A step's dwell is one integer: a positive value is a number of seconds, while -1, -2 and -3
// stand for salvo, hold and unload. The two tables check the way in and the way back separately,
// because they are not exact mirrors of each other.
TEST(DwellTimeTest, TheChoiceAndSecondsEncodeAsTheStepsDwellAndBack)
{
    struct Case {
        int choice;
        int seconds;
        int dwell;
    };
    // The seconds count only for kDwellNumber. The other choices are given 1 second and still
    // encode as their negative value.
    const Case encodings[] = {
        {kDwellNumber, 1, 1}, {kDwellNumber, 60, 60}, {kDwellSalvo, 1, -1}, {kDwellHold, 1, -2}, {kDwellUnload, 1, -3}};
    for (const Case& c : encodings)
        EXPECT_EQ(DwellTimeOf(c.choice, c.seconds), c.dwell) << c.choice;

    // A dwell that carries no seconds presets them to 2, so that the edit has a value if the user
    // switches to a number. A dwell of 0 also reads as a number with 2 seconds, though encoding
    // that pair again would give 2 and not 0.
    const Case presets[] = {
        {kDwellNumber, 15, 15}, {kDwellNumber, 2, 0}, {kDwellSalvo, 2, -1}, {kDwellHold, 2, -2}, {kDwellUnload, 2, -3}};
    for (const Case& c : presets) {
        int choice = -1;
        // No case expects -1 seconds, so an output that is never written shows up as a failure.
        int seconds = -1;
        DwellPresetOf(c.dwell, choice, seconds);
        EXPECT_EQ(choice, c.choice) << c.dwell;
        EXPECT_EQ(seconds, c.seconds) << c.dwell;
    }
}

// The limit applies to the total of both fields, but a refusal also has to name the control at
// fault, so that the dialog can put the focus there.
TEST(CaptureTimeTest, MinutesAndSecondsAreCheckedAgainstTheLimit)
{
    struct Case {
        const char* minutes;
        const char* seconds;
        int limit;
        bool accepted;
        // One column serves both outcomes, and the accepted flag decides which member of the check
        // it is compared with.
        int value;  // when accepted, else the control at fault
    };
    // Seconds may run up to 60, so 1:60 is 60 + 60 = 120 and just meets the limit. 0:61 blames the
    // seconds although 61 is below the limit, while 2:01 has valid fields but totals 121 and
    // blames the minutes. Spaces around a number and leading zeros are accepted: " 5" and "07 "
    // make 5 * 60 + 7 = 307. Empty text, a negative number or a trailing letter is refused.
    const Case cases[] = {
        {"1", "60", 120, true, 120},
        {"0", "61", 120, false, IDC_CAPTURE_SECONDS},
        {"2", "0", 120, true, 120},
        {"2", "1", 120, false, IDC_CAPTURE_MINUTES},
        {"0", "0", 120, true, 0},
        {" 5", "07 ", 600, true, 307},
        {"-1", "0", 120, false, IDC_CAPTURE_MINUTES},
        {"0", "-1", 120, false, IDC_CAPTURE_SECONDS},
        {"", "10", 120, false, IDC_CAPTURE_MINUTES},
        {"1", "x", 120, false, IDC_CAPTURE_SECONDS},
        {"1a", "0", 120, false, IDC_CAPTURE_MINUTES},
    };
    for (const Case& c : cases) {
        const CaptureTimeCheck check = CheckCaptureTime(c.minutes, c.seconds, c.limit);
        EXPECT_EQ(check.accepted, c.accepted) << c.minutes << ":" << c.seconds;
        EXPECT_EQ(c.accepted ? check.value : check.faultyControl, c.value) << c.minutes << ":" << c.seconds;
    }
    // Both parts are padded to two digits: 125 is 2 * 60 + 5 and reads "02:05".
    EXPECT_STREQ(MinutesSecondsText(0).GetString(), "00:00");
    EXPECT_STREQ(MinutesSecondsText(125).GetString(), "02:05");
    EXPECT_STREQ(MinutesSecondsText(5999).GetString(), "99:59");
}

TEST(ChangeDateTest, MonthAndTheDaysOfTheMonthAreCheckedFirst)
{
    struct Case {
        int month;
        int day;
        int year;
        // The string resource of the message to show, or 0 when the date passes.
        UINT refusal;
    };
    // February has two messages, chosen by the year: 29 in 2003 gets the 28-day text, 30 in 2004
    // the 29-day text, and 29 in 2004 passes because that is a leap year.
    const Case cases[] = {
        {0, 1, 2004, IDS_MONTH_RANGE},
        {13, 1, 2004, IDS_MONTH_RANGE},
        {12, 31, 2004, 0},
        {4, 31, 2004, IDS_APRIL_DAYS},
        {6, 31, 2004, IDS_JUNE_DAYS},
        {9, 31, 2004, IDS_SEPTEMBER_DAYS},
        {11, 31, 2004, IDS_NOVEMBER_DAYS},
        {4, 30, 2004, 0},
        {2, 29, 2004, 0},
        {2, 29, 2003, IDS_FEBRUARY_DAYS},
        {2, 30, 2004, IDS_FEBRUARY_LEAP_DAYS},
        {2, 28, 2003, 0},
        // Day and year ranges are the data exchange's.
        {1, 32, 2004, 0},
        {1, 1, 1985, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateRefusalOf(c.month, c.day, c.year), c.refusal) << c.month << "/" << c.day << "/" << c.year;
}

// Hours and minutes are checked as text, as the dialog holds them, so empty or non-numeric input
// is refused by the same function as a number out of range.
TEST(ChangeTimeTest, HoursUpTo23AndMinutesInStepsOfFive)
{
    struct Case {
        const char* hours;
        const char* minutes;
        UINT refusal;
    };
    // Each refused row has just one bad field, so the table doesn't fix which message wins when
    // both are wrong. 7 is within the hour but no multiple of 5, and 60 is a multiple of 5 but
    // past 55.
    const Case cases[] = {
        {"0", "0", 0},
        {"23", "55", 0},
        {"24", "0", IDS_HOURS_RANGE},
        {"-1", "0", IDS_HOURS_RANGE},
        {"", "0", IDS_HOURS_RANGE},
        {"1", "7", IDS_MINUTES_RANGE},
        {"1", "-5", IDS_MINUTES_RANGE},
        {"1", "60", IDS_MINUTES_RANGE},
        {"1", "x", IDS_MINUTES_RANGE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeRefusalOf(c.hours, c.minutes), c.refusal) << c.hours << ":" << c.minutes;
}

class ValueDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    // Beeps are recorded for every test here, since the capture time dialog answers a bad entry
    // with one.
    void SetUp() override { RecordBeeps(TRUE); }
    void TearDown() override
    {
        // What a test left in the records is taken out as well, so that its beeps and message
        // boxes aren't counted by the next one.
        RecordBeeps(FALSE);
        TakeRecordedBeeps();
        TakeShownMessageBoxes();
    }

    // Runs dialog modally with the steps one after the other inside its loop; a dialog the
    // steps leave open is ended with kNotEnded.
    static INT_PTR Run(CDialog& dialog, std::vector<std::function<void()>> steps)
    {
        // The steps are copied into the callback, but what they capture by reference belongs to
        // the test. That holds because Run doesn't return before DoModal does. All steps run
        // within this one callback, without going back to the dialog's loop between them.
        QTimer::singleShot(0, qApp, [&dialog, steps] {
            // Qt gives the keyboard focus only to widgets of the active window, so the focus
            // checks would find nothing without this.
            QApplication::setActiveWindow(dialog.GetWidget());
            for (const auto& step : steps)
                step();
            // A step that pressed OK or Cancel has already ended the dialog. The check keeps
            // kNotEnded from replacing its answer, and covers a widget that is already gone.
            if (dialog.GetWidget() != nullptr && dialog.GetWidget()->isVisible())
                dialog.EndDialog(int(kNotEnded));
        });
        return dialog.DoModal();
    }
    // A failed assertion leaves only this function, so the calling step goes on and the test
    // reports the failure at its end.
    static void Press(CDialog& dialog, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // OK with the focus on it, as a click gives it.
    static void PressOk(CDialog& dialog)
    {
        // QAbstractButton::click() leaves the focus where it is. The capture time dialog treats OK
        // with the focus still in an edit as the Enter key, so pressing its OK button needs the
        // focus moved first.
        dialog.GetDlgItem(IDOK)->SetFocus();
        Press(dialog, IDOK);
    }
    static std::string Text(CDialog& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text.GetString();
    }
    // isHidden() tells whether the control itself was hidden, whatever the state of its parent
    // window, which is what the dialogs change.
    static bool Shown(CDialog& dialog, int id) { return !dialog.GetDlgItem(id)->GetWidget()->isHidden(); }
    // Returns the texts in the order the boxes were shown, so that a test can compare its whole
    // run of refusals at once.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const ShownMessageBox& box : TakeShownMessageBoxes())
            texts.emplace_back(box.text.GetString());
        return texts;
    }
};

TEST_F(ValueDialogTest, DwellShowsTheSecondsOnlyForANumberAndChecksThem)
{
    CDwellDlg dialog;
    // -2 opens the dialog on hold with 2 seconds preset behind the hidden edit.
    DwellPresetOf(-2, dialog.m_nChoice, dialog.m_nSeconds);
    // The flags start at the opposite of what is expected, so a step that never ran can't pass for
    // a success.
    bool shownAtStart = true;
    bool shownAfterNumber = false;
    std::string secondsAfterNumber;
    // The answer has to be waiting before the dialog runs, because the refusal of 61 shows its
    // message box in the middle of a step.
    QueueMessageBoxAnswer(IDOK);
    const INT_PTR result = Run(dialog, {[&] { shownAtStart = Shown(dialog, IDC_DWELL_SECONDS); },
                                        [&] {
                                            // Going through hold to number brings the edit up with
                                            // 1, not with the 2 that was preset.
                                            Press(dialog, IDC_DWELL_HOLD);
                                            Press(dialog, IDC_DWELL_NUMBER);
                                            shownAfterNumber = Shown(dialog, IDC_DWELL_SECONDS);
                                            secondsAfterNumber = Text(dialog, IDC_DWELL_SECONDS);
                                        },
                                        [&] {
                                            // 61 is just past the range of 1 to 60. The refusal
                                            // leaves the dialog open, which lets the next step
                                            // correct the entry.
                                            dialog.SetDlgItemText(IDC_DWELL_SECONDS, "61");
                                            Press(dialog, IDOK);
                                        },
                                        [&] {
                                            dialog.SetDlgItemText(IDC_DWELL_SECONDS, "45");
                                            Press(dialog, IDOK);
                                        }});
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(shownAtStart);
    EXPECT_TRUE(shownAfterNumber);
    EXPECT_EQ(secondsAfterNumber, "1");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter an integer between 1 and 60."});
    EXPECT_EQ(dialog.GetDwellTime(), 45);
}

TEST_F(ValueDialogTest, DwellSalvoHoldAndUnloadNeedNoSeconds)
{
    const std::pair<int, int> cases[] = {{IDC_DWELL_SALVO, -1}, {IDC_DWELL_HOLD, -2}, {IDC_DWELL_UNLOAD, -3}};
    for (const auto& [button, dwell] : cases) {
        CDwellDlg dialog;
        // A preset of 30 seconds shows that the seconds don't get into the result of a choice that
        // has none.
        dialog.m_nSeconds = 30;
        // The button is copied under a new name because C++17 lambdas can't capture a structured
        // binding. The dialog is captured by reference.
        EXPECT_EQ(Run(dialog, {[&, id = button] { Press(dialog, id); }, [&] { Press(dialog, IDOK); }}), IDOK);
        EXPECT_EQ(dialog.GetDwellTime(), dwell) << button;
    }
}

TEST_F(ValueDialogTest, CaptureTimeShowsItsPresetAndTheLimit)
{
    struct Case {
        int preset;
        bool exact;
        const char* minutes;
        const char* seconds;
        const char* colon;
        const char* limit;
    };
    // 125 opens as an exact time of 2 and 5, unpadded in the edits, while the limit of 300 is
    // padded to "05:00". With -1 no exact time is checked, the edits are hidden, and the colon and
    // limit are blank.
    const Case cases[] = {{125, true, "2", "5", ":", "Limit: 05:00"}, {-1, false, "", "", "", ""}};
    for (const Case& c : cases) {
        CCaptureTimeDlg dialog;
        dialog.m_nCaptureTime = c.preset;
        dialog.m_nLimit = 300;
        // The step presses nothing, so Run ends the dialog itself and its answer is of no
        // interest.
        Run(dialog, {[&] {
                EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_CAPTURE_EXACT_TIME) == BST_CHECKED, c.exact) << c.preset;
                EXPECT_EQ(Shown(dialog, IDC_CAPTURE_MINUTES), c.exact) << c.preset;
                EXPECT_EQ(Shown(dialog, IDC_CAPTURE_SECONDS), c.exact) << c.preset;
                EXPECT_EQ(Text(dialog, IDC_CAPTURE_MINUTES), c.minutes) << c.preset;
                EXPECT_EQ(Text(dialog, IDC_CAPTURE_SECONDS), c.seconds) << c.preset;
                EXPECT_EQ(Text(dialog, IDC_CAPTURE_COLON), c.colon) << c.preset;
                EXPECT_EQ(Text(dialog, IDC_CAPTURE_LIMIT), c.limit) << c.preset;
                // Only an exact time has visible edits, so only there is the focus expected in the
                // minutes.
                if (c.exact) {
                    EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(IDC_CAPTURE_MINUTES));
                }
            }});
        // The member keeps the limit text in both cases. Without an exact time only the control is
        // blank.
        EXPECT_STREQ(dialog.m_strLimitText.GetString(), "Limit: 05:00");
    }
}

TEST_F(ValueDialogTest, CaptureTimeMovesBetweenItsEditsAndRefusesATimeOutOfRange)
{
    CCaptureTimeDlg dialog;
    // -1 opens without an exact time, so the first step has to choose one before the edits can be
    // used.
    dialog.m_nCaptureTime = -1;
    dialog.m_nLimit = 120;
    // Gives 0 when nothing has the focus, so a lost focus fails the comparison instead of crashing
    // the test.
    const auto focused = [] { return CWnd::GetFocus() != nullptr ? CWnd::GetFocus()->GetDlgCtrlID() : 0; };
    int focusAfterTyping = 0;
    int focusAfterEnter = 0;
    int focusAfterRefusal = 0;
    size_t beepsAfterRefusal = 0;
    const INT_PTR result = Run(dialog, {[&] { Press(dialog, IDC_CAPTURE_EXACT_TIME); },
                                        [&] {
                                            // Two characters in the minutes move on to the seconds; Enter back.
                                            dialog.SetDlgItemText(IDC_CAPTURE_MINUTES, "00");
                                            focusAfterTyping = focused();
                                            // Press leaves the focus in the seconds, so this OK
                                            // acts as Enter: it moves back to the minutes and the
                                            // dialog stays open.
                                            Press(dialog, IDOK);
                                            focusAfterEnter = focused();
                                        },
                                        [&] {
                                            // The minutes still hold "00" from the step before, so
                                            // the seconds alone are at fault: 61 is within the
                                            // limit of 120 but over the 60 allowed in that field.
                                            dialog.SetDlgItemText(IDC_CAPTURE_SECONDS, "61");
                                            PressOk(dialog);
                                            focusAfterRefusal = focused();
                                            // Counted inside the step, before the next one can add
                                            // beeps of its own.
                                            beepsAfterRefusal = TakeRecordedBeeps().size();
                                        },
                                        [&] {
                                            // 1 * 60 + 60 is exactly the limit of 120, which must
                                            // be accepted.
                                            dialog.SetDlgItemText(IDC_CAPTURE_MINUTES, "1");
                                            dialog.SetDlgItemText(IDC_CAPTURE_SECONDS, "60");
                                            PressOk(dialog);
                                        }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(focusAfterTyping, IDC_CAPTURE_SECONDS);
    EXPECT_EQ(focusAfterEnter, IDC_CAPTURE_MINUTES);
    EXPECT_EQ(focusAfterRefusal, IDC_CAPTURE_SECONDS);
    EXPECT_EQ(beepsAfterRefusal, 1u);
    EXPECT_EQ(dialog.m_nCaptureTime, 120);
}

TEST_F(ValueDialogTest, CaptureTimeForeverNeedsNoTime)
{
    CCaptureTimeDlg dialog;
    // Starts from an exact time, so that choosing forever has edits to hide and a value to
    // replace.
    dialog.m_nCaptureTime = 30;
    dialog.m_nLimit = 120;
    bool shown = true;
    const INT_PTR result = Run(dialog, {[&] {
                                            Press(dialog, IDC_CAPTURE_FOREVER);
                                            shown = Shown(dialog, IDC_CAPTURE_MINUTES);
                                            // The limit has no meaning without a time, so its text
                                            // goes along with the edits.
                                            EXPECT_EQ(Text(dialog, IDC_CAPTURE_LIMIT), "");
                                        },
                                        [&] { PressOk(dialog); }});
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialog.m_nCaptureTime, CCaptureTimeDlg::kForever);
}

// Choosing forever replaces the whole date when the year is too old: 7/14/1985 becomes 1/1/1995,
// while 7/14/2003 stays as it is. The year's edit is disabled in both cases.
TEST_F(ValueDialogTest, ChangeDateForeverSetsAnOldYearToTheFirstOf1995)
{
    struct Case {
        int year;
        const char* month;
        const char* day;
        const char* shownYear;
    };
    const Case cases[] = {{1985, "1", "1", "1995"}, {2003, "7", "14", "2003"}};
    for (const Case& c : cases) {
        CChangeDateDlg dialog;
        dialog.m_nMonth = 7;
        dialog.m_nDay = 14;
        dialog.m_nYear = c.year;
        // The forever button is hidden unless it is offered, as the next test shows with the
        // default.
        dialog.m_bForeverOffered = TRUE;
        bool enabled = true;
        const INT_PTR result = Run(dialog, {[&] {
                                                Press(dialog, IDC_DATE_FOREVER);
                                                enabled = dialog.GetDlgItem(IDC_YEAR)->IsWindowEnabled();
                                                EXPECT_EQ(Text(dialog, IDC_MONTH), c.month);
                                                EXPECT_EQ(Text(dialog, IDC_DAY), c.day);
                                                EXPECT_EQ(Text(dialog, IDC_YEAR), c.shownYear);
                                            },
                                            [&] { Press(dialog, IDOK); }});
        EXPECT_EQ(result, IDOK);
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(dialog.m_bForever);
    }
}

TEST_F(ValueDialogTest, ChangeDateRefusesEachBadDateWithItsMessageAndKeepsTheEntry)
{
    CChangeDateDlg dialog;
    dialog.m_nMonth = 2;
    dialog.m_nDay = 29;
    dialog.m_nYear = 2003;
    bool foreverShown = true;
    std::string dayAfterRefusal;
    // One answer for each of the three refusals below.
    for (int i = 0; i < 3; ++i)
        QueueMessageBoxAnswer(IDOK);
    const INT_PTR result = Run(dialog, {[&] {
                                            foreverShown = Shown(dialog, IDC_DATE_FOREVER);
                                            // 29 February 2003 is refused. The day is read back
                                            // straight after, to show that the refusal leaves the
                                            // entry for the user to correct.
                                            Press(dialog, IDOK);
                                            dayAfterRefusal = Text(dialog, IDC_DAY);
                                        },
                                        [&] {
                                            // Changing the year to 2004 makes it a leap year, so
                                            // 30 brings the other February message.
                                            dialog.SetDlgItemText(IDC_YEAR, "2004");
                                            dialog.SetDlgItemText(IDC_DAY, "30");
                                            Press(dialog, IDOK);
                                        },
                                        [&] {
                                            // 2036 is a leap year too, so 29 February is a real
                                            // date and only the year's range of 1991 to 2035 can
                                            // refuse it.
                                            dialog.SetDlgItemText(IDC_DAY, "29");
                                            dialog.SetDlgItemText(IDC_YEAR, "2036");
                                            Press(dialog, IDOK);
                                        },
                                        [&] {
                                            dialog.SetDlgItemText(IDC_YEAR, "2004");
                                            Press(dialog, IDOK);
                                        }});
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(foreverShown);
    EXPECT_EQ(dayAfterRefusal, "29");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"February has only 28 days", "February has only 29 days",
                                                 "Please enter an integer between 1991 and 2035."}));
    EXPECT_EQ(dialog.m_nMonth, 2);
    EXPECT_EQ(dialog.m_nDay, 29);
    EXPECT_EQ(dialog.m_nYear, 2004);
    EXPECT_FALSE(dialog.m_bForever);
}

TEST_F(ValueDialogTest, ChangeTimeOffersItsListsAndTakesOnlyFiveMinuteSteps)
{
    CChangeTimeDlg dialog;
    dialog.m_strHours = "8";
    dialog.m_strMinutes = "30";
    int hourItems = 0;
    int minuteItems = 0;
    std::string lastMinute;
    // Two answers, for the bad minutes and then the bad hours.
    QueueMessageBoxAnswer(IDOK);
    QueueMessageBoxAnswer(IDOK);
    const INT_PTR result = Run(
        dialog, {[&] {
                     auto* minutes = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_MINUTES)->GetWidget());
                     hourItems = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_HOURS)->GetWidget())->count();
                     minuteItems = minutes->count();
                     // The last item shows the list's step as well as its end: twelve items up to
                     // 55 fit minutes from 0 in steps of five.
                     lastMinute = minutes->itemText(minuteItems - 1).toStdString();
                     EXPECT_EQ(Text(dialog, IDC_HOURS), "8");
                     EXPECT_EQ(Text(dialog, IDC_MINUTES), "30");
                 },
                 [&] {
                     // Typed into the combo box and not picked from its list, which is how a value
                     // that the list doesn't offer can reach the check.
                     dialog.SetDlgItemText(IDC_MINUTES, "7");
                     Press(dialog, IDOK);
                 },
                 [&] {
                     // The minutes are put right first, so that the hours are the only fault left
                     // and their message is the one shown.
                     dialog.SetDlgItemText(IDC_MINUTES, "15");
                     dialog.SetDlgItemText(IDC_HOURS, "24");
                     Press(dialog, IDOK);
                 },
                 [&] {
                     dialog.SetDlgItemText(IDC_HOURS, "23");
                     Press(dialog, IDOK);
                 }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(hourItems, 24);
    EXPECT_EQ(minuteItems, 12);
    EXPECT_EQ(lastMinute, "55");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Minutes must be in the range of 0-55 and a multiple of 5",
                                                 "Hours must be in the range of 0-23"}));
    // The result stays text, as the presets were. The 15 was entered along with the refused hours
    // and is still there when the dialog is accepted.
    EXPECT_STREQ(dialog.m_strHours.GetString(), "23");
    EXPECT_STREQ(dialog.m_strMinutes.GetString(), "15");
}

TEST_F(ValueDialogTest, CancelLeavesTheValuesAsTheyWere)
{
    CCaptureTimeDlg dialog;
    dialog.m_nCaptureTime = 45;
    dialog.m_nLimit = 120;
    EXPECT_EQ(Run(dialog, {[&] {
                      // Without this edit the test would prove little: the control now differs
                      // from the member, and Cancel must not carry the 50 over.
                      dialog.SetDlgItemText(IDC_CAPTURE_SECONDS, "50");
                      Press(dialog, IDCANCEL);
                  }}),
              IDCANCEL);
    EXPECT_EQ(dialog.m_nCaptureTime, 45);
}

// The pictures are kept for a look at the layouts; each dialog's ground is the button face.
TEST_F(ValueDialogTest, PicturesOfTheValueDialogsAreKept)
{
    const std::filesystem::path folder = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(folder);
    CDwellDlg dwell;
    CCaptureTimeDlg capture;
    // 95 seconds gives the picture an exact time, 1:35, so that the edits and the limit are
    // visible in it.
    capture.m_nCaptureTime = 95;
    capture.m_nLimit = 300;
    CChangeDateDlg date;
    // Offers the forever button, so that the picture shows the date dialog with all its controls.
    date.m_bForeverOffered = TRUE;
    CChangeTimeDlg time;
    const std::pair<CDialog*, const char*> dialogs[] = {{&dwell, "DwellDlg.png"},
                                                        {&capture, "CaptureTimeDlg.png"},
                                                        {&date, "ChangeDateDlg.png"},
                                                        {&time, "ChangeTimeDlg.png"}};
    for (const auto& [dialog, name] : dialogs) {
        const std::string file = (folder / name).string();
        // A picture from an earlier run is removed first, as it could otherwise be loaded below in
        // place of one that wasn't written.
        std::filesystem::remove(file);
        BOOL saved = FALSE;
        Run(*dialog, {[&, shown = dialog] { saved = SaveWindowPicture(*shown, file.c_str()); }});
        ASSERT_TRUE(saved) << name;
        const QImage picture(QString::fromStdString(file));
        ASSERT_FALSE(picture.isNull()) << name;
        // A point this near the top left corner is taken as bare ground, with no control over it.
        // The button face is the grey with 192 in each channel.
        EXPECT_EQ(picture.pixelColor(2, 2), QColor(192, 192, 192)) << name;
    }
}

}  // namespace

}  // namespace corvane::corv
