// The selection: clicks on cells and headers, control and shift, the key table, the hit
// test's cursor codes, dragging a selection and sizing rows and columns with the mouse.
#include "FakeGrid.h"
#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>

namespace corvane::corv::test {

namespace {

// Selection rectangles count cells, not pixels: left and right are columns, top and bottom are
// rows, and both ends belong to the rectangle. at() throws on an empty selection, so a lost
// selection fails the test.
RECT First(const CGridEngine& grid)
{
    return grid.m_selection.at(0);
}

// The order is first column, first row, last column, last row. A single cell in row 4, column 2 is
// therefore 2, 4, 2, 4, the reverse of the row-first order that Click takes.
void ExpectRect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

}  // namespace

TEST(GridSelection, HeaderClicksSelectEverythingAWholeRowOrAWholeColumn)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();

    // The corner selects from index 0, headers included, up to column 9 and row 99. The current
    // cell cannot be a header, so it goes to (1, 1).
    grid.Click(0, 0);
    ExpectRect(First(grid), 0, 0, 9, 99);
    EXPECT_TRUE(grid.m_bRowsSelected && grid.m_bColumnsSelected);
    EXPECT_EQ(grid.m_nCurRow, 1);
    EXPECT_EQ(grid.m_nCurColumn, 1);

    // Puts the current cell in column 2 first, so that the row header's click can be seen to move
    // it to the leftmost column shown.
    grid.Click(3, 2);
    grid.Click(3, 0);
    ExpectRect(First(grid), 0, 3, 9, 3);
    EXPECT_TRUE(grid.m_bRowsSelected);
    EXPECT_FALSE(grid.m_bColumnsSelected);
    EXPECT_EQ(grid.m_nCurRow, 3);
    EXPECT_EQ(grid.m_nCurColumn, grid.m_nLeftColumn);

    // The current row was 3 after the last click; a column header takes it to the top row shown,
    // as a row header does with the column.
    grid.Click(0, 2);
    ExpectRect(First(grid), 2, 0, 2, 99);
    EXPECT_TRUE(grid.m_bColumnsSelected);
    EXPECT_EQ(grid.m_nCurRow, grid.m_nTopRow);
    EXPECT_EQ(grid.m_nCurColumn, 2);
}

TEST(GridSelection, ControlClickAddsARectangleAndShiftClickExtendsTheFirst)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    grid.Click(2, 2);
    // Control adds a rectangle of its own at the back of the list and leaves the current cell at
    // (2, 2).
    grid.Click(4, 4, MK_CONTROL);
    ASSERT_EQ(grid.m_selection.size(), 2U);
    ExpectRect(grid.m_selection[1], 4, 4, 4, 4);
    EXPECT_EQ(grid.m_nCurRow, 2);
    EXPECT_EQ(grid.m_nCurColumn, 2);
    EXPECT_TRUE(grid.CellSelected(4, 4));
    // (3, 3) lies between the two rectangles but in neither: they are not joined into one.
    EXPECT_FALSE(grid.CellSelected(3, 3));

    // A control-click on a selected cell changes nothing.
    grid.Click(4, 4, MK_CONTROL);
    EXPECT_EQ(grid.m_selection.size(), 2U);

    // A plain click drops both rectangles and starts again with one, which the shift-click then
    // extends.
    grid.Click(2, 2);
    ASSERT_EQ(grid.m_selection.size(), 1U);
    grid.Click(4, 3, MK_SHIFT);
    // The rectangle spans from the current cell (2, 2) to the clicked cell (4, 3), so columns 2 to
    // 3 and rows 2 to 4. The current cell stays as the fixed corner.
    ExpectRect(First(grid), 2, 2, 3, 4);
    EXPECT_EQ(grid.m_nCurRow, 2);
    EXPECT_EQ(grid.m_nCurColumn, 2);
}

