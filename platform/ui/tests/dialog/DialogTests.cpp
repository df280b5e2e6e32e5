/*
 * Builds dialogs from resource templates and checks them through both the CWnd calls and the Qt
 * widgets behind the controls. Modeless tests create a TestDialog and act on it directly; modal
 * ones give RunModal an action that a timer starts inside the dialog's loop. Commands pass through
 * OnCommand, which records the id, throws if told to, and otherwise leaves them to CDialog.
 * Message boxes get answers queued beforehand, or a timer presses a button on the visible box. The
 * UI application must run before any of this, so the fixture starts it once per suite.
 */
#include "data/resource.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What a modal dialog answers when a test action failed to end it.
constexpr INT_PTR kNotEnded = -99;

class UiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before the application is built, which is when Qt reads it; a value already in the
        // environment is kept.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
};

// A dialog that records its commands and lets a test act once it runs.
class TestDialog : public CDialog {
public:
    using CDialog::CDialog;

    // Its answer becomes OnInitDialog's: FALSE says that the hook has placed the focus itself,
    // TRUE leaves that to the dialog.
    std::function<BOOL(TestDialog&)> onInit;
    // Ids in the order they arrived, including one that then throws.
    std::vector<UINT> commands;
    UINT failingCommand = 0;  // this command throws an automation error
    int windowsGone = 0;      // PostNcDestroy calls

    // Runs the dialog modally; action runs inside its loop. A dialog the action does not
    // end is ended after a minute with kNotEnded, so a fault fails instead of hanging.
    INT_PTR RunModal(std::function<void(TestDialog&)> action)
    {
        // The timer is started now but fires only once a loop runs, which is DoModal's. The action
        // is copied into the timer's function, so it does not depend on this call's argument.
        QTimer::singleShot(0, qApp, [this, action] { action(*this); });
        // Local, so it dies when DoModal returns and cannot end a later run of the same dialog.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] { EndDialog(int(kNotEnded)); });
        watchdog.start(60000);
        return DoModal();
    }

    using CDialog::OnCommand;

protected:
    BOOL OnInitDialog() override
    {
        // The base goes first; the hook then finds the dialog set up and has the last word on the
        // focus.
        CDialog::OnInitDialog();
        return onInit ? onInit(*this) : TRUE;
    }
    BOOL OnCommand(UINT id) override
    {
        // Recorded before the throw, so a failing command still shows in the list. The base never
        // sees it, and so a failing Cancel does not end the dialog.
        commands.push_back(id);
        if (id == failingCommand)
            AfxThrowOleDispatchException(0, "The switcher did not answer.");
        return CDialog::OnCommand(id);
    }
    void PostNcDestroy() override { ++windowsGone; }
};

// Null both when the id is missing and when the control is another kind of widget, so one check of
// the result covers the two.
template <typename Widget>
Widget* WidgetOf(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    return control != nullptr ? qobject_cast<Widget*>(control->GetWidget()) : nullptr;
}

