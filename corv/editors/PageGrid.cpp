/*
 * Adapts the grid engine to two users: CPageGrid lets a property page drive a grid control that it
 * owns, and CEnginePrintGrid presents an engine's texts, sizes and selection for printing. The
 * control object exists from construction, but its window only from CreateOver on, so sizing and
 * window access check for the window first.
 */
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/GridCell.h"

#include "platform/ui/Rect.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::corv {

// The grid must not be null, as the other methods use it without a test.
CPageGrid::CPageGrid(std::unique_ptr<CGridCtrl> grid) : m_pGrid(std::move(grid)) {}

CPageGrid::~CPageGrid()
{
    // The window goes while the grid object is still whole; the unique_ptr deletes the object
    // afterwards.
    if (m_pGrid->m_hWnd != nullptr)
        m_pGrid->DestroyWindow();
}

BOOL CPageGrid::CreateOver(CWnd& placeholder, CPropPage& page)
{
    // The grid takes over the placeholder's control id. The 100 by 100 is only a starting size
    // until Resize is called.
    return m_pGrid->Create(&page, static_cast<UINT>(placeholder.GetDlgCtrlID()), RECT{0, 0, 100, 100});
}

CWnd* CPageGrid::GetWindow()
{
    return m_pGrid->m_hWnd != nullptr ? m_pGrid.get() : nullptr;
}

void CPageGrid::Resize(int cx, int cy)
{
    if (m_pGrid->m_hWnd != nullptr)
        SetWindowPos(m_pGrid->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CPageGrid::RecalcGridLayout(int mode)
{
    if (m_pGrid->m_bInitialized)
        m_pGrid->CGridEngine::RecalcGridLayout(mode, 0);
}

LONG CPageGrid::GetCurrentRow() const
{
    return m_pGrid->m_nCurRow;
}

LONG CPageGrid::GetCurrentColumn() const
{
    return m_pGrid->m_nCurColumn;
}

void CPageGrid::ShowColumn(LONG column, BOOL show)
{
    m_pGrid->CGridEngine::ShowColumn(static_cast<int>(column), show, TRUE);
}

void CPageGrid::EndCellEdit()
{
    // Leaving the current cell is what ends its edit; without a cell object there is nothing to
    // end.
    if (CGridCellObject* cell = m_pGrid->GetCell(m_pGrid->m_nCurRow, m_pGrid->m_nCurColumn))
        cell->OnLeaveCell();
}

void CPageGrid::ClearSelectedCells()
{
    m_pGrid->ClearSelectedRects();
    m_pGrid->CGridEngine::ClearSelectedCells();
    m_pGrid->Invalidate(FALSE);
}

void CPageGrid::SetSelection(LONG row, LONG column)
{
    // With 10 rows, row 9 is the last one accepted; a position past the end leaves the current
    // cell as it was.
    if (row < m_pGrid->m_nMaxRows && column < m_pGrid->m_nMaxColumns)
        m_pGrid->SetCurCell(static_cast<int>(row), static_cast<int>(column), 0, 0, 0);
}

BOOL CPageGrid::CanEdit(Edit edit) const
{
    switch (edit) {
    case Edit::Copy:
        return m_pGrid->CanCopy();
    case Edit::Cut:
        return m_pGrid->CanCut();
    case Edit::Paste:
        return m_pGrid->CanPaste();
    case Edit::Clear:
        return m_pGrid->CanClear();
    case Edit::Undo:
        return m_pGrid->CanUndo();
    case Edit::SelectAll:
        return TRUE;
    }
    return FALSE;
}

void CPageGrid::DoEdit(Edit edit)
{
    switch (edit) {
    case Edit::Copy:
        m_pGrid->OnCmdEditCopy();
        break;
    case Edit::Cut:
        m_pGrid->OnCmdEditCut();
        break;
    case Edit::Paste:
        m_pGrid->OnCmdEditPaste();
        break;
    case Edit::Clear:
        m_pGrid->OnCmdEditClear();
        break;
    case Edit::Undo:
        m_pGrid->OnEditUndo();
        break;
    case Edit::SelectAll: {
        CGridCtrl& grid = *m_pGrid;
        grid.ClearSelectedRects();
        // Fixed cells stay out: with one fixed row and column in a grid of 10 rows by 5 columns,
        // this selects columns 1 to 4 and rows 1 to 9.
        grid.Select(grid.m_nFixedColumns, grid.m_nFixedRows, grid.m_nMaxColumns - 1, grid.m_nMaxRows - 1,
                    grid.m_nFixedRows, grid.m_nFixedColumns, -1, TRUE);
        break;
    }
    }
}

int CEnginePrintGrid::GetColCount() const
{
    return m_engine.m_nMaxColumns;
}

int CEnginePrintGrid::GetRowCount() const
{
    // Row 0, the heading, is not counted, so 11 engine rows give 10; the column count does include
    // column 0.
    return m_engine.m_nMaxRows - 1;
}

// A grid that never laid out has no widths yet: what prints is what is not hidden.
int CEnginePrintGrid::GetColWidth(int col) const
{
    // Only a hidden column gives 0: a stored width of -80 becomes 80, and 0 becomes 1.
    return m_engine.IsColumnHidden(col) ? 0 : std::max(1, std::abs(m_engine.GetColWidth(col)));
}

int CEnginePrintGrid::GetRowHeight(int row) const
{
    return m_engine.IsRowHidden(row) ? 0 : std::max(1, std::abs(m_engine.GetRowHeight(row)));
}

CString CEnginePrintGrid::GetPrintText(int row, int col) const
{
    CString text;
    if (row == 0 || col == 0)
        m_engine.OnGetFixedCellText(row, col, text);
    else
        m_engine.OnGetCellText(row, col, text);
    return text;
}

bool CEnginePrintGrid::IsCellSelected(int row, int col) const
{
    return m_engine.CellSelected(row, col) != FALSE;
}

}  // namespace corvane::corv
