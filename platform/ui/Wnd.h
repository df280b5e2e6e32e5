// CWnd: a window of the layer over a Qt widget. Each live CWnd has a handle m_hWnd, a value
// from the layer's window table (never a pointer), that FromHandle turns back into the
// object. All calls belong to the GUI thread (see UiApplication.h).
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"
#include "platform/ui/StockObjects.h"

#include <map>
#include <memory>
#include <vector>

class CDC;
class QObject;
class QTimer;
class QWidget;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    // The window of a handle while it is attached to a widget; null for any other value.
    static CWnd* FromHandle(HWND hWnd);
    // The window attached to widget; null when there is none.
    static CWnd* FromWidget(const QWidget* widget);

    // Destroys the window. The base only forgets its widget, which belongs to a parent;
    // frames, views and dialogs destroy what they made (see theirs).
    virtual void DestroyWindow();
    // For the end of the Qt application (EndUiApplication): every top-level window still
    // alive is destroyed, newest first (a dialog before the frame it sits on), and whatever
    // is left attached forgets its widget. No window refers to a widget afterwards.
    static void DestroyRemainingWindows();

    // The child window with the control id, or null when there is none.
    CWnd* GetDlgItem(int id) const;
    // The control id of a child window; 0 for a window without one.
    int GetDlgCtrlID() const { return m_nID; }

    // The caption of a dialog or frame (an MDI child's too), the text of a control (a combo
    // box's current text); a window without text (a list box) ignores SetWindowText and
    // answers the empty string.
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;

    // Both answer the previous state: EnableWindow nonzero when the window was disabled,
    // ShowWindow nonzero when the window itself was shown (whatever its parent). ShowWindow
    // takes SW_HIDE, SW_SHOW, SW_SHOWNORMAL or SW_RESTORE. IsWindowVisible is TRUE only when the
    // window and all its parents are shown.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL ShowWindow(int cmdShow);
    BOOL IsWindowEnabled() const;
    // Paints the window at once, so that it shows whole even while the program then waits
    // (a modal dialog of another process over it, a long call).
    void UpdateWindow();
    // Has the whole window, its background included, painted again when the UI loop next
    // runs; nothing for a window without a widget.
    void Invalidate();
    BOOL IsWindowVisible() const;

    // Placement of a top-level window (a frame or a dialog; an MDI child has its own).
    // ShowWindow(SW_RESTORE) shows the window neither minimised nor maximised. IsIconic and
    // IsZoomed tell whether it is minimised or maximised. BringWindowToTop raises it above
    // its siblings; SetForegroundWindow also makes it the active window, FALSE when it has
    // no widget.
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    // With accept, files dragged from a file manager may be dropped on the window: each drop
    // of local files calls OnDropFiles with their paths, in the order given. FALSE refuses
    // drops again.
    void DragAcceptFiles(BOOL accept = TRUE);
    // A control's own answer to its parent's colour question (see CDialog::OnCtlColor),
    // asked before the parent: a brush decides, and the colours pDC then holds go with it;
    // null (the base) leaves the question to the parent.
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    // Local files were dropped on a window that accepts them; the base does nothing.
    virtual void OnDropFiles(const std::vector<CString>& paths);
    // Hides the visible top-level windows of the layer that this window owns (its modeless
    // dialogs and other windows made with it as their parent).
    void HideOwnedPopups();

    // SetFocus answers the window that had the focus before, GetFocus the one that has it;
    // null when that is no window of the layer.
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // A message box owned by this window: caption null for the application's name; answers
    // the IDxxx of the button chosen (see MessageBox.h).
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0);

    // Window timers: every elapse milliseconds (kept within 10 ms and 0x7FFFFFFF ms, never
    // early) OnTimer(id) runs in the UI loop, modal loops included, until KillTimer(id) or
    // the window's end. Setting an id that runs restarts it. SetTimer answers id, or 0 for
    // id 0 and for a window that does not exist; KillTimer FALSE for an id that is no timer
    // of the window.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
    BOOL KillTimer(UINT_PTR id);

    // From any thread: OnPostedMessage(message, wParam, lParam) of the window with handle
    // target runs in the GUI thread's event loop (modal loops included), in the order posted;
    // a window gone by then gets nothing. FALSE when there is no UI application to deliver it.
    static BOOL PostMessage(HWND target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The widget behind the window, for the layer and for tests that press its buttons;
    // null before the window is created and after it is destroyed. The widget belongs to
    // its Qt parent, or to the window that created it.
    QWidget* GetWidget() const { return m_pWidget; }

    HWND m_hWnd = nullptr;

protected:
    // Gives the window its widget and a handle; the widget must outlive the attachment.
    void Attach(QWidget* widget, int id);
    // Forgets the widget, retires the handle and stops the timers; harmless when not
    // attached.
    void Detach();
    // A timer of the window is due. The window may destroy itself (or delete itself) here.
    virtual void OnTimer(UINT_PTR id);
    // A message posted to the window (PostMessage); the base ignores it. The window may
    // destroy itself here.
    virtual void OnPostedMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    QWidget* m_pWidget = nullptr;
    int m_nID = 0;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
    std::unique_ptr<QObject> m_pDropFilter;  // while files may be dropped
};

// Saves what the window shows (its widget rendered, children included) as a PNG file;
// FALSE when the window has no widget or the file cannot be written.
BOOL SaveWindowPicture(CWnd& window, LPCTSTR path);