void Click(CWnd& dialog, int id)
{
    // The common base of push buttons, check boxes and radio buttons, so one helper clicks them
    // all. A failed assertion leaves this helper but not the test that called it.
    auto* button = WidgetOf<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

std::string TextOf(CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return text.GetString();
}

using DialogTest = UiTest;

TEST_F(DialogTest, MsSansSerifEightHasTheClassicBaseUnits)
{
    // The base units are the pixels of 4 horizontal and 8 vertical dialog units. The geometry test
    // below does its sums with these same 6 and 13.
    const DialogBaseUnits units = BaseUnitsOf(DialogFont("MS Sans Serif", 8, 0, FALSE));
    EXPECT_EQ(units.x, 6);
    EXPECT_EQ(units.y, 13);
}

struct ControlCase {
    int id;
    const char* text;
    int x, y, cx, cy;  // dialog units
    // A pointer to an instance of Is, because a table can hold a function but not a widget type.
    bool (*isKind)(QWidget*);
};

// Classes derived from Widget pass as well, as qobject_cast accepts them.
template <typename Widget>
bool Is(QWidget* widget)
{
    return qobject_cast<Widget*>(widget) != nullptr;
}

const ControlCase kControlCases[] = {
    {IDOK, "OK", 160, 7, 50, 14, Is<QPushButton>},
    {IDCANCEL, "Cancel", 160, 24, 50, 14, Is<QPushButton>},
    {IDC_PUSH, "&Push", 160, 41, 50, 14, Is<QPushButton>},
    {IDC_CHECK, "Check", 7, 7, 60, 10, Is<QCheckBox>},
    {IDC_AUTOCHECK, "Auto check", 7, 20, 60, 10, Is<QCheckBox>},
    {IDC_GROUP, "Group", 7, 34, 140, 30, Is<QGroupBox>},
    {IDC_EDIT, "", 14, 45, 60, 12, Is<QLineEdit>},
    {IDC_LEFT, "&Left text", 7, 70, 60, 8, Is<QLabel>},
    {IDC_CENTER, "Centred", 7, 80, 60, 8, Is<QLabel>},
    {IDC_RIGHT, "Right", 7, 90, 60, 8, Is<QLabel>},
    {IDC_LIST, "", 80, 70, 60, 40, Is<QListWidget>},
    {IDC_DISABLED, "", 80, 120, 60, 12, Is<QLineEdit>},
    {IDC_PROGRESS, "", 80, 140, 60, 10, Is<QProgressBar>},
};

// Turns dialog units into pixels by hand and compares exactly. The client area of 220 by 160 units
// has to be 330 by 260 pixels: 220 * 6 / 4 and 160 * 13 / 8.
TEST_F(DialogTest, ControlsAreBuiltWithTheirIdsTextsAndPixelGeometry)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    EXPECT_EQ(TextOf(dialog), "Every Control");
    // 6 by 13 pixels per 4 by 8 dialog units.
    EXPECT_EQ(dialog.GetWidget()->size(), QSize(220 * 6 / 4, 160 * 13 / 8));
    for (const ControlCase& expected : kControlCases) {
        SCOPED_TRACE(expected.id);
        CWnd* control = dialog.GetDlgItem(expected.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetDlgCtrlID(), expected.id);
        EXPECT_EQ(CWnd::FromHandle(control->m_hWnd), control);
        EXPECT_EQ(TextOf(*control), expected.text);
        EXPECT_TRUE(expected.isKind(control->GetWidget()));
        // Adding half the divisor rounds to the nearest pixel. An x of 7 units is 42 / 4 = 10.5
        // and becomes 44 / 4 = 11; a y of 7 is 91 / 8 = 11.375 and becomes 95 / 8 = 11.
        const QRect pixels((expected.x * 6 + 2) / 4, (expected.y * 13 + 4) / 8, (expected.cx * 6 + 2) / 4,
                           (expected.cy * 13 + 4) / 8);
        EXPECT_EQ(control->GetWidget()->geometry(), pixels);
    }
    // An id the template does not have gives null, not an empty window.
    EXPECT_EQ(dialog.GetDlgItem(4711), nullptr);
}

TEST_F(DialogTest, EndingTheUiDestroysAModelessDialogLeftOpenAndItsControls)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    // Both handles are copied out now, as neither can be asked for once the windows are gone.
    const HWND window = dialog.m_hWnd;
    const HWND control = dialog.GetDlgItem(kControlCases[0].id)->m_hWnd;
    EndUiApplication();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(dialog.GetWidget(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
    EXPECT_EQ(CWnd::FromHandle(control), nullptr);
    // Starts the application again, for the check below and for the tests that follow in this
    // process. The same dialog object can then build a second window.
    EnsureUiApplication();
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(dialog.Create(IDD_CONTROLS));
}

TEST_F(DialogTest, AModelessDialogWhoseParentGoesFirstIsLeftWithoutAWindow)
{
    auto parent = std::make_unique<TestDialog>(IDD_CONTROLS);
    ASSERT_TRUE(parent->Create(IDD_CONTROLS));
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS, parent.get()));
    const HWND window = dialog.m_hWnd;
    // Takes the parent's window and with it the child's, while the child's C++ object stays alive
    // on the stack.
    parent.reset();
    EXPECT_EQ(dialog.GetWidget(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
    // Nothing is left to destroy here; the call just has to return.
    dialog.DestroyWindow();
}

// How a modeless dialog's window ends, and how often its PostNcDestroy then ran: once for a
// window that existed, however often it is destroyed after, and never for a dialog never built.
struct WindowEndCase {
    // Also the last part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool built;
    bool withParent;
    int gone;
};

// gtest finds this by the argument's type and prints the name in place of the struct's raw bytes.
void PrintTo(const WindowEndCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowEndTest : public DialogTest, public ::testing::WithParamInterface<WindowEndCase> {};

TEST_P(WindowEndTest, PostNcDestroyRunsOnceTheWindowIsGone)
{
    const WindowEndCase& c = GetParam();
    auto parent = std::make_unique<TestDialog>(IDD_CONTROLS);
    ASSERT_TRUE(parent->Create(IDD_CONTROLS));
    TestDialog dialog(IDD_CONTROLS);
    if (c.built) {
        ASSERT_TRUE(dialog.Create(IDD_CONTROLS, c.withParent ? parent.get() : nullptr));
    }
    // In this case the window has already gone when DestroyWindow is first called, so the one
    // PostNcDestroy must come from the parent's end.
    if (c.withParent)
        parent.reset();
    // Called twice on purpose: the second call finds no window and must not count again.
    dialog.DestroyWindow();
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.windowsGone, c.gone);
}

INSTANTIATE_TEST_SUITE_P(Ends, WindowEndTest,
                         ::testing::Values(WindowEndCase{"DestroyWindow", true, false, 1},
                                           WindowEndCase{"WithItsParent", true, true, 1},
                                           WindowEndCase{"NeverBuilt", false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, StylesReachTheControls)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    EXPECT_TRUE(WidgetOf<QPushButton>(dialog, IDOK)->isDefault());
    EXPECT_FALSE(WidgetOf<QPushButton>(dialog, IDCANCEL)->isDefault());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_DISABLED)->IsWindowEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_EDIT)->IsWindowEnabled());
    // Tests the one bit, since alignment() carries the vertical placing in the same value.
    EXPECT_TRUE(WidgetOf<QLabel>(dialog, IDC_LEFT)->alignment() & Qt::AlignLeft);
    // Its mnemonic leads to the next control that is no text.
    EXPECT_EQ(WidgetOf<QLabel>(dialog, IDC_LEFT)->buddy(), dialog.GetDlgItem(IDC_LIST)->GetWidget());
    EXPECT_TRUE(WidgetOf<QLabel>(dialog, IDC_CENTER)->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(WidgetOf<QLabel>(dialog, IDC_RIGHT)->alignment() & Qt::AlignRight);
    EXPECT_TRUE(WidgetOf<QListWidget>(dialog, IDC_LIST)->isSortingEnabled());
    EXPECT_FALSE(WidgetOf<QComboBox>(dialog, IDC_COMBO)->isEditable());
}

