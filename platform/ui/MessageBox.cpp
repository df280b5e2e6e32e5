/*
 * Turns Windows-style message box calls into modal Qt boxes, and the button clicked back into an
 * ID result. Both AfxMessageBox forms end in ShowMessageBox, which settles the caption and then
 * either answers from the queue or lets AskUser run a real box. The type argument is split by
 * masks: one part picks the button list, one the icon, one the default button. Queued answers,
 * records and the beep switch live in one object behind Hook, shared by all callers without a
 * lock.
 */
#include "platform/ui/MessageBox.h"

#include "platform/mfc/CommandIds.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <deque>
#include <span>

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

struct ButtonSet {
    UINT type;
    std::span<const ButtonChoice> buttons;  // in the order the default-button flags count
};

// The order within these lists matters twice: the default-button flags count along it, and the
// last entry gives the result when a box closes without a button.
constexpr ButtonChoice kOk[] = {{QMessageBox::Ok, IDOK}};
constexpr ButtonChoice kOkCancel[] = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
constexpr ButtonChoice kYesNoCancel[] = {
    {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
constexpr ButtonChoice kYesNo[] = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
constexpr ButtonChoice kRetryCancel[] = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};

constexpr ButtonSet kButtonSets[] = {
    {MB_OK, kOk},       {MB_OKCANCEL, kOkCancel},       {MB_YESNOCANCEL, kYesNoCancel},
    {MB_YESNO, kYesNo}, {MB_RETRYCANCEL, kRetryCancel},
};

// MB_YESNO | MB_ICONQUESTION is 0x0024; masked with 0x000F it is 4, which finds kYesNo. A type
// without a row, such as 2, gets the lone OK, so the span is never empty.
std::span<const ButtonChoice> ButtonsOf(UINT type)
{
    for (const ButtonSet& set : kButtonSets)
        if (set.type == (type & MB_TYPEMASK))
            return set.buttons;
    return kOk;
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct MessageBoxHook {
    std::deque<int> answers;
    std::vector<ShownMessageBox> shown;
    bool recordingBeeps = false;
    std::vector<UINT> beeps;
};

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

// The windows under a box that has closed are painted again at once (RepaintWindows), once
// the box is gone from the screen.
void RepaintAfter(QMessageBox& box)
{
    // Hidden first, so that the events handled next can clear the box from the screen before
    // RepaintWindows runs; the second round handles what that call left pending. User input is
    // held back, so no click or key starts another command before the answer is returned.
    box.hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    RepaintWindows();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int AskUser(CWnd* owner, const QString& text, const QString& caption, UINT type)
{
    QMessageBox box(IconOf(type), caption, text, QMessageBox::NoButton,
                    owner != nullptr ? owner->GetWidget() : nullptr);
    const std::span<const ButtonChoice> buttons = ButtonsOf(type);
    for (const ButtonChoice& choice : buttons)
        box.addButton(choice.button);
    // MB_DEFBUTTON2 is 0x0100, so the shift gives index 1: No in a Yes/No box. With a lone OK,
    // index 1 is out of range and falls back to 0.
    const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].button);
    box.exec();
    RepaintAfter(box);
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    for (const ButtonChoice& choice : buttons)
        if (choice.button == chosen)
            return choice.result;
    // Closed without a button: only a box with a Cancel button (or a lone OK) can be.
    return buttons.back().result;
}

// The caption of a box that names none: the application's title; without an application (a
// server such as the login server), the title in the program's string table, else its name.
QString DefaultCaption()
{
    const CWinApp* application = AfxGetApp();
    if (application != nullptr && application->m_pszAppName != nullptr)
        return QString::fromLocal8Bit(application->m_pszAppName);
    CString title;
    if (title.LoadString(AFX_IDS_APP_TITLE))
        return QString::fromLocal8Bit(static_cast<LPCTSTR>(title));
    return QApplication::applicationName();
}

}  // namespace

int ShowMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    EnsureUiApplication();
    const QString title = caption != nullptr ? QString::fromLocal8Bit(caption) : DefaultCaption();
    MessageBoxHook& hook = Hook();
    // A queued answer is returned as it stands, without a check that type has such a button.
    if (!hook.answers.empty()) {
        const int answer = hook.answers.front();
        hook.answers.pop_front();
        hook.shown.push_back({CString(text), CString(title.toLocal8Bit().constData()), type});
        return answer;
    }
    return AskUser(owner, QString::fromLocal8Bit(text == nullptr ? "" : text), title, type);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    return ShowMessageBox(nullptr, text, nullptr, type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(text, type, helpId);
}

BOOL MessageBeep(UINT type)
{
    MessageBoxHook& hook = Hook();
    // Tested before EnsureUiApplication, so a recorded beep needs no Qt application.
    if (hook.recordingBeeps) {
        hook.beeps.push_back(type);
        return TRUE;
    }
    EnsureUiApplication();
    QApplication::beep();
    return TRUE;
}

void QueueMessageBoxAnswer(int answer)
{
    Hook().answers.push_back(answer);
}

std::vector<ShownMessageBox> TakeShownMessageBoxes()
{
    std::vector<ShownMessageBox> shown;
    // The swap hands over the records and leaves the hook's list empty, so no record is delivered
    // twice.
    shown.swap(Hook().shown);
    return shown;
}

void RecordBeeps(BOOL record)
{
    Hook().recordingBeeps = record != FALSE;
}

std::vector<UINT> TakeRecordedBeeps()
{
    std::vector<UINT> beeps;
    beeps.swap(Hook().beeps);
    return beeps;
}
