// The engine's data, class resolution, sizes and page geometry.
#include "corv/gridkit/GridEngine.h"

#include "corv/gridkit/GridCell.h"
#include "corv/gridkit/GridStrings.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace corvane::corv {

// The three members set here have no default in the header. Everything else starts from its header
// default, and ResetLayout then sets the counts and positions once more.
CGridEngine::CGridEngine()
    : m_pDefaultClass(RUNTIME_CLASS(CGridCellObject)), m_clrCellBack(RGB(255, 255, 255)),
      m_clrFixedBack(RGB(192, 192, 192))
{
    RegisterGridStrings();
    m_strSampleText.LoadString(IDS_GRID_SAMPLE_TEXT);
    // The qualified name shows that the engine's own version runs. A derived override could not be
    // reached from this constructor anyway, so a grid with its own ResetLayout has to call it
    // later.
    CGridEngine::ResetLayout();
}

CGridEngine::~CGridEngine() = default;

// Resets only counts, positions and the default class. Registered cell classes, ranges, hidden
// rows and columns and stored sizes stay as they are.
void CGridEngine::ResetLayout()
{
    m_nFixedRows = 0;
    m_nFixedColumns = 0;
    m_nMinRow = 0;
    m_nMinColumn = 0;
    m_nTopRow = 0;
    m_nLeftColumn = 0;
    m_nCurRow = 0;
    m_nCurColumn = 0;
    m_pDefaultClass = RUNTIME_CLASS(CGridCellObject);
}

// The class maps hold positions in this list rather than pointers. Entries are only appended here,
// so a position handed out earlier keeps its meaning, and adding the same class twice gives the
// same position.
int CGridEngine::AddCellClass(CRuntimeClass* cellClass)
{
    const auto found = std::find(m_cellClasses.begin(), m_cellClasses.end(), cellClass);
    if (found != m_cellClasses.end())
        return static_cast<int>(found - m_cellClasses.begin());
    m_cellClasses.push_back(cellClass);
    return static_cast<int>(m_cellClasses.size()) - 1;
}

// The first scrollable row and column, and the lowest the scroll bars reach, follow the
// fixed counts: a page row below the fixed ones must never map onto a fixed row again.
void CGridEngine::SetFixedRowClass(int row, CRuntimeClass* cellClass)
{
    // Only a new row raises the count, so giving a fixed row another class leaves it unchanged.
    // The page geometry tests row < m_nFixedRows, so fixed rows must be numbered from 0 without
    // gaps.
    if (!m_fixedRowClass.contains(row))
        ++m_nFixedRows;
    m_fixedRowClass[row] = AddCellClass(cellClass);
    // With rows 0 and 1 fixed, the lowest, top and current row become at least 2. A grid already
    // scrolled to row 5 stays there, because max only ever raises the values.
    m_nMinRow = std::max(m_nMinRow, m_nFixedRows);
    m_nTopRow = std::max(m_nTopRow, m_nFixedRows);
    m_nCurRow = std::max(m_nCurRow, m_nFixedRows);
}

void CGridEngine::SetFixedColumnClass(int column, CRuntimeClass* cellClass)
{
    if (!m_fixedColumnClass.contains(column))
        ++m_nFixedColumns;
    m_fixedColumnClass[column] = AddCellClass(cellClass);
    m_nMinColumn = std::max(m_nMinColumn, m_nFixedColumns);
    m_nLeftColumn = std::max(m_nLeftColumn, m_nFixedColumns);
    m_nCurColumn = std::max(m_nCurColumn, m_nFixedColumns);
}

void CGridEngine::SetRowClass(int row, CRuntimeClass* cellClass)
{
    m_rowClass[row] = AddCellClass(cellClass);
}

void CGridEngine::SetColumnClass(int column, CRuntimeClass* cellClass)
{
    m_columnClass[column] = AddCellClass(cellClass);
}

// The range holds cell numbers, not coordinates, and all four edges belong to it. The two vectors
// run in parallel and must grow together.
void CGridEngine::AddRangeClass(const RECT& range, CRuntimeClass* cellClass)
{
    m_rangeRects.push_back(range);
    m_rangeClasses.push_back(AddCellClass(cellClass));
}

