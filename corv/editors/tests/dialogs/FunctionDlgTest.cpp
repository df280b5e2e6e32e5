// The function dialog: the choice and fields a row's function data presets, what each choice
// writes back (receiver commands and messages among it), what OK refuses on each model and
// that hidden fields refuse nothing, and the dialog run: the fields a choice shows, the
// sequence that Load Sequence fills in, and the message's 8-bit codes.
#include "TimeEventFixture.h"

#include "corv/editors/FunctionDlg.h"
#include "corv/editors/res/TimeEventIds.h"

#include "platform/ui/Controls.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace corvane::corv::test {

namespace {

// On this model the tests find the monitor number stored just as it was entered: 6 in the dialog
// is 6 in the data.
constexpr SHORT kModel = 2;
// On this model the dialog's monitor fields hold logical numbers while the function data holds
// physical ones, so Preset and Store translate between them.
constexpr SHORT kModel6900 = 5;

class FunctionDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before EnsureUiApplication, as Qt reads the variable while the application is
        // created; a value already in the environment is kept.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    void SetUp() override
    {
        // Logical cameras 1 to 4 stand for the physical cameras of the same number, so a camera
        // number reads alike in the dialog and in the data.
        for (LONG number = 1; number <= 4; ++number)
            doc.cameras->GetAt(number)->SetLogicalNumber(number);
    }

    // GoogleTest makes a new fixture object for each test, so changes to the document do not carry
    // over to another test.
    TimeEventDocument doc{kModel};
};

struct PresetCase {
    const char* name;
    // The function number alone does not settle the choice: sequence and arm split some numbers
    // into two choices.
    SHORT function;
    LONG sequence;
    BOOL arm;
    // Holds the camera function and its data in one number; the table gives it beside the two
    // dialog values it must yield.
    LONG remoteFunction;
    int choice;
    int cameraFunction;
    int data;
};

void PrintTo(const PresetCase& c, std::ostream* out)
{
    *out << c.name;
}

class FunctionPresetTest : public FunctionDlgTest, public ::testing::WithParamInterface<PresetCase> {};

// Preset is checked without running the dialog, so the values compared are the members it sets and
// not what controls show.
TEST_P(FunctionPresetTest, TheRowsFunctionDataPresetsTheChoiceAndTheReceiverCommand)
{
    const PresetCase& c = GetParam();
    TimeEventFunctionData data;
    data.function = c.function;
    data.sequence = c.sequence;
    data.arm = c.arm;
    data.remoteFunction = c.remoteFunction;
    CFunctionDlg dialog(doc.document);
    dialog.Preset(data);
    EXPECT_EQ(dialog.m_nChoice, c.choice);
    EXPECT_EQ(dialog.m_nCameraFunction, c.cameraFunction);
    EXPECT_EQ(dialog.m_nData, c.data);
}

