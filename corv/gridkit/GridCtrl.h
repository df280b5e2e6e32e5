// CGridCtrl: the grid as a child window of a property page. It carries the engine (through
// the row-drag layer) on a custom-drawn window of its own, answers the engine's window
// services on that window, hands paint, mouse, key, scroll and timer messages to the engine
// or the current cell, and serves the Edit menu's Delete, Copy, Cut and Paste. Table grids
// derive from it. UI thread only.
#pragma once

#include "corv/gridkit/GridDragLayer.h"
#include "platform/ui/CustomWnd.h"

namespace corvane::corv {

class CGridCtrl : public CCustomWnd, public CGridDragLayer {
    DECLARE_DYNAMIC(CGridCtrl)

public:
    CGridCtrl();
    ~CGridCtrl() override;

    // The dialog wants the arrow keys and all other keys.
    virtual UINT GetDlgCode();
    // Over the parent's child of the same id (a placeholder of the template, then hidden) when
    // there is one, else at rect (parent's client pixels); binds the table (InitGrid) once the
    // window exists. FALSE when the grid window class is not registered or the window cannot
    // be made.
    virtual BOOL Create(CWnd* parent, UINT id, const RECT& rect);
    virtual BOOL OnRButtonDownFill(UINT flags, int x, int y);

    void ResetLayout() override;

    // ---- window services ----
    BOOL GetClientRect(RECT* rect) override;
    void ScreenToClient(RECT* rect) override;
    void ScreenToClient(GridPoint* point) override;
    void ClientToScreen(RECT* rect) override;
    void ClientToScreen(GridPoint* point) override;
    void Invalidate(BOOL erase) override;
    void InvalidateRect(const RECT* rect, BOOL erase) override;
    void UpdateWindow() override;
    void SetCapture() override;
    BOOL KillTimer(UINT_PTR id) override;
    UINT_PTR SetTimer(UINT_PTR id, UINT period) override;
    CWnd* GetScrollBarCtrl(int bar) override;
    CWnd* GetParent() override;
    BOOL OpenClipboard() override;
    int GetScrollPos(int bar) override;
    int SetScrollPos(int bar, int position, BOOL redraw) override;
    void ScrollWindow(int dx, int dy, const RECT* scroll, const RECT* clip) override;
    int ScrollWindowEx(int dx, int dy, const RECT* scroll, const RECT* clip, UINT flags) override;
    BOOL PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND GetHwnd() override;
    CWnd* GetParentFrame() override;
    HWND GetHwndIfAny() override;
    void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw) override;
    CWnd* GetWnd() override;
    void RecalcClientArea() override;
    BOOL CloseClipboard() override;
    BOOL IsClipboardTextAvailable() override;
    BOOL GetClipboardText(std::string& text) override;
    void SetClipboardData(const CGridClipData& data) override;
    void ShowScrollBar(int bar, BOOL show) override;
    void EnableScrollBar(int bar, BOOL enable) override;
    void ReleaseCapture() override;
    GridPoint GetCursorClientPos() override;
    BOOL IsKeyDown(UINT key) override;
    BOOL IsWindowVisible() override;
    int GetLogPixels(int axis) override;
    GridSize GetTextExtent(const GridLogFont& font, const CString& text) override;
    std::unique_ptr<CGridInPlaceEdit> CreateInPlaceEdit() override;
    std::unique_ptr<CGridInPlaceList> CreateInPlaceList() override;
    int MessageBox(UINT stringId, UINT type) override;
    void SetStatusText(UINT stringId) override;
    void Beep() override;
    void SetCursor(HCURSOR cursor) override;

    // For the in-place editors: a key-down they hand back, and the list's notifications.
    void KeyFromEditor(UINT key, UINT repeat, UINT flags);
    void OnListSelEndOk();
    void OnListDropDown();

    // The Edit commands.
    void OnCmdEditClear();
    void OnCmdEditCopy();
    void OnCmdEditCut();
    void OnCmdEditPaste();
    void OnUpdateEditClear(CCmdUI* cmdUI);
    void OnUpdateEditCopy(CCmdUI* cmdUI);
    void OnUpdateEditCut(CCmdUI* cmdUI);
    void OnUpdateEditPaste(CCmdUI* cmdUI);

protected:
    void OnPaint(CDC& dc, const RECT& update) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnScrollHorz(UINT code, UINT position) override;
    void OnScrollVert(UINT code, UINT position) override;
    void OnResize(int width, int height) override;
    void OnTimer(UINT_PTR id) override;

    DECLARE_MESSAGE_MAP()

private:
    // rect's two corners through convert (the window's screen and client coordinates).
    void ConvertCorners(RECT* rect, void (CCustomWnd::*convert)(POINT*) const) const;
    void SyncScrollBars();

    CWnd* m_pParent = nullptr;
};

}  // namespace corvane::corv
