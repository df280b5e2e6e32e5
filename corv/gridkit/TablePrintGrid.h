// ITablePrintGrid: what the table printer and the print selection dialogs ask of a grid: its
// size, which rows and columns are shown, the texts of its cells and what is selected. A grid
// of the editors answers it from its engine; nothing here draws or edits.
//
// UI thread only.
#pragma once

#include "platform/mfc/String.h"

namespace corvane::corv {

class ITablePrintGrid {
public:
    virtual ~ITablePrintGrid() = default;

    // Columns, the row-label column 0 included.
    virtual int GetColCount() const = 0;
    // Data rows: they are rows 1 to GetRowCount(); row 0 holds the column headers.
    virtual int GetRowCount() const = 0;
    // The width or height on the screen; 0 for a hidden column or row.
    virtual int GetColWidth(int col) const = 0;
    virtual int GetRowHeight(int row) const = 0;
    // The text a cell prints: row 0 the column headers, column 0 the row labels.
    virtual CString GetPrintText(int row, int col) const = 0;
    virtual bool IsCellSelected(int row, int col) const = 0;
};

}  // namespace corvane::corv
