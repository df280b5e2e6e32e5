/*
 * Puts the grid engine on a real child window. Window messages arrive in CCustomWnd's handlers and
 * go on to the Route functions or straight to the engine; the engine calls back through the
 * overridden window services, which mostly forward to the window, the clipboard or the frame. Two
 * private classes wrap an edit and a drop-down list as children of the grid, hand keys back
 * through KeyFromEditor and report list events to the current cell. Create has to run before the
 * grid can show anything, and the editors must be gone before the window is.
 */
#include "corv/gridkit/GridCtrl.h"

#include "corv/gridkit/DeviceIconData.h"
#include "corv/gridkit/GridCell.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridInPlaceKeys.h"
#include "corv/gridkit/GridRouting.h"
#include "corv/gridkit/GridWindowClass.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CommandIds.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "platform/win32/Module.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::corv {

namespace {

constexpr UINT kWmMouseMove = 0x0200;
constexpr char kGridWindowName[] = "GridClass";

GridPoint GridPointOf(POINT point)
{
    return GridPoint{static_cast<int>(point.x), static_cast<int>(point.y)};
}

// The edit cell's editor: a single-line edit on the grid, which hands the moving keys back.
class CGridEditWindow : public CGridInPlaceEdit {
public:
    explicit CGridEditWindow(CGridCtrl& grid) : m_grid(grid)
    {
        m_edit.Create(&grid, IDC_GRID_INPLACE_EDIT);
        // The filters capture this, so the object has to stay at its address while m_edit lives;
        // CreateInPlaceEdit makes it on the heap and hands out only the pointer.
        m_edit.m_keyFilter = [this](UINT key, BOOL control) { return OnKey(key, control); };
        m_edit.m_charFilter = [this](UINT ch) { return OnChar(ch); };
    }
    // The body runs before m_edit is destroyed, so the edit can still tell whether it has the
    // focus. The grid takes the focus over, or it would be lost with the child window.
    ~CGridEditWindow() override
    {
        if (m_edit.HasFocus())
            m_grid.SetFocus();
    }

    void SetWindowText(const CString& text) override { m_edit.SetWindowText(text); }
    CString GetWindowText() const override
    {
        CString text;
        m_edit.GetWindowText(text);
        return text;
    }
    void MoveWindow(const RECT& rect) override { m_edit.MoveWindow(rect); }
    // Measured in the parent, which is the grid, and not on the screen as the name suggests.
    RECT GetWindowRect() const override { return m_edit.GetWindowRectInParent(); }
    void ShowWindow() override { m_edit.ShowWindow(SW_SHOW); }
    void SetFocus() override { m_edit.SetFocus(); }
    BOOL HasFocus() const override { return m_edit.HasFocus(); }
    BOOL GetModify() const override { return m_edit.GetModify(); }
    void SetModify(BOOL modified) override { m_edit.SetModify(modified); }
    void SelectAll() override { m_edit.SetSel(0, -1); }
    // A selection from the text length to the end (-1) is empty and leaves just the caret after
    // the last character.
    void SetCaretAtEnd() override { m_edit.SetSel(m_edit.GetTextLength(), -1); }
    void ScrollCaret() override {}
    void SendChar(UINT key) override
    {
        if (m_edit.IsWindowEnabled())
            m_edit.TypeChar(key);
    }
    void LimitText(int count) override { m_edit.LimitText(count); }
    void SetPasswordChar(TCHAR ch) override { m_edit.SetPasswordChar(ch); }
    void EnableWindow(BOOL enable) override { m_edit.EnableWindow(enable); }

private:
    // Both may end this editor (the grid moves on and the cell closes it): nothing of it is
    // touched after the grid has the key.
    BOOL OnKey(UINT key, BOOL control)
    {
        // The caret takes part in the decision: with 4 characters and the caret at 4 the last
        // argument is true, at 3 it is false. Both values are read before Act, which may end this
        // editor.
        const int length = m_edit.GetTextLength();
        const int caret = m_edit.GetCaret();
        return Act(EditKeyDown(key, control, caret, length, caret >= length), key);
    }
    // A character has no key code to hand on, so 0 goes along; DownToGrid ignores it and sends
    // VK_DOWN instead.
    BOOL OnChar(UINT ch) { return Act(EditChar(ch), 0); }
    BOOL Act(InPlaceKey action, UINT key)
    {
        // The reference is taken out first because the grid may destroy this object during
        // KeyFromEditor. FALSE comes back for Handle alone, TRUE for keys given to the grid and
        // for those dropped by the default case.
        CGridCtrl& grid = m_grid;
        switch (action) {
        case InPlaceKey::Handle:
            return FALSE;
        case InPlaceKey::ToGrid:
            grid.KeyFromEditor(key, 1, 0);
            return TRUE;
        case InPlaceKey::DownToGrid:
            // kDownKeyData is laid out like the data of a key message, flags in the upper half;
            // the shift brings them down to the form OnKeyDown takes.
            grid.KeyFromEditor(VK_DOWN, 1, static_cast<UINT>(kDownKeyData >> 16));
            return TRUE;
        default:
            return TRUE;
        }
    }

