/*
 * Ties CWnd objects to Qt widgets through one handle table. Attach issues a handle and records it
 * in the table, in the object and as a property of the widget, so that either a handle or a widget
 * leads back to the object; Detach takes the table entry and the object's side away. The other
 * methods mostly forward to the widget and answer a neutral value when there is none. Timers and
 * posted messages return through Qt's event loop as calls of OnTimer and OnPostedMessage.
 */
#include "platform/ui/Wnd.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/MultiLineEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// The property that ties a widget to the handle of its window.
constexpr char kHandleProperty[] = "corvaneHwnd";
// The range of a timer's period, in milliseconds.
constexpr UINT kShortestTimer = 10;
// The largest int, which is the type QTimer::start takes, so the cast in SetTimer loses nothing.
constexpr UINT kLongestTimer = 0x7FFFFFFF;

struct WindowTable {
    std::unordered_map<std::uintptr_t, CWnd*> windows;
    // Handles start well above the small numbers a careless cast would produce and are
    // never reused, so a stale handle finds nothing.
    std::uintptr_t next = 0x10000;
};

WindowTable& Table()
{
    static WindowTable table;
    return table;
}

// Goes through the table instead of keeping a pointer on the widget: the property outlives Detach,
// and its retired handle then gives null.
CWnd* WindowOf(const QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    const QVariant handle = widget->property(kHandleProperty);
    if (!handle.isValid())
        return nullptr;
    return CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>()));
}

}  // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::CWnd() = default;

// Takes the object out of the table whatever the derived class did, so no lookup can reach a dead
// window.
CWnd::~CWnd()
{
    Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    auto& windows = Table().windows;
    auto found = windows.find(reinterpret_cast<std::uintptr_t>(hWnd));
    return found == windows.end() ? nullptr : found->second;
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    return WindowOf(widget);
}

HBRUSH CWnd::CtlColor(CDC*, UINT)
{
    return nullptr;
}

void CWnd::DestroyWindow()
{
    Detach();
}

void CWnd::DestroyRemainingWindows()
{
    // The handles are copied first because DestroyWindow erases from the table, which would break
    // an iteration over it.
    std::vector<std::uintptr_t> handles;
    for (const auto& [handle, window] : Table().windows)
        handles.push_back(handle);
    // Handles grow with every attachment, so the newest windows come first.
    std::sort(handles.rbegin(), handles.rend());
    for (const std::uintptr_t handle : handles) {
        // Each lookup is fresh: destroying one window takes others (its views, children) along.
        CWnd* window = FromHandle(reinterpret_cast<HWND>(handle));
        // Child windows are passed over here; they go with their parent or in the loop below.
        if (window != nullptr && window->m_pWidget->isWindow())
            window->DestroyWindow();
    }
    WindowTable& table = Table();
    // Detach erases the window's own entry, so the loop starts again from begin() and the table
    // shrinks each round.
    while (!table.windows.empty())
        table.windows.begin()->second->Detach();
}

void CWnd::Attach(QWidget* widget, int id)
{
    // An object has at most one handle. Attaching again retires the old one, say 0x10000, and
    // takes the next, 0x10001; timers and file dropping of the earlier attachment end too.
    Detach();
    WindowTable& table = Table();
    const std::uintptr_t handle = table.next++;
    table.windows.emplace(handle, this);
    m_hWnd = reinterpret_cast<HWND>(handle);
    m_pWidget = widget;
    m_nID = id;
    widget->setProperty(kHandleProperty, QVariant::fromValue<quintptr>(handle));
}

// Leaves the widget itself alone, neither deleting it nor clearing its handle property. Clearing
// the map destroys the timers, so no OnTimer can follow.
void CWnd::Detach()
{
    if (m_hWnd == nullptr)
        return;
    Table().windows.erase(reinterpret_cast<std::uintptr_t>(m_hWnd));
    m_hWnd = nullptr;
    m_pWidget = nullptr;
    m_nID = 0;
    m_timers.clear();
    m_pDropFilter.reset();
}

