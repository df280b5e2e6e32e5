/*
 * Adds dragging of selected whole rows to the grid engine. A press on a selected row's fixed
 * column starts a drag, moves shift outline frames along with the mouse, and the release calls
 * OnDropRows and clears the frames; other mouse input goes on to the engine. m_bDragging,
 * m_ptLastDrag and m_dragRects carry the drag from one event to the next. A release with Ctrl on a
 * row that was already selected when pressed takes that row out of the selection.
 */
#include "corv/gridkit/GridDragLayer.h"

#include "corv/gridkit/GridWindowClass.h"
#include "platform/ui/DC.h"
#include "platform/ui/StockObjects.h"
#include "platform/ui/WindowClass.h"
#include "platform/win32/Module.h"

#include <algorithm>

namespace corvane::corv {

namespace {

// How thick the bars of a drag frame are, in pixels.
constexpr int kFrameBar = 4;

RECT Offset(RECT rect, int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

RECT FrameOutline(const RECT& rect)
{
    return RECT{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
}

}  // namespace

// The mapping mode set here makes the CGridDC built for a paint scale its units instead of taking
// them as pixels.
CGridDragLayer::CGridDragLayer()
{
    m_nTolerance = 4;
    m_nMapMode = MM_HIMETRIC;
}

void CGridDragLayer::InitGrid()
{
    GridOnInitialUpdate();
    const HINSTANCE instance = GetModuleHandle(nullptr);
    m_hNoDropCursor = ::LoadCursor(instance, IDC_GRID_NO_DROP);
    m_hDropCursor = ::LoadCursor(instance, IDC_GRID_DROP);
    WNDCLASS windowClass{};
    // Kept to put the normal cursor back after a drag; null when the class isn't registered.
    m_hClassCursor = GetClassInfo(instance, kGridWindowClassName, &windowClass) ? windowClass.hCursor : nullptr;
}

void CGridDragLayer::OnDropRows(GridPoint) {}

BOOL CGridDragLayer::CanDropAt(GridPoint)
{
    // With this answer the first move of a drag ends it, see GridOnMouseMove.
    return FALSE;
}

BOOL CGridDragLayer::SelectionIsWholeDataRows() const
{
    // The test for empty is needed because all_of is true for no elements. With 1 fixed row and 1
    // fixed column, a range from column 0 and row 3 passes, one from column 1 or from row 0
    // doesn't.
    return !m_selection.empty() && std::all_of(m_selection.begin(), m_selection.end(), [this](const RECT& rect) {
        return rect.left < m_nFixedColumns && rect.top >= m_nFixedRows;
    });
}

void CGridDragLayer::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    const BOOL pressedSelected = hit.m_nRow >= 0 && CellSelected(hit.m_nRow, hit.m_nCol);
    // Remembered for the release, where Ctrl on the same row deselects it; -1 matches no row
    // there.
    m_nPressedRow = pressedSelected ? hit.m_nRow : -1;
    if (SelectionIsWholeDataRows() && m_bRowsSelected && !m_bColumnsSelected && pressedSelected &&
        m_hit.m_nCode != kHitSizeRow && hit.m_nCol < m_nFixedColumns) {
        // Returns without PressAt, so the selection stays as it is for the drag.
        m_bDragging = 1;
        m_ptLastDrag = GridPoint{x, y};
        return;
    }
    PressAt(hit, flags, GridPoint{x, y});
}

void CGridDragLayer::InvalidateDragFrames()
{
    for (const RECT& frame : m_dragRects) {
        const RECT outline = FrameOutline(frame);
        InvalidateRect(&outline, FALSE);
    }
}

void CGridDragLayer::MoveDragFrames(GridPoint point)
{
    // Frames are made at the first move, so a press without a move shows none.
    if (m_dragRects.empty()) {
        const CGridDC dc = MakeGridDC();
        for (int index = 0; index < static_cast<int>(m_selection.size()); ++index)
            m_dragRects.push_back(GetSelectedRect(index, dc));
    }
    // Invalidated before and after the shift, so that the old place is cleaned and the new one
    // drawn.
    InvalidateDragFrames();
    for (RECT& frame : m_dragRects)
        frame = Offset(frame, point.x - m_ptLastDrag.x, point.y - m_ptLastDrag.y);
    InvalidateDragFrames();
    m_ptLastDrag = point;
}

void CGridDragLayer::GridOnMouseMove(UINT flags, int x, int y)
{
    if (m_bDragging) {
        MoveDragFrames(GridPoint{x, y});
        if (CanDropAt(GridPoint{x, y})) {
            m_nCursorId = IDC_GRID_DROP;
            SetCursor(m_hDropCursor);
        } else {
            m_nCursorId = IDC_GRID_NO_DROP;
            SetCursor(m_hNoDropCursor);
            // A place that can't take the rows ends the drag at once, as if the button had been
            // released; OnDropRows is called on this path as well.
            GridOnLButtonUp(flags, x, y);
        }
        return;
    }
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    const BOOL overSelectedRow = m_bRowsSelected && !m_bColumnsSelected && hit.m_nRow >= 0 &&
                                 CellSelected(hit.m_nRow, hit.m_nCol);
    m_nCursorOverride = overSelectedRow ? static_cast<int>(IDC_ARROW) : 0;
    CGridEngine::GridOnMouseMove(flags, x, y);
}

void CGridDragLayer::RemoveRowFromSelection(int row, int column)
{
    for (size_t index = 0; index < m_selection.size();) {
        RECT& rect = m_selection[index];
        // A range without the row is skipped. Otherwise it is removed, shortened at one end or
        // split in two.
        if (row < rect.top || row > rect.bottom) {
            ++index;
            continue;
        }
        if (rect.top == rect.bottom) {
            // The last range isn't erased; the selection falls back to a single cell, moved right
            // past the fixed columns if need be.
            if (m_selection.size() == 1) {
                SetCurCell(row, std::max(column, m_nFixedColumns), 0, 0, 0);
                Invalidate(FALSE);
                break;
            }
            // index stays, because the next range moves into this place.
            m_selection.erase(m_selection.begin() + static_cast<std::ptrdiff_t>(index));
        } else if (row == rect.top) {
            ++rect.top;
            ++index;
        } else if (row == rect.bottom) {
            --rect.bottom;
            ++index;
        } else {
            // Rows 3 to 7 without 5 become 3 to 4 and 6 to 7. The lower part is copied before
            // bottom changes, and rect isn't used after push_back, which may move the vector's
            // elements.
            const RECT below{rect.left, row + 1, rect.right, rect.bottom};
            rect.bottom = row - 1;
            m_selection.push_back(below);
            ++index;
        }
        Invalidate(FALSE);
    }
    for (size_t index = 0; index < m_selection.size(); ++index) {
        RECT& rect = m_selection[index];
        // Row 0 is taken out of the first range that starts there: 0 to 6 becomes 1 to 6, and a
        // range of row 0 alone is erased.
        if (rect.top != 0)
            continue;
        if (rect.bottom == 0)
            m_selection.erase(m_selection.begin() + static_cast<std::ptrdiff_t>(index));
        else
            rect.top = 1;
        break;
    }
    m_bCellsChanged = 1;
}

void CGridDragLayer::GridOnLButtonUp(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (m_bDragging) {
        m_nCursorId = kHitNone;
        SetCursor(m_hClassCursor);
    }
    CGridEngine::GridOnLButtonUp(flags, x, y);
    if (hit.m_nRow >= 0 && hit.m_nRow == m_nPressedRow && (flags & MK_CONTROL))
        RemoveRowFromSelection(hit.m_nRow, hit.m_nCol);
    else if (hit.m_nRow >= 0 && hit.m_nRow == m_nCurRow && hit.m_nCol == m_nCurColumn && !(flags & MK_CONTROL))
        SetCurCell(hit.m_nRow, hit.m_nCol, 0, 0, 0);
    // OnDropRows runs while the frames still exist, and they are invalidated before the list is
    // cleared, since the list tells where they were. m_bDragging is reset last because the steps
    // above test it.
    if (m_bDragging) {
        OnDropRows(GridPoint{x, y});
        InvalidateDragFrames();
        m_dragRects.clear();
    }
    ReleaseCapture();
    m_bDragging = 0;
}

void CGridDragLayer::GridOnPaint(CGridDC& dc)
{
    CGridEngine::GridOnPaint(dc);
    CDC* painter = dc.GetDC();
    if (!painter)
        return;
    for (const RECT& frame : m_dragRects) {
        const RECT o = FrameOutline(frame);
        // Inverting twice would restore the pixels, so the side bars leave out the corners: in an
        // outline 40 high the top bar covers 0 to 4, the bottom one 36 to 40 and the sides 4 to
        // 36.
        painter->InvertRect(RECT{o.left, o.top, o.right, o.top + kFrameBar});
        painter->InvertRect(RECT{o.left, o.bottom - kFrameBar, o.right, o.bottom});
        painter->InvertRect(RECT{o.left, o.top + kFrameBar, o.left + kFrameBar, o.bottom - kFrameBar});
        painter->InvertRect(RECT{o.right - kFrameBar, o.top + kFrameBar, o.right, o.bottom - kFrameBar});
    }
}

}  // namespace corvane::corv