    CGridCtrl& m_grid;
    CChildEdit m_edit;
};

// The drop-down list cell's editor.
class CGridListWindow : public CGridInPlaceList {
public:
    explicit CGridListWindow(CGridCtrl& grid) : m_grid(grid)
    {
        m_list.Create(&grid, IDC_GRID_INPLACE_LIST);
        m_list.m_keyFilter = [this](UINT key, BOOL) { return Act(ListKeyDown(key), key); };
        m_list.m_charFilter = [this](UINT ch) { return Act(ListChar(ch), 0); };
        // The notifications capture the grid alone, so they need nothing of this object while the
        // current cell answers.
        m_list.m_onSelEndOk = [&grid] { grid.OnListSelEndOk(); };
        m_list.m_onDropDown = [&grid] { grid.OnListDropDown(); };
    }
    // As with the edit, the focus has to move while m_list still exists, ahead of the destruction
    // of the members.
    ~CGridListWindow() override
    {
        if (m_list.HasFocus())
            m_grid.SetFocus();
    }

    // A list's text is its selected item, so a text set from outside is ignored; SetCurSel is the
    // way to change it.
    void SetWindowText(const CString&) override {}
    CString GetWindowText() const override
    {
        // A negative index means no selection and reads as an empty string, without asking the
        // list for an item.
        const int selected = m_list.GetCurSel();
        return selected < 0 ? CString() : GetItemText(selected);
    }
    void MoveWindow(const RECT& rect) override { m_list.MoveWindow(rect); }
    RECT GetWindowRect() const override { return m_list.GetWindowRectInParent(); }
    void ShowWindow() override { m_list.ShowWindow(SW_SHOW); }
    void SetFocus() override { m_list.SetFocus(); }
    BOOL HasFocus() const override { return m_list.HasFocus(); }
    void AddString(const CString& item) override { m_list.AddString(item); }
    int GetCount() const override { return m_list.GetCount(); }
    int GetCurSel() const override { return m_list.GetCurSel(); }
    void SetCurSel(int index) override { m_list.SetCurSel(index); }
    CString GetItemText(int index) const override
    {
        CString text;
        m_list.GetLBText(index, text);
        return text;
    }
    void SetSelectionHeight(int pixels) override { m_list.SetSelectionHeight(pixels); }
    void SetDroppedItems(int count) override { m_list.SetDroppedItems(count); }
    void EnableWindow(BOOL enable) override { m_list.EnableWindow(enable); }

private:
    BOOL Act(InPlaceKey action, UINT key)
    {
        CGridCtrl& grid = m_grid;
        switch (action) {
        case InPlaceKey::Handle:
            return FALSE;
        case InPlaceKey::ToGrid:
            grid.KeyFromEditor(key, 1, 0);
            return TRUE;
        case InPlaceKey::NextItem:
        case InPlaceKey::PreviousItem: {
            // With an empty list the upper bound below would be -1, under the lower one, and
            // std::clamp is undefined for that.
            const int count = m_list.GetCount();
            if (count == 0)
                return TRUE;
            const int step = action == InPlaceKey::NextItem ? 1 : -1;
            // Moves by one item and stops at the ends: with 3 items, 2 + 1 gives 3 and is cut back
            // to 2, and from no selection (-1) NextItem gives 0. The cell is told even when the
            // index stayed the same.
            m_list.SetCurSel(std::clamp(m_list.GetCurSel() + step, 0, count - 1));
            grid.OnListSelEndOk();
            return TRUE;
        }
        default:
            return TRUE;
        }
    }

    CGridCtrl& m_grid;
    CChildDropList m_list;
};

}  // namespace

// The runtime class names CCustomWnd as its base, and commands the message map doesn't list go on
// to that class; the engine side of the inheritance takes no part in either.
IMPLEMENT_DYNAMIC(CGridCtrl, CCustomWnd)

