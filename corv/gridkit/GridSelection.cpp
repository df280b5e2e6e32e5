// The selection and the current cell. Highlights are painted from the selection's state
// (GridPaint.cpp), so changing it invalidates what was and what is highlighted.
#include "corv/gridkit/GridCell.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridEngine.h"

#include <algorithm>

namespace corvane::corv {

namespace {

RECT Span(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Grown(RECT rect, int pixels)
{
    rect.left -= pixels;
    rect.top -= pixels;
    rect.right += pixels;
    rect.bottom += pixels;
    return rect;
}

}  // namespace

// Selection rectangles hold columns in left and right and rows in top and bottom, both ends
// included, so {2, 3, 2, 3} is one cell. IsRectEmpty and PtInRect leave out the right and bottom
// ends and do not fit them.
BOOL CGridEngine::CellSelected(int row, int column) const
{
    return std::any_of(m_selection.begin(), m_selection.end(), [row, column](const RECT& rect) {
        return rect.left <= column && column <= rect.right && rect.top <= row && row <= rect.bottom;
    });
}

BOOL CGridEngine::GetSelection(RECT& rect, int index) const
{
    if (index < 0 || index >= static_cast<int>(m_selection.size()))
        return FALSE;
    rect = m_selection[static_cast<size_t>(index)];
    return TRUE;
}

// Repaints nothing. InvalidateAllHighlights walks m_selection, so it has to run before this to
// cover the old highlights.
void CGridEngine::ClearSelectedRects()
{
    m_selection.clear();
}

void CGridEngine::ClearSelectedCells()
{
    m_selectedCells.clear();
}

// Turns an entry's cells into the area its highlight takes on the page; empty when the index is
// bad or no part is on the page. With rows 10 to 20 on the page, a selection of rows 5 to 12 is
// measured from 10 to 12.
RECT CGridEngine::GetSelectedRect(int index, const CGridDC& dc) const
{
    RECT selection{};
    if (!GetSelection(selection, index) || m_rowExtents.empty() || m_colExtents.empty())
        return RECT{};
    const int lastRow = PageRowToReal(static_cast<int>(m_rowExtents.size()) - 1);
    const int lastColumn = PageColToReal(static_cast<int>(m_colExtents.size()) - 1);
    // A selection that starts in the fixed columns or rows stands for whole rows or columns, so it
    // spans the page in that direction whatever its other end says.
    const BOOL wholeRows = selection.left < m_nFixedColumns;
    const BOOL wholeColumns = selection.top < m_nFixedRows;
    const int top = wholeColumns ? m_nTopRow : std::max<int>(selection.top, m_nTopRow);
    const int bottom = wholeColumns ? lastRow : std::min<int>(selection.bottom, lastRow);
    const int left = wholeRows ? m_nLeftColumn : std::max<int>(selection.left, m_nLeftColumn);
    const int right = wholeRows ? lastColumn : std::min<int>(selection.right, lastColumn);
    if (top > bottom || left > right)
        return RECT{};
    const RECT first = GetCellRect(top, left, &dc);
    const RECT last = GetCellRect(bottom, right, &dc);
    RECT rect{first.left, first.top, last.right, last.bottom};
    if (top > m_nTopRow)
        rect.top -= 1;
    rect.bottom += bottom < lastRow ? 2 : 1;
    return rect;
}

void CGridEngine::InvalidateSelection(const RECT& selection)
{
    const auto found = std::find_if(m_selection.begin(), m_selection.end(),
                                    [&selection](const RECT& rect) { return SameRect(rect, selection); });
    RECT rect{};
    if (found != m_selection.end()) {
        rect = GetSelectedRect(static_cast<int>(found - m_selection.begin()), MakeGridDC());
    } else {
        // A rectangle no longer in the selection: measure it as if it were.
        m_selection.push_back(selection);
        rect = GetSelectedRect(static_cast<int>(m_selection.size()) - 1, MakeGridDC());
        m_selection.pop_back();
    }
    if (!IsRectEmpty(rect))
        InvalidateRect(&rect, FALSE);
}

void CGridEngine::InvalidateCurrentCell()
{
    const RECT rect = Grown(GetTextRect(m_nCurRow, m_nCurColumn, MakeGridDC()), 1);
    if (!IsRectEmpty(rect))
        InvalidateRect(&rect, FALSE);
}

void CGridEngine::InvalidateAllHighlights()
{
    // Walks a copy, because InvalidateSelection may push and pop entries of m_selection, which
    // would spoil iterators into it.
    for (const RECT& selection : std::vector<RECT>(m_selection))
        InvalidateSelection(selection);
    InvalidateCurrentCell();
}

void CGridEngine::InvertSelection()
{
    InvalidateAllHighlights();
}

// Stores one rectangle, replacing entry index when it exists and appending otherwise, then makes
// row and column the current cell. The three selected flags describe just this latest rectangle;
// one that starts in both the fixed rows and the fixed columns sets the row and the column flag
// together.
void CGridEngine::Select(int left, int top, int right, int bottom, int row, int column, int index, BOOL redraw)
{
    // An end of m_nMaxRows lies one past the last row index. Moving top to 0 then makes the
    // rectangle count as whole columns when the grid has fixed rows.
    if (bottom == m_nMaxRows)
        top = 0;
    if (right == m_nMaxColumns)
        left = 0;
    const BOOL topFixed = top < m_nFixedRows;
    const BOOL leftFixed = left < m_nFixedColumns;
    m_bBlockSelected = !topFixed && !leftFixed;
    m_bColumnsSelected = topFixed;
    m_bRowsSelected = leftFixed;
    const RECT rect{left, top, right, bottom};
    const bool replace = index >= 0 && index < static_cast<int>(m_selection.size());
    // The old state has to be invalidated before the entry and the current cell are overwritten,
    // since the areas are measured from those members.
    if (redraw) {
        if (replace)
            InvalidateSelection(m_selection[static_cast<size_t>(index)]);
        InvalidateCurrentCell();
    }
    if (replace)
        m_selection[static_cast<size_t>(index)] = rect;
    else
        m_selection.push_back(rect);
    m_nCurRow = row;
    m_nCurColumn = column;
    m_bCellsChanged = 1;
    if (redraw) {
        InvalidateSelection(rect);
        InvalidateCurrentCell();
    }
}

void CGridEngine::SmartInvertSelection(const RECT& rect, int index)
{
    if (index < 0 || index >= static_cast<int>(m_selection.size()))
        return;
    RECT& old = m_selection[static_cast<size_t>(index)];
    // The entry holds the span of old and new for a moment, so one call invalidates both.
    // Shrinking columns 2 to 6 down to 2 to 4 measures 2 to 6, and the dropped columns are
    // repainted too.
    const RECT both = Span(old, rect);
    old = both;
    InvalidateSelection(both);
    old = rect;
    m_bCellsChanged = 1;
}

void CGridEngine::SelectionCells()
{
    // The list is kept until Select or SmartInvertSelection sets m_bCellsChanged, because
    // rebuilding it drops the saved texts in its entries.
    if (!m_bCellsChanged && !m_selectedCells.empty())
        return;
    m_bCellsChanged = 0;
    m_selectedCells.clear();
    for (const RECT& rect : m_selection) {
        // The limits skip the -1 placeholder of SetCurCell and any end past the grid. Cells shared
        // by overlapping rectangles are listed once for each.
        for (int row = std::max<int>(rect.top, 0); row <= rect.bottom && row < m_nMaxRows; ++row) {
            for (int column = std::max<int>(rect.left, 0); column <= rect.right && column < m_nMaxColumns; ++column)
                m_selectedCells.push_back(CGridSelectedCell{column, row, CString()});
        }
    }
}

// A plain call replaces the selection and moves the current cell. kSelectAdd appends a rectangle
// and returns early, with the current cell where it was and without scrolling or
// OnSelectionChange. kSelectExtend stretches entry 0 from the current cell; both flags together
// count as a plain call. Row and column both -1 just clear the selection.
void CGridEngine::SetCurCell(int row, int column, UINT flags, int rowMode, int columnMode)
{
    m_bEditing = 0;
    if (row == -1 && column == -1) {
        ClearSelectedRects();
        return;
    }
    // The placeholder matches no real cell and gives the front() below an element to read.
    if (m_selection.empty())
        m_selection.push_back(RECT{-1, -1, -1, -1});
    if ((flags & kSelectExtend) && (flags & kSelectAdd))
        flags = 0;
    const BOOL adding = (flags & kSelectAdd) != 0;
    if (adding && CellSelected(row, column))
        return;
    const int index = adding ? static_cast<int>(m_selection.size()) : 0;

    RECT rect{column, row, column, row};
    int newRow = row;
    int newColumn = column;
    // A fixed column selects its whole row, a fixed row its whole column, and the corner
    // everything. The current cell then goes to m_nTopRow or m_nLeftColumn in that direction, not
    // to the header.
    const BOOL everything = column < m_nFixedColumns && row < m_nFixedRows;
    if (everything) {
        rect = RECT{0, 0, m_nMaxColumns - 1, m_nMaxRows - 1};
        newRow = m_nTopRow;
        newColumn = m_nLeftColumn;
    } else if (column < m_nFixedColumns) {
        rect.left = 0;
        rect.right = m_nMaxColumns - 1;
        newColumn = m_nLeftColumn;
    } else if (row < m_nFixedRows) {
        rect.top = 0;
        rect.bottom = m_nMaxRows - 1;
        newRow = m_nTopRow;
    }

    if (flags & kSelectExtend) {
        // The current cell is the anchor and stays put: from row 3, column 2, extending to row 5,
        // column 4 gives {2, 3, 4, 5}.
        const RECT current{m_nCurColumn, m_nCurRow, m_nCurColumn, m_nCurRow};
        const RECT span = Span(current, rect);
        Select(span.left, span.top, span.right, span.bottom, m_nCurRow, m_nCurColumn, 0, TRUE);
    } else {
        if (auto* cell = CurrentCell()) {
            cell->OnLeaveCell();
            // A veto found after the cell was told of the move leaves the selection untouched.
            // Resetting the flag makes it stop one move, not the next as well.
            if (m_bVetoMove) {
                m_bVetoMove = 0;
                return;
            }
        }
        const RECT first = m_selection.front();
        if (!SameRect(rect, first) || m_selection.size() > 1 || everything) {
            if (!adding) {
                if (!SameRect(rect, first))
                    InvalidateAllHighlights();
                ClearSelectedRects();
                InvalidateCurrentCell();
            }
            // Still passes the old current cell: an added rectangle must leave it alone, and for a
            // plain move the assignments below set the new one.
            Select(rect.left, rect.top, rect.right, rect.bottom, m_nCurRow, m_nCurColumn, index, FALSE);
            InvalidateSelection(rect);
            if (adding)
                return;
        }
        m_nCurRow = newRow;
        m_nCurColumn = newColumn;
        InvalidateCurrentCell();
    }

    // Mode 1 scrolls always, 2 never, and other values when the target is off the page. The row
    // asked for is tested, not newRow.
    if (rowMode != 2 && (rowMode == 1 || !RowVisible(row)))
        OnVScroll(SB_THUMBPOSITION, row, nullptr);
    if (columnMode != 2 && (columnMode == 1 || !ColVisible(column)))
        OnHScroll(SB_THUMBPOSITION, column, nullptr);
    OnSelectionChange(row, column, index);
    if (!m_bHidden) {
        if (auto* cell = CurrentCell(); cell && cell->IsKindOf(RUNTIME_CLASS(CDropDownListCell)))
            InvalidateCell(m_nCurRow, m_nCurColumn, FALSE);
    }
}

void CGridEngine::GetCCUnderPt(GridPoint point, CGridHitInfo& hit)
{
    GetCellUnderPt(point, hit, MakeGridDC());
    hit.m_nCode = kHitNone;
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return;
    const int row = hit.m_nRow;
    const int column = hit.m_nCol;
    const BOOL fixedRow = row < m_nFixedRows;
    const BOOL fixedColumn = column < m_nFixedColumns;
    if (!fixedRow && !fixedColumn) {
        hit.m_nCode = kHitDataCell;
        return;
    }
    if (fixedRow) {
        m_bColSizable = 1;
        // With a tolerance of 3 and a right edge at 80, x 77 gives the sizing code and x 76 the
        // plain header.
        if (hit.m_rect.right - point.x <= m_nTolerance) {
            if (!fixedColumn) {
                hit.m_nCode = kHitSizeColumn;
            } else {
                m_bColSizable = 0;
                hit.m_nCode = kHitColumnHeader;
            }
        } else {
            hit.m_nCode = kHitColumnHeader;
        }
    }
    if (fixedColumn && hit.m_nCode != kHitSizeColumn) {
        m_bRowSizable = !CellSelected(row, column);
        if (hit.m_rect.bottom - point.y <= m_nTolerance) {
            if (!fixedRow) {
                hit.m_nCode = kHitSizeRow;
            } else {
                m_bRowSizable = 0;
                hit.m_nCode = kHitRowHeader;
            }
        } else {
            hit.m_nCode = kHitRowHeader;
        }
    }
    if (fixedRow && fixedColumn && hit.m_nCode != kHitSizeColumn && hit.m_nCode != kHitSizeRow)
        hit.m_nCode = kHitCorner;
    // m_bRowSizable is 0 over a selected header cell, so a selected row offers no sizing.
    if (hit.m_nCode == kHitSizeRow && !m_bRowSizable)
        hit.m_nCode = kHitRowHeader;
}

// Packs the scroll directions for a point outside the cells: horizontal times 65536 (1 left, 2
// right) plus vertical (1 up, 2 down). Right and above gives 2 * 65536 + 1 = 131073. On the way,
// row and column are pulled to the page's edge cell.
int CGridEngine::GetScrollCmd(GridPoint point, int& row, int& column)
{
    if (row >= m_nFixedRows && column >= m_nFixedColumns && PtInRect(m_rcClient, point))
        return 0;
    if (m_rowExtents.empty() || m_colExtents.empty())
        return 0;
    const CGridDC dc = MakeGridDC();
    const int lastPageRow = PageRowToReal(static_cast<int>(m_rowExtents.size()) - 1);
    const int lastPageColumn = PageColToReal(static_cast<int>(m_colExtents.size()) - 1);
    const RECT firstCell = GetCellRect(m_nTopRow, m_nLeftColumn, &dc);
    const RECT lastCell = GetCellRect(lastPageRow, lastPageColumn, &dc);
    const BOOL onlyRows = m_bRowsSelected && !m_bColumnsSelected;
    const BOOL onlyColumns = m_bColumnsSelected && !m_bRowsSelected;

    int horizontal = 0;
    if (!onlyRows && point.x < firstCell.left) {
        horizontal = 1;
        column = m_nLeftColumn;
    } else if (!onlyRows && point.x >= m_rcClient.right) {
        horizontal = 2;
        column = lastPageColumn;
    } else if (point.x >= lastCell.right) {
        column = lastPageColumn;
    }
    int vertical = 0;
    if (!onlyColumns && point.y < firstCell.top) {
        vertical = 1;
        row = m_nTopRow;
    } else if (!onlyColumns && point.y >= m_rcClient.bottom) {
        vertical = 2;
        row = lastPageRow;
    } else if (point.y >= lastCell.bottom) {
        row = lastPageRow;
    }
    CGridHitInfo hit;
    // A row still at -1 has a y within the page, so a hit test at x 1 finds it by y alone; the
    // column is found likewise.
    if (row == -1) {
        GetCellUnderPt(GridPoint{1, point.y}, hit, dc);
        row = hit.m_nRow;
    }
    if (column == -1) {
        GetCellUnderPt(GridPoint{point.x, 1}, hit, dc);
        column = hit.m_nCol;
    }
    return horizontal * 65536 + vertical;
}

}  // namespace corvane::corv
