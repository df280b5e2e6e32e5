/*
 * Forwards a page's requests to the grid control it holds and turns the edit commands into the
 * control's own calls. CreateOver records whether the window came into being, and until then
 * GetWindow gives null and sizing, layout and the repaint after clearing a selection are skipped.
 * The current cell and the selection reach the control without that check.
 */
#include "corv/editors/EditorGridWindow.h"

#include "corv/gridkit/GridCell.h"

namespace corvane::corv {

CEditorGridWindow::CEditorGridWindow(std::unique_ptr<CGridCtrl> grid) : m_pGrid(std::move(grid)) {}

CEditorGridWindow::~CEditorGridWindow() = default;

BOOL CEditorGridWindow::CreateOver(CWnd& placeholder, CPropPage& page)
{
    // The grid takes over the placeholder's control ID and starts with an empty rectangle; Resize
    // gives it its size.
    m_bCreated = m_pGrid->Create(&page, UINT(placeholder.GetDlgCtrlID()), RECT{0, 0, 0, 0});
    return m_bCreated;
}

CWnd* CEditorGridWindow::GetWindow()
{
    return m_bCreated ? m_pGrid.get() : nullptr;
}

void CEditorGridWindow::Resize(int cx, int cy)
{
    if (!m_bCreated)
        return;
    // Only the size changes: a grid at (10, 20) resized to 300 by 200 keeps that corner and ends
    // at (310, 220).
    const RECT place = m_pGrid->GetWindowRectInParent();
    m_pGrid->MoveWindow(RECT{place.left, place.top, place.left + cx, place.top + cy});
}

void CEditorGridWindow::RecalcGridLayout(int mode)
{
    if (m_bCreated)
        m_pGrid->CGridEngine::RecalcGridLayout(mode, 0);
}

LONG CEditorGridWindow::GetCurrentRow() const
{
    return m_pGrid->m_nCurRow;
}

LONG CEditorGridWindow::GetCurrentColumn() const
{
    return m_pGrid->m_nCurColumn;
}

void CEditorGridWindow::ShowColumn(LONG column, BOOL show)
{
    // The qualified call runs the engine's own ShowColumn even where a derived grid has another.
    m_pGrid->CGridEngine::ShowColumn(int(column), show, m_bCreated);
}

void CEditorGridWindow::EndCellEdit()
{
    if (CGridCellObject* cell = m_pGrid->GetCell(m_pGrid->m_nCurRow, m_pGrid->m_nCurColumn))
        cell->EndEdit();
}

void CEditorGridWindow::ClearSelectedCells()
{
    m_pGrid->ClearSelectedRects();
    if (m_bCreated)
        m_pGrid->Invalidate(FALSE);
}

void CEditorGridWindow::SetSelection(LONG row, LONG column)
{
    m_pGrid->SetCurCell(int(row), int(column), 0, 0, 0);
}

BOOL CEditorGridWindow::CanEdit(Edit edit) const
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
        return m_bCreated;
    }
    return FALSE;
}

void CEditorGridWindow::DoEdit(Edit edit)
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
        // The fixed rows and columns stay out: with 1 fixed row of 10, rows 1 to 9 are selected.
        // The corners go in column first, the pair after them row first.
        grid.Select(grid.m_nFixedColumns, grid.m_nFixedRows, grid.m_nMaxColumns - 1, grid.m_nMaxRows - 1,
                    grid.m_nFixedRows, grid.m_nFixedColumns, -1, TRUE);
        grid.Invalidate(FALSE);
        break;
    }
    }
}

}  // namespace corvane::corv