TEST_F(DialogTest, WindowCallsChangeTheControl)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    CWnd* edit = dialog.GetDlgItem(IDC_EDIT);
    EXPECT_FALSE(edit->IsWindowVisible()) << "the dialog itself is not shown";
    // ShowWindow answers whether the window was visible before, not whether the call worked: FALSE
    // here, and TRUE for the edit hidden below.
    EXPECT_EQ(dialog.ShowWindow(SW_SHOW), FALSE);
    // EnableWindow answers whether the window was disabled before. The edit starts enabled, so
    // this gives FALSE and the next call TRUE.
    EXPECT_EQ(edit->EnableWindow(FALSE), FALSE);
    EXPECT_EQ(edit->EnableWindow(TRUE), TRUE);
    EXPECT_EQ(edit->ShowWindow(SW_HIDE), TRUE);
    EXPECT_FALSE(edit->IsWindowVisible());
    EXPECT_EQ(edit->ShowWindow(SW_SHOW), FALSE);
    EXPECT_TRUE(edit->IsWindowVisible());
    dialog.SetWindowText("Renamed");
    EXPECT_EQ(TextOf(dialog), "Renamed");
}

TEST_F(DialogTest, HandlesDieWithTheWindow)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    const HWND dialogHandle = dialog.m_hWnd;
    const HWND controlHandle = dialog.GetDlgItem(IDOK)->m_hWnd;
    EXPECT_NE(dialogHandle, controlHandle);
    // A handle is a value of its own and not the object's address, which would come back with the
    // next window of the same object.
    EXPECT_NE(dialogHandle, static_cast<HWND>(&dialog));
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandle(dialogHandle), nullptr);
    // The controls' handles end along with the dialog's, although only the dialog was destroyed by
    // name.
    EXPECT_EQ(CWnd::FromHandle(controlHandle), nullptr);
    // A new window never gets a retired handle.
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    EXPECT_NE(dialog.m_hWnd, dialogHandle);
}

struct EndCase {
    const char* name;
    // Runs inside the modal loop and has to end the dialog, or the watchdog does so with
    // kNotEnded.
    std::function<void(TestDialog&)> action;
    INT_PTR result;
    std::vector<UINT> commands;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModalEndTest : public UiTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ModalEndTest, DoModalAnswersTheEndingId)
{
    TestDialog dialog(IDD_CONTROLS);
    EXPECT_EQ(dialog.RunModal(GetParam().action), GetParam().result);
    EXPECT_EQ(dialog.commands, GetParam().commands);
    // The window is gone once DoModal has returned, so whatever a test wants to know about the
    // controls it must read inside the action.
    EXPECT_EQ(dialog.GetWidget(), nullptr);
}

