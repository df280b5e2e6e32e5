// The engine's page: which rows and columns it holds, their extents, the scroll bars, the
// cell classes it creates, and how scrolling moves it.
#include "FakeGrid.h"

#include <gtest/gtest.h>

namespace corvane::corv::test {

namespace {

// The page counts include the fixed row and column, as well as a row or column that is just partly
// visible. With 85 x 20 cells, a width of 400 meets five columns, the last one cut off after 60
// pixels, and a height of 210 meets eleven rows. The page is not reduced for the bars: it is 10 by
// 5 in 400 x 200 even when both are shown.
struct PageCase {
    const char* name;
    int rows;
    int columns;
    int width;
    int height;
    int pageRows;
    int pageColumns;
    BOOL hBar;
    BOOL vBar;
};

// Default cells are 85 x 20 pixels.
const PageCase kPageCases[] = {
    {"both overflow", 100, 10, 400, 200, 10, 5, TRUE, TRUE},
    {"everything fits", 5, 3, 400, 200, 5, 3, FALSE, FALSE},
    {"rows overflow", 50, 3, 400, 200, 10, 3, FALSE, TRUE},
    {"columns overflow", 4, 10, 400, 200, 4, 5, TRUE, FALSE},
    {"last row partly visible", 100, 3, 400, 210, 11, 3, FALSE, TRUE},
};

}  // namespace

TEST(GridLayout, ThePageHoldsTheRowsAndColumnsThatMeetTheWindowAndShowsTheBarsItNeeds)
{
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.name);
        FakeGrid grid(c.rows, c.columns, c.width, c.height);
        grid.Start();
        EXPECT_EQ(grid.m_nVPageSize, c.pageRows);
        EXPECT_EQ(grid.m_nHPageSize, c.pageColumns);
        EXPECT_EQ(grid.m_bHScrollShown, c.hBar);
        EXPECT_EQ(grid.m_bVScrollShown, c.vBar);
        // The engine's own flags and the bars it really asked the window for have to agree.
        EXPECT_EQ(grid.m_barShown[SB_HORZ], c.hBar);
        EXPECT_EQ(grid.m_barShown[SB_VERT], c.vBar);
        // Cells exist for the page only.
        EXPECT_EQ(grid.GetCell(c.pageRows - 1, c.pageColumns - 1) != nullptr, true);
        // The grid has not been scrolled, so page positions equal row numbers and this is the
        // first row past the page, or past the end of the grid where everything fits.
        EXPECT_EQ(grid.GetCell(c.pageRows, 1), nullptr);
    }
}

TEST(GridLayout, ExtentsInHundredthsOfAMillimetreLandOnWholePixelsWithHeightsNegative)
{
    // In this mapping mode y grows upwards, which is why row heights are negative while column
    // widths stay positive.
    FakeGrid grid(100, 10, 400, 200, MM_HIMETRIC);
    grid.Start();
    EXPECT_EQ(grid.m_nYSign, -1);
    EXPECT_LT(grid.GetRowHeight(3), 0);
    EXPECT_GT(grid.GetColWidth(3), 0);
    const CGridDC dc = grid.MakeGridDC();
    // The rectangle comes back in pixels with y growing downwards. Cell (1, 1) begins where the
    // header row and column end, at 85 and 20, with no rounding error carried over from the metric
    // extents.
    const RECT cell = grid.GetCellRect(1, 1, &dc);
    EXPECT_EQ(cell.left, 85);
    EXPECT_EQ(cell.top, 20);
    EXPECT_EQ(cell.right, 170);
    EXPECT_EQ(cell.bottom, 40);
    EXPECT_EQ(grid.m_nHPageSize, 5);
}

TEST(GridLayout, FixedRowsAndColumnsAreLeftOutOfTheScrollArea)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    EXPECT_EQ(grid.m_rcBelowFixedRows.top, 20);
    EXPECT_EQ(grid.m_rcRightOfFixedCols.left, 85);
    // One fixed column of 85 pixels and one fixed row of 20 stay put, so a scroll must start
    // moving contents to the right of and below them.
    EXPECT_EQ(grid.m_rcScrollArea.left, 85);
    EXPECT_EQ(grid.m_rcScrollArea.top, 20);
}

