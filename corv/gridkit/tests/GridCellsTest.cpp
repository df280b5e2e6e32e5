// The cell classes: the edit cell's in-place editor, the drop-down list, check boxes, and
// how each one's own edit is undone.
#include "FakeGrid.h"
#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>

namespace corvane::corv::test {

namespace {

// Column 2 edits text, column 3 is a check box, column 4 a drop-down list.
class CellGrid : public FakeGrid {
public:
    // At the default cell size of 85 x 20 pixels, the six columns fit in 600 pixels, but 20 rows
    // need 400 of the 300 pixels there are, so the lower rows start off the page.
    CellGrid() : FakeGrid(20, 6, 600, 300)
    {
        // The classes are set before Start, which creates the page's cells from them. Setting one
        // later would need a new layout before the cells changed class.
        SetColumnClass(2, RUNTIME_CLASS(CEditCell));
        SetColumnClass(3, RUNTIME_CLASS(CCheckBoxCell));
        SetColumnClass(4, RUNTIME_CLASS(CDropDownListCell));
        for (int row = 1; row < 20; ++row) {
            m_texts[{row, 1}] = "plain";
            // The two trailing blanks matter: the editor opens without them, and an undo or an
            // unedited visit has to leave them in place.
            m_texts[{row, 2}] = "old  ";
            m_texts[{row, 3}] = "0";
            m_texts[{row, 4}] = "C";
        }
        Start();
    }

    template <typename Cell>
    Cell& At(int row, int column)
    {
        // GetCell gives null for a cell off the page and dynamic_cast passes null on, so a missing
        // cell and one of another class both end in the throw below.
        auto* cell = dynamic_cast<Cell*>(GetCell(row, column));
        if (!cell)
            throw std::logic_error("no such cell on the page");
        return *cell;
    }
};

}  // namespace

TEST(GridCells, TypingIntoAnEditCellReplacesItsTextAndLeavingStoresIt)
{
    CellGrid grid;
    grid.Click(1, 2);
    auto& cell = grid.At<CEditCell>(1, 2);
    // The character goes straight to the cell. It opens the editor and becomes its whole text, so
    // "x" replaces "old  " and is not added to it.
    cell.OnChar('x', 1, 0);
    ASSERT_NE(cell.GetEditor(), nullptr);
    EXPECT_EQ(grid.m_lastEdit->m_text, "x");
    grid.Key(VK_DOWN);
    EXPECT_EQ(grid.Text(1, 2), "x");
    EXPECT_EQ(cell.GetEditor(), nullptr);
    EXPECT_EQ(grid.m_nCurRow, 2);

    // Undo puts back the stored text, blanks included, and not the trimmed form an editor shows.
    grid.OnEditUndo();
    EXPECT_EQ(grid.Text(1, 2), "old  ");
}

TEST(GridCells, F2AndADoubleClickOpenTheEditorOnTheTextWithoutTrailingBlanksAllSelected)
{
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "F2");
        CellGrid grid;
        grid.Click(1, 2);
        auto& cell = grid.At<CEditCell>(1, 2);
        if (doubleClick)
            cell.OnLButtonDblClk(0, 0, 0);
        else
            cell.OnKeyDown(VK_F2, 1, 0);
        ASSERT_NE(grid.m_lastEdit, nullptr);
        EXPECT_EQ(grid.m_lastEdit->m_text, "old");
        EXPECT_TRUE(grid.m_lastEdit->m_allSelected);
        EXPECT_TRUE(grid.m_bEditing);
        // Nothing typed: leaving stores nothing.
        grid.Key(VK_DOWN);
        // The editor held "old" while the table holds "old  ", so storing an untouched editor
        // would strip the blanks just by visiting the cell.
        EXPECT_EQ(grid.m_changes, 0);
    }
}

TEST(GridCells, AnEditorEmptiedAndLeftStoresASingleBlank)
{
    CellGrid grid;
    grid.Click(1, 2);
    auto& cell = grid.At<CEditCell>(1, 2);
    cell.OnKeyDown(VK_F2, 1, 0);
    grid.m_lastEdit->Type("");
    grid.Key(VK_DOWN);
    // An emptied editor stores one blank, not an empty string.
    EXPECT_EQ(grid.Text(1, 2), " ");
}

TEST(GridCells, ARefusedTextKeepsTheEditorOpenOnTheCellWithItsTextSelected)
{
    CellGrid grid;
    // The hook stands in for the table's refusal. It cancels the change itself and then returns
    // true, and it lets the other columns through.
    grid.m_refuse = [&grid](int, int column, const CString&) {
        if (column != 2)
            return false;
        grid.CancelCellChange(0, 0);
        return true;
    };
    grid.Click(1, 2);
    auto& cell = grid.At<CEditCell>(1, 2);
    cell.OnChar('x', 1, 0);
    grid.Key(VK_DOWN);
    EXPECT_EQ(grid.m_nCurRow, 1);
    EXPECT_EQ(grid.Text(1, 2), "old  ");
    ASSERT_NE(cell.GetEditor(), nullptr);
    EXPECT_TRUE(grid.m_lastEdit->m_allSelected);
    // The refused "x" is still unsaved. The editor has to count as modified, because leaving an
    // unmodified one stores nothing.
    EXPECT_TRUE(grid.m_lastEdit->m_modified);
    // The veto held back this one move to row 2. Left set, it would hold back the next move too.
    EXPECT_FALSE(grid.m_bVetoMove);
}