// The first match wins: fixed row, fixed column, range, row, column, then the default class. A
// cell where a fixed row and a fixed column cross therefore takes the row's class.
CRuntimeClass* CGridEngine::GetCellClass(int row, int column)
{
    const auto inMap = [this](const std::map<int, int>& map, int key) -> CRuntimeClass* {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : m_cellClasses.at(static_cast<size_t>(found->second));
    };
    if (auto* found = inMap(m_fixedRowClass, row))
        return found;
    if (auto* found = inMap(m_fixedColumnClass, column))
        return found;
    // Walks backwards so that, where ranges overlap, the one added last decides. The test comes
    // before the decrement takes effect, so the unsigned index ends correctly at 0 and an empty
    // list is skipped.
    for (size_t i = m_rangeRects.size(); i-- > 0;) {
        const RECT& range = m_rangeRects[i];
        if (range.top <= row && row <= range.bottom && range.left <= column && column <= range.right)
            return m_cellClasses.at(static_cast<size_t>(m_rangeClasses[i]));
    }
    if (auto* found = inMap(m_rowClass, row))
        return found;
    if (auto* found = inMap(m_columnClass, column))
        return found;
    return m_pDefaultClass;
}

std::unique_ptr<CGridCellObject> CGridEngine::CPageCells::CreateCell(int pageRow, int pageColumn)
{
    // The page position is translated with the scroll position of this moment, and the cell keeps
    // the resulting real row and column.
    const int row = m_engine.PageRowToReal(pageRow);
    const int column = m_engine.PageColToReal(pageColumn);
    CRuntimeClass* cellClass = m_engine.GetCellClass(row, column);
    // A null class, a failed creation and an object of another type all end in the throw below.
    // Until the type is confirmed this pointer owns the object, so a wrong one is still deleted.
    std::unique_ptr<CObject> object(cellClass ? cellClass->CreateObject() : nullptr);
    auto* cell = dynamic_cast<CGridCellObject*>(object.get());
    if (!cell)
        throw std::logic_error("grid cell class cannot be created");
    // Ownership moves on to the pointer returned below; without the release the object would be
    // deleted twice.
    object.release();
    cell->m_pGrid = &m_engine;
    cell->m_nRow = row;
    cell->m_nCol = column;
    return std::unique_ptr<CGridCellObject>(cell);
}

void CGridEngine::OnSelectedRectChange(const RECT&, int) {}
void CGridEngine::OnScrollNotify(int, int, int) {}
void CGridEngine::OnCurrentCellMoved(int, int, int, int) {}
void CGridEngine::OnChangeColWidth(int, int&) {}
void CGridEngine::OnChangeRowHeight(int, int&) {}
void CGridEngine::OnSelectionChange(int, int, int) {}
void CGridEngine::InitializeColWidths() {}
void CGridEngine::OnGetCellText(int row, int column, CString& text)
{
    GetStoredText(row, column, text);
}
// By default header text takes the same path as data text: this calls OnGetCellText, which calls
// GetStoredText. A grid can step in at any of the three.
void CGridEngine::OnGetFixedCellText(int row, int column, CString& text)
{
    OnGetCellText(row, column, text);
}
void CGridEngine::GetStoredText(int, int, CString& text)
{
    // Emptied rather than left alone, so a string reused by the caller does not show the previous
    // cell's text.
    text.Empty();
}
void CGridEngine::SetStoredText(int, int, const CString&) {}
void CGridEngine::OnCellChange(int, int, const CString&) {}
void CGridEngine::CancelCellChange(int, int)
{
    m_bVetoMove = 1;
}
void CGridEngine::GridOnLButtonDblClk(UINT, int, int)
{
    OnSelectionChange(m_nCurRow, m_nCurColumn, 0);
}
void CGridEngine::GridOnChar(UINT, UINT, UINT)
{
    OnSelectionChange(m_nCurRow, m_nCurColumn, 0);
}

void CGridEngine::UpdateGrid(void*, int hint, const RECT* rect)
{
    if (hint == 0) {
        InvalidateRect(&m_rcClient, FALSE);
    } else if (rect && !IsRectEmpty(*rect)) {
        // A hint other than 0 or 1 with an empty rectangle invalidates nothing but still reaches
        // the layout below, while hint 1 returns without it.
        InvalidateRect(rect, TRUE);
    } else if (hint == 1) {
        return;
    }
    if (GetHwndIfAny() && IsWindowVisible())
        RecalcGridLayout(0, 0);
}

// Hiding comes before the stored width, which is kept, so a column shown again has its old size.
// Lookup's result decides, not the value, so a stored width of 0 is not replaced by the default.
int CGridEngine::GetColWidth(int column) const
{
    if (IsColumnHidden(column))
        return 0;
    int width = 0;
    return m_pColWidths->Lookup(column, width) ? width : m_nDefaultColWidth;
}

