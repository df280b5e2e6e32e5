// The engine's geometry: default cell sizes, the page, its cells, the scroll bars and
// scrolling.
#include "corv/gridkit/GridCell.h"
#include "corv/gridkit/GridEngine.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::corv {

namespace {

// ScrollWindowEx flags: move the children too, invalidate and erase what is uncovered.
constexpr UINT kScrollChildrenInvalidateErase = 0x0001 | 0x0002 | 0x0004;

}  // namespace

// Takes the rounded average width of the 52 letters: a sample 364 pixels wide gives 364 / 26 = 14,
// then (14 + 1) / 2 = 7. The 80 is added after the conversion, so it is in logical units.
int CGridEngine::DefaultWidthUnit()
{
    GridLogFont plain;
    plain.lfWeight = 400;
    const GridSize letters = GetTextExtent(plain, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int average = (int(letters.cx) / 26 + 1) / 2;
    return std::abs(MakeGridDC().DPtoLP(GridPoint{average, 0}).x) + 80;
}

void CGridEngine::SetExtents(const CGridDC& dc)
{
    const GridSize text = GetTextExtent(m_logFont, m_strSampleText);
    // Row heights carry m_nYSign, negative where logical y grows upwards, so that adding a height
    // to y leads down the page. Widths stay positive.
    m_nDefaultRowHeight = std::abs(dc.DPtoLP(GridPoint{0, text.cy + 8}).y) * m_nYSign;
    m_nDefaultColWidth = std::abs(dc.DPtoLP(GridPoint{text.cx + 8, 0}).x);

    int fixedHeight = 0;
    for (int row = 0; row < m_nFixedRows; ++row)
        fixedHeight += dc.LengthYtoDP(GetRowHeight(row));
    int fixedWidth = 0;
    for (int column = 0; column < m_nFixedColumns; ++column)
        fixedWidth += dc.LengthXtoDP(GetColWidth(column));
    m_rcBelowFixedRows = m_rcClient;
    m_rcBelowFixedRows.top += fixedHeight;
    m_rcRightOfFixedCols = m_rcClient;
    m_rcRightOfFixedCols.left += fixedWidth;
    m_rcScrollArea = IntersectRects(m_rcBelowFixedRows, m_rcRightOfFixedCols);
}

// Walks columns and rows from the top left corner until one would start beyond the area. One that
// starts inside counts even when cut off: columns of 40 in an area of 100 start at 0, 40 and 80,
// so the page has 3 and ends at 120. RecalcGridLayout compares that end with the area to clear the
// two fit flags set here.
void CGridEngine::CalcPageSize()
{
    const CGridDC dc = MakeGridDC();
    const RECT area = dc.DPtoLP(m_rcClient);
    m_nVPageSize = 0;
    m_nHPageSize = 0;
    m_rowExtents.clear();
    m_colExtents.clear();
    m_bAllRowsFit = 1;
    m_bAllColsFit = 1;

    for (int x = area.left;; ++m_nHPageSize) {
        const int column = PageColToReal(m_nHPageSize);
        if (column >= m_nMaxColumns || x >= area.right)
            break;
        const int width = GetColWidth(column);
        m_colExtents.push_back(GridExtent{x, x + width});
        x += width;
    }
    for (int y = area.top;; ++m_nVPageSize) {
        const int row = PageRowToReal(m_nVPageSize);
        // Compared as absolute values because y runs negative when m_nYSign is -1.
        if (row >= m_nMaxRows || std::abs(y) >= std::abs(area.bottom))
            break;
        const int height = GetRowHeight(row);
        m_rowExtents.push_back(GridExtent{y, y + height});
        y += height;
    }
}

// Brings the page's cells in line with the rows and columns now on it, trims m_rcClient to them
// and updates the scroll bars. Mode 1 follows a scroll by one row (direction -1 for down, 1 for
// up), mode 3 adds a row to the grid, and other modes rebuild the cells. A scroll must set
// m_nTopRow or m_nLeftColumn before the call.
void CGridEngine::RecalcGridLayout(int mode, int direction)
{
    CalcPageSize();
    switch (mode) {
    case 1:
        if (direction == -1) {
            m_cells.RemoveRow(m_nFixedRows);
        } else {
            // Makes room for the row inserted on top: with 10 cell rows and a page of 10, extra is
            // 1, so 9 remain before the insert.
            for (int extra = m_cells.GetRowCount() - m_nVPageSize + 1; extra > 0; --extra)
                m_cells.RemoveRow(m_cells.GetRowCount() - 1);
            m_cells.InsertRow(m_nFixedRows);
        }
        while (m_cells.GetRowCount() < m_nVPageSize)
            m_cells.AppendRow();
        break;
    case 3:
        ++m_nMaxRows;
        CalcPageSize();
        if (m_cells.GetRowCount() < m_nVPageSize)
            m_cells.AppendRow();
        break;
    default:
        m_cells.Rebuild(m_nVPageSize, m_nHPageSize);
        break;
    }

    const CGridDC dc = MakeGridDC();
    RECT area = dc.DPtoLP(m_rcClient);
    // When the last column ends inside the area, the area shrinks to it, and GridOnPaint fills
    // what lies beyond as unused.
    if (!m_colExtents.empty()) {
        const int end = m_colExtents.back().end;
        if (end > area.right)
            m_bAllColsFit = 0;
        else
            area.right = end;
    }
    if (!m_rowExtents.empty()) {
        const int end = m_rowExtents.back().end;
        if (std::abs(end) > std::abs(area.bottom))
            m_bAllRowsFit = 0;
        else
            area.bottom = end;
    }
    const RECT device = dc.LPtoDP(area);
    m_rcClient.right = device.right;
    m_rcClient.bottom = device.bottom;
    if (!m_colExtents.empty())
        m_rcClient.left = dc.LPtoDP(GridPoint{m_colExtents.front().start, 0}).x;
    if (!m_rowExtents.empty())
        m_rcClient.top = dc.LPtoDP(GridPoint{0, m_rowExtents.front().start}).y;

    // Fitting alone does not hide a bar. A grid scrolled to its end may show its last column
    // whole, but the page then holds fewer columns than the grid, and the bar has to stay for the
    // way back.
    const BOOL showH = !(m_bAllColsFit && m_nHPageSize == m_nMaxColumns);
    const BOOL showV = !(m_bAllRowsFit && m_nVPageSize == m_nMaxRows);
    if (showH != m_bHScrollShown) {
        ShowGridScrollBar(SB_HORZ, showH);
        m_bHScrollShown = showH;
    }
    if (showV != m_bVScrollShown) {
        ShowGridScrollBar(SB_VERT, showV);
        m_bVScrollShown = showV;
    }
}

void CGridEngine::ShowGridScrollBar(int bar, BOOL show)
{
    ShowScrollBar(bar, show);
    EnableScrollBar(bar, show);
}

// Returns the maximum; range gets the minimum in x and the maximum in y. Without a window the
// result is 0 and range is left untouched.
int CGridEngine::SetGridScrollRange(int bar, CWnd*, GridPoint* range, BOOL redraw)
{
    if (!GetHwndIfAny())
        return 0;
    int minimum = 0;
    int maximum = 0;
    if (bar == SB_VERT) {
        minimum = m_nMinRow;
        const int lastPageRow = PageRowToReal(m_nVPageSize - 1);
        // The top row itself is the maximum once the last row is the top one or ends the page
        // uncut. With all rows on the page, one step is left only if the last is cut off.
        // Otherwise 100 rows, 1 fixed and a page of 10 give 100 + 1 - 10 + 1 = 92: rows 92 to 99
        // fill 8 of the 9 scrollable places, which leaves one spare for a cut-off line.
        if (m_nMaxRows == m_nTopRow + 1)
            maximum = m_nTopRow;
        else if (m_nMaxRows == m_nVPageSize)
            maximum = m_nMinRow + 1 - (m_bAllRowsFit ? 1 : 0);
        else if (lastPageRow >= m_nMaxRows - 1 && m_bAllRowsFit)
            maximum = m_nTopRow;
        else
            maximum = std::max(minimum, m_nMaxRows + m_nFixedRows - m_nVPageSize + 1);
    } else {
        minimum = m_nMinColumn;
        // Leading hidden columns are left out of the range; the loop stops at the last column even
        // if that is hidden too.
        while (minimum < m_nMaxColumns - 1 && GetColWidth(minimum) == 0)
            ++minimum;
        maximum = m_nMaxColumns - 1;
    }
    SetScrollRange(bar, minimum, maximum, redraw);
    if (range)
        *range = GridPoint{minimum, maximum};
    return maximum;
}

void CGridEngine::OnVScroll(int code, int position, CWnd* scrollBar)
{
    if (code == SB_ENDSCROLL || !m_bVScrollShown)
        return;
    // Comes before the new layout, which can take the current cell's object off the page.
    if (auto* cell = CurrentCell())
        cell->EndEdit();
    GridPoint range;
    const int maximum = SetGridScrollRange(SB_VERT, scrollBar, &range, TRUE);
    const int old = m_nTopRow;
    int top = old;
    switch (code) {
    case SB_LINEUP:
        top = old - 1;
        break;
    case SB_LINEDOWN:
        top = old + 1;
        break;
    case SB_PAGEUP:
        // From top row 20 with a page of 10 this gives 20 - 9 = 11, then 12. From top row 5 the
        // step is cut to 4, which gives 1.
        top = old - std::min(m_nVPageSize - 1, old - 1);
        if (top > 1)
            ++top;
        break;
    case SB_PAGEDOWN:
        top = old + m_nVPageSize - 1;
        if (old + m_nVPageSize > 2)
            --top;
        break;
    case SB_THUMBPOSITION:
        top = position;
        break;
    default:
        break;
    }
    // std::clamp requires an upper bound that is not below the lower one, hence the inner max.
    top = std::clamp(top, range.x, std::max(range.x, maximum));
    if (top == old)
        return;
    m_nTopRow = top;
    SetScrollPos(SB_VERT, top, TRUE);
    if (code == SB_LINEUP || code == SB_LINEDOWN) {
        const CGridDC dc = MakeGridDC();
        // Scrolling up uncovers the new top row and scrolling down hides the old one, so the
        // picture shifts by that row's height.
        const int height = dc.LengthYtoDP(GetRowHeight(code == SB_LINEUP ? top : old));
        ScrollWindowEx(0, code == SB_LINEUP ? height : -height, &m_rcBelowFixedRows, &m_rcBelowFixedRows,
                       kScrollChildrenInvalidateErase);
        RecalcGridLayout(1, code == SB_LINEUP ? 1 : -1);
    } else {
        InvalidateRect(&m_rcBelowFixedRows, TRUE);
        RecalcGridLayout(0, 0);
    }
    if (auto* cell = CurrentCell())
        cell->EndEdit();
}

void CGridEngine::OnHScroll(int code, int position, CWnd* scrollBar)
{
    if (code == SB_ENDSCROLL || !m_bHScrollShown)
        return;
    if (auto* cell = CurrentCell())
        cell->EndEdit();
    GridPoint range;
    const int maximum = SetGridScrollRange(SB_HORZ, scrollBar, &range, TRUE);
    const int old = m_nLeftColumn;
    int left = old;
    switch (code) {
    case SB_LINEUP:
        if (old - 1 < range.x)
            return;
        left = old - 1;
        break;
    case SB_LINEDOWN:
        if (old + 1 > maximum)
            return;
        left = old + 1;
        break;
    case SB_PAGEUP: {
        const CGridDC dc = MakeGridDC();
        const RECT area = dc.DPtoLP(m_rcClient);
        const int room = area.right - area.left - GetColWidth(0);
        // Counts back over the columns that fit beside column 0: with room for 200 and columns of
        // 80, two pass (160) and a third would reach 240.
        for (int passed = 0; left - 1 >= range.x && passed + GetColWidth(left - 1) <= room; --left)
            passed += GetColWidth(left - 1);
        break;
    }
    case SB_PAGEDOWN:
        // The last column on the page, cut off or not, becomes the first scrollable one.
        left = PageColToReal(m_nHPageSize - 1);
        break;
    case SB_THUMBPOSITION:
        left = position;
        break;
    default:
        break;
    }
    left = std::clamp(left, range.x, std::max(range.x, maximum));
    if (left == old)
        return;
    m_nLeftColumn = left;
    SetScrollPos(SB_HORZ, left, TRUE);
    if (code == SB_LINEUP || code == SB_LINEDOWN) {
        const CGridDC dc = MakeGridDC();
        const int width = dc.LengthXtoDP(GetColWidth(code == SB_LINEUP ? left : old));
        ScrollWindowEx(code == SB_LINEUP ? width : -width, 0, &m_rcRightOfFixedCols, &m_rcRightOfFixedCols,
                       kScrollChildrenInvalidateErase);
        InvalidateRect(&m_rcRightOfFixedCols, FALSE);
        RecalcGridLayout(2, 0);
    } else {
        InvalidateRect(&m_rcRightOfFixedCols, TRUE);
        RecalcGridLayout(0, 0);
    }
}

void CGridEngine::OnSize(UINT type, int width, int height)
{
    if (type != 0)
        return;
    // Starts again from the full size, because RecalcGridLayout cuts m_rcClient down to the cells.
    m_rcClient = RECT{0, 0, width, height};
    SetExtents(MakeGridDC());
    UpdateGrid(nullptr, 1, &m_rcClient);
}

void CGridEngine::UpdateDrawingTools(CGridDC& dc, const GridLogFont& font, BOOL)
{
    m_logFont = font;
    m_nPixelX = std::abs(dc.DPtoLP(GridPoint{1, 0}).x);
    m_nPixelY = std::abs(dc.DPtoLP(GridPoint{0, 1}).y);
    m_nYSign = dc.GetMapMode() == MM_TEXT ? 1 : -1;
    // Comes last because it reads the font and the m_nYSign set above.
    SetExtents(dc);
}

void CGridEngine::GridOnInitialUpdate()
{
    CGridDC dc = MakeGridDC();
    UpdateDrawingTools(dc, m_logFont, TRUE);
    m_nCursorId = kHitNone;
    InitializeColWidths();
    RecalcGridLayout(0, 0);
    // RecalcGridLayout touches a bar only when its state changes, so both are set here once to
    // match their flags.
    ShowGridScrollBar(SB_HORZ, m_bHScrollShown);
    ShowGridScrollBar(SB_VERT, m_bVScrollShown);
    m_bInitialized = 1;
    SetCurCell(m_nCurRow, m_nCurColumn, 0, 0, 0);
}

}  // namespace corvane::corv
