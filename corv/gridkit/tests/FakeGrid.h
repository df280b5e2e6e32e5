// A table grid with no window for the engine's tests: its texts live in a map, a column can
// refuse what is typed into it, and every window service records what it was asked.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridDragLayer.h"
#include "corv/gridkit/GridEngine.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "platform/ui/MessageBox.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv::test {

// Stands in for the edit window: it keeps what the engine sets, and a test plays the user through
// Type.
class FakeEdit : public CGridInPlaceEdit {
public:
    // Leaves the modified flag and the selection alone, so text set by the engine does not count
    // as a user's change.
    void SetWindowText(const CString& text) override { m_text = text; }
    CString GetWindowText() const override { return m_text; }
    void MoveWindow(const RECT& rect) override { m_rect = rect; }
    RECT GetWindowRect() const override { return m_rect; }
    void ShowWindow() override { m_shown = true; }
    // Nothing in this class takes the focus away again; a test that needs it lost clears m_focus
    // itself.
    void SetFocus() override { m_focus = true; }
    BOOL HasFocus() const override { return m_focus; }
    BOOL GetModify() const override { return m_modified; }
    void SetModify(BOOL modified) override { m_modified = modified; }
    void SelectAll() override { m_allSelected = true; }
    void SetCaretAtEnd() override { m_allSelected = false; }
    void ScrollCaret() override {}
    // Goes through Type, so a character sent on by the engine replaces a full selection and marks
    // the text modified, just as typing does.
    void SendChar(UINT key) override { Type(CString(static_cast<char>(key))); }

    // What the user does in the editor.
    void Type(const CString& text)
    {
        // With "ab" all selected, typing "c" leaves "c"; with the caret at the end it leaves
        // "abc". The selection is gone afterwards, so the next text is appended.
        m_text = m_allSelected ? text : m_text + text;
        m_allSelected = false;
        m_modified = TRUE;
    }

    CString m_text;
    RECT m_rect{};
    bool m_shown = false;
    bool m_focus = false;
    BOOL m_modified = FALSE;
    bool m_allSelected = false;
};

// Stands in for the drop-down list. Its text comes from the selected item alone, so SetWindowText
// has no effect, and it reports the focus at all times.
class FakeList : public CGridInPlaceList {
public:
    void SetWindowText(const CString&) override {}
    // -1 means no selection and gives an empty text. Any other index must lie within m_items,
    // since SetCurSel stores it unchecked.
    CString GetWindowText() const override { return m_selected >= 0 ? m_items[static_cast<size_t>(m_selected)] : ""; }
    void MoveWindow(const RECT& rect) override { m_rect = rect; }
    RECT GetWindowRect() const override { return m_rect; }
    void ShowWindow() override {}
    void SetFocus() override {}
    BOOL HasFocus() const override { return TRUE; }
    void AddString(const CString& item) override { m_items.push_back(item); }
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    int GetCurSel() const override { return m_selected; }
    void SetCurSel(int index) override { m_selected = index; }
    CString GetItemText(int index) const override { return m_items.at(static_cast<size_t>(index)); }
    void SetSelectionHeight(int pixels) override { m_selectionHeight = pixels; }
    void SetDroppedItems(int count) override { m_dropped = count; }

    std::vector<CString> m_items;
    int m_selected = -1;
    RECT m_rect{};
    int m_selectionHeight = 0;
    int m_dropped = 0;
};

// Like the table grids that bypass the row-drag layer, it uses the engine's own mouse handling
// unless told to use the layer's, and the engine's tolerance and mapping mode.
class FakeGrid : public CGridDragLayer {
public:
    // Columns 0 and row 0 are headers; the sample text measures 7 pixels a character and 12
    // high, so a default cell is (7 * 11 + 8) x (12 + 8) = 85 x 20 pixels in text mode.
    FakeGrid(int rows, int columns, int width, int height, int mapMode = MM_TEXT)
    {
        m_nMaxRows = rows;
        m_nMaxColumns = columns;
        m_nMapMode = mapMode;
        m_nTolerance = 6;
        SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
        SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
        // m_client plays the real window's size and m_rcClient is the engine's copy of it. A test
        // that resizes the grid changes m_client and then needs RecalcClientArea to carry it over.
        m_client = RECT{0, 0, width, height};
        m_rcClient = m_client;
    }

    // Being separate from the constructor, it lets a test set fields such as m_iconGrid or fill
    // the table before InitGrid runs.
    void Start() { InitGrid(); }