TEST(GridSelection, TheSelectedCellListGoesRectangleByRectangleRowByRow)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    grid.Click(1, 1);
    grid.Click(2, 2, MK_SHIFT);
    grid.Click(2, 3, MK_CONTROL);
    // Fills m_selectedCells from the rectangles. The first covers rows 1 to 2 and columns 1 to 2
    // and gives four cells, each row from left to right; the control-click's single cell comes
    // after them.
    grid.SelectionCells();
    std::vector<std::pair<int, int>> cells;
    for (const CGridSelectedCell& record : grid.m_selectedCells)
        cells.emplace_back(record.m_nRow, record.m_nCol);
    const std::vector<std::pair<int, int>> expected{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}};
    EXPECT_EQ(cells, expected);
}

// One key press: the cell clicked first, the key with the modifiers held, and the state expected
// afterwards. The start and the expected cell are given row first, but expectedFirst is a RECT and
// so column first.
struct KeyCase {
    const char* name;
    int row;
    int column;
    UINT key;
    std::set<UINT> held;
    int expectedRow;
    int expectedColumn;
    RECT expectedFirst;
    int expectedTop;
};

TEST(GridSelection, KeysMoveTheCurrentCellAsTheTableSays)
{
    // 100 rows, 10 columns; the page shows rows 1-9 and columns 1-4 below and right of the
    // headers.
    const KeyCase cases[] = {
        {"down", 1, 1, VK_DOWN, {}, 2, 1, {1, 2, 1, 2}, 1},
        {"up at the first row", 1, 1, VK_UP, {}, 1, 1, {1, 1, 1, 1}, 1},
        {"left at the first column", 1, 1, VK_LEFT, {}, 1, 1, {1, 1, 1, 1}, 1},
        {"right", 1, 1, VK_RIGHT, {}, 1, 2, {2, 1, 2, 1}, 1},
        {"enter", 3, 2, VK_RETURN, {}, 4, 2, {2, 4, 2, 4}, 1},
        {"tab", 3, 2, VK_TAB, {}, 3, 3, {3, 3, 3, 3}, 1},
        {"shift tab never extends", 3, 3, VK_TAB, {VK_SHIFT}, 3, 2, {2, 3, 2, 3}, 1},
        {"end", 1, 1, VK_END, {}, 9, 1, {1, 9, 1, 9}, 1},
        {"home", 5, 1, VK_HOME, {}, 1, 1, {1, 1, 1, 1}, 1},
        {"control end", 1, 1, VK_END, {VK_CONTROL}, 99, 1, {1, 99, 1, 99}, 92},
        {"control home", 5, 2, VK_HOME, {VK_CONTROL}, 1, 2, {2, 1, 2, 1}, 1},
        {"control right", 1, 1, VK_RIGHT, {VK_CONTROL}, 1, 9, {9, 1, 9, 1}, 1},
        {"shift down extends", 3, 2, VK_DOWN, {VK_SHIFT}, 3, 2, {2, 3, 2, 4}, 1},
        {"shift right extends", 3, 2, VK_RIGHT, {VK_SHIFT}, 3, 2, {2, 3, 3, 3}, 1},
        {"shift up extends upwards", 3, 2, VK_UP, {VK_SHIFT}, 3, 2, {2, 2, 2, 3}, 1},
        {"shift end collapses", 3, 2, VK_END, {VK_SHIFT}, 3, 2, {2, 3, 2, 3}, 1},
        {"page down scrolls and stays", 1, 1, VK_NEXT, {}, 1, 1, {1, 1, 1, 1}, 9},
        {"shift page down moves", 1, 1, VK_NEXT, {VK_SHIFT}, 1, 1, {1, 1, 1, 9}, 9},
        {"down off the page scrolls a line", 9, 1, VK_DOWN, {}, 10, 1, {1, 10, 1, 10}, 2},
    };
    // Each case gets a new grid, as scrolling or a selection left by one key would change the
    // result of the next.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGrid grid(100, 10, 400, 200);
        grid.Start();
        grid.Click(c.row, c.column);
        grid.Key(c.key, c.held);
        // With Shift the arrows leave the current cell alone and change the rectangle. Plain Page
        // Down also keeps it, at row 1, while the page moves to top row 9; with Shift the
        // rectangle then reaches from row 1 to that new top row.
        EXPECT_EQ(grid.m_nCurRow, c.expectedRow);
        EXPECT_EQ(grid.m_nCurColumn, c.expectedColumn);
        const RECT& e = c.expectedFirst;
        ExpectRect(First(grid), e.left, e.top, e.right, e.bottom);
        // The top row tells whether the key scrolled. Control+End goes to row 99 and shows it with
        // row 92 on top; Down from row 9, the last on the page, moves the top by one line to 2.
        EXPECT_EQ(grid.m_nTopRow, c.expectedTop);
    }
}

