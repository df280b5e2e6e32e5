// CGridCellMatrix: the cell objects of the grid's visible page, row after row. Rows enter and
// leave one at a time when the grid scrolls by a line, so the page never holds more than its
// own rows and columns. UI thread only.
#pragma once

#include <deque>
#include <memory>
#include <vector>

namespace corvane::corv {

class CGridCellObject;

class CGridCellMatrix {
public:
    CGridCellMatrix();
    CGridCellMatrix(const CGridCellMatrix&) = delete;
    CGridCellMatrix& operator=(const CGridCellMatrix&) = delete;
    virtual ~CGridCellMatrix();

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return m_nColumns; }

    // A new page row at the end (AppendRow) or before pageRow (InsertRow), its cells made by
    // CreateCell and initialised. The new row's cells are created for its final page index.
    void AppendRow();
    void InsertRow(int pageRow);
    void RemoveRow(int pageRow);
    void RemoveAll();
    // RemoveAll, then rows rows of columns cells each.
    void Rebuild(int rows, int columns);

    // Null outside the matrix.
    CGridCellObject* GetFirstCell(int pageRow) const;
    CGridCellObject* GetCell(int pageRow, int pageColumn) const;

protected:
    virtual std::unique_ptr<CGridCellObject> CreateCell(int pageRow, int pageColumn) = 0;

private:
    using Row = std::vector<std::unique_ptr<CGridCellObject>>;
    Row MakeRow(int pageRow);

    std::deque<Row> m_rows;
    int m_nColumns = 0;
};

}  // namespace corvane::corv
