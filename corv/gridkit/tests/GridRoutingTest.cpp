// Where the grid window's mouse and key messages end up.
#include "corv/gridkit/GridRouting.h"
#include "FakeGrid.h"
#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>

namespace corvane::corv::test {

namespace {

// Column 2 is a check box, so a release that reaches the cell toggles it.
class RoutedGrid : public FakeGrid {
public:
    // Ten rows and four columns in a window 400 wide and 300 high; both counts include the header
    // row and column at index 0.
    RoutedGrid() : FakeGrid(10, 4, 400, 300)
    {
        SetColumnClass(2, RUNTIME_CLASS(CCheckBoxCell));
        // "0" is the unchecked text. A toggle turns it into "1", which is how the tests tell that
        // a release reached the cell.
        m_texts[{1, 2}] = "0";
        Start();
    }

    void OnSelectionChange(int row, int column, int) override { m_selectionChanges.emplace_back(row, column); }

    std::vector<std::pair<int, int>> m_selectionChanges;
};

}  // namespace

TEST(GridRouting, APressInsideTheGridReachesTheCellAndOneOutsideReachesNothing)
{
    RoutedGrid grid;
    RouteLButtonDown(grid, MK_LBUTTON, grid.Centre(3, 1));
    EXPECT_EQ(grid.m_nCurRow, 3);
    // Right of the laid-out columns, outside the grid area.
    RouteLButtonDown(grid, MK_LBUTTON, GridPoint{390, 50});
    // The row from the first press still stands, so the second press moved nothing.
    EXPECT_EQ(grid.m_nCurRow, 3);
    EXPECT_EQ(grid.m_statusText, 0U);
}

TEST(GridRouting, AReleaseReachesTheCellOnlyWhenItIsTheCurrentOne)
{
    RoutedGrid grid;
    const GridPoint box = grid.Centre(1, 2);
    RouteLButtonDown(grid, MK_LBUTTON, grid.Centre(2, 1));
    // The press made (2, 1) current, so this release over (1, 2) must not toggle the box. Once a
    // press has made the box current, the same release does.
    RouteLButtonUp(grid, 0, box);
    EXPECT_EQ(grid.Text(1, 2), "0");
    RouteLButtonDown(grid, MK_LBUTTON, box);
    RouteLButtonUp(grid, 0, box);
    EXPECT_EQ(grid.Text(1, 2), "1");
    EXPECT_EQ(grid.m_statusText, IDS_GRID_HELP_PROMPT);
}

TEST(GridRouting, DeleteGoesToTheFrameTabLeavesTheGridAndOtherKeysReachTheCurrentCell)
{
    RoutedGrid grid;
    grid.Click(2, 1);
    EXPECT_EQ(RouteKeyDown(grid, VK_DELETE, 1, 0), GridKeyRoute::ToFrame);
    EXPECT_EQ(RouteKeyDown(grid, VK_TAB, 1, 0), GridKeyRoute::NextControl);
    // For Tab the router gives a route and leaves the current cell alone, so the Down that follows
    // starts from row 2, column 1.
    EXPECT_EQ(grid.m_nCurColumn, 1);
    EXPECT_EQ(RouteKeyDown(grid, VK_DOWN, 1, 0), GridKeyRoute::Handled);
    EXPECT_EQ(grid.m_nCurRow, 3);
}

TEST(GridRouting, CharactersWithoutACurrentCellOnThePageReachTheEngine)
{
    RoutedGrid grid;
    // Row 50 is beyond the grid's ten rows, so no cell on the page can take the character.
    grid.m_nCurRow = 50;
    // Drops earlier reports, so that the comparison sees the character's report alone.
    grid.m_selectionChanges.clear();
    RouteChar(grid, 'a', 1, 0);
    EXPECT_EQ(grid.m_selectionChanges, (std::vector<std::pair<int, int>>{{50, grid.m_nCurColumn}}));
}

}  // namespace corvane::corv::test
