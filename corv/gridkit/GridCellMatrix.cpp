/*
 * Builds and owns the rows of cells. A derived class supplies the objects through CreateCell,
 * MakeRow completes and initialises a row, and the row then joins the deque. Rebuild sets the
 * column count, so rows added before it are empty. Removing a row destroys its cells and ends the
 * life of pointers got from GetCell.
 */
#include "corv/gridkit/GridCellMatrix.h"

#include "corv/gridkit/GridCell.h"

namespace corvane::corv {

CGridCellMatrix::CGridCellMatrix() = default;
CGridCellMatrix::~CGridCellMatrix() = default;

CGridCellMatrix::Row CGridCellMatrix::MakeRow(int pageRow)
{
    Row row;
    row.reserve(static_cast<size_t>(m_nColumns));
    for (int column = 0; column < m_nColumns; ++column)
        row.push_back(CreateCell(pageRow, column));
    // Initialize runs once the whole row exists, but before the row is in m_rows, so GetCell
    // cannot find the new cells yet.
    for (auto& cell : row)
        cell->Initialize();
    return row;
}

void CGridCellMatrix::AppendRow()
{
    m_rows.push_back(MakeRow(GetRowCount()));
}

void CGridCellMatrix::InsertRow(int pageRow)
{
    if (pageRow < 0 || pageRow > GetRowCount())
        return;
    Row row = MakeRow(pageRow);
    m_rows.insert(m_rows.begin() + pageRow, std::move(row));
}

void CGridCellMatrix::RemoveRow(int pageRow)
{
    if (pageRow < 0 || pageRow >= GetRowCount())
        return;
    m_rows.erase(m_rows.begin() + pageRow);
}

void CGridCellMatrix::RemoveAll()
{
    m_rows.clear();
}

void CGridCellMatrix::Rebuild(int rows, int columns)
{
    RemoveAll();
    m_nColumns = columns;
    for (int row = 0; row < rows; ++row)
        AppendRow();
}

CGridCellObject* CGridCellMatrix::GetFirstCell(int pageRow) const
{
    return GetCell(pageRow, 0);
}

CGridCellObject* CGridCellMatrix::GetCell(int pageRow, int pageColumn) const
{
    if (pageRow < 0 || pageRow >= GetRowCount())
        return nullptr;
    const Row& row = m_rows[static_cast<size_t>(pageRow)];
    if (pageColumn < 0 || pageColumn >= static_cast<int>(row.size()))
        return nullptr;
    return row[static_cast<size_t>(pageColumn)].get();
}

}  // namespace corvane::corv