TEST(GridLayout, ClassesResolveFixedRowThenFixedColumnThenNewestRangeThenRowThenColumn)
{
    FakeGrid grid(20, 8, 800, 400);
    // The rectangles hold columns as left and right and rows as top and bottom. Cell (3, 3) lies
    // in both ranges and takes the newer one, the check box. Row 2 also has a class of its own: at
    // column 2 the range wins over it, and at column 4, outside the range, the row wins over the
    // column.
    grid.AddRangeClass(RECT{2, 2, 3, 3}, RUNTIME_CLASS(CEditCell));
    grid.AddRangeClass(RECT{3, 3, 3, 3}, RUNTIME_CLASS(CCheckBoxCell));
    grid.SetRowClass(2, RUNTIME_CLASS(CDropDownListCell));
    grid.SetRowClass(5, RUNTIME_CLASS(CDropDownListCell));
    grid.SetColumnClass(4, RUNTIME_CLASS(CRadioButtonCell));
    const struct {
        int row;
        int column;
        CRuntimeClass* expected;
    } cases[] = {
        {0, 4, RUNTIME_CLASS(CHeaderCell)},       {3, 0, RUNTIME_CLASS(CHeaderCell)},
        {2, 2, RUNTIME_CLASS(CEditCell)},         {3, 3, RUNTIME_CLASS(CCheckBoxCell)},
        {2, 4, RUNTIME_CLASS(CDropDownListCell)}, {5, 4, RUNTIME_CLASS(CDropDownListCell)},
        {6, 4, RUNTIME_CLASS(CRadioButtonCell)},  {6, 6, RUNTIME_CLASS(CGridCellObject)},
    };
    grid.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(grid.GetCellClass(c.row, c.column), c.expected);
        CGridCellObject* cell = grid.GetCell(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        // The lookup and the object made at Start are checked separately, since a right lookup
        // would not show that the cell was created from it.
        EXPECT_EQ(cell->GetRuntimeClass(), c.expected);
        EXPECT_EQ(cell->m_nRow, c.row);
        EXPECT_EQ(cell->m_nCol, c.column);
    }
}

TEST(GridLayout, AHiddenColumnKeepsAZeroWideExtentOnThePage)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.ShowColumn(2, FALSE, FALSE);
    grid.Start();
    EXPECT_EQ(grid.GetColWidth(2), 0);
    EXPECT_EQ(grid.m_colExtents.at(2).start, grid.m_colExtents.at(2).end);
    // Columns 0, 1, 3, 4 and 5 meet the window, and the hidden one is counted with them, which
    // makes six. It still has cell objects although it takes no width.
    EXPECT_EQ(grid.m_nHPageSize, 6);
    EXPECT_NE(grid.GetCell(1, 2), nullptr);
}

TEST(GridLayout, ALineScrollMovesOneRowOfCellsAndTheWindowContents)
{
    FakeGrid grid(6144, 10, 400, 200);
    grid.Start();
    grid.OnVScroll(SB_LINEDOWN, 0, nullptr);
    // Row 0 is fixed, so the first scrollable row goes from 1 to 2. The window contents move up by
    // one row height, 20 pixels.
    EXPECT_EQ(grid.m_nTopRow, 2);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 2);
    ASSERT_EQ(grid.m_scrolled.size(), 1U);
    EXPECT_EQ(grid.m_scrolled[0].second, -20);
    // Row 1 has gone under the header and its cell with it. The page now holds row 0 and rows 2 to
    // 10, still ten rows, so row 11 has no cell yet.
    EXPECT_EQ(grid.GetCell(1, 1), nullptr);
    ASSERT_NE(grid.GetCell(2, 1), nullptr);
    EXPECT_EQ(grid.GetCell(2, 1)->m_nRow, 2);
    ASSERT_NE(grid.GetCell(10, 1), nullptr);
    EXPECT_EQ(grid.GetCell(10, 1)->m_nRow, 10);
    EXPECT_EQ(grid.GetCell(11, 1), nullptr);

    grid.OnVScroll(SB_LINEUP, 0, nullptr);
    EXPECT_EQ(grid.m_nTopRow, 1);
    EXPECT_EQ(grid.m_scrolled.back().second, 20);
    EXPECT_EQ(grid.GetCell(1, 1)->m_nRow, 1);
}

TEST(GridLayout, TheGridOverManyRowsHoldsOnlyThePagesCells)
{
    FakeGrid grid(6144, 10, 400, 200);
    grid.Start();
    for (int i = 0; i < 50; ++i)
        grid.OnVScroll(SB_LINEDOWN, 0, nullptr);
    // A jump far beyond the current page shares no scrollable rows with it, so all of their old
    // cells have to go.
    grid.OnVScroll(SB_THUMBPOSITION, 6000, nullptr);
    EXPECT_EQ(grid.m_nTopRow, 6000);
    int cells = 0;
    for (int row = 0; row < 6144; ++row)
        for (int column = 0; column < 10; ++column)
            cells += grid.GetCell(row, column) != nullptr;
    // The count runs over the whole grid, so a cell left behind by one of the scrolls would show
    // up here. The page is 10 rows by 5 columns, fixed ones included.
    EXPECT_EQ(cells, grid.m_nVPageSize * grid.m_nHPageSize);
}