// The close box counts as a Cancel command and is recorded as one. A direct EndDialog(42) goes
// past OnCommand, so its list stays empty. The push button is recorded but ends nothing, which is
// why that case needs OK after it.
INSTANTIATE_TEST_SUITE_P(
    Ends, ModalEndTest,
    ::testing::Values(EndCase{"Ok", [](TestDialog& d) { Click(d, IDOK); }, IDOK, {UINT(IDOK)}},
                      EndCase{"Cancel", [](TestDialog& d) { Click(d, IDCANCEL); }, IDCANCEL, {UINT(IDCANCEL)}},
                      EndCase{"CloseBox", [](TestDialog& d) { d.GetWidget()->close(); }, IDCANCEL, {UINT(IDCANCEL)}},
                      EndCase{"OtherButtonThenOk",
                              [](TestDialog& d) {
                                  Click(d, IDC_PUSH);
                                  Click(d, IDOK);
                              },
                              IDOK,
                              {UINT(IDC_PUSH), UINT(IDOK)}},
                      EndCase{"EndDialogWithOwnId", [](TestDialog& d) { d.EndDialog(42); }, 42, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailingCommandCase {
    const char* name;
    UINT failing;
    std::function<void(TestDialog&)> trigger;
};

class FailingDialogCommandTest : public UiTest, public ::testing::WithParamInterface<FailingCommandCase> {};

// A command that throws is told to the user, and the dialog stays open and goes on.
TEST_P(FailingDialogCommandTest, IsToldAndTheDialogGoesOn)
{
    const FailingCommandCase& c = GetParam();
    TestDialog dialog(IDD_CONTROLS);
    dialog.failingCommand = c.failing;
    // Queued before the dialog runs, as the error's box comes up inside the loop, where nobody is
    // there to press a button.
    QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(dialog.RunModal([&c](TestDialog& d) {
        c.trigger(d);
        // Ends the dialog and proves that it is still there: after the close box, the thrown
        // Cancel must not have closed it.
        Click(d, IDOK);
    }),
              IDOK);
    EXPECT_EQ(dialog.commands, (std::vector<UINT>{c.failing, UINT(IDOK)}));
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].text.GetString(), "The switcher did not answer.");
    // Masked down to the icon, so the buttons of the box do not matter here.
    EXPECT_EQ(shown[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, FailingDialogCommandTest,
    ::testing::Values(FailingCommandCase{"Button", UINT(IDC_PUSH), [](TestDialog& d) { Click(d, IDC_PUSH); }},
                      FailingCommandCase{"CloseBox", UINT(IDCANCEL), [](TestDialog& d) { d.GetWidget()->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, EndDialogDuringInitialisationEndsWithoutRunning)
{
    TestDialog dialog(IDD_ENDS_AT_ONCE);
    dialog.onInit = [](TestDialog& d) {
        // Called before the loop starts, so the loop must not start at all. If it did, the empty
        // action would leave the dialog open until the watchdog answered -99 instead of IDCANCEL.
        d.EndDialog(IDCANCEL);
        return TRUE;
    };
    EXPECT_EQ(dialog.RunModal([](TestDialog&) {}), IDCANCEL);
}

TEST_F(DialogTest, InitialisationSeesTheControls)
{
    TestDialog dialog(IDD_CONTROLS);
    dialog.onInit = [](TestDialog& d) {
        d.SetDlgItemText(IDC_EDIT, "from init");
        return TRUE;
    };
    CString seen;
    EXPECT_EQ(dialog.RunModal([&seen](TestDialog& d) {
        // Read while the dialog runs, into a string that outlives it.
        d.GetDlgItemText(IDC_EDIT, seen);
        Click(d, IDOK);
    }),
              IDOK);
    EXPECT_STREQ(seen.GetString(), "from init");
}

// Builds the widget for the registered class; the parent owns it, so the dialog's end deletes it.
QWidget* MakeTestGrid(const DialogControl&, QWidget* parent)
{
    return new QLabel(QStringLiteral("grid"), parent);
}

TEST_F(DialogTest, DialogsThatCannotBeBuiltFail)
{
    TestDialog missing(4711);
    // -1 is DoModal's answer for a dialog that could not be built. It comes for a missing template
    // and for a template naming an unknown control class alike.
    EXPECT_EQ(missing.DoModal(), -1);
    TestDialog unknown(IDD_UNKNOWN_CLASS);
    EXPECT_EQ(unknown.DoModal(), -1);
    EXPECT_FALSE(unknown.Create(IDD_UNKNOWN_CLASS));
    // The failed Create leaves no half-built window behind.
    EXPECT_EQ(unknown.m_hWnd, nullptr);
}

TEST_F(DialogTest, RegisteredClassesAreBuilt)
{
    // Registered before Create, which looks up the template's class names while it builds the
    // controls.
    RegisterDialogControlClass("testgrid", MakeTestGrid);
    TestDialog dialog(IDD_CUSTOM_CLASS);
    ASSERT_TRUE(dialog.Create(IDD_CUSTOM_CLASS));
    auto* grid = WidgetOf<QLabel>(dialog, IDC_CUSTOM);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text(), QStringLiteral("grid"));
}

using ButtonTest = UiTest;

TEST_F(ButtonTest, AutoRadiosClearOnlyTheirOwnGroup)
{
    TestDialog dialog(IDD_RADIOS);
    ASSERT_TRUE(dialog.Create(IDD_RADIOS));
    // Checks Y in the other group first, so the clicks on B and C have something they could
    // wrongly clear. Checking from the program sends no command, so Y is missing from the list
    // below.
    dialog.CheckRadioButton(IDC_RADIO_X, IDC_RADIO_Y, IDC_RADIO_Y);
    Click(dialog, IDC_RADIO_B);
    Click(dialog, IDC_RADIO_C);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_A), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_B), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_C), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_Y), BST_CHECKED);
    EXPECT_EQ(dialog.commands, (std::vector<UINT>{IDC_RADIO_B, IDC_RADIO_C}));
}