BEGIN_MESSAGE_MAP(CGridCtrl, CCustomWnd)
    ON_COMMAND(ID_EDIT_CLEAR, OnCmdEditClear)
    ON_COMMAND(ID_EDIT_COPY, OnCmdEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnCmdEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnCmdEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
END_MESSAGE_MAP()

CGridCtrl::CGridCtrl() = default;

CGridCtrl::~CGridCtrl()
{
    // The cells' editors are children of the window: they go before it.
    m_cells.RemoveAll();
    // Done here and not left to a base class: CGridDragLayer is destroyed ahead of CCustomWnd, so
    // a window that lived on until then could send messages to an engine that is already gone.
    CCustomWnd::DestroyWindow();
}

UINT CGridCtrl::GetDlgCode()
{
    return 5;
}

BOOL CGridCtrl::Create(CWnd* parent, UINT id, const RECT& rect)
{
    WNDCLASS windowClass{};
    // The window class has to be registered for this module beforehand; nothing has been changed
    // yet when this test fails.
    if (parent == nullptr || !GetClassInfo(GetModuleHandle(nullptr), kGridWindowClassName, &windowClass))
        return FALSE;
    RECT place = rect;
    if (CWnd* placeholder = parent->GetDlgItem(static_cast<int>(id))) {
        // If the placeholder's position can't be read, it stays visible and place goes back to
        // rect, so that a partly written result isn't used.
        if (GetWindowRectIn(*placeholder, *parent, &place))
            placeholder->ShowWindow(SW_HIDE);
        else
            place = rect;
    }
    // Just the size counts, moved to the origin: a place of 10, 20, 210, 120 gives 0, 0, 200, 100.
    // RecalcClientArea later puts the window's own client area here.
    m_rcClient = RECT{0, 0, place.right - place.left, place.bottom - place.top};
    const DWORD style = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_GROUP | WS_TABSTOP |
                        (m_bHidden ? 0 : WS_VISIBLE);
    if (!CreateChild(parent, style, place, id))
        return FALSE;
    m_pParent = parent;
    CWnd::SetWindowText(kGridWindowName);
    // The order matters: InitGrid needs the window, and SyncScrollBars does nothing until the
    // engine is initialized.
    InitGrid();
    SyncScrollBars();
    return TRUE;
}

BOOL CGridCtrl::OnRButtonDownFill(UINT flags, int x, int y)
{
    return CGridEngine::OnRButtonDownFill(flags, x, y);
}

// Goes back to no fixed rows or columns, scrolled to the top left. The minima are set before the
// current cell, which is taken from them and so ends at 0, 0. The row and column counts are left
// alone.
void CGridCtrl::ResetLayout()
{
    m_nFixedRows = 0;
    m_nFixedColumns = 0;
    m_nMinRow = 0;
    m_nMinColumn = 0;
    m_nLeftColumn = 0;
    m_nTopRow = 0;
    m_nCurRow = m_nMinRow;
    m_nCurColumn = m_nMinColumn;
}

// ---- window services ----

void CGridCtrl::ConvertCorners(RECT* rect, void (CCustomWnd::*convert)(POINT*) const) const
{
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    (this->*convert)(&topLeft);
    (this->*convert)(&bottomRight);
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

BOOL CGridCtrl::GetClientRect(RECT* rect)
{
    // The result tells whether there is a window behind the rectangle, so a caller can tell a real
    // size from one asked for before Create.
    CCustomWnd::GetClientRect(rect);
    return GetWidget() != nullptr;
}

void CGridCtrl::ScreenToClient(RECT* rect)
{
    ConvertCorners(rect, &CCustomWnd::ScreenToClient);
}

void CGridCtrl::ScreenToClient(GridPoint* point)
{
    POINT at{point->x, point->y};
    CCustomWnd::ScreenToClient(&at);
    *point = GridPointOf(at);
}

void CGridCtrl::ClientToScreen(RECT* rect)
{
    ConvertCorners(rect, &CCustomWnd::ClientToScreen);
}

void CGridCtrl::ClientToScreen(GridPoint* point)
{
    POINT at{point->x, point->y};
    CCustomWnd::ClientToScreen(&at);
    *point = GridPointOf(at);
}

void CGridCtrl::Invalidate(BOOL)
{
    CCustomWnd::InvalidateRect(nullptr);
}

void CGridCtrl::InvalidateRect(const RECT* rect, BOOL)
{
    CCustomWnd::InvalidateRect(rect);
}

void CGridCtrl::UpdateWindow()
{
    // The class name in front is needed, here and in the other services that forward to a function
    // of the same name and parameters: a plain UpdateWindow() would be this override again and
    // never end.
    CWnd::UpdateWindow();
}

void CGridCtrl::SetCapture()
{
    CCustomWnd::SetCapture();
}

BOOL CGridCtrl::KillTimer(UINT_PTR id)
{
    return CWnd::KillTimer(id);
}

UINT_PTR CGridCtrl::SetTimer(UINT_PTR id, UINT period)
{
    return CWnd::SetTimer(id, period);
}

CWnd* CGridCtrl::GetScrollBarCtrl(int)
{
    // The window's own bars, not sibling controls.
    return nullptr;
}

CWnd* CGridCtrl::GetParent()
{
    // Null until Create has succeeded.
    return m_pParent;
}

BOOL CGridCtrl::OpenClipboard()
{
    // Nothing is held open between this and CloseClipboard; the result says only that the window
    // exists.
    return GetWidget() != nullptr;
}

int CGridCtrl::GetScrollPos(int bar)
{
    return CCustomWnd::GetScrollPos(bar);
}

int CGridCtrl::SetScrollPos(int bar, int position, BOOL redraw)
{
    return CCustomWnd::SetScrollPos(bar, position, redraw);
}

void CGridCtrl::ScrollWindow(int, int, const RECT* scroll, const RECT*)
{
    // No pixels are moved: the scrolled area is painted again, so the distances and the clip
    // rectangle don't matter. A null scroll repaints the whole window, as Invalidate does.
    CCustomWnd::InvalidateRect(scroll);
}

int CGridCtrl::ScrollWindowEx(int, int, const RECT* scroll, const RECT*, UINT)
{
    // Painting the uncovered and the moved parts alike is cheap enough for one page.
    CCustomWnd::InvalidateRect(scroll);
    return 1;
}

BOOL CGridCtrl::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Mouse moves are the one message that can be posted; others are refused with FALSE.
    if (message != kWmMouseMove)
        return FALSE;
    // The casts to short keep the sign, because a captured mouse can be left of or above the
    // window: 0x0010FFFE gives x -2 and y 16.
    const POINT point{static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)};
    const UINT flags = static_cast<UINT>(wParam);
    // Queued and not called directly, so the caller finishes its own work before the move is
    // handled.
    PostTask([this, flags, point] { OnMouseMove(flags, point); });
    return TRUE;
}

