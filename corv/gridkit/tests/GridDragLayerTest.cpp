// The row-drag layer: dragging whole rows by their headers, control-clicks that take a row out
// of the selection, and a release on the current cell that collapses the selection.
#include "FakeGrid.h"

#include <gtest/gtest.h>

namespace corvane::corv::test {

namespace {

// A grid whose mouse input runs through the row-drag layer. Its 20 rows of 20 pixels just fill the
// 400 pixel height, so each row can be clicked without scrolling. It marks the three drag cursors
// so that tests can read from the recorded list which one was shown, and in what order.
class DragGrid : public FakeGrid {
public:
    DragGrid() : FakeGrid(20, 6, 600, 400)
    {
        m_dragLayerMouse = true;
        Start();
        // The cursors are assigned after Start, so nothing that Start sets can replace them.
        m_hNoDropCursor = kNoDrop;
        m_hDropCursor = kDrop;
        m_hClassCursor = kClass;
    }

    // Handles the drag shows, told apart from each other and from the hit test's.
    inline static const HCURSOR kNoDrop = reinterpret_cast<HCURSOR>(0x1001);
    // The values are arbitrary and serve for comparison. They are const and not constexpr because
    // a reinterpret_cast is not allowed in a constant expression.
    inline static const HCURSOR kDrop = reinterpret_cast<HCURSOR>(0x1002);
    inline static const HCURSOR kClass = reinterpret_cast<HCURSOR>(0x1003);

    // Both clicks land in column 0, the row headers, so whole rows are selected and not a block of
    // cells.
    void SelectRows(int first, int last)
    {
        Click(first, 0);
        Click(last, 0, MK_SHIFT);
    }