// User input stays queued during both event rounds, so no click or key can start a command in the
// middle of the caller's work. Other events do run, timers and posted messages among them, so the
// caller must expect those.
void CWnd::UpdateWindow()
{
    if (m_pWidget == nullptr || !m_pWidget->isVisible())
        return;
    // The window system maps and exposes a new window through events; only then does a paint
    // reach the screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_pWidget->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CWnd::Invalidate()
{
    // update() only schedules the paint and merges repeated calls; UpdateWindow is the one that
    // paints at once.
    if (m_pWidget != nullptr)
        m_pWidget->update();
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse)
{
    if (id == 0 || m_pWidget == nullptr)
        return 0;
    // A new id gets an empty slot. A known id keeps its QTimer and its single connection, so
    // setting it again cannot make OnTimer run twice per period.
    std::unique_ptr<QTimer>& timer = m_timers[id];
    if (timer == nullptr) {
        timer = std::make_unique<QTimer>();
        // Windows' timers never fire early, which a coarse timer may.
        timer->setTimerType(Qt::PreciseTimer);
        // Capturing this is sound because the window owns the timer and Detach destroys it.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id] { OnTimer(id); });
    }
    // A period of 0 or 5 becomes 10 ms and 0xFFFFFFFF becomes 0x7FFFFFFF. Starting a running timer
    // begins its period afresh.
    timer->start(static_cast<int>(std::clamp(elapse, kShortestTimer, kLongestTimer)));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    // A timer may be killed from its own OnTimer; Qt lets a timer go while it signals.
    return m_timers.erase(id) != 0 ? TRUE : FALSE;
}

void CWnd::OnTimer(UINT_PTR) {}

// Queues a call on the application object, which runs it in that object's thread. TRUE means
// queued, not delivered. Only the values are carried, so whatever lParam may point to has to live
// until the message arrives.
BOOL CWnd::PostMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return FALSE;
    // The handle is looked up only on arrival: the window may be gone, and handles are never
    // reused.
    QMetaObject::invokeMethod(
        application,
        [target, message, wParam, lParam] {
            if (CWnd* window = FromHandle(target))
                window->OnPostedMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

void CWnd::OnPostedMessage(UINT, WPARAM, LPARAM) {}

CWnd* CWnd::GetDlgItem(int id) const
{
    if (m_pWidget == nullptr)
        return nullptr;
    // Only direct children are searched, so a control inside another child is not found. With
    // duplicate ids the first child in Qt's order wins.
    for (const QWidget* child : m_pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* window = WindowOf(child);
        if (window != nullptr && window->m_nID == id)
            return window;
    }
    return nullptr;
}

// The widget's kind decides where the text goes, and the control kinds are tried before the window
// caption. GetWindowText tests the same kinds in the same order; a kind added to one belongs in
// the other. Null text counts as empty.
void CWnd::SetWindowText(LPCTSTR text)
{
    if (m_pWidget == nullptr)
        return;
    const QString value = QString::fromLocal8Bit(text == nullptr ? "" : text);
    if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget))
        button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(m_pWidget))
        group->setTitle(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        edit->setText(value);
    else if (auto* lines = dynamic_cast<CMultiLineEditWidget*>(m_pWidget))
        lines->SetWindowText(value);
    else if (auto* label = qobject_cast<QLabel*>(m_pWidget))
        label->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(m_pWidget))
        combo->setCurrentText(value);
    else if (m_pWidget->isWindow() || qobject_cast<QMdiSubWindow*>(m_pWidget) != nullptr)
        m_pWidget->setWindowTitle(value);
}

void CWnd::GetWindowText(CString& text) const
{
    // Cleared first, so a window without a widget gives the empty string and not the caller's old
    // text.
    text = "";
    if (m_pWidget == nullptr)
        return;
    QString value;
    if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget))
        value = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(m_pWidget))
        value = group->title();
    else if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        value = edit->text();
    else if (auto* lines = dynamic_cast<CMultiLineEditWidget*>(m_pWidget))
        value = lines->WindowText();
    else if (auto* label = qobject_cast<QLabel*>(m_pWidget))
        value = label->text();
    else if (auto* combo = qobject_cast<QComboBox*>(m_pWidget))
        value = combo->currentText();
    else if (m_pWidget->isWindow() || qobject_cast<QMdiSubWindow*>(m_pWidget) != nullptr)
        value = m_pWidget->windowTitle();
    text = value.toLocal8Bit().constData();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (m_pWidget == nullptr)
        return FALSE;
    // isEnabled is also false when a parent is disabled, so such a window reports that it was
    // disabled.
    const BOOL wasDisabled = m_pWidget->isEnabled() ? FALSE : TRUE;
    m_pWidget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::ShowWindow(int cmdShow)
{
    if (m_pWidget == nullptr)
        return FALSE;
    // isHidden looks at the widget's own state; isVisible would also depend on the parents.
    const BOOL wasVisible = m_pWidget->isHidden() ? FALSE : TRUE;
    // Only SW_RESTORE undoes a minimised or maximised state; any other value except SW_HIDE just
    // makes the window visible.
    if (cmdShow == SW_RESTORE)
        m_pWidget->showNormal();
    else
        m_pWidget->setVisible(cmdShow != SW_HIDE);
    return wasVisible;
}

void CWnd::HideOwnedPopups()
{
    if (m_pWidget == nullptr)
        return;
    // The owner is the top-level window around the popup's parent, so a popup made with a control
    // of this window as parent counts too. A popup owned by another popup does not.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        CWnd* popup = WindowOf(window);
        if (popup != nullptr && popup != this && window->isVisible() && window->parentWidget() != nullptr &&
            window->parentWidget()->window() == m_pWidget)
            window->hide();
    }
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget != nullptr && m_pWidget->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget != nullptr && m_pWidget->isVisible() ? TRUE : FALSE;
}

CWnd* CWnd::SetFocus()
{
    // Read before the focus moves, or the answer would be this window.
    CWnd* previous = GetFocus();
    if (m_pWidget != nullptr)
        m_pWidget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    // A focused widget that is no window of the layer gives null here, without trying the modal
    // dialog.
    if (QWidget* focused = QApplication::focusWidget())
        return WindowOf(focused);
    // Without a window manager (offscreen) no window becomes active; the running modal
    // dialog is the one the user would be typing into.
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr ? WindowOf(modal->focusWidget()) : nullptr;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    return ShowMessageBox(this, text, caption, type);
}

BOOL SaveWindowPicture(CWnd& window, LPCTSTR path)
{
    QWidget* widget = window.GetWidget();
    if (widget == nullptr)
        return FALSE;
    // grab() renders the widget into a pixmap, so the window need not be on screen.
    return widget->grab().save(QString::fromLocal8Bit(path), "PNG") ? TRUE : FALSE;
}