TEST_F(ButtonTest, ArrowKeysChooseTheNextAutomaticRadioOfTheGroupAndWrapInIt)
{
    TestDialog dialog(IDD_RADIOS);
    ASSERT_TRUE(dialog.Create(IDD_RADIOS));
    dialog.CheckRadioButton(IDC_RADIO_X, IDC_RADIO_Y, IDC_RADIO_X);
    const auto press = [&](int id, Qt::Key key) {
        // sendEvent delivers at once and does not take the event over, so it can live on the
        // stack. It goes straight to the control, whichever has the focus.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.GetDlgItem(id)->GetWidget(), &event);
    };
    press(IDC_RADIO_A, Qt::Key_Down);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_B), BST_CHECKED);
    // The step is counted from the radio that gets the key and not from the checked one: Up from A
    // wraps round to C although B is checked.
    press(IDC_RADIO_A, Qt::Key_Up);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_C), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_B), BST_UNCHECKED);
    press(IDC_RADIO_C, Qt::Key_Right);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_A), BST_CHECKED);
    // The last of a group never reaches into the next group.
    press(IDC_RADIO_Y, Qt::Key_Down);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_X), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_PLAIN_RADIO), BST_UNCHECKED);
    // An arrow's choice sends the same command a click would, with the id of the radio it chose.
    EXPECT_EQ(dialog.commands, (std::vector<UINT>{IDC_RADIO_B, IDC_RADIO_C, IDC_RADIO_A, IDC_RADIO_X}));
}

TEST_F(ButtonTest, CheckRadioButtonChecksOneOfTheRange)
{
    TestDialog dialog(IDD_RADIOS);
    ASSERT_TRUE(dialog.Create(IDD_RADIOS));
    dialog.CheckRadioButton(IDC_RADIO_A, IDC_RADIO_C, IDC_RADIO_A);
    // The second call has to clear A, which the first one checked.
    dialog.CheckRadioButton(IDC_RADIO_A, IDC_RADIO_C, IDC_RADIO_B);
    const UINT expected[] = {BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED};
    // The id is also the index into the array, which works because the three ids follow one
    // another.
    for (int id = IDC_RADIO_A; id <= IDC_RADIO_C; ++id)
        EXPECT_EQ(dialog.IsDlgButtonChecked(id), expected[id - IDC_RADIO_A]) << id;
}

struct ClickCase {
    int id;
    UINT afterClick;
};

void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << "id " << c.id;
}

class ButtonClickTest : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

// Only the automatic kinds check themselves; the program checks the others.
TEST_P(ButtonClickTest, ClickChecksOnlyAutomaticButtons)
{
    // The id picks the template: numbers from IDC_RADIO_A upwards belong to the radio dialog,
    // lower ones to the general one. A new case has to fit that order.
    TestDialog dialog(GetParam().id >= IDC_RADIO_A ? IDD_RADIOS : IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(GetParam().id >= IDC_RADIO_A ? IDD_RADIOS : IDD_CONTROLS));
    Click(dialog, GetParam().id);
    EXPECT_EQ(dialog.IsDlgButtonChecked(GetParam().id), GetParam().afterClick);
    // The command comes for the kinds that do not check themselves too, so that the program can do
    // it.
    EXPECT_EQ(dialog.commands, std::vector<UINT>{UINT(GetParam().id)});
    dialog.CheckDlgButton(GetParam().id, BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(GetParam().id), BST_CHECKED);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ButtonClickTest,
                         ::testing::Values(ClickCase{IDC_CHECK, BST_UNCHECKED}, ClickCase{IDC_AUTOCHECK, BST_CHECKED},
                                           ClickCase{IDC_PLAIN_RADIO, BST_UNCHECKED},
                                           ClickCase{IDC_RADIO_A, BST_CHECKED}));