    void GridOnMouseMove(UINT flags, int x, int y) override
    {
        // The qualified calls pick the layer without virtual dispatch; naming CGridEngine skips
        // the row-drag override. Keep m_dragLayerMouse unchanged from button down to button up, or
        // one gesture is split between two handlers.
        if (m_dragLayerMouse)
            CGridDragLayer::GridOnMouseMove(flags, x, y);
        else
            CGridEngine::GridOnMouseMove(flags, x, y);
    }
    void GridOnLButtonDown(UINT flags, int x, int y) override
    {
        if (m_dragLayerMouse)
            CGridDragLayer::GridOnLButtonDown(flags, x, y);
        else
            CGridEngine::GridOnLButtonDown(flags, x, y);
    }
    void GridOnLButtonUp(UINT flags, int x, int y) override
    {
        if (m_dragLayerMouse)
            CGridDragLayer::GridOnLButtonUp(flags, x, y);
        else
            CGridEngine::GridOnLButtonUp(flags, x, y);
    }
    BOOL CanDropAt(GridPoint) override { return m_dropAllowed; }
    // Only notes where the drop fell; the texts in m_texts stay in their rows.
    void OnDropRows(GridPoint point) override { m_drops.push_back(point); }

    // ---- the table ----
    void OnGetCellText(int row, int column, CString& text) override
    {
        // find rather than operator[], so that reading an empty cell does not add it to the map a
        // test may inspect.
        const auto found = m_texts.find({row, column});
        text = found == m_texts.end() ? CString() : found->second;
    }
    void OnGetFixedCellText(int row, int column, CString& text) override { text.Format("H%d.%d", row, column); }
    void OnCellChange(int row, int column, const CString& text) override
    {
        // Counts refused changes too, so the accepted ones are m_changes less m_refusals. A
        // refused change leaves the old text in place.
        ++m_changes;
        if (m_refuse && m_refuse(row, column, text)) {
            ++m_refusals;
            return;
        }
        m_texts[{row, column}] = text;
    }
    CString Text(int row, int column)
    {
        CString text;
        OnGetCellText(row, column, text);
        return text;
    }
    void Fill(int rows, int columns)
    {
        // Starts at 1 because row 0 and column 0 are headers. Fill(2, 3) writes six cells, "1.1"
        // to "2.3".
        for (int row = 1; row <= rows; ++row)
            for (int column = 1; column <= columns; ++column)
                m_texts[{row, column}].Format("%d.%d", row, column);
    }
    BOOL HasIconColumn() const override { return m_iconGrid; }