// Function 1 with sequence 4 is Load Sequence, and with sequence 0 it is Unload Sequence. Function
// 7 with arm FALSE disarms monitors; function 8 with arm TRUE arms alarms. The two remote numbers
// give camera function 1 with data 3 and camera function 7 with data 199, and the tests of Store
// below expect the same numbers the other way round.
INSTANTIATE_TEST_SUITE_P(
    Rows, FunctionPresetTest,
    ::testing::Values(PresetCase{"LoadSequence", 1, 4, TRUE, 0, CFunctionDlg::kLoadSequence, 0, 0},
                      PresetCase{"UnloadSequence", 1, 0, TRUE, 0, CFunctionDlg::kUnloadSequence, 0, 0},
                      PresetCase{"DisarmMonitors", 7, 1, FALSE, 0, CFunctionDlg::kDisarmMonitors, 0, 0},
                      PresetCase{"ArmAlarms", 8, 1, TRUE, 0, CFunctionDlg::kArmAlarms, 0, 0},
                      PresetCase{"SwitchWithAMove", 3, 1, TRUE, 0x3000602, CFunctionDlg::kSwitch, 1, 3},
                      PresetCase{"RemoteControlWithAnAuxiliary", 4, 1, TRUE, 0x7001148, CFunctionDlg::kRemoteControl, 7,
                                 199},
                      PresetCase{"ExecuteQsl", 10, 1, TRUE, 0, CFunctionDlg::kExecuteQsl, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One data object goes through all the Store calls, so the order of the blocks matters: the last
// checks look for values that earlier choices wrote.
TEST_F(FunctionDlgTest, EachChoiceWritesItsFunctionAndKeepsTheRest)
{
    CFunctionDlg dialog(doc.document);
    TimeEventFunctionData data;
    data.sequenceAction = 2;
    data.alarm = 5;

    dialog.m_nChoice = CFunctionDlg::kRemoteControl;
    dialog.m_nCamera = 3;
    dialog.m_nCameraFunction = 1;
    // Index and caption are both set by hand because the dialog is not run here and no list fills
    // them in.
    dialog.m_strCameraFunction = "Left";
    dialog.m_nData = 3;
    dialog.Store(data);
    EXPECT_EQ(data.function, 4);
    EXPECT_EQ(data.camera, 3);
    // The reverse of the preset case: camera function 1 with data 3 packs into the number that
    // Preset splits into those two.
    EXPECT_EQ(data.remoteFunction, 0x3000602);

    dialog.m_nChoice = CFunctionDlg::kSwitch;
    dialog.m_nStartMonitor = 6;
    dialog.m_nCameraFunction = 7;
    dialog.m_strCameraFunction = "Aux On";
    dialog.m_nData = 199;
    dialog.Store(data);
    EXPECT_EQ(data.function, 3);
    EXPECT_EQ(data.monitor, 6);
    EXPECT_EQ(data.remoteFunction, 0x7001148);

    dialog.m_nChoice = CFunctionDlg::kUnloadSequence;
    dialog.Store(data);
    EXPECT_EQ(data.function, 1);
    // Unloading has no function number of its own: it is function 1 with the sequence set to zero,
    // which replaces any sequence stored before.
    EXPECT_EQ(data.sequence, 0);

    dialog.m_nChoice = CFunctionDlg::kSequenceControl;
    dialog.m_strAction = "Run Backward";
    dialog.Store(data);
    EXPECT_EQ(data.sequenceAction, 4);
    // A caption that names no action leaves the stored one alone, so the 4 from "Run Backward"
    // must still be there.
    dialog.m_strAction = "Dance";
    dialog.Store(data);
    EXPECT_EQ(data.sequenceAction, 4);

    dialog.m_nChoice = CFunctionDlg::kDisarmAlarms;
    dialog.m_nStartAlarm = 3;
    dialog.m_nEndAlarm = 8;
    dialog.Store(data);
    EXPECT_EQ(data.function, 8);
    // Arming and disarming alarms share function 8; the flag tells them apart.
    EXPECT_FALSE(data.arm);
    EXPECT_EQ(data.lastAlarm, 8);
    // Monitor 6 came from the switch choice and camera 3 from the remote control choice. Storing
    // an alarm choice must not clear either.
    EXPECT_EQ(data.monitor, 6);
    EXPECT_EQ(data.camera, 3);
}

// Follows the message all the way into the event: Store fills the function data, and
// WriteFunctionData puts that into the event, where it is read back.
TEST_F(FunctionDlgTest, PrintMessageKeepsTheTypedTextAndBroadcastItsCodes)
{
    CTimeEvent& event = doc.Event(1);
    CFunctionDlg dialog(doc.document);
    TimeEventFunctionData data = ReadFunctionData(event, doc.cameras);
    dialog.m_nChoice = CFunctionDlg::kPrintMessage;
    // The last letter is two UTF-8 bytes here and must arrive in the event as one 8-bit code.
    dialog.m_strMessage = "Caf\xC3\xA9";
    dialog.Store(data);
    WriteFunctionData(event, data, doc.cameras);
    EXPECT_EQ(event.GetFunction(), 6);
    // Index 3 follows the letters C, a and f. The cast is needed because char may be signed, and
    // 0xE9 would then compare as -23.
    EXPECT_EQ(BYTE(event.GetText()[3]), 0xE9);

    dialog.m_nChoice = CFunctionDlg::kBroadcastMessage;
    // 300 does not fit in a byte, so this shows that broadcast codes are kept wider than the
    // printed text.
    dialog.m_codes[0] = 300;
    dialog.m_codes[1] = 'A';
    dialog.Store(data);
    WriteFunctionData(event, data, doc.cameras);
    // Given the dialog's number of codes before the event fills it in.
    std::vector<SHORT> codes(dialog.m_codes.size());
    event.GetWideChars(codes);
    EXPECT_EQ(codes[0], 300);
    EXPECT_EQ(codes[1], 'A');
    EXPECT_EQ(event.GetFunction(), 5);
}

struct CheckCase {
    const char* name;
    SHORT model;
    int choice;
    // The table gives the six numbers by position: sequence, first and last monitor, first and
    // last alarm, camera. So 1, 5, 3, 1, 1, 1 means monitors 5 to 3 with everything else at 1.
    // Inserting a field here shifts all the rows.
    int sequence;
    int startMonitor;
    int endMonitor;
    int startAlarm;
    int endAlarm;
    int camera;
    const char* message;
    const char* refusal;  // "" when OK takes the values
};

void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

// Does not build on FunctionDlgTest, because that fixture's document has a fixed model and here
// the model comes from the case; hence its own suite setup.
class FunctionCheckTest : public ::testing::TestWithParam<CheckCase> {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
};

// Model 6900: monitors 1 to 16 have the logical numbers 21 to 36 (physical 1 is 36, 16 is 21),
// monitor 5 none.
TEST_P(FunctionCheckTest, OkRefusesOnlyWhatTheChosenFunctionShows)
{
    const CheckCase& c = GetParam();
    TimeEventDocument doc(c.model);
    for (LONG number = 1; number <= 4; ++number)
        doc.cameras->GetAt(number)->SetLogicalNumber(number);
    // The numbers run backwards so that logical and physical order disagree. Logical 25 is
    // physical 12 and logical 30 is physical 7, so 25 to 30 must be refused, while 36 to 21 is
    // physical 1 to 16 and passes.
    if (c.model == kModel6900)
        for (LONG number = 1; number <= TimeEventDocument::kMonitors; ++number)
            doc.monitors->GetAt(number)->SetLogicalNumber(number == 5 ? -1 : 37 - number);
    CFunctionDlg dialog(doc.document);
    dialog.m_nChoice = c.choice;
    dialog.m_nSequence = c.sequence;
    dialog.m_nStartMonitor = c.startMonitor;
    dialog.m_nEndMonitor = c.endMonitor;
    dialog.m_nStartAlarm = c.startAlarm;
    dialog.m_nEndAlarm = c.endAlarm;
    dialog.m_nCamera = c.camera;
    dialog.m_strMessage = c.message;
    // Accepted values give an empty string and not null, since EXPECT_STREQ treats those as
    // different.
    EXPECT_STREQ(dialog.CheckValues(), c.refusal);
}

// Most rows make one value wrong and leave the rest valid; the Hidden rows put bad values where
// the choice shows no field. The longest accepted message has 12 accented letters and 12 digits:
// 36 bytes but 24 characters, so characters are counted. Its literal is split before the digits
// because a hex escape would otherwise swallow them. The refused message has 25 characters.
INSTANTIATE_TEST_SUITE_P(
    Values, FunctionCheckTest,
    ::testing::Values(
        CheckCase{"LoadSequenceTakesValues", kModel, CFunctionDlg::kLoadSequence, 3, 2, 1, 1, 1, 1, "", ""},
        CheckCase{"SequenceZero", kModel, CFunctionDlg::kLoadSequence, 0, 1, 1, 1, 1, 1, "", "Sequence Number Invalid"},
        CheckCase{"HiddenSequenceRefusesNothing", kModel, CFunctionDlg::kSwitch, 0, 1, 1, 1, 1, 1, "", ""},
        CheckCase{"HiddenMonitorsAndAlarmsRefuseNothing", kModel, CFunctionDlg::kSynchronize, 0, 0, 0, 0, 0, 0, "", ""},
        CheckCase{"FirstMonitor", kModel, CFunctionDlg::kUnloadSequence, 1, 99, 1, 1, 1, 1, "",
                  "First Monitor Number Invalid"},
        CheckCase{"LastMonitor", kModel, CFunctionDlg::kArmMonitors, 1, 1, 99, 1, 1, 1, "",
                  "Last Monitor Number Invalid"},
        CheckCase{"MonitorOrder", kModel, CFunctionDlg::kDisarmMonitors, 1, 5, 3, 1, 1, 1, "",
                  "First Monitor cannot be greater than Last Monitor"},
        CheckCase{"SwitchIgnoresTheHiddenEndMonitor", kModel, CFunctionDlg::kSwitch, 1, 5, 3, 1, 1, 1, "", ""},
        CheckCase{"FirstAlarm", kModel, CFunctionDlg::kArmAlarms, 1, 1, 1, 0, 1, 1, "", "First Alarm Number Invalid"},
        CheckCase{"LastAlarm", kModel, CFunctionDlg::kArmAlarms, 1, 1, 1, 1, 99999, 1, "", "Last Alarm Number Invalid"},
        CheckCase{"AlarmOrder", kModel, CFunctionDlg::kDisarmAlarms, 1, 1, 1, 9, 2, 1, "",
                  "First Alarm cannot be greater than Last Alarm"},
        CheckCase{"CameraOutOfRange", kModel, CFunctionDlg::kRemoteControl, 1, 1, 1, 1, 1, 0, "",
                  "Logical Camera Number invalid"},
        CheckCase{"CameraWithoutPhysical", kModel, CFunctionDlg::kSwitch, 1, 1, 1, 1, 1, 99, "",
                  "Logical Camera Number not defined"},
        CheckCase{"MessageOfTheCapacitysLength", kModel, CFunctionDlg::kExecuteQsl, 1, 1, 1, 1, 1, 1,
                  "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                  "123456789012",
                  ""},
        CheckCase{"MessageTooLong", kModel, CFunctionDlg::kPrintMessage, 1, 1, 1, 1, 1, 1, "1234567890123456789012345",
                  "Message cannot be longer than 24 characters"},
        CheckCase{"LogicalMonitors", kModel6900, CFunctionDlg::kArmMonitors, 1, 36, 21, 1, 1, 1, "", ""},
        CheckCase{"LogicalMonitorOutOfRange", kModel6900, CFunctionDlg::kLoadSequence, 1, 0, 1, 1, 1, 1, "",
                  "First Monitor Number Invalid"},
        CheckCase{"StartingMonitorUnassigned", kModel6900, CFunctionDlg::kSequenceControl, 1, 40, 1, 1, 1, 1, "",
                  "Starting (Logical) Monitor Number is invalid (not assigned to a Physical Monitor Number)"},
        CheckCase{"EndingMonitorUnassigned", kModel6900, CFunctionDlg::kArmMonitors, 1, 21, 40, 1, 1, 1, "",
                  "Ending (Logical) Monitor Number is invalid (not assigned to a Physical Monitor Number)"},
        CheckCase{"PhysicalOrder", kModel6900, CFunctionDlg::kArmMonitors, 1, 25, 30, 1, 1, 1, "",
                  "Starting (Logical) Monitor Number cannot represent a Physical Monitor Number that is greater "
                  "than the Physical Monitor Number represented by the Ending (Logical) Monitor Number"}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses a document of its own, as the fixture's has the other model. Physical monitor 3 is shown as
// 40 and physical 9 as 41.
TEST_F(FunctionDlgTest, TheModel6900ShowsAndStoresLogicalMonitors)
{
    TimeEventDocument model6900(kModel6900);
    model6900.monitors->GetAt(3)->SetLogicalNumber(40);
    model6900.monitors->GetAt(9)->SetLogicalNumber(41);
    TimeEventFunctionData data;
    data.function = 7;
    data.arm = TRUE;
    data.monitor = 3;
    data.lastMonitor = 3;
    CFunctionDlg dialog(model6900.document);
    dialog.Preset(data);
    EXPECT_EQ(dialog.m_nStartMonitor, 40);
    // Just the end monitor is changed. Store must turn 41 back into physical 9 and the untouched
    // 40 back into 3.
    dialog.m_nEndMonitor = 41;
    dialog.Store(data);
    EXPECT_EQ(data.monitor, 3);
    EXPECT_EQ(data.lastMonitor, 9);
}

// Runs the dialog, with steps done while it is up; then OK.
INT_PTR RunWith(CFunctionDlg& dialog, const std::function<void()>& steps)
{
    // Queued before DoModal blocks and run by its loop. Capturing by reference holds because this
    // function does not return until the dialog has ended.
    QTimer::singleShot(0, qApp, [&] {
        steps();
        // OK is pressed once the steps are done, so they should leave values that OK takes:
        // DoModal returns when the dialog has ended.
        for (QAbstractButton* button : dialog.GetWidget()->findChildren<QAbstractButton*>())
            if (button->text() == "OK")
                button->click();
    });
    return dialog.DoModal();
}

// Presses by caption, which must match exactly. When nothing matches nothing is pressed, and the
// mistake shows up in the test's later expectations.
void Click(CFunctionDlg& dialog, const char* caption)
{
    for (QAbstractButton* button : dialog.GetWidget()->findChildren<QAbstractButton*>())
        if (button->text() == caption)
            button->click();
}

// Call this from the steps while the dialog is up: Qt reports a widget as not visible when its
// window is hidden, whatever the choice would show.
bool Shown(CFunctionDlg& dialog, int id)
{
    return dialog.GetDlgItem(id)->GetWidget()->isVisible();
}

TEST_F(FunctionDlgTest, LoadSequenceShowsItsFieldsAndFillsAnEmptySequence)
{
    CFunctionDlg dialog(doc.document);
    // Starts as the opposite of the expected value, as does cameraShown, so the test fails if the
    // steps are not run.
    bool sequenceShown = false;
    bool cameraShown = true;
    CString sequence;
    const INT_PTR result = RunWith(dialog, [&] {
        // Emptied before the choice is clicked, so that the "1" read afterwards can only come from
        // choosing Load Sequence.
        dialog.SetDlgItemText(IDC_FN_SEQUENCE, "");
        Click(dialog, "Load Sequence");
        sequenceShown = Shown(dialog, IDC_FN_SEQUENCE) && Shown(dialog, IDC_FN_START_MONITOR);
        cameraShown = Shown(dialog, IDC_FN_CAMERA);
        dialog.GetDlgItemText(IDC_FN_SEQUENCE, sequence);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(sequenceShown);
    EXPECT_FALSE(cameraShown);
    EXPECT_STREQ(sequence, "1");
    EXPECT_EQ(dialog.m_nChoice, CFunctionDlg::kLoadSequence);
    // The number filled into the control must also reach the member when OK takes the values.
    EXPECT_EQ(dialog.m_nSequence, 1);
}

TEST_F(FunctionDlgTest, ATypedMessageGivesItsEightBitCodes)
{
    CFunctionDlg dialog(doc.document);
    const INT_PTR result = RunWith(dialog, [&] {
        Click(dialog, "Broadcast Message");
        // Five UTF-8 bytes for three characters; the codes must count characters. The t ends the
        // hex escape before it, as it is no hex digit.
        dialog.SetDlgItemText(IDC_FN_MESSAGE, "\xC3\xA9t\xC3\xA9");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_codes[0], 0xE9);
    EXPECT_EQ(dialog.m_codes[1], 't');
    EXPECT_EQ(dialog.m_codes[2], 0xE9);
    // The place after the last typed character holds a blank.
    EXPECT_EQ(dialog.m_codes[3], 0x20);
}

// The preset data selects camera function 1 with data 3, and the running dialog must show it
// without any further choice by the user.
TEST_F(FunctionDlgTest, ChoosingACameraFunctionFillsItsDataList)
{
    CFunctionDlg dialog(doc.document);
    TimeEventFunctionData data;
    data.function = 4;
    data.camera = 1;
    data.remoteFunction = 0x3000602;
    dialog.Preset(data);
    int items = 0;
    int selected = -1;
    const INT_PTR result = RunWith(dialog, [&] {
        auto* list = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_FN_DATA));
        items = list->GetCount();
        selected = list->GetCurSel();
    });
    EXPECT_EQ(result, IDOK);
    // Camera function 1 offers 64 entries; the test below finds 1023 for function 7, so the count
    // tells which function filled the list.
    EXPECT_EQ(items, 64);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(dialog.m_nData, 3);
    EXPECT_EQ(dialog.m_nCameraFunction, 1);
}

TEST_F(FunctionDlgTest, ACameraFunctionPickedInTheListRefillsTheDataList)
{
    CFunctionDlg dialog(doc.document);
    dialog.m_nChoice = CFunctionDlg::kRemoteControl;
    dialog.m_nCamera = 1;
    int items = 0;
    BOOL enabled = FALSE;
    const INT_PTR result = RunWith(dialog, [&] {
        auto* functions = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_FN_CAMERA_FUNCTION)->GetWidget());
        functions->setCurrentIndex(7);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the test emits it itself.
        emit functions->activated(7);
        auto* data = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_FN_DATA));
        items = data->GetCount();
        enabled = data->IsWindowEnabled();
        // Picked after the list has been refilled for function 7; entry 199 would not exist in a
        // list of 64.
        data->SetCurSel(199);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(items, 1023);
    EXPECT_TRUE(enabled);
    TimeEventFunctionData data;
    dialog.Store(data);
    // The same number as for camera function 7 with data 199 in the tests of Store and Preset
    // above.
    EXPECT_EQ(data.remoteFunction, 0x7001148);
}

// The right button on the message: the special characters of a broadcast message only; the
// edit's own menu otherwise.
TEST_F(FunctionDlgTest, OnlyABroadcastMessageOpensTheSpecialCharactersOnTheRightButton)
{
    for (const bool broadcast : {true, false}) {
        CFunctionDlg dialog(doc.document);
        // Stays empty when no special character dialog comes up, which is what the print message
        // case expects.
        QString opened;
        bool menu = false;
        const INT_PTR result = RunWith(dialog, [&] {
            Click(dialog, broadcast ? "Broadcast Message" : "Print Message");
            QWidget* message = dialog.GetDlgItem(IDC_FN_MESSAGE)->GetWidget();
            // The special characters run modally inside the press; the edit's menu pops up after it.
            if (broadcast)
                QTimer::singleShot(0, qApp, [&] {
                    // The inner dialog was made modal last, so Qt names it here and not the
                    // function dialog below it.
                    QWidget* modal = QApplication::activeModalWidget();
                    opened = modal->windowTitle();
                    // Cancel ends the inner loop; sendEvent returns after that, and the steps go
                    // on to OK.
                    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                        if (button->text() == "Cancel")
                            button->click();
                });
            // The event is built by hand because no real mouse is involved; it needs the point
            // both within the widget and on the screen.
            QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), message->mapToGlobal(QPoint(5, 5)));
            // sendEvent handles the event before returning, so the timer for the special
            // characters must already be queued by now.
            QApplication::sendEvent(message, &press);
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menu = true;
                // Closed here so that no popup is left open when OK is pressed.
                popup->close();
            }
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(opened, QString(broadcast ? "Special Character Entry" : ""));
        EXPECT_EQ(menu, !broadcast);
    }
}

}  // namespace

}  // namespace corvane::corv::test