HWND CGridCtrl::GetHwnd()
{
    return m_hWnd;
}

CWnd* CGridCtrl::GetParentFrame()
{
    return FindParentFrame(*this);
}

HWND CGridCtrl::GetHwndIfAny()
{
    return m_hWnd;
}

void CGridCtrl::SetScrollRange(int bar, int minimum, int maximum, BOOL redraw)
{
    CCustomWnd::SetScrollRange(bar, minimum, maximum, redraw);
}

CWnd* CGridCtrl::GetWnd()
{
    return this;
}

void CGridCtrl::RecalcClientArea()
{
    // The real client area replaces the size Create assumed, before the extents and the page size
    // are worked out again.
    CCustomWnd::GetClientRect(&m_rcClient);
    SetExtents(MakeGridDC());
    CalcPageSize();
}

BOOL CGridCtrl::CloseClipboard()
{
    return TRUE;
}

BOOL CGridCtrl::IsClipboardTextAvailable()
{
    return ::IsClipboardTextAvailable();
}

BOOL CGridCtrl::GetClipboardText(std::string& text)
{
    CString clip;
    if (!::GetClipboardText(clip))
        return FALSE;
    // Copied as a C string, so the text ends at its first NUL. When the read above fails, text
    // keeps its old contents.
    text = static_cast<LPCTSTR>(clip);
    return TRUE;
}

void CGridCtrl::SetClipboardData(const CGridClipData& data)
{
    // The text ends at its NUL.
    const CString text(data.text.c_str());
    // Device data goes in together with the text, under a format registered by name: registering
    // the same name again gives the same format, which is how a later paste can find it.
    if (data.deviceData.empty())
        SetClipboardContents(text);
    else
        SetClipboardContents(text, RegisterClipboardFormat(kDeviceIconFormatName), data.deviceData);
}

void CGridCtrl::ShowScrollBar(int bar, BOOL show)
{
    CCustomWnd::ShowScrollBar(bar, show);
}

void CGridCtrl::EnableScrollBar(int bar, BOOL enable)
{
    CCustomWnd::EnableScrollBar(bar, enable);
}