TEST(GridSelection, ShiftArrowsGrowAndShrinkTheSideAwayFromTheCurrentCell)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    grid.Click(3, 2);
    grid.Key(VK_DOWN, {VK_SHIFT});
    grid.Key(VK_DOWN, {VK_SHIFT});
    ExpectRect(First(grid), 2, 3, 2, 5);
    // The rectangle reaches down from row 3 to row 5, so Up pulls its bottom back to 4. From a
    // single cell the same key moves the top edge up instead, as the table's "shift up extends
    // upwards" shows.
    grid.Key(VK_UP, {VK_SHIFT});
    ExpectRect(First(grid), 2, 3, 2, 4);
    EXPECT_EQ(grid.m_nCurRow, 3);
}

TEST(GridSelection, ArrowsSkipHiddenColumnsAndStayWhenAllToThatSideAreHidden)
{
    FakeGrid grid(100, 6, 800, 200);
    grid.ShowColumn(2, FALSE, FALSE);
    grid.Start();
    grid.Click(1, 1);
    // Column 2 is hidden, so Right goes from 1 straight to 3, and Left comes back the same way.
    grid.Key(VK_RIGHT);
    EXPECT_EQ(grid.m_nCurColumn, 3);
    grid.Key(VK_LEFT);
    EXPECT_EQ(grid.m_nCurColumn, 1);

    // Of the six columns 5 is the last, so with 4 and 5 hidden nothing is left to the right of 3
    // and the key must not move the current cell onto a hidden column.
    grid.ShowColumn(4, FALSE, FALSE);
    grid.ShowColumn(5, FALSE, FALSE);
    grid.Click(1, 3);
    grid.Key(VK_RIGHT);
    EXPECT_EQ(grid.m_nCurColumn, 3);
}

TEST(GridSelection, TheHitTestGivesTheCursorOfEachSpot)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    const CGridDC dc = grid.MakeGridDC();
    const RECT rowHeader = grid.GetCellRect(3, 0, &dc);
    const RECT columnHeader = grid.GetCellRect(0, 2, &dc);
    const RECT corner = grid.GetCellRect(0, 0, &dc);
    // The points two pixels inside a header's right or bottom edge give the sizing codes. The
    // corner has no such edge, and {399, 300} lies below the window's height of 200.
    const struct {
        const char* name;
        GridPoint point;
        int code;
    } cases[] = {
        {"data cell", grid.Centre(2, 2), kHitDataCell},
        {"row header", grid.Centre(3, 0), kHitRowHeader},
        {"column header", grid.Centre(0, 2), kHitColumnHeader},
        {"corner", grid.Centre(0, 0), kHitCorner},
        {"column header's right edge", {columnHeader.right - 2, 10}, kHitSizeColumn},
        {"row header's bottom edge", {40, rowHeader.bottom - 2}, kHitSizeRow},
        {"corner's right edge", {corner.right - 2, 10}, kHitCorner},
        {"no cell", {399, 300}, kHitNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGridHitInfo hit;
        grid.GetCCUnderPt(c.point, hit);
        EXPECT_EQ(hit.m_nCode, c.code);
    }
    // A selected row's header is not sized.
    grid.Click(3, 0);
    // The same point gave kHitSizeRow in the table above. With row 3 selected by the header click,
    // it counts as plain header.
    CGridHitInfo hit;
    grid.GetCCUnderPt(GridPoint{40, rowHeader.bottom - 2}, hit);
    EXPECT_EQ(hit.m_nCode, kHitRowHeader);
}