    // Gives the top and bottom row of each selection rectangle, in the order the grid keeps them.
    // The expected lists have to use that order too.
    std::vector<std::pair<LONG, LONG>> RowSpans() const
    {
        std::vector<std::pair<LONG, LONG>> spans;
        for (const RECT& rect : m_selection)
            spans.emplace_back(rect.top, rect.bottom);
        return spans;
    }
};

}  // namespace

TEST(GridDragLayer, AControlClickOnASelectedRowTakesItOutOfTheRectanglesOnRelease)
{
    // Taking row 3 out of rows 2-5 leaves two rectangles, 2-2 and 4-5, while taking out an edge
    // row just shortens the one there is.
    const struct {
        const char* name;
        int first;
        int last;
        int clicked;
        std::vector<std::pair<LONG, LONG>> spans;
    } cases[] = {
        {"inside splits", 2, 5, 3, {{2, 2}, {4, 5}}},
        {"top edge is cut", 2, 5, 2, {{3, 5}}},
        {"bottom edge is cut", 2, 5, 5, {{2, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DragGrid grid;
        grid.SelectRows(c.first, c.last);
        const auto before = grid.RowSpans();
        const GridPoint at = grid.Centre(c.clicked, 2);
        // Move, press and release are sent one at a time so that the selection can be checked
        // between press and release.
        grid.GridOnMouseMove(0, at.x, at.y);
        grid.GridOnLButtonDown(MK_LBUTTON | MK_CONTROL, at.x, at.y);
        // The press must not touch the selection yet; the row is taken out on the release.
        EXPECT_EQ(grid.RowSpans(), before);
        grid.GridOnLButtonUp(MK_CONTROL, at.x, at.y);
        EXPECT_EQ(grid.RowSpans(), c.spans);
        EXPECT_TRUE(grid.m_bCellsChanged);
    }
}

TEST(GridDragLayer, AControlClickOnTheOnlySelectedRowMakesItsCellCurrent)
{
    DragGrid grid;
    grid.Click(4, 0);
    // Taking out the one selected row would leave nothing selected. The click selects the cell
    // under it instead, so the rectangle shrinks from the whole row to column 3.
    grid.Click(4, 3, MK_CONTROL);
    EXPECT_EQ(grid.m_nCurRow, 4);
    EXPECT_EQ(grid.m_nCurColumn, 3);
    ASSERT_EQ(grid.m_selection.size(), 1U);
    EXPECT_EQ(grid.m_selection[0].left, 3);
    EXPECT_EQ(grid.m_selection[0].right, 3);
}

TEST(GridDragLayer, AReleaseOnTheCurrentCellCollapsesTheSelectionToIt)
{
    DragGrid grid;
    grid.Click(2, 2);
    // The control-click adds a second rectangle beside the first. The plain click that follows has
    // to bring the two back to one.
    grid.Click(4, 4, MK_CONTROL);
    ASSERT_EQ(grid.m_selection.size(), 2U);
    grid.Click(2, 2);
    ASSERT_EQ(grid.m_selection.size(), 1U);
    EXPECT_EQ(grid.m_selection[0].top, 2);
    EXPECT_EQ(grid.m_selection[0].bottom, 2);
}

TEST(GridDragLayer, ARowDragEndsAtTheFirstMoveWhereNoDropIsAllowed)
{
    DragGrid grid;
    grid.SelectRows(2, 4);
    // The drag has to start on a row header. A press on a data cell of the same rows selects that
    // cell instead.
    const GridPoint at = grid.Centre(3, 0);
    grid.GridOnMouseMove(0, at.x, at.y);
    grid.GridOnLButtonDown(MK_LBUTTON, at.x, at.y);
    EXPECT_TRUE(grid.m_bDragging);
    // The press starts the drag and leaves the selection as it was.
    EXPECT_EQ(grid.RowSpans(), (std::vector<std::pair<LONG, LONG>>{{2, 4}}));
    // Cleared so that the list holds just the cursors shown by the move below.
    grid.m_shownCursors.clear();
    grid.GridOnMouseMove(MK_LBUTTON, at.x + 30, at.y + 30);
    // One move does it all: the no-drop cursor appears, the drag ends and the class cursor
    // returns, with no release sent. The refused position is still recorded as a drop query.
    EXPECT_EQ(grid.m_shownCursors, (std::vector<HCURSOR>{DragGrid::kNoDrop, DragGrid::kClass}));
    EXPECT_FALSE(grid.m_bDragging);
    EXPECT_EQ(grid.m_drops.size(), 1U);
    EXPECT_TRUE(grid.m_dragRects.empty());
}

TEST(GridDragLayer, WhereDropsAreAllowedTheFramesFollowThePointerUntilTheRelease)
{
    DragGrid grid;
    // This is the one difference from the test before, and with it the drag outlives the move.
    grid.m_dropAllowed = TRUE;
    grid.SelectRows(2, 4);
    const GridPoint at = grid.Centre(3, 0);
    grid.GridOnMouseMove(0, at.x, at.y);
    grid.GridOnLButtonDown(MK_LBUTTON, at.x, at.y);
    grid.m_shownCursors.clear();
    grid.GridOnMouseMove(MK_LBUTTON, at.x + 30, at.y + 10);
    ASSERT_TRUE(grid.m_bDragging);
    EXPECT_EQ(grid.m_nCursorId, IDC_GRID_DROP);
    EXPECT_EQ(grid.m_shownCursors, std::vector<HCURSOR>{DragGrid::kDrop});
    ASSERT_EQ(grid.m_dragRects.size(), 1U);
    const RECT selected = grid.GetSelectedRect(0, grid.MakeGridDC());
    // The pointer moved 30 right and 10 down, and the frame has to be offset from the selected
    // rectangle by the same amounts.
    EXPECT_EQ(grid.m_dragRects[0].left, selected.left + 30);
    EXPECT_EQ(grid.m_dragRects[0].top, selected.top + 10);
    grid.GridOnLButtonUp(0, at.x + 30, at.y + 10);
    EXPECT_FALSE(grid.m_bDragging);
    EXPECT_EQ(grid.m_shownCursors.back(), DragGrid::kClass);
    ASSERT_EQ(grid.m_drops.size(), 1U);
    // The drop is reported at the pointer's position at the release, not where the drag began.
    EXPECT_EQ(grid.m_drops[0].x, at.x + 30);
}

TEST(GridDragLayer, APressOnADataCellOfTheSelectedRowsSelectsThatCell)
{
    DragGrid grid;
    grid.SelectRows(2, 4);
    grid.Click(3, 2);
    EXPECT_FALSE(grid.m_bDragging);
    ASSERT_EQ(grid.m_selection.size(), 1U);
    EXPECT_EQ(grid.m_selection[0].left, 2);
    EXPECT_EQ(grid.m_selection[0].top, 3);
}

}  // namespace corvane::corv::test