void CGridCtrl::ReleaseCapture()
{
    CCustomWnd::ReleaseCapture();
}

GridPoint CGridCtrl::GetCursorClientPos()
{
    return GridPointOf(CCustomWnd::GetCursorClientPos());
}

BOOL CGridCtrl::IsKeyDown(UINT key)
{
    // GetKeyState sets the top bit of its short while the key is down, which makes it negative.
    // The toggle bit alone, as with Caps Lock on but released, gives 1 and doesn't count.
    return GetKeyState(static_cast<int>(key)) < 0;
}

BOOL CGridCtrl::IsWindowVisible()
{
    return CWnd::IsWindowVisible();
}

int CGridCtrl::GetLogPixels(int axis)
{
    // axis takes the scroll bar constants, and a value other than SB_VERT counts as horizontal.
    return axis == SB_VERT ? GetLogPixelsY() : GetLogPixelsX();
}

GridSize CGridCtrl::GetTextExtent(const GridLogFont& font, const CString& text)
{
    int width = 0;
    int height = 0;
    // lfHeight may be negative, the font convention for character height instead of cell height;
    // the sign is dropped here, so -13 and 13 measure the same.
    MeasureText(font.lfFaceName, std::abs(font.lfHeight), font.lfWeight, text, width, height);
    return GridSize{width, height};
}

std::unique_ptr<CGridInPlaceEdit> CGridCtrl::CreateInPlaceEdit()
{
    // The caller owns the editor, which refers to this grid and must not outlive it; the
    // destructor empties m_cells first for that reason.
    return std::make_unique<CGridEditWindow>(*this);
}

std::unique_ptr<CGridInPlaceList> CGridCtrl::CreateInPlaceList()
{
    return std::make_unique<CGridListWindow>(*this);
}

int CGridCtrl::MessageBox(UINT stringId, UINT type)
{
    CString text;
    text.LoadString(stringId);
    return CWnd::MessageBox(text, nullptr, type);
}

void CGridCtrl::SetStatusText(UINT stringId)
{
    // Without a frame this cast gives null and so does the next one, so the single test further
    // down covers that case.
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(GetParentFrame());
    // A document's window has no status bar of its own: the main window shows its texts.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame); child != nullptr && child->GetMDIFrame() != nullptr)
        frame = child->GetMDIFrame();
    if (frame == nullptr)
        return;
    CString text;
    text.LoadString(stringId);
    frame->SetMessageText(text);
}

void CGridCtrl::Beep()
{
    MessageBeep(MB_OK);
}

// ---- messages ----

void CGridCtrl::OnPaint(CDC& dc, const RECT& update)
{
    // Lives for this one paint, since it points to dc. The drag layer's GridOnPaint draws the
    // cells and then its frames over them.
    CGridDC gridDC(m_nMapMode, GetLogPixelsX(), GetLogPixelsY(), &dc);
    gridDC.SetClipBox(update);
    GridOnPaint(gridDC);
}

void CGridCtrl::OnLButtonDown(UINT flags, POINT point)
{
    // The right and bottom edges are outside: in a client area 200 wide, x 199 takes the focus and
    // x 200 doesn't. The press is routed in both cases.
    if (point.x >= m_rcClient.left && point.x < m_rcClient.right && point.y >= m_rcClient.top &&
        point.y < m_rcClient.bottom)
        SetFocus();
    RouteLButtonDown(*this, flags, GridPointOf(point));
}

void CGridCtrl::OnLButtonUp(UINT flags, POINT point)
{
    RouteLButtonUp(*this, flags, GridPointOf(point));
}

void CGridCtrl::OnLButtonDblClk(UINT flags, POINT point)
{
    RouteLButtonDblClk(*this, flags, GridPointOf(point));
}

void CGridCtrl::OnRButtonDown(UINT flags, POINT point)
{
    // Goes through the virtual OnRButtonDownFill and not a Route function, so a derived grid can
    // take over the right button by overriding it.
    OnRButtonDownFill(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

void CGridCtrl::OnMouseMove(UINT flags, POINT point)
{
    RouteMouseMove(*this, flags, GridPointOf(point));
}

void CGridCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    switch (RouteKeyDown(*this, key, repeat, flags)) {
    case GridKeyRoute::ToFrame:
        if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame())) {
            // Puts the message data together again, repeat count in the low half and flags above
            // it: repeat 1 and flags 0x0150 give 0x01500001. Without a frame window the key is
            // dropped.
            const LPARAM data = static_cast<LPARAM>(repeat) | (static_cast<LPARAM>(flags) << 16);
            frame->PostMessage(WM_KEYDOWN, key, data);
        }
        break;
    case GridKeyRoute::NextControl:
        FocusNextControl();
        break;
    case GridKeyRoute::Handled:
        break;
    }
}