TEST(GridSelection, DraggingAHeadersEdgeSizesTheRowOrColumnAndKeepsAMinimum)
{
    // The travel is in pixels from the press, along y for a row and x for a column. Row 3 starts
    // 20 high and column 2 starts 85 wide, so 30 down gives 50 and 20 right gives 105.
    const struct {
        const char* name;
        bool column;
        int travel;
        int size;
    } cases[] = {
        {"row, thirty pixels down", false, 30, 50},
        // Released as if 16 pixels below the row's top; the press was one pixel above its edge.
        {"row, up past its top", false, -30, 17},
        {"column, twenty pixels right", true, 20, 105},
        {"column, left past its start", true, -100, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGrid grid(100, 10, 600, 400);
        grid.Start();
        const CGridDC dc = grid.MakeGridDC();
        const RECT header = c.column ? grid.GetCellRect(0, 2, &dc) : grid.GetCellRect(3, 0, &dc);
        // The press is one pixel inside the edge, where the hit test reports sizing. The new size
        // is the release's distance from the row's or column's start plus that one pixel, but not
        // below 17.
        const GridPoint press = c.column ? GridPoint{header.right - 1, 10} : GridPoint{40, header.bottom - 1};
        const GridPoint release = c.column ? GridPoint{press.x + c.travel, press.y}
                                           : GridPoint{press.x, press.y + c.travel};
        // The pointer moves onto the edge before the button goes down, in the order a real drag
        // sends its messages.
        grid.GridOnMouseMove(0, press.x, press.y);
        grid.GridOnLButtonDown(MK_LBUTTON, press.x, press.y);
        EXPECT_TRUE(c.column ? grid.m_bColSizing : grid.m_bRowSizing);
        grid.GridOnMouseMove(MK_LBUTTON, release.x, release.y);
        grid.GridOnLButtonUp(0, release.x, release.y);
        EXPECT_FALSE(grid.m_bRowSizing || grid.m_bColSizing);
        EXPECT_EQ(c.column ? grid.GetColWidth(2) : grid.GetRowHeight(3), c.size);
        // The cell rectangle is asked for again, since the stored size and the laid-out size must
        // agree after the drag.
        const RECT sized = c.column ? grid.GetCellRect(0, 2, &dc) : grid.GetCellRect(3, 0, &dc);
        EXPECT_EQ(c.column ? sized.right - sized.left : sized.bottom - sized.top, c.size);
    }
}

TEST(GridSelection, DraggingExtendsTheLastRectangleAndScrollsWhenThePointerLeavesTheCells)
{
    FakeGrid grid(100, 10, 400, 200);
    grid.Start();
    const GridPoint start = grid.Centre(2, 2);
    const GridPoint end = grid.Centre(4, 3);
    grid.GridOnMouseMove(0, start.x, start.y);
    grid.GridOnLButtonDown(MK_LBUTTON, start.x, start.y);
    // One pixel of travel with the button down is enough to turn the press into a drag, even
    // though the pointer is still in the same cell.
    grid.GridOnMouseMove(MK_LBUTTON, start.x + 1, start.y);
    EXPECT_TRUE(grid.m_bSelecting);
    grid.GridOnMouseMove(MK_LBUTTON, end.x, end.y);
    // The drag began in (2, 2) and is now over row 4, column 3, so the rectangle covers columns 2
    // to 3 and rows 2 to 4.
    ExpectRect(grid.m_selection.back(), 2, 2, 3, 4);
    EXPECT_TRUE(grid.m_captured);

    // Below the grid area: one line down, and the timer repeats it.
    grid.GridOnMouseMove(MK_LBUTTON, end.x, 250);
    EXPECT_EQ(grid.m_nTopRow, 2);
    EXPECT_TRUE(grid.m_timers.contains(1));
    // A timer message carries no pointer position, so the test puts the fake's cursor where the
    // last move left it.
    grid.m_cursor = GridPoint{end.x, 250};
    grid.GridOnTimer(1);
    ASSERT_EQ(grid.m_posted.size(), 1U);
    // The tick posts one message whose wParam has the left button down, as a real move during the
    // drag would.
    EXPECT_EQ(grid.m_posted[0].wParam, MK_LBUTTON);

    // The button is released outside the cells, and this must still end the drag: selecting,
    // capture and timer all stop. A timer left running would go on scrolling.
    grid.GridOnLButtonUp(0, end.x, 250);
    EXPECT_FALSE(grid.m_bSelecting);
    EXPECT_FALSE(grid.m_captured);
    EXPECT_FALSE(grid.m_timers.contains(1));
}

}  // namespace corvane::corv::test
