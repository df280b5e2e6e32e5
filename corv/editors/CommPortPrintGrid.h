// CCommPortPrintGrid: the Comm Port table as the table printer reads it, from the document's
// communication-port set-up: the grid's texts, its rows of the ports the capacity has and,
// when printed from the page, the grid's shown columns and selection. UI thread only.
#pragma once

#include "corv/editors/CommPortCells.h"
#include "corv/gridkit/TablePrintGrid.h"

namespace corvane::corv {

class CGridEngine;

class CCommPortPrintGrid : public ITablePrintGrid {
public:
    // grid, when given, is the page's grid, which must outlive this object.
    CCommPortPrintGrid(CCommunicationPortSetup& setup, const CommPortContext& context,
                       const CGridEngine* grid = nullptr);

    int GetColCount() const override { return kCommPortColumnCount; }
    int GetRowCount() const override { return kCommPortRowCount - 1; }
    int GetColWidth(int col) const override;
    int GetRowHeight(int row) const override;
    CString GetPrintText(int row, int col) const override;
    bool IsCellSelected(int row, int col) const override;

private:
    CCommunicationPortSetup& m_setup;
    CommPortContext m_context;
    const CGridEngine* m_pGrid;
};

}  // namespace corvane::corv