struct IntCase {
    const char* text;
    BOOL isSigned;
    // 0 wherever translated is FALSE, so it takes the flag to tell a failure from a real zero.
    UINT value;
    BOOL translated;
};

// Leading blanks are skipped, but letters after the digits spoil the whole number: "12ab" is a
// failure and not 12. 4294967295 fits an unsigned number and is too large for a signed one, which
// ends at 2147483647.
const IntCase kIntCases[] = {
    {"42", TRUE, 42, TRUE},         {"  -7", TRUE, UINT(-7), TRUE},
    {"-7", FALSE, 0, FALSE},        {"4294967295", FALSE, 4294967295u, TRUE},
    {"4294967295", TRUE, 0, FALSE}, {"2147483647", TRUE, 2147483647u, TRUE},
    {"12ab", TRUE, 0, FALSE},       {"", TRUE, 0, FALSE},
};

TEST_F(DialogTest, GetDlgItemIntReadsDecimalNumbersInRange)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.text);
        dialog.SetDlgItemText(IDC_EDIT, c.text);
        // Starts as the opposite of what is expected, so the check passes only if the call writes
        // the flag.
        BOOL translated = !c.translated;
        EXPECT_EQ(dialog.GetDlgItemInt(IDC_EDIT, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    // The same bits are written both times and isSigned decides how they read: -12, or 4294967296
    // - 12 = 4294967284.
    dialog.SetDlgItemInt(IDC_EDIT, UINT(-12), TRUE);
    EXPECT_EQ(TextOf(*dialog.GetDlgItem(IDC_EDIT)), "-12");
    dialog.SetDlgItemInt(IDC_EDIT, UINT(-12), FALSE);
    EXPECT_EQ(TextOf(*dialog.GetDlgItem(IDC_EDIT)), "4294967284");
}

struct ControlMessageCase {
    int id;
    UINT message;
    WPARAM wParam;
    LRESULT answer;
    int position;  // the bar's afterwards
};

TEST_F(DialogTest, TheProgressBarMovesWithinItsRangeAndAnswersWhereItWas)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    // The order matters, as each answer is the position the row before left. 130 is cut to 100 and
    // answers 30; -5 is cut to 0 and answers 100. The last two rows, a message the bar does not
    // act on and a position sent to the edit, answer 0 and leave the bar at 64.
    const ControlMessageCase cases[] = {
        {IDC_PROGRESS, PBM_SETPOS, 30, 0, 30},          {IDC_PROGRESS, PBM_SETPOS, 130, 30, 100},
        {IDC_PROGRESS, PBM_SETPOS, WPARAM(-5), 100, 0}, {IDC_PROGRESS, PBM_SETPOS, 64, 0, 64},
        {IDC_PROGRESS, WM_USER + 6, 12, 0, 64},         {IDC_EDIT, PBM_SETPOS, 12, 0, 64},
    };
    for (const ControlMessageCase& c : cases) {
        EXPECT_EQ(dialog.SendDlgItemMessage(c.id, c.message, c.wParam), c.answer) << c.id << " " << c.wParam;
        EXPECT_EQ(WidgetOf<QProgressBar>(dialog, IDC_PROGRESS)->value(), c.position) << c.id << " " << c.wParam;
    }
}

TEST_F(DialogTest, AnEditLimitedToALengthKeepsNoMoreCharactersThanThat)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    struct Case {
        WPARAM limit;
        const char* given;
        const char* kept;
    };
    // A limit of 0 lifts the limit: all ten characters stay, after rows that allowed 4 and 7.
    const Case cases[] = {{4, "abcdefg", "abcd"}, {7, "abcdefg", "abcdefg"}, {0, "abcdefghij", "abcdefghij"}};
    for (const Case& c : cases) {
        // Emptied first, so the new limit meets no text of the row before.
        dialog.SetDlgItemText(IDC_EDIT, "");
        EXPECT_EQ(dialog.SendDlgItemMessage(IDC_EDIT, EM_LIMITTEXT, c.limit), 0) << c.limit;
        // The limit cuts text set by the program as well as typed text.
        dialog.SetDlgItemText(IDC_EDIT, c.given);
        EXPECT_EQ(TextOf(*dialog.GetDlgItem(IDC_EDIT)), c.kept) << c.limit;
    }
    // Text already there is cut when the limit comes.
    dialog.SendDlgItemMessage(IDC_EDIT, EM_LIMITTEXT, 3);
    EXPECT_EQ(TextOf(*dialog.GetDlgItem(IDC_EDIT)), "abc");
    EXPECT_EQ(dialog.SendDlgItemMessage(IDC_PROGRESS, EM_LIMITTEXT, 3), 0);
}

