// CTimeEventPrintGrid: the time event table as the table printer reads it: the grid's texts,
// with each function followed by what it acts on. Over the page's grid, or, when the page has
// not made its grid yet, over a grid of its own without a window. UI thread only.
#pragma once

#include "corv/gridkit/TablePrintGrid.h"

#include <memory>

namespace corvane::corv {

class CEditorHost;
class CTimeEventGrid;

class CTimeEventPrintGrid : public ITablePrintGrid {
public:
    explicit CTimeEventPrintGrid(CTimeEventGrid& grid);
    explicit CTimeEventPrintGrid(CEditorHost* host);
    ~CTimeEventPrintGrid() override;

    int GetColCount() const override;
    int GetRowCount() const override;
    int GetColWidth(int col) const override;
    int GetRowHeight(int row) const override;
    CString GetPrintText(int row, int col) const override;
    bool IsCellSelected(int row, int col) const override;

private:
    std::unique_ptr<CTimeEventGrid> m_pOwnGrid;
    CTimeEventGrid& m_grid;
};

}  // namespace corvane::corv
