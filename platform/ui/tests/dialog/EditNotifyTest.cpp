// What a dialog hears of its edit controls (their focus and changes), the edit's selection,
// and a dialog's size changed by the program.
#include "data/resource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// What the test records for a right-button press, beside the notification codes.
constexpr UINT kRButtonDown = 0xFFFF;

// The defaulted equality lets a test compare the whole list at once, so a missing, extra or
// misplaced notification fails as surely as a wrong code or focus.
struct Notification {
    UINT id;
    UINT code;
    int focusId;  // the control id of the window that has the focus meanwhile; -1 for none

    friend bool operator==(const Notification&, const Notification&) = default;
};

class NotifyDialog : public CDialog {
public:
    NotifyDialog() : CDialog(IDD_CONTROLS) {}

    std::vector<Notification> heard;
    std::function<void(NotifyDialog&)> action;

    INT_PTR Run()
    {
        // The zero timer is queued before DoModal and fires once an event loop runs, so the action
        // works on the open dialog. EndDialog afterwards lets DoModal return; action must be set
        // before Run, as calling an empty std::function throws.
        QTimer::singleShot(0, qApp, [this] {
            // Qt gives the keyboard focus only to widgets of the active window, so the focus
            // notifications depend on this.
            QApplication::setActiveWindow(GetWidget());
            action(*this);
            EndDialog(IDCANCEL);
        });
        return DoModal();
    }

    QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT)->GetWidget()); }

    // Whether the dialog takes the right-button presses of its edit.
    BOOL takeRButton = FALSE;

protected:
    void OnEditNotify(UINT id, UINT code) override
    {
        // Asked while the notification is being handled, so that EN_KILLFOCUS shows where the
        // focus has already gone.
        CWnd* focus = GetFocus();
        heard.push_back({id, code, focus != nullptr ? focus->GetDlgCtrlID() : -1});
    }
    void OnComboNotify(UINT id, UINT code) override { heard.push_back({id, code, -1}); }
    BOOL OnControlRButtonDown(UINT id) override
    {
        heard.push_back({id, kRButtonDown, -1});
        return takeRButton;
    }
};

class EditNotifyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps a platform already chosen in the environment. Qt reads the
        // variable when the application object is built, so it is set first.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
};

TEST_F(EditNotifyTest, TheFocusArrivingAndLeavingAndEachChangeAreTold)
{
    NotifyDialog dialog;
    dialog.action = [](NotifyDialog& self) {
        // Drops whatever was heard while the dialog opened, so the expected list starts with the
        // edit gaining the focus.
        self.heard.clear();
        self.Edit()->setFocus(Qt::TabFocusReason);
        self.SetDlgItemText(IDC_EDIT, "ab");
        self.GetDlgItem(IDC_PUSH)->SetFocus();
    };
    dialog.Run();
    const std::vector<Notification> expected = {
        {IDC_EDIT, EN_SETFOCUS, IDC_EDIT},
        {IDC_EDIT, EN_CHANGE, IDC_EDIT},
        {IDC_EDIT, EN_KILLFOCUS, IDC_PUSH},
    };
    EXPECT_EQ(dialog.heard, expected);
}

TEST_F(EditNotifyTest, AComboBoxTellsOnlyTheUsersChoice)
{
    NotifyDialog dialog;
    dialog.action = [](NotifyDialog& self) {
        auto* combo = qobject_cast<QComboBox*>(self.GetDlgItem(IDC_COMBO)->GetWidget());
        combo->addItems({"a", "b"});
        // Filling an empty combo box already makes its first item current, so the list is cleared
        // after that.
        self.heard.clear();
        // A change by the program must stay silent. Qt emits activated only for a user's choice,
        // so emitting it by hand plays the user, and exactly one CBN_SELCHANGE is expected.
        combo->setCurrentIndex(1);
        emit combo->activated(0);
    };
    dialog.Run();
    EXPECT_EQ(dialog.heard, (std::vector<Notification>{{IDC_COMBO, CBN_SELCHANGE, -1}}));
}

// An edit's menu pops up only when the dialog leaves the press to it.
TEST_F(EditNotifyTest, ARightButtonOnAnEditIsTheDialogsFirst)
{
    for (const BOOL taken : {TRUE, FALSE}) {
        NotifyDialog dialog;
        dialog.takeRButton = taken;
        bool menu = false;
        dialog.action = [&](NotifyDialog& self) {
            self.heard.clear();
            QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(2, 2), self.Edit()->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(self.Edit(), &press);
            // An open popup is the sign that the press was left to the edit; it is closed so that
            // it does not outlive this round.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menu = true;
                popup->close();
            }
        };
        dialog.Run();
        EXPECT_EQ(dialog.heard, (std::vector<Notification>{{IDC_EDIT, kRButtonDown, -1}}));
        EXPECT_EQ(menu, !taken);
    }
}

TEST_F(EditNotifyTest, TheSelectionGivesItsEndsAndTheCaretWithoutOne)
{
    NotifyDialog dialog;
    LRESULT caret = 0;
    LRESULT selection = 0;
    DWORD first = 0;
    DWORD end = 0;
    dialog.action = [&](NotifyDialog& self) {
        self.SetDlgItemText(IDC_EDIT, "abcdef");
        self.Edit()->setCursorPosition(4);
        // With no selection both ends are the caret: start in the low word, end in the high word,
        // so caret 4 gives (4 << 16) | 4 = 262148.
        caret = self.SendDlgItemMessage(IDC_EDIT, EM_GETSEL);
        // Qt takes a start and a length, the message reports a start and an end: 1 and 3 become 1
        // and 4.
        self.Edit()->setSelection(1, 3);
        selection = self.SendDlgItemMessage(IDC_EDIT, EM_GETSEL, WPARAM(&first), LPARAM(&end));
    };
    dialog.Run();
    EXPECT_EQ(caret, (4 << 16) | 4);
    EXPECT_EQ(selection, (4 << 16) | 1);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(end, 4u);
}

TEST_F(EditNotifyTest, ADialogTakesTheSizeItsProgramGivesIt)
{
    NotifyDialog dialog;
    int before = 0;
    int after = 0;
    dialog.action = [&](NotifyDialog& self) {
        RECT window{};
        // A failed ASSERT leaves only this lambda, so Run still ends the dialog; both heights then
        // stay 0 and the last check fails too.
        ASSERT_TRUE(GetWindowRect(self.m_hWnd, &window));
        before = self.GetWidget()->height();
        // SetWindowPos takes the outer size while height() leaves out the frame, so the test
        // compares the difference of 40, not the sizes. The flags make the zero position and the
        // null window order ignored.
        SetWindowPos(self.m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - 40,
                     SWP_NOMOVE | SWP_NOZORDER);
        after = self.GetWidget()->height();
    };
    dialog.Run();
    EXPECT_EQ(after, before - 40);
}

}  // namespace