void CGridCtrl::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // Tab and Delete are the window's keys, not the cells' characters.
    if (ch == '\t')
        return;
    RouteChar(*this, ch, repeat, flags);
}

void CGridCtrl::OnScrollHorz(UINT code, UINT position)
{
    // The null pointer says that no scroll bar control sent this: the bars belong to the window
    // itself.
    static_cast<CGridEngine&>(*this).OnHScroll(static_cast<int>(code), static_cast<int>(position), nullptr);
}

void CGridCtrl::OnScrollVert(UINT code, UINT position)
{
    static_cast<CGridEngine&>(*this).OnVScroll(static_cast<int>(code), static_cast<int>(position), nullptr);
    // The engine sets the range as it scrolls, so the page is given again afterwards. Fixed rows
    // don't scroll and don't count: a page of 12 rows with 2 of them fixed gives 10.
    SetScrollPage(SB_VERT, m_nVPageSize - m_nFixedRows);
}

void CGridCtrl::OnResize(int width, int height)
{
    static_cast<CGridEngine&>(*this).OnSize(0, width, height);
    // Comes after OnSize, so that the bars are set from what the engine has worked out for the new
    // size.
    SyncScrollBars();
}

void CGridCtrl::SyncScrollBars()
{
    // The engine sets a bar's range only as it scrolls; until then the bar would have no
    // thumb to drag, and a bar without a range takes no clicks.
    if (!m_bInitialized)
        return;
    if (m_bVScrollShown) {
        // The range goes before page and position, so that the thumb is placed within the range
        // now valid. A bar that isn't shown is left as it is.
        SetGridScrollRange(SB_VERT, nullptr, nullptr, TRUE);
        SetScrollPage(SB_VERT, m_nVPageSize - m_nFixedRows);
        CCustomWnd::SetScrollPos(SB_VERT, m_nTopRow, TRUE);
    }
    if (m_bHScrollShown) {
        SetGridScrollRange(SB_HORZ, nullptr, nullptr, TRUE);
        SetScrollPage(SB_HORZ, m_nHPageSize - m_nFixedColumns);
        CCustomWnd::SetScrollPos(SB_HORZ, m_nLeftColumn, TRUE);
    }
}

void CGridCtrl::OnTimer(UINT_PTR id)
{
    GridOnTimer(id);
}

void CGridCtrl::KeyFromEditor(UINT key, UINT repeat, UINT flags)
{
    // Takes the same path as a key typed on the grid, so it can also end up at the frame window or
    // move the focus to the next control.
    OnKeyDown(key, repeat, flags);
}

void CGridCtrl::OnListSelEndOk()
{
    // The open list belongs to the current cell, so the notification goes there; with no cell at
    // that place it is ignored.
    if (CGridCellObject* cell = GetCell(m_nCurRow, m_nCurColumn))
        cell->OnSelEndOk();
}

void CGridCtrl::OnListDropDown()
{
    if (CGridCellObject* cell = GetCell(m_nCurRow, m_nCurColumn))
        cell->OnDropDown();
}

// ---- Edit commands ----

void CGridCtrl::OnCmdEditClear()
{
    OnEditClear();
}

void CGridCtrl::OnCmdEditCopy()
{
    // Text only, in icon grids too: their own copy is reached by Cut.
    CGridEngine::OnEditCopy();
}

void CGridCtrl::OnCmdEditCut()
{
    OnEditCut();
}

void CGridCtrl::OnCmdEditPaste()
{
    OnEditPaste();
}

void CGridCtrl::OnUpdateEditClear(CCmdUI* cmdUI)
{
    // Worked out afresh at each update; no enabled state is stored here.
    cmdUI->Enable(CanClear());
}

void CGridCtrl::OnUpdateEditCopy(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanCopy());
}

void CGridCtrl::OnUpdateEditCut(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanCut());
}

void CGridCtrl::OnUpdateEditPaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanPaste());
}

// The drag layer's cursor changes arrive here and are passed on to the window.
void CGridCtrl::SetCursor(HCURSOR cursor)
{
    CCustomWnd::SetCursor(cursor);
}

}  // namespace corvane::corv
