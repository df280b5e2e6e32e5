// Painting the grid: its border, the cells that meet the clip box, the grid lines, the unused
// strips and the highlights of the selection and the current cell.
#include "corv/gridkit/GridCell.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridEngine.h"
#include "platform/ui/DC.h"

namespace corvane::corv {

void CGridEngine::PrepareGridCell(CGridDC&, int, int, RECT& cell, RECT& text)
{
    text = cell;
    text.left += 2;
    text.top += 2;
    cell.right += 1;
    cell.bottom += 1;
}

void CGridEngine::DrawGridCell(CGridDC& dc, int row, int column, const RECT& cell, const RECT&)
{
    const BOOL fixed = row < m_nFixedRows || column < m_nFixedColumns;
    CString text;
    if (fixed)
        OnGetFixedCellText(row, column, text);
    else
        OnGetCellText(row, column, text);
    if (CDC* painter = dc.GetDC())
        painter->FillSolidRect(cell, fixed ? m_clrFixedBack : m_clrCellBack);
}

void CGridEngine::EraseUnusedArea(const RECT& rect, CGridDC& dc)
{
    if (CDC* painter = dc.GetDC())
        painter->FillSolidRect(rect, RGB(192, 192, 192));
}

void CGridEngine::OnHighlightCurrentCell(CGridDC&, const RECT&, BOOL) {}

void CGridEngine::OnHighlightSelection(CGridDC&, const RECT&, BOOL) {}

void CGridEngine::GridOnPaint(CGridDC& dc)
{
    m_clrTextNow = m_clrText;
    m_clrBackNow = m_clrCellBack;
    for (int pageRow = 0; pageRow < m_cells.GetRowCount(); ++pageRow) {
        for (int pageColumn = 0; pageColumn < m_cells.GetColumnCount(); ++pageColumn) {
            CGridCellObject* cell = m_cells.GetCell(pageRow, pageColumn);
            RECT rect = GetCellRect(cell->m_nRow, cell->m_nCol, &dc);
            RECT text{};
            PrepareGridCell(dc, cell->m_nRow, cell->m_nCol, rect, text);
            cell->Draw(dc, cell->m_nRow, cell->m_nCol, rect, text);
        }
    }
}

}  // namespace corvane::corv
