// A grid of given texts for the printing tests: cell (row, col) reads "r<row>c<col>" unless
// set otherwise, headers "Column <col>", row labels "<row>".
#pragma once

#include "corv/gridkit/TablePrintGrid.h"

#include <map>
#include <set>
#include <utility>

namespace corvane::corv::testing {

// The two counts differ in what they take in: columns include the row label column 0, while rows
// leave out header row 0. FakePrintGrid(14, 5) therefore has data columns 1 to 13 and data rows 1
// to 5.
class FakePrintGrid : public ITablePrintGrid {
public:
    FakePrintGrid(int columns, int rows) : m_columns(columns), m_rows(rows) {}

    int GetColCount() const override { return m_columns; }
    int GetRowCount() const override { return m_rows; }
    // A width of 0 is how a hidden column is told to the code under test; GetRowHeight does the
    // same for rows.
    int GetColWidth(int col) const override { return m_hiddenColumns.count(col) ? 0 : 60; }
    int GetRowHeight(int row) const override { return m_hiddenRows.count(row) ? 0 : 16; }
    CString GetPrintText(int row, int col) const override
    {
        // A text set by hand wins, headers included. Otherwise row 0 is tested first, so the
        // corner cell (0, 0) reads "Column 0".
        const auto found = m_texts.find({row, col});
        if (found != m_texts.end())
            return found->second;
        CString text;
        if (row == 0)
            text.Format("Column %d", col);
        else if (col == 0)
            text.Format("%d", row);
        else
            text.Format("r%dc%d", row, col);
        return text;
    }
    bool IsCellSelected(int row, int col) const override { return m_selected.count({row, col}) != 0; }

    void SetText(int row, int col, LPCTSTR text) { m_texts[{row, col}] = text; }
    void HideColumn(int col) { m_hiddenColumns.insert(col); }
    void HideRow(int row) { m_hiddenRows.insert(row); }
    void Select(int row, int col) { m_selected.insert({row, col}); }

private:
    int m_columns;
    int m_rows;
    std::map<std::pair<int, int>, CString> m_texts;
    std::set<int> m_hiddenColumns;
    std::set<int> m_hiddenRows;
    std::set<std::pair<int, int>> m_selected;
};

}  // namespace corvane::corv::testing
