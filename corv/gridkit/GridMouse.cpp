// The grid's mouse: clicks select, drags extend the selection (scrolling while the pointer is
// outside the scrollable cells), and drags on a header's edge size a row or a column.
#include "corv/gridkit/GridCell.h"
#include "corv/gridkit/GridEngine.h"
#include "platform/win32/Module.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::corv {

namespace {

constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kWmMouseMove = 0x0200;
// A sized row or column keeps at least this much of itself, in pixels.
constexpr int kMinSizingSpan = 15;
constexpr int kSizingLineWidth = 2;

bool StartsSelection(int code)
{
    return code == kHitRowHeader || code == kHitColumnHeader || code == kHitDataCell;
}

}  // namespace

void CGridEngine::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (m_nMaxRows == m_nMinRow)
        return;
    PressAt(hit, flags, GridPoint{x, y});
}

// Two hit results are in play: hit, taken at the press, selects the cell, while m_hit, left by the
// last mouse move, decides whether a header's edge is being dragged.
void CGridEngine::PressAt(const CGridHitInfo& hit, UINT flags, GridPoint point)
{
    m_bButtonDown = 1;
    if (hit.m_nCode >= kHitRowHeader && hit.m_nCode <= kHitDataCell) {
        // The mouse flags are masked straight into selection flags, which relies on both sets
        // sharing their bit values.
        SetCurCell(hit.m_nRow, hit.m_nCol, flags & (kSelectExtend | kSelectAdd), 0, 0);
        OnCurrentCellMoved(hit.m_nRow, hit.m_nCol, 2, 2);
    }
    if (m_hit.m_nCode == kHitSizeColumn || m_hit.m_nCode == kHitSizeRow) {
        m_ptPress = point;
        m_bColSizing = m_hit.m_nCode == kHitSizeColumn;
        m_bRowSizing = m_hit.m_nCode == kHitSizeRow;
    }
}

// Keeps the line inside the grid and away from the near edge of the row or column being sized:
// with its top at 40, position 50 becomes 40 + 15 + 1 = 56, while 55 stays.
int CGridEngine::ClampSizingLine(int position) const
{
    if (m_bRowSizing) {
        const int top = m_hit.m_rect.top;
        if (position < top + kMinSizingSpan)
            position = top + kMinSizingSpan + 1;
        return std::min<int>(position, m_rcClient.bottom - m_nTolerance);
    }
    const int left = m_hit.m_rect.left;
    if (position < left + kMinSizingSpan)
        position = left + kMinSizingSpan + 1;
    return std::min<int>(position, m_rcClient.right - m_nTolerance);
}

// Queues a repaint of the two-pixel band at the last line position, where 0 means no line yet.
// GridOnMouseMove calls it before and after it moves the line, so the old and the new place are
// both redrawn.
void CGridEngine::InvalidateSizingLine()
{
    RECT band{};
    if (m_bRowSizing && m_nLastLineY != 0)
        band = RECT{m_rcClient.left, m_nLastLineY - 1, m_rcClient.right, m_nLastLineY - 1 + kSizingLineWidth};
    else if (m_bColSizing && m_nLastLineX != 0)
        band = RECT{m_nLastLineX - 1, m_rcClient.top, m_nLastLineX - 1 + kSizingLineWidth, m_rcClient.bottom};
    if (!IsRectEmpty(band))
        InvalidateRect(&band, FALSE);
}