TEST(GridCells, ACellOffThePageOpensNoEditor)
{
    CellGrid grid;
    // Scrolling takes row 2 off the page, so At would throw for it. The cell below is therefore
    // built by hand and given its grid, row and column directly.
    grid.OnVScroll(SB_THUMBPOSITION, 10, nullptr);
    CEditCell offPage;
    offPage.m_pGrid = &grid;
    offPage.m_nRow = 2;
    offPage.m_nCol = 2;
    offPage.BeginEdit(TRUE);
    EXPECT_EQ(offPage.GetEditor(), nullptr);
}

TEST(GridCells, ACheckBoxTogglesOnReleaseAndOnSpaceAndUndoRestoresIt)
{
    CellGrid grid;
    auto& box = grid.At<CCheckBoxCell>(1, 3);
    EXPECT_EQ(box.m_nBoxWidth, 15);
    EXPECT_EQ(box.m_nBoxHeight, 15);
    grid.Click(1, 3);
    const GridPoint at = grid.Centre(1, 3);
    // The release is sent to the box itself, at its centre. Press and release together must flip
    // the text once, from "0" to "1".
    box.OnLButtonUp(0, at.x, at.y);
    EXPECT_EQ(grid.Text(1, 3), "1");
    box.OnChar(VK_SPACE, 1, 0);
    EXPECT_EQ(grid.Text(1, 3), "0");
    box.OnChar('x', 1, 0);
    EXPECT_EQ(grid.Text(1, 3), "0");
    // The text went "0", "1", "0", and undo steps back over the last toggle alone, to "1". The
    // ignored 'x' must not count as an edit.
    grid.OnEditUndo();
    EXPECT_EQ(grid.Text(1, 3), "1");
}

TEST(GridCells, UndoOfOneCellsEditInsideALargerSelectionTouchesOnlyThatCell)
{
    CellGrid grid;
    grid.Click(1, 1);
    grid.Click(3, 3, MK_SHIFT);
    grid.SelectionCells();
    grid.At<CCheckBoxCell>(2, 3).OnChar(VK_SPACE, 1, 0);
    EXPECT_EQ(grid.Text(2, 3), "1");
    // The selection spans nine cells, rows 1-3 by columns 1-3, but the toggle changed just one.
    // Undo has to follow the edit and not the selection.
    grid.OnEditUndo();
    EXPECT_EQ(grid.Text(2, 3), "0");
    EXPECT_EQ(grid.Text(1, 1), "plain");
    EXPECT_EQ(grid.Text(3, 2), "old  ");
}

TEST(GridCells, TheDropDownListSelectsTheCellsTextShowsAtMostSixRowsAndStoresAPick)
{
    CellGrid grid;
    grid.Click(1, 4);
    auto& cell = grid.At<CDropDownListCell>(1, 4);
    cell.BeginEdit(TRUE);
    ASSERT_NE(cell.GetList(), nullptr);
    EXPECT_EQ(grid.m_lastList->GetCount(), 10);
    // The text "C" is found at index 2 of the ten items, so index 4, picked below, is "E".
    EXPECT_EQ(grid.m_lastList->GetCurSel(), 2);
    EXPECT_TRUE(grid.m_bEditing);
    cell.OnDropDown();
    EXPECT_EQ(grid.m_lastList->m_dropped, 6);

    grid.m_lastList->SetCurSel(4);
    // Choosing an item in code is not a user's pick, so the test calls the handler that stores it.
    cell.OnSelEndOk();
    EXPECT_EQ(grid.Text(1, 4), "E");
    grid.OnEditUndo();
    EXPECT_EQ(grid.Text(1, 4), "C");

    grid.Key(VK_DOWN);
    EXPECT_EQ(cell.GetList(), nullptr);
    EXPECT_FALSE(grid.m_bEditing);
}

TEST(GridCells, AClickOnAnOverridingCellAsksForTheHelpPrompt)
{
    CellGrid grid;
    const GridPoint at = grid.Centre(2, 3);
    // The press goes to the cell and not through the grid's own mouse handling, yet the grid must
    // still make that cell current.
    grid.At<CCheckBoxCell>(2, 3).OnLButtonDown(MK_LBUTTON, at.x, at.y);
    EXPECT_EQ(grid.m_statusText, IDS_GRID_HELP_PROMPT);
    EXPECT_EQ(grid.m_nCurRow, 2);
    EXPECT_EQ(grid.m_nCurColumn, 3);
}

}  // namespace corvane::corv::test