int CGridEngine::GetRowHeight(int row) const
{
    if (IsRowHidden(row))
        return 0;
    int height = 0;
    if (!m_pRowHeights->Lookup(row, height))
        height = m_nDefaultRowHeight;
    // The sign is applied on reading as well, so the default height and heights stored under
    // another sign come out right: 500 gives -500 when m_nYSign is -1.
    return std::abs(height) * m_nYSign;
}

void CGridEngine::SetColWidth(int column, int width, BOOL redraw)
{
    // Rounds down to whole pixels: with 26 units to a pixel, 1000 becomes 988, and 20 becomes 0.
    if (width > 0 && m_nPixelX > 0)
        width -= width % m_nPixelX;
    // The hook gets the width by reference after rounding, so whatever it sets is stored exactly
    // as given.
    OnChangeColWidth(column, width);
    m_pColWidths->SetAt(column, width);
    if (redraw) {
        RECT client{};
        GetClientRect(&client);
        // Passes the present client size, as though the window had just been resized, to have the
        // new width taken up.
        OnSize(0, client.right - client.left, client.bottom - client.top);
    }
}

void CGridEngine::SetRowHeight(int row, int height, BOOL redraw)
{
    // The pixel height can be negative when y grows upwards, so rounding uses its magnitude; the
    // sign is added only when the height is stored.
    const int pixel = std::abs(m_nPixelY);
    if (height > 0 && pixel > 0)
        height -= height % pixel;
    OnChangeRowHeight(row, height);
    m_pRowHeights->SetAt(row, std::abs(height) * m_nYSign);
    if (redraw) {
        RECT client{};
        GetClientRect(&client);
        OnSize(0, client.right - client.left, client.bottom - client.top);
    }
}

void CGridEngine::ShowColumn(int column, BOOL show, BOOL redraw)
{
    if (show)
        m_hiddenColumns.erase(column);
    else
        m_hiddenColumns[column] = 0;
    if (redraw)
        Invalidate(TRUE);
}

void CGridEngine::ShowRow(int row, BOOL show, BOOL redraw)
{
    if (show)
        m_hiddenRows.erase(row);
    else
        m_hiddenRows[row] = 0;
    if (redraw)
        Invalidate(TRUE);
}

BOOL CGridEngine::IsColumnHidden(int column) const
{
    return m_hiddenColumns.contains(column);
}
BOOL CGridEngine::IsRowHidden(int row) const
{
    return m_hiddenRows.contains(row);
}

// With 2 fixed rows and top row 10, page row 1 is row 1, page row 2 is row 10 and page row 5 is
// row 13.
int CGridEngine::PageRowToReal(int pageRow) const
{
    return pageRow < m_nFixedRows ? pageRow : pageRow + m_nTopRow - m_nFixedRows;
}

int CGridEngine::PageColToReal(int pageColumn) const
{
    return pageColumn < m_nFixedColumns ? pageColumn : pageColumn + m_nLeftColumn - m_nFixedColumns;
}

// The inverse of PageRowToReal. With 2 fixed rows and top row 10, row 13 gives page row 5, while
// rows 2 to 9 are scrolled away and give -1.
int CGridEngine::RealRowToPage(int row) const
{
    if (row < 0)
        return -1;
    if (row < m_nFixedRows)
        return row < m_nVPageSize ? row : -1;
    if (row < m_nTopRow)
        return -1;
    const int page = row - m_nTopRow + m_nFixedRows;
    return page < m_nVPageSize ? page : -1;
}

int CGridEngine::RealColToPage(int column) const
{
    if (column < 0)
        return -1;
    if (column < m_nFixedColumns)
        return column < m_nHPageSize ? column : -1;
    if (column < m_nLeftColumn)
        return -1;
    const int page = column - m_nLeftColumn + m_nFixedColumns;
    return page < m_nHPageSize ? page : -1;
}

// Cell objects exist only for the page, so callers must expect null for a cell scrolled out of
// view.
CGridCellObject* CGridEngine::GetCell(int row, int column) const
{
    const int pageRow = RealRowToPage(row);
    const int pageColumn = RealColToPage(column);
    if (pageRow < 0 || pageColumn < 0)
        return nullptr;
    return m_cells.GetCell(pageRow, pageColumn);
}