TEST_F(DialogTest, FocusGoesToTheFirstTabStopOrWhereTheDialogPutsIt)
{
    // The ids are read while the dialogs run: their control objects end with DoModal.
    const auto focusedId = [] { return CWnd::GetFocus() != nullptr ? CWnd::GetFocus()->GetDlgCtrlID() : 0; };
    TestDialog first(IDD_CONTROLS);
    int firstFocused = 0;
    first.RunModal([&](TestDialog& d) {
        firstFocused = focusedId();
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(firstFocused, IDOK);

    TestDialog placed(IDD_CONTROLS);
    // Returns FALSE because it has placed the focus itself; with TRUE the dialog would go to its
    // first tab stop, the OK button.
    placed.onInit = [](TestDialog& d) {
        d.SetDlgItemText(IDC_EDIT, "selected");
        d.GotoDlgCtrl(d.GetDlgItem(IDC_EDIT));
        return FALSE;
    };
    int placedFocused = 0;
    QString selection;
    placed.RunModal([&](TestDialog& d) {
        placedFocused = focusedId();
        // Going to an edit selects its whole text, so that typing replaces it.
        selection = WidgetOf<QLineEdit>(d, IDC_EDIT)->selectedText();
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(placedFocused, IDC_EDIT);
    EXPECT_EQ(selection, QStringLiteral("selected"));
}

TEST_F(DialogTest, PictureIsSavedAsPng)
{
    TestDialog dialog(IDD_CONTROLS);
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    dialog.SetDlgItemText(IDC_EDIT, "Text in the edit");
    const std::string path = std::string(CORVANE_BINARY_DIR) + "/platform_ui_dialog_picture.png";
    ASSERT_TRUE(SaveWindowPicture(dialog, path.c_str()));
    const QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    // The picture is in device pixels and the widget's size in logical ones, so a scaled screen
    // makes the picture larger by that ratio.
    EXPECT_EQ(picture.size(), dialog.GetWidget()->size() * dialog.GetWidget()->devicePixelRatioF());
    // The corner is bare dialog background: the button face colour, the one a program gets by
    // that name, so that a dialog that erases its own ground with it matches the others.
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));

    // Has no window to paint, so the call fails even though the path is a good one.
    CWnd unattached;
    EXPECT_FALSE(SaveWindowPicture(unattached, path.c_str()));
}

using MessageBoxTest = UiTest;

TEST_F(MessageBoxTest, HookAnswersAndRecordsTheTextOfAStringId)
{
    // Answers are used up in the order they were queued: No for the question, then OK for the
    // notice.
    QueueMessageBoxAnswer(IDNO);
    QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(AfxMessageBox(IDS_CONFIRM, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox("Done.", MB_OK), IDOK);
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_STREQ(shown[0].text.GetString(), "Discard the changes?");
    EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_STREQ(shown[1].text.GetString(), "Done.");
    // Taking the list also empties it, so boxes of one test do not turn up in the next.
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
}

TEST_F(MessageBoxTest, RecordedBeepsKeepTheirTypesUntilRecordingStops)
{
    RecordBeeps(TRUE);
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    // 0xFFFFFFFF is kept as it was given and not turned into another type.
    EXPECT_EQ(TakeRecordedBeeps(), (std::vector<UINT>{0xFFFFFFFF, MB_ICONEXCLAMATION}));
    EXPECT_TRUE(TakeRecordedBeeps().empty());
    // After this the beep still succeeds but leaves no record.
    RecordBeeps(FALSE);
    EXPECT_TRUE(MessageBeep(MB_OK));
    EXPECT_TRUE(TakeRecordedBeeps().empty());
}

// Counts the paints a widget receives.
class CPaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // false passes the event on, so the widget paints as if nobody were counting.
        return false;
    }
};

TEST_F(MessageBoxTest, TheWindowUnderABoxIsPaintedAgainBeforeTheProgramGoesOn)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    // Gets the window's first paints done before the counter is installed.
    QCoreApplication::processEvents();
    CPaintCounter counter;
    window.installEventFilter(&counter);
    int paintsWhileShown = -1;
    // Queued before the call below, which blocks in the box's own loop; that loop is what runs
    // this.
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Delivers the paints still waiting because the box appeared, so they count as before the
        // click and cannot pass for the repaint the test looks for.
        QCoreApplication::processEvents();
        paintsWhileShown = counter.paints;
        box->defaultButton()->click();
    });
    EXPECT_EQ(AfxMessageBox("Over the window", MB_OK), IDOK);
    // No event loop has run since the box closed.
    EXPECT_GT(counter.paints, paintsWhileShown);
    // The counter was declared last and is destroyed before the window, so it is taken off first.
    window.removeEventFilter(&counter);
}

