/*
 * Answers the table printer's calls for the Comm Port table: texts and shown rows come from the
 * shared cell functions, widths and selection from the page's grid when there is one.
 */
#include "corv/editors/CommPortPrintGrid.h"

#include "corv/gridkit/GridEngine.h"

namespace corvane::corv {

CCommPortPrintGrid::CCommPortPrintGrid(CCommunicationPortSetup& setup, const CommPortContext& context,
                                       const CGridEngine* grid)
    : m_setup(setup), m_context(context), m_pGrid(grid)
{
}

int CCommPortPrintGrid::GetColWidth(int col) const
{
    if (col < 0 || col >= kCommPortColumnCount)
        return 0;
    // Without a grid each column in range reports the same width, 1.
    return m_pGrid != nullptr ? m_pGrid->GetColWidth(col) : 1;
}

int CCommPortPrintGrid::GetRowHeight(int row) const
{
    return CommPortRowShown(m_context, row) ? 1 : 0;
}

CString CCommPortPrintGrid::GetPrintText(int row, int col) const
{
    if (row == 0 || col == 0)
        return CommPortHeaderText(row, col, m_context.model);
    // CommPortCellText leaves the string alone for cells that show no value, so those print empty.
    CString text;
    CommPortCellText(m_setup, row, col, text);
    return text;
}

bool CCommPortPrintGrid::IsCellSelected(int row, int col) const
{
    return m_pGrid != nullptr && m_pGrid->CellSelected(row, col);
}

}  // namespace corvane::corv