void CGridEngine::GridOnMouseMove(UINT flags, int x, int y)
{
    if (m_bRowSizing || m_bColSizing) {
        InvalidateSizingLine();
        if (m_bRowSizing)
            m_nLastLineY = ClampSizingLine(y);
        else
            m_nLastLineX = ClampSizingLine(x);
        InvalidateSizingLine();
        return;
    }
    // Each move stops the automatic scrolling; SelectDrag starts the timer again if it still has
    // to scroll.
    KillTimer(kAutoScrollTimer);
    if (m_bSelecting) {
        if ((flags & MK_LBUTTON) && !(flags & MK_CONTROL))
            SelectDrag(GridPoint{x, y}, flags);
        return;
    }
    // The first move with the button down only starts the drag. From then on m_hit is no longer
    // refreshed, so it keeps the cell where the drag began, which SelectDrag needs as the fixed
    // corner.
    if ((flags & MK_LBUTTON) && m_bButtonDown && StartsSelection(m_hit.m_nCode))
        m_bSelecting = 1;
    else
        GetCCUnderPt(GridPoint{x, y}, m_hit);
    m_nCursorId = m_nCursorOverride != 0 ? m_nCursorOverride : m_hit.m_nCode;
    ShowCursorOf(m_nCursorId);
}

void CGridEngine::ShowCursorOf(int id)
{
    if (id == kHitNone) {
        SetCursor(nullptr);
        return;
    }
    // A spot without a cursor resource of its own shows the arrow.
    HCURSOR cursor = ::LoadCursor(GetModuleHandle(nullptr), static_cast<UINT>(id));
    SetCursor(cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
}

// Stretches the last selection rectangle from the cell in m_hit to the cell under the pointer.
// When it scrolls, it also sets the timer, whose GridOnTimer posts a mouse move that leads back
// here, so scrolling goes on while the mouse is held still.
void CGridEngine::SelectDrag(GridPoint point, UINT flags)
{
    SetCapture();
    if (m_bRowsSelected && m_bColumnsSelected)
        return;
    CGridHitInfo under;
    GetCellUnderPt(point, under, MakeGridDC());
    int row = under.m_nRow;
    int column = under.m_nCol;
    const int command = GetScrollCmd(point, row, column);
    // The high word is the horizontal direction and the low word the vertical one, 1 for left or
    // up and other nonzero values for right or down: 0x00010002 scrolls left and down.
    const int horizontal = command >> 16;
    const int vertical = command & 0xFFFF;
    if (vertical != 0) {
        const int code = vertical == 1 ? SB_LINEUP : SB_LINEDOWN;
        OnScrollNotify(SB_VERT, code, -1);
        OnVScroll(code, -1, nullptr);
        SetTimer(kAutoScrollTimer, 1);
    }
    if (horizontal != 0) {
        const int code = horizontal == 1 ? SB_LINEUP : SB_LINEDOWN;
        OnScrollNotify(SB_HORZ, code, -1);
        OnHScroll(code, -1, nullptr);
        SetTimer(kAutoScrollTimer, 1);
    }
    if (row < 0 || column < 0 || m_selection.empty())
        return;
    // With Shift the range starts at the current cell instead of the pressed one.
    if (flags & MK_SHIFT) {
        m_hit.m_nRow = m_nCurRow;
        m_hit.m_nCol = m_nCurColumn;
    }
    const int index = static_cast<int>(m_selection.size()) - 1;
    const RECT old = m_selection.back();
    // A start at row 5, column 3 and a pointer at row 2, column 6 give columns 3 to 6 and rows 2
    // to 5.
    RECT next{std::min(m_hit.m_nCol, column), std::min(m_hit.m_nRow, row), std::max(m_hit.m_nCol, column),
              std::max(m_hit.m_nRow, row)};
    // Selected whole rows keep their width, whichever column the pointer is over.
    if (m_bRowsSelected) {
        next.left = 0;
        next.right = old.right;
    }
    if (m_bColumnsSelected) {
        next.top = 0;
        next.bottom = old.bottom;
    }
    if (SameRect(next, old))
        return;
    const bool verticalChange = next.top != old.top || next.bottom != old.bottom;
    const bool horizontalChange = next.left != old.left || next.right != old.right;
    // Opposite edges move together when the pointer crosses the starting cell: from row 5, rows 5
    // to 8 become rows 3 to 5. The highlights are then invalidated twice, for the old range and
    // for the new one.
    const bool oppositeEdges = (next.top != old.top && next.bottom != old.bottom) ||
                               (next.left != old.left && next.right != old.right);
    if (oppositeEdges) {
        InvalidateAllHighlights();
        m_selection.back() = next;
        m_bCellsChanged = 1;
        InvalidateAllHighlights();
        OnCurrentCellMoved(m_hit.m_nRow, m_hit.m_nCol, 0, 0);
    } else if (verticalChange && horizontalChange) {
        // A diagonal change is split so that each step alters one direction: columns 2 to 3 and
        // rows 2 to 3 first grow to rows 2 to 6, and only then to columns 2 to 5.
        const RECT downFirst{old.left, next.top, old.right, next.bottom};
        SmartInvertSelection(downFirst, index);
        OnSelectedRectChange(downFirst, index);
        SmartInvertSelection(next, index);
    } else {
        SmartInvertSelection(next, index);
    }
    UpdateWindow();
}

void CGridEngine::GridOnTimer(UINT_PTR)
{
    const GridPoint point = GetCursorClientPos();
    // The masks hold a negative coordinate, from a pointer left of or above the window, within its
    // own 16 bits: x = -5 becomes 0xFFFB and does not spill into y.
    PostMessage(
        kWmMouseMove, MK_LBUTTON,
        static_cast<LPARAM>((static_cast<DWORD>(point.y & 0xFFFF) << 16) | static_cast<DWORD>(point.x & 0xFFFF)));
}

// Adds the line's travel since the press to the old size: a column from 50 to 130, pressed at 130
// and released at 160, becomes 80 + 30 = 110 pixels, stored in logical units. It reads the sizing
// flags and the last line position, so GridOnLButtonUp clears them only afterwards.
void CGridEngine::EndSizing(GridPoint point)
{
    if (auto* cell = CurrentCell())
        cell->EndEdit();
    InvalidateSizingLine();
    InvalidateAllHighlights();
    // The repaint below runs without highlights; they are invalidated again at the end, once the
    // cells have their new places.
    m_bHighlightSelection = 0;
    const CGridDC dc = MakeGridDC();
    const RECT& sized = m_hit.m_rect;
    if (m_bRowSizing) {
        const int travel = ClampSizingLine(point.y) - m_ptPress.y;
        const int pixels = std::max(1, (sized.bottom - sized.top) + travel);
        SetRowHeight(m_hit.m_nRow, std::abs(dc.DPtoLP(GridPoint{0, pixels}).y), FALSE);
        const RECT rest{m_rcClient.left, sized.top, m_rcClient.right, m_rcClient.bottom};
        InvalidateRect(&rest, TRUE);
    } else {
        const int travel = ClampSizingLine(point.x) - m_ptPress.x;
        const int pixels = std::max(1, (sized.right - sized.left) + travel);
        SetColWidth(m_hit.m_nCol, std::abs(dc.DPtoLP(GridPoint{pixels, 0}).x), FALSE);
        const RECT rest{sized.left, m_rcClient.top, m_rcClient.right, m_rcClient.bottom};
        InvalidateRect(&rest, TRUE);
    }
    // From the window's full client area: the laid-out area ends at the old last column.
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.right - client.left, client.bottom - client.top);
    UpdateWindow();
    m_bHighlightSelection = 1;
    InvalidateAllHighlights();
}

void CGridEngine::GridOnLButtonUp(UINT, int x, int y)
{
    ReleaseCapture();
    KillTimer(kAutoScrollTimer);
    m_bButtonDown = 0;
    if (m_bRowSizing || m_bColSizing)
        EndSizing(GridPoint{x, y});
    m_bRowSizing = 0;
    m_bColSizing = 0;
    m_nLastLineX = 0;
    m_nLastLineY = 0;
    m_bSelecting = 0;
}

}  // namespace corvane::corv