    // ---- window services ----
    BOOL GetClientRect(RECT* rect) override
    {
        *rect = m_client;
        return TRUE;
    }
    // The four conversions leave their argument as it is, so screen and client coordinates are the
    // same, as if the window sat at the screen's origin.
    void ScreenToClient(RECT*) override {}
    void ScreenToClient(GridPoint*) override {}
    void ClientToScreen(RECT*) override {}
    void ClientToScreen(GridPoint*) override {}
    void Invalidate(BOOL) override { ++m_invalidations; }
    void InvalidateRect(const RECT* rect, BOOL) override
    {
        ++m_invalidations;
        // A null rectangle means the whole window; it is counted but has no entry here.
        if (rect)
            m_invalidated.push_back(*rect);
    }
    void UpdateWindow() override {}
    void SetCapture() override { m_captured = true; }
    // Answers TRUE only when the timer was running, since erase gives the number of ids removed.
    BOOL KillTimer(UINT_PTR id) override { return m_timers.erase(id) != 0; }
    UINT_PTR SetTimer(UINT_PTR id, UINT) override
    {
        // Setting a running timer again keeps a single entry. No time passes here, so a test calls
        // the timer's handler itself.
        m_timers.insert(id);
        return id;
    }
    CWnd* GetScrollBarCtrl(int) override { return nullptr; }
    CWnd* GetParent() override { return nullptr; }
    BOOL OpenClipboard() override { return m_clipboardOpens; }
    BOOL CloseClipboard() override { return m_clipboardCloses; }
    int GetScrollPos(int bar) override { return m_scrollPos[bar]; }
    // Answers the previous position, as the Windows call does. The new one is not limited to the
    // scroll range.
    int SetScrollPos(int bar, int position, BOOL) override { return std::exchange(m_scrollPos[bar], position); }
    void ScrollWindow(int, int, const RECT*, const RECT*) override {}
    int ScrollWindowEx(int dx, int dy, const RECT*, const RECT*, UINT) override
    {
        // Only the distances are kept; the rectangles and flags are dropped, and ScrollWindow
        // above records nothing.
        m_scrolled.push_back({dx, dy});
        return 1;
    }
    BOOL PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Messages are kept, not delivered: what the engine puts off by posting happens only if
        // the test passes it on.
        m_posted.push_back({message, wParam, lParam});
        return TRUE;
    }
    // The object's address serves as a handle that is not null and differs between grids. It may
    // be compared, but it names no real window.
    HWND GetHwnd() override { return reinterpret_cast<HWND>(this); }
    CWnd* GetParentFrame() override { return nullptr; }
    HWND GetHwndIfAny() override { return reinterpret_cast<HWND>(this); }
    void SetScrollRange(int bar, int minimum, int maximum, BOOL) override { m_range[bar] = {minimum, maximum}; }
    CWnd* GetWnd() override { return nullptr; }
    void RecalcClientArea() override
    {
        m_rcClient = m_client;
        SetExtents(MakeGridDC());
        CalcPageSize();
    }
    // An empty string still counts as text; only an unset m_clipboard means there is none.
    BOOL IsClipboardTextAvailable() override { return m_clipboard.has_value(); }
    BOOL GetClipboardText(std::string& text) override
    {
        if (!m_clipboard)
            return FALSE;
        // Text ends at the first NUL, as clipboard text does. Without one, find gives npos and
        // substr takes the whole string.
        text = m_clipboard->substr(0, m_clipboard->find('\0'));
        return TRUE;
    }
    void SetClipboardData(const CGridClipData& data) override { m_clipboard = data.text; }
    void ShowScrollBar(int bar, BOOL show) override { m_barShown[bar] = show; }
    void EnableScrollBar(int, BOOL) override {}
    void ReleaseCapture() override { m_captured = false; }
    GridPoint GetCursorClientPos() override { return m_cursor; }
    BOOL IsKeyDown(UINT key) override { return m_keysDown.contains(key); }
    BOOL IsWindowVisible() override { return TRUE; }
    int GetLogPixels(int) override { return 96; }
    // The font is ignored, so a font change does not alter measured sizes. "H1.2" measures 28 by
    // 12.
    GridSize GetTextExtent(const GridLogFont&, const CString& text) override { return {7 * text.GetLength(), 12}; }
    std::unique_ptr<CGridInPlaceEdit> CreateInPlaceEdit() override
    {
        auto edit = std::make_unique<FakeEdit>();
        // The caller owns the editor; this pointer only lets a test reach it. It dangles once the
        // engine destroys the editor, and the next creation replaces it.
        m_lastEdit = edit.get();
        return edit;
    }
    std::unique_ptr<CGridInPlaceList> CreateInPlaceList() override
    {
        auto list = std::make_unique<FakeList>();
        m_lastList = list.get();
        return list;
    }
    int MessageBox(UINT stringId, UINT) override
    {
        m_messages.push_back(stringId);
        // Answers are used up in order, and IDOK follows when none are left. With only IDNO
        // queued, the first box gets IDNO and the second IDOK.
        if (m_answers.empty())
            return IDOK;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    void SetStatusText(UINT stringId) override { m_statusText = stringId; }
    void Beep() override { ++m_beeps; }
    void SetCursor(HCURSOR cursor) override { m_shownCursors.push_back(cursor); }

    // ---- helpers for the tests ----
    // The device pixel at the middle of a cell on the page.
    GridPoint Centre(int row, int column)
    {
        // The rectangle is measured with a freshly made context, so it follows the current scroll
        // position and mapping. Halves are cut off: edges at 85 and 170 give 127.
        const CGridDC dc = MakeGridDC();
        const RECT rect = GetCellRect(row, column, &dc);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void Click(int row, int column, UINT flags = 0)
    {
        const GridPoint at = Centre(row, column);
        // Moves to the cell before pressing, as a real mouse would. The button flag goes with the
        // press only, because on release the button is already up.
        GridOnMouseMove(flags, at.x, at.y);
        GridOnLButtonDown(flags | MK_LBUTTON, at.x, at.y);
        GridOnLButtonUp(flags, at.x, at.y);
    }
    void Key(UINT key, std::set<UINT> held = {})
    {
        // The held keys are seen through IsKeyDown during this one key press. Clearing them
        // afterwards also drops keys a test had put into m_keysDown directly.
        m_keysDown = std::move(held);
        GridOnKeyDown(key, 1, 0);
        m_keysDown.clear();
    }
    void SetClipboard(std::string text) { m_clipboard = std::move(text); }

    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    bool m_dragLayerMouse = false;
    BOOL m_dropAllowed = FALSE;
    std::vector<GridPoint> m_drops;
    // Keyed by row, then column; a cell with no entry reads as empty.
    std::map<std::pair<int, int>, CString> m_texts;
    std::function<bool(int, int, const CString&)> m_refuse;
    int m_changes = 0;
    int m_refusals = 0;
    bool m_iconGrid = false;
    RECT m_client{};
    int m_invalidations = 0;
    std::vector<RECT> m_invalidated;
    bool m_captured = false;
    std::set<UINT_PTR> m_timers;
    BOOL m_clipboardOpens = TRUE;
    BOOL m_clipboardCloses = TRUE;
    // Unset until a test or the engine puts text there.
    std::optional<std::string> m_clipboard;
    std::map<int, int> m_scrollPos{{SB_HORZ, 0}, {SB_VERT, 0}};
    std::map<int, std::pair<int, int>> m_range;
    std::vector<std::pair<int, int>> m_scrolled;
    std::vector<Posted> m_posted;
    std::map<int, BOOL> m_barShown;
    GridPoint m_cursor;
    std::set<UINT> m_keysDown;
    FakeEdit* m_lastEdit = nullptr;
    FakeList* m_lastList = nullptr;
    std::vector<UINT> m_messages;
    std::deque<int> m_answers;
    UINT m_statusText = 0;
    int m_beeps = 0;
    std::vector<HCURSOR> m_shownCursors;
};

}  // namespace corvane::corv::test