RECT CGridEngine::GetCellRect(int row, int column, const CGridDC* dc) const
{
    const int pageRow = RealRowToPage(row);
    const int pageColumn = RealColToPage(column);
    // The page sizes start at 100 while the extents are still empty, so being on the page does not
    // yet prove that an extent exists.
    if (pageRow < 0 || pageColumn < 0 || pageRow >= static_cast<int>(m_rowExtents.size()) ||
        pageColumn >= static_cast<int>(m_colExtents.size()))
        return RECT{};
    const GridExtent& across = m_colExtents[static_cast<size_t>(pageColumn)];
    const GridExtent& down = m_rowExtents[static_cast<size_t>(pageRow)];
    const RECT rect{across.start, down.start, across.end, down.end};
    return dc ? dc->LPtoDP(rect) : rect;
}

RECT CGridEngine::GetTextRect(int row, int column, const CGridDC& dc) const
{
    if (!RowVisible(row) || !ColVisible(column))
        return RECT{};
    RECT text = GetCellRect(row, column, &dc);
    // These insets are pixels, since the rectangle was converted with dc. A cell of 10, 20, 110,
    // 40 leaves text of 12, 22, 109, 39.
    text.left += 2;
    text.top += 2;
    text.right -= 1;
    text.bottom -= 1;
    RECT clip = m_rcClient;
    // The order matters: rows and columns selected together keep the whole client area, and a
    // block is tested before either one alone. With no selection the client area also applies.
    if (m_bRowsSelected && m_bColumnsSelected)
        clip = m_rcClient;
    else if (m_bBlockSelected)
        clip = m_rcScrollArea;
    else if (m_bColumnsSelected)
        clip = m_rcRightOfFixedCols;
    else if (m_bRowsSelected)
        clip = m_rcBelowFixedRows;
    return IntersectRects(text, clip);
}

void CGridEngine::GetCellUnderPt(GridPoint point, CGridHitInfo& hit, const CGridDC& dc) const
{
    // Set first, so a point outside every cell leaves -1 and an empty rectangle instead of an
    // earlier hit.
    hit.m_nRow = -1;
    hit.m_nCol = -1;
    hit.m_rect = RECT{};
    for (int pageRow = 0; pageRow < m_cells.GetRowCount(); ++pageRow) {
        for (int pageColumn = 0; pageColumn < m_cells.GetColumnCount(); ++pageColumn) {
            const int row = PageRowToReal(pageRow);
            const int column = PageColToReal(pageColumn);
            const RECT rect = GetCellRect(row, column, &dc);
            if (PtInRect(rect, point)) {
                hit.m_nRow = row;
                hit.m_nCol = column;
                hit.m_rect = rect;
                return;
            }
        }
    }
}

void CGridEngine::InvalidateCell(int row, int column, BOOL erase)
{
    const CGridDC dc = MakeGridDC();
    const RECT rect = GetCellRect(row, column, &dc);
    if (!IsRectEmpty(rect))
        InvalidateRect(&rect, erase);
}

void CGridEngine::InvalidateColumns(int first, int last, BOOL erase)
{
    if (m_colExtents.empty() || m_rowExtents.empty())
        return;
    const CGridDC dc = MakeGridDC();
    const int lastPage = static_cast<int>(m_colExtents.size()) - 1;
    int firstPage = RealColToPage(first);
    if (firstPage < 0) {
        // The first column is scrolled off to the left, so the area starts at the first scrollable
        // one: with 1 fixed column and left column 5, column 3 gives page column 1. Otherwise
        // nothing is invalidated.
        if (first >= m_nFixedColumns && first < m_nLeftColumn)
            firstPage = m_nFixedColumns;
        else
            return;
    }
    const int lastOnPage = RealColToPage(last);
    const GridExtent& top = m_rowExtents.front();
    const GridExtent& bottom = m_rowExtents.back();
    RECT rect{m_colExtents[static_cast<size_t>(firstPage)].start, top.start,
              m_colExtents[static_cast<size_t>(lastOnPage < 0 ? lastPage : lastOnPage)].end, bottom.end};
    rect = dc.LPtoDP(rect);
    // Done after the conversion because m_rcClient is in pixels. A last column off the page
    // extends the area to the window's right edge, past the last cell.
    if (lastOnPage < 0)
        rect.right = m_rcClient.right;
    rect = IntersectRects(rect, m_rcClient);
    if (!IsRectEmpty(rect))
        InvalidateRect(&rect, erase);
}

// Built anew on each call, so it follows the current map mode and resolution.
CGridDC CGridEngine::MakeGridDC()
{
    return CGridDC(m_nMapMode, GetLogPixels(SB_HORZ), GetLogPixels(SB_VERT));
}

}  // namespace corvane::corv
