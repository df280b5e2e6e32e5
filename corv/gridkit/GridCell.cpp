/*
 * Passes painting, input, text access and undo for a cell on to the grid behind m_pGrid, and keeps
 * no text itself. The grid pointer is used without a test, so it must be set before any of these
 * methods runs, and m_nRow and m_nCol before those that read or change the cell.
 */
#include "corv/gridkit/GridCell.h"

#include "corv/gridkit/GridEngine.h"

namespace corvane::corv {

// Creation through the run-time class uses the default constructor, so the grid and the position
// have to be supplied afterwards.
IMPLEMENT_DYNCREATE(CGridCellObject, CObject)

CGridCellObject::CGridCellObject() = default;

void CGridCellObject::Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text)
{
    m_pGrid->DrawGridCell(dc, row, column, cell, text);
}

void CGridCellObject::OnMouseMove(UINT flags, int x, int y)
{
    m_pGrid->GridOnMouseMove(flags, x, y);
}
void CGridCellObject::OnLButtonDown(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonDown(flags, x, y);
}
void CGridCellObject::OnLButtonUp(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonUp(flags, x, y);
}
void CGridCellObject::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    m_pGrid->GridOnKeyDown(key, repeat, flags);
}
void CGridCellObject::OnChar(UINT key, UINT repeat, UINT flags)
{
    m_pGrid->GridOnChar(key, repeat, flags);
}
void CGridCellObject::OnLButtonDblClk(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonDblClk(flags, x, y);
}

void CGridCellObject::GetRect(RECT& rect) const
{
    rect = m_pGrid->GetCellRect(m_nRow, m_nCol, nullptr);
}

CString CGridCellObject::CurrentText() const
{
    CString text;
    m_pGrid->OnGetCellText(m_nRow, m_nCol, text);
    return text;
}

void CGridCellObject::StoreWithUndo(const CString& text)
{
    // The undo copy must be taken first, because after OnCellChange the grid may no longer hold
    // the old text.
    m_pGrid->SaveSingleCellForUndo(m_nRow, m_nCol);
    m_pGrid->OnCellChange(m_nRow, m_nCol, text);
}

void CGridCellObject::ShowHelpPrompt()
{
    m_pGrid->SetStatusText(IDS_GRID_HELP_PROMPT);
}

}  // namespace corvane::corv