TEST(GridLayout, ScrollsThatMustNotMoveTheGridLeaveItAlone)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    // The cases share one grid, which works because each of them has to leave it at row 1 and
    // column 1. Tracking the thumb to 40 does nothing; the same position takes effect once it
    // arrives as SB_THUMBPOSITION, as checked after the loop.
    const struct {
        const char* name;
        int bar;
        int code;
        int position;
    } cases[] = {
        {"line up at the first scrollable row", SB_VERT, SB_LINEUP, 0},
        {"line left at the first scrollable column", SB_HORZ, SB_LINEUP, 0},
        {"dragging the thumb", SB_VERT, SB_THUMBTRACK, 40},
        {"end of scroll", SB_VERT, SB_ENDSCROLL, 40},
        {"top", SB_VERT, SB_TOP, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bar == SB_VERT)
            grid.OnVScroll(c.code, c.position, nullptr);
        else
            grid.OnHScroll(c.code, c.position, nullptr);
        EXPECT_EQ(grid.m_nTopRow, 1);
        EXPECT_EQ(grid.m_nLeftColumn, 1);
        EXPECT_TRUE(grid.m_scrolled.empty());
    }
    grid.OnVScroll(SB_THUMBPOSITION, 40, nullptr);
    EXPECT_EQ(grid.m_nTopRow, 40);
}

TEST(GridLayout, ScrollingStopsAtTheLastPage)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    grid.OnVScroll(SB_THUMBPOSITION, 500, nullptr);
    // Position 500 is cut to the top of the bar's range, 92. That leaves rows 92 to 99 for the
    // nine places below the header. Sideways, position 50 is cut to 9, the last column.
    EXPECT_EQ(grid.m_nTopRow, 92);
    EXPECT_EQ(grid.m_range[SB_VERT], std::make_pair(1, 92));
    grid.OnHScroll(SB_THUMBPOSITION, 50, nullptr);
    EXPECT_EQ(grid.m_nLeftColumn, 9);
}

TEST(GridLayout, APageRightMakesThePagesLastColumnTheFirstScrollableOne)
{
    FakeGrid grid(100, 20, 400, 200);
    grid.Start();
    grid.OnHScroll(SB_PAGEDOWN, 0, nullptr);
    // The page showed columns 0 to 4, with column 4 cut off at the window's edge. Making it the
    // first scrollable column shows it in full and skips none.
    EXPECT_EQ(grid.m_nLeftColumn, 4);
    grid.OnHScroll(SB_PAGEUP, 0, nullptr);
    EXPECT_EQ(grid.m_nLeftColumn, 1);
}

TEST(GridLayout, AResizeOtherThanARestoreAndAnEmptyUpdateChangeNothing)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    const int invalidations = grid.m_invalidations;
    // A type of 1 is a minimize, and 0, used below, is a restore. The new size must be ignored for
    // the former.
    grid.OnSize(1, 800, 800);
    EXPECT_EQ(grid.m_nVPageSize, 10);
    const RECT empty{};
    grid.UpdateGrid(nullptr, 1, &empty);
    EXPECT_EQ(grid.m_invalidations, invalidations);

    // The client rectangle is changed along with the message. At 800 x 800 the page meets 40 rows,
    // and 800 / 85 gives nine full columns and part of a tenth.
    grid.m_client = RECT{0, 0, 800, 800};
    grid.OnSize(0, 800, 800);
    EXPECT_EQ(grid.m_nVPageSize, 40);
    EXPECT_EQ(grid.m_nHPageSize, 10);
}

TEST(GridLayout, SetColWidthRoundsToPixelsAndUsesTheBoundMap)
{
    FakeGrid grid(100, 10, 400, 200, MM_HIMETRIC);
    CGridEngine::SizeMap saved;
    // Binding the map before Start makes the grid keep its widths there, so a width set later can
    // be read back from the caller's map by column number.
    grid.m_pColWidths = &saved;
    grid.Start();
    grid.SetColWidth(3, 1000, TRUE);
    int stored = 0;
    ASSERT_TRUE(saved.Lookup(3, stored));
    // The 1000 asked for, 10 mm, is rounded down to a multiple of one pixel's width, and the
    // getter returns that rounded value and not the one passed in.
    EXPECT_EQ(stored % grid.m_nPixelX, 0);
    EXPECT_LE(stored, 1000);
    EXPECT_EQ(grid.GetColWidth(3), stored);
}

}  // namespace corvane::corv::test
