// Child windows made by code rather than by a dialog template: a custom-drawn window with
// its own scroll bars that hands its paint, mouse, key, scroll and size events to virtual
// handlers, and the single-line edit and drop-down list that such a window opens over
// itself. Points and rectangles are the drawing area's pixels unless named otherwise.
// GUI thread only (see UiApplication.h).
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Rect.h"
#include "platform/ui/StockObjects.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/Messages.h"

#include <functional>
#include <memory>

class CDC;
class CFrameWnd;

// Mouse key flags of the handlers.
inline constexpr UINT kMouseLeft = 0x0001;
inline constexpr UINT kMouseRight = 0x0002;
inline constexpr UINT kMouseShift = 0x0004;
inline constexpr UINT kMouseControl = 0x0008;

// Scroll bars (SB_HORZ, SB_VERT) and scroll codes keep the window system's numbers.
inline constexpr int kBarHorz = 0;
inline constexpr int kBarVert = 1;

class CCustomWnd : public CWnd {
    DECLARE_DYNAMIC(CCustomWnd)

public:
    CCustomWnd();
    ~CCustomWnd() override;

    // The window as a child of parent's widget at rect (parent's client pixels) with the
    // control id. Of style, WS_VISIBLE shows it, WS_BORDER gives it a one-pixel frame and
    // WS_HSCROLL, WS_VSCROLL its scroll bars (shown, range 0..0). FALSE when parent has no
    // widget or the window exists already.
    BOOL CreateChild(CWnd* parent, DWORD style, const RECT& rect, UINT id);
    void DestroyWindow() override;

    // The drawing area, inside the frame and the shown scroll bars, from (0, 0).
    void GetClientRect(RECT* rect) const;
    // The window's rectangle in its parent's client pixels.
    RECT GetWindowRectInParent() const;
    void MoveWindow(const RECT& rectInParent);
    void ClientToScreen(POINT* point) const;
    void ScreenToClient(POINT* point) const;
    POINT GetCursorClientPos() const;
    // Redraws rect (null: the whole area) when the UI loop next runs.
    void InvalidateRect(const RECT* rect);
    // The window's resolution in pixels per inch.
    int GetLogPixelsX() const;
    int GetLogPixelsY() const;

    // Mouse events go to this window until ReleaseCapture, wherever the pointer is.
    // The pointer's cursor over the drawing area (a handle of LoadCursor); null gives back the
    // arrow of the window class.
    void SetCursor(HCURSOR cursor);

    void SetCapture();
    void ReleaseCapture();
    BOOL HasCapture() const { return m_bCapture; }

    // The scroll bars. The bar keeps the position it is given: a user's action on it only
    // calls OnScrollHorz or OnScrollVert, whose handler sets the position it wants.
    void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw);
    int SetScrollPos(int bar, int position, BOOL redraw);
    int GetScrollPos(int bar) const;
    // How far one page moves; sets the thumb's size.
    void SetScrollPage(int bar, int page);
    void ShowScrollBar(int bar, BOOL show);
    void EnableScrollBar(int bar, BOOL enable);
    BOOL IsScrollBarShown(int bar) const;

    // task runs once the UI loop runs again, unless the window is gone by then.
    void PostTask(std::function<void()> task);

    // The focus moves on to the next control of the parent's tab order.
    void FocusNextControl();
    BOOL HasFocus() const;
    // The drawing area's widget, which the edit and list children sit on; null before the
    // window is created.
    QWidget* GetClientWidget() const;

    // For the layer's widgets: the handlers' side of the events.
    class Impl;

protected:
    // The handlers. Key-downs get virtual-key codes; characters follow the key-down that typed
    // them (Enter 0x0D, Escape 0x1B, Backspace 0x08 and Tab 0x09 included). The bases do
    // nothing.
    virtual void OnPaint(CDC& dc, const RECT& update);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnMouseMove(UINT flags, POINT point);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnScrollHorz(UINT code, UINT position);
    virtual void OnScrollVert(UINT code, UINT position);
    virtual void OnResize(int width, int height);

private:
    std::unique_ptr<Impl> m_pImpl;
    BOOL m_bCapture = FALSE;
};

// A single-line edit child, hidden when made.
class CChildEdit : public CWnd {
    DECLARE_DYNAMIC(CChildEdit)

public:
    CChildEdit();
    ~CChildEdit() override;
    BOOL Create(CWnd* parent, UINT id);
    void DestroyWindow() override;

    void MoveWindow(const RECT& rectInParent);
    RECT GetWindowRectInParent() const;
    BOOL HasFocus() const;
    BOOL GetModify() const;
    void SetModify(BOOL modified);
    // Selects start up to end (-1: the end) and puts the caret at end.
    void SetSel(int start, int end);
    int GetCaret() const;
    int GetTextLength() const;
    // The character as if typed.
    void TypeChar(UINT ch);
    // At most count characters may be typed (0: no limit).
    void LimitText(int count);
    // Every character shows as ch (0: the text shows as it is).
    void SetPasswordChar(TCHAR ch);

    // Asked first for every key-down (virtual key, Ctrl held) and character; TRUE takes it
    // from the edit.
    std::function<BOOL(UINT key, BOOL control)> m_keyFilter;
    std::function<BOOL(UINT ch)> m_charFilter;

private:
    std::unique_ptr<QObject> m_pFilter;
};

// A drop-down list child (no typing), hidden when made.
class CChildDropList : public CComboBox {
    DECLARE_DYNAMIC(CChildDropList)

public:
    CChildDropList();
    ~CChildDropList() override;
    BOOL Create(CWnd* parent, UINT id);
    void DestroyWindow() override;

    void MoveWindow(const RECT& rectInParent);
    RECT GetWindowRectInParent() const;
    BOOL HasFocus() const;
    // The height of the closed box in pixels and how many items the open list shows.
    void SetSelectionHeight(int pixels);
    void SetDroppedItems(int count);
    void ShowDropDown(BOOL show);

    // As for CChildEdit.
    std::function<BOOL(UINT key, BOOL control)> m_keyFilter;
    std::function<BOOL(UINT ch)> m_charFilter;
    // The list is about to open; the user picked an item in it.
    std::function<void()> m_onDropDown;
    std::function<void()> m_onSelEndOk;

private:
    std::unique_ptr<QObject> m_pFilter;
};

// The virtual-key code of a Qt key (Qt::Key); 0 for one without.
UINT VirtualKeyOfQtKey(int qtKey);

// The window's rectangle in parent's client pixels; FALSE when either has no widget.
BOOL GetWindowRectIn(const CWnd& window, const CWnd& parent, RECT* rect);

// The nearest frame window that holds window; null when none does.
CFrameWnd* FindParentFrame(const CWnd& window);

// The pixel width and height of text in a font as CDC::SelectFont names it, measured without
// a window.
void MeasureText(LPCTSTR face, int pixelHeight, int weight, const CString& text, int& width, int& height);