struct BoxCase {
    UINT type;
    QMessageBox::StandardButton press;  // NoButton: Enter, which takes the default
    // The id AfxMessageBox returns, which has to match the Qt button pressed or the default one.
    int result;
    QMessageBox::Icon icon;
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << "type 0x" << std::hex << c.type;
}

class ShownBoxTest : public UiTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ShownBoxTest, ButtonsIconsAndDefaultsMapToTheirIds)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, qApp, [&icon] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        // Pressing the default shows where MB_DEFBUTTON2 and MB_DEFBUTTON3 put it: on No for Yes
        // and No, on Cancel for Yes, No and Cancel.
        if (GetParam().press == QMessageBox::NoButton)
            box->defaultButton()->click();
        else
            box->button(GetParam().press)->click();
    });
    EXPECT_EQ(AfxMessageBox("Question", GetParam().type), GetParam().result);
    // Read after the box has gone, from the copy made while it was up.
    EXPECT_EQ(icon, GetParam().icon);
}

INSTANTIATE_TEST_SUITE_P(Types, ShownBoxTest,
                         ::testing::Values(BoxCase{MB_OK, QMessageBox::NoButton, IDOK, QMessageBox::NoIcon},
                                           BoxCase{MB_OKCANCEL | MB_ICONSTOP, QMessageBox::Cancel, IDCANCEL,
                                                   QMessageBox::Critical},
                                           BoxCase{MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::NoButton,
                                                   IDNO, QMessageBox::Question},
                                           BoxCase{MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3,
                                                   QMessageBox::NoButton, IDCANCEL, QMessageBox::Warning},
                                           BoxCase{MB_YESNOCANCEL, QMessageBox::Yes, IDYES, QMessageBox::NoIcon},
                                           BoxCase{MB_RETRYCANCEL | MB_ICONINFORMATION, QMessageBox::Retry, IDRETRY,
                                                   QMessageBox::Information}));

}  // namespace

namespace {

// The title bar's buttons a dialog's window asks the window system for.
struct TitleBarCase {
    const char* name;
    UINT templateId;
    bool title;
    bool close;
    bool minimize;
    bool maximize;
};

class TitleBarTest : public UiTest, public ::testing::WithParamInterface<TitleBarCase> {};

TEST_P(TitleBarTest, TheWindowHasOnlyTheButtonsItsStyleAsksFor)
{
    const TitleBarCase& c = GetParam();
    CDialog dialog(c.templateId);
    ASSERT_TRUE(dialog.Create(c.templateId));
    const Qt::WindowFlags flags = dialog.GetWidget()->windowFlags();
    // Without this hint Qt adds title bar buttons of its own, and the flags below would not decide
    // what is shown.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_EQ(flags.testFlag(Qt::WindowTitleHint), c.title);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximize);
}

TEST_F(DialogTest, ADialogIsWideEnoughForItsCaptionInATitleBar)
{
    CDialog narrow(IDD_LONG_CAPTION);
    ASSERT_TRUE(narrow.Create(IDD_LONG_CAPTION));
    // Title bars often draw the caption bold, so the measure uses the bold form of the
    // application's font, which is the wider one.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // Has to be the same words as the template's caption, or the width is measured for another
    // text.
    const int caption = title.horizontalAdvance("A Caption Far Longer Than Its Dialog Is Wide");
    // A common window manager's title bar takes about seven lines beside the caption for the
    // window's icon, three buttons and their padding; with less it cut the middle out.
    EXPECT_GE(narrow.GetWidget()->width(), caption + 7 * title.height());
}

// The close button comes with the system menu and not with the caption: a caption alone has a
// title and nothing to press. The minimize and maximize boxes are added one at a time, so each
// flag is seen both on and off.
INSTANTIATE_TEST_SUITE_P(Styles, TitleBarTest,
                         ::testing::Values(TitleBarCase{"CaptionAndSystemMenu", IDD_CONTROLS, true, true, false, false},
                                           TitleBarCase{"CaptionOnly", IDD_RADIOS, true, false, false, false},
                                           TitleBarCase{"NoCaption", IDD_ENDS_AT_ONCE, false, false, false, false},
                                           TitleBarCase{"MinimizeBox", IDD_MINIMIZABLE, true, true, true, false},
                                           TitleBarCase{"BothBoxes", IDD_SIZABLE, true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
