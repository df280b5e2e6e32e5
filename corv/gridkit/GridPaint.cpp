// Painting the grid: its border, the cells that meet the clip box, the grid lines, the unused
// strips, and last the highlights of the selection and the current cell, drawn by inverting
// (the current cell inside the selection therefore shows unhighlighted).
#include "corv/gridkit/GridCell.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridEngine.h"
#include "platform/ui/DC.h"

#include <cstdlib>

namespace corvane::corv {

namespace {

constexpr COLORREF kUnusedArea = RGB(192, 192, 192);

// Rectangles that merely touch have an empty intersection and do not meet, and neither does an
// empty one with anything.
bool Meets(const RECT& a, const RECT& b)
{
    return !IsRectEmpty(IntersectRects(a, b));
}

}  // namespace

// The text rectangle is copied before the cell grows, so it keeps the old right and bottom edges:
// a cell of {10, 10, 90, 30} gives text {12, 12, 90, 30} and cell {10, 10, 91, 31}.
void CGridEngine::PrepareGridCell(CGridDC&, int, int, RECT& cell, RECT& text)
{
    text = cell;
    text.left += 2;
    text.top += 2;
    cell.right += 1;
    cell.bottom += 1;
}

void CGridEngine::DrawGridCell(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text)
{
    const BOOL fixed = row < m_nFixedRows || column < m_nFixedColumns;
    CString value;
    if (fixed)
        OnGetFixedCellText(row, column, value);
    else
        OnGetCellText(row, column, value);
    CDC* painter = dc.GetDC();
    if (!painter)
        return;
    painter->FillSolidRect(cell, fixed ? m_clrFixedBack : m_clrCellBack);
    painter->DrawText(value, text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

void CGridEngine::EraseUnusedArea(const RECT& rect, CGridDC& dc)
{
    if (CDC* painter = dc.GetDC(); painter && !IsRectEmpty(rect))
        painter->FillSolidRect(rect, kUnusedArea);
}

// Draws only while m_bHighlightSelection is set; EndSizing clears it for the repaint after a row
// or column is sized.
void CGridEngine::OnHighlightCurrentCell(CGridDC& dc, const RECT& rect, BOOL)
{
    if (CDC* painter = dc.GetDC(); painter && m_bHighlightSelection)
        painter->InvertRect(rect);
}

void CGridEngine::OnHighlightSelection(CGridDC& dc, const RECT& rect, BOOL)
{
    if (CDC* painter = dc.GetDC(); painter && m_bHighlightSelection)
        painter->InvertRect(rect);
}

// The order of the steps matters: cells fill their background, so the grid lines and then the
// inverted highlights have to follow, or a later fill would wipe them out.
void CGridEngine::GridOnPaint(CGridDC& dc)
{
    CDC* painter = dc.GetDC();
    if (!painter)
        return;
    dc.SetMapMode(m_nMapMode);
    painter->SelectFont(m_logFont.lfFaceName, std::abs(m_logFont.lfHeight), m_logFont.lfWeight);
    m_clrTextNow = m_clrText;
    m_clrBackNow = m_clrCellBack;

    // Lies one pixel outside the cells' area, so the frame covers none of them.
    const RECT border{m_rcClient.left - 1, m_rcClient.top - 1, m_rcClient.right + 1, m_rcClient.bottom + 1};
    painter->FrameRect(border, m_clrGridLine);

    const COLORREF oldBack = painter->SetBkColor(m_clrBackNow);
    const COLORREF oldText = painter->SetTextColor(m_clrTextNow);
    // In printing the whole grid area counts as the clip box, so the page is drawn in full.
    const RECT clip = dc.IsPrinting() ? m_rcClient : dc.GetClipBox();
    for (int pageRow = 0; pageRow < m_cells.GetRowCount(); ++pageRow) {
        const CGridCellObject* first = m_cells.GetFirstCell(pageRow);
        if (!first)
            break;
        // Rows run down the page, so once one starts below the clip box the rest do too.
        if (GetCellRect(first->m_nRow, first->m_nCol, &dc).top > clip.bottom)
            break;
        for (int pageColumn = 0; pageColumn < m_cells.GetColumnCount(); ++pageColumn) {
            CGridCellObject* cell = m_cells.GetCell(pageRow, pageColumn);
            RECT rect = GetCellRect(cell->m_nRow, cell->m_nCol, &dc);
            if (rect.left > clip.right || rect.left > m_rcClient.right)
                break;
            // The second test lets an empty rectangle, such as that of a hidden column, through to
            // Draw, although it cannot meet the clip box.
            if (!Meets(rect, clip) && !IsRectEmpty(rect))
                continue;
            RECT text{};
            PrepareGridCell(dc, cell->m_nRow, cell->m_nCol, rect, text);
            cell->Draw(dc, cell->m_nRow, cell->m_nCol, rect, text);
        }
    }

    // Grid lines over the scrollable cells.
    for (size_t column = static_cast<size_t>(m_nFixedColumns); column <= m_colExtents.size(); ++column) {
        // The loop runs one past the last extent to close the grid: with 5 columns on the page, 1
        // of them fixed, lines stand at the starts of columns 1 to 4 and at the end of column 4.
        const int x = column < m_colExtents.size() ? dc.LPtoDP(GridPoint{m_colExtents[column].start, 0}).x
                                                   : dc.LPtoDP(GridPoint{m_colExtents.back().end, 0}).x;
        painter->DrawLine(x, m_rcScrollArea.top, x, m_rcClient.bottom, m_clrGridLine);
    }
    for (size_t row = static_cast<size_t>(m_nFixedRows); row <= m_rowExtents.size(); ++row) {
        const int y = row < m_rowExtents.size() ? dc.LPtoDP(GridPoint{0, m_rowExtents[row].start}).y
                                                : dc.LPtoDP(GridPoint{0, m_rowExtents.back().end}).y;
        painter->DrawLine(m_rcScrollArea.left, y, m_rcClient.right, y, m_clrGridLine);
    }

    // A scroll ends the current cell's edit, so a drop-down list cell begins its edit again on
    // each paint. The cast gives null for a cell of another kind and when there is no current
    // cell.
    if (auto* list = dynamic_cast<CDropDownListCell*>(CurrentCell()))
        list->BeginEdit(TRUE);

    RECT window{};
    GetClientRect(&window);
    // m_rcClient may end at the last cell, so the strips run to the edges of the window's own
    // client area. They start beyond the border, and the lower one stops where the right one
    // begins, so they do not overlap.
    EraseUnusedArea(RECT{m_rcClient.right + 1, window.top, window.right, window.bottom}, dc);
    EraseUnusedArea(RECT{window.left, m_rcClient.bottom + 1, m_rcClient.right + 1, window.bottom}, dc);

    painter->SetBkColor(oldBack);
    painter->SetTextColor(oldText);
    // A selection can reach beyond the cells on the page, so each rectangle is cut to m_rcClient
    // before it is inverted; otherwise the unused strips would be inverted too.
    for (int index = 0; index < static_cast<int>(m_selection.size()); ++index) {
        const RECT selected = GetSelectedRect(index, dc);
        if (Meets(selected, clip))
            OnHighlightSelection(dc, IntersectRects(selected, m_rcClient), TRUE);
    }
    const RECT current = GetTextRect(m_nCurRow, m_nCurColumn, dc);
    if (Meets(current, clip))
        OnHighlightCurrentCell(dc, current, TRUE);
}

}  // namespace corvane::corv
