// Copy, cut, paste, delete, fill and undo on the selection, with clipboards the grid does not
// fit and cells the table refuses.
#include "FakeGrid.h"

#include <gtest/gtest.h>

namespace corvane::corv::test {

namespace {

// Rows 1-9 and columns 1-5 hold "row.column".
class ClipGrid : public FakeGrid {
public:
    // Ten rows of 20 pixels and six columns of 85 fit in 600 x 300, so the whole grid is on the
    // page and no test here has to scroll to reach a cell.
    ClipGrid() : FakeGrid(10, 6, 600, 300)
    {
        Fill(9, 5);
        Start();
    }

    // The first click sets the current cell and the shift-click extends the selection from it, so
    // the top left cell stays current. The fill tests rely on that, since the current cell is
    // their source. The arguments run top, left, bottom, right, unlike a RECT.
    void SelectBlock(int top, int left, int bottom, int right)
    {
        Click(top, left);
        Click(bottom, right, MK_SHIFT);
    }

    // Returns a copy, so a snapshot taken before an edit keeps the old texts for comparison.
    std::map<std::pair<int, int>, CString> Snapshot() const { return m_texts; }
};

}  // namespace

TEST(GridClipboard, CopyWritesRowsOfTabSeparatedTextsEndingInANulAndOffersNoUndo)
{
    ClipGrid grid;
    grid.SelectBlock(2, 1, 3, 3);
    grid.m_texts[{3, 2}] = "";
    grid.OnEditCopy();
    ASSERT_TRUE(grid.m_clipboard.has_value());
    // The length is given because a plain literal would end at the NUL. It counts 11 characters
    // for the first row, 2 for the line break, 8 for the second row and 1 for the NUL. The emptied
    // cell shows as two tabs side by side.
    EXPECT_EQ(*grid.m_clipboard, std::string("2.1\t2.2\t2.3\r\n3.1\t\t3.3\0", 22));
    EXPECT_FALSE(grid.CanUndo());
}

TEST(GridClipboard, CopyingAnEmptySelectionLeavesTheClipboardAlone)
{
    ClipGrid grid;
    grid.SetClipboard("kept");
    // Row and column -1 leave no current cell and nothing selected.
    grid.SetCurCell(-1, -1, 0, 0, 0);
    grid.OnEditCopy();
    EXPECT_EQ(*grid.m_clipboard, "kept");
}

// One paste: the clip, the selected block, the queued replies to message boxes, the messages
// expected and the cells that must change. Cells not listed in written must keep their texts.
struct PasteCase {
    const char* name;
    std::string clip;
    RECT block;  // left, top, right, bottom
    std::deque<int> answers;
    std::vector<UINT> messages;
    std::map<std::pair<int, int>, CString> written;
};

TEST(GridClipboard, PasteFillsTheSelectionOrRefusesAClipThatDoesNotFit)
{
    // The number of columns has to match the selection, or the paste is refused with a message.
    // Fewer lines than selected rows are accepted and the remaining rows stay as they are; the
    // line is not repeated. More lines bring up the truncate question, and cancelling it writes
    // nothing. In the closing line break case a third, empty line would have asked that question.
    // In the binary case the tabs after the NUL would have made three columns for a selection of
    // one.
    const PasteCase cases[] = {
        {"one line into a taller selection", "a\tb", {1, 1, 2, 3}, {}, {}, {{{1, 1}, "a"}, {{1, 2}, "b"}}},
        {"two columns into three", "a\tb", {1, 1, 3, 2}, {}, {IDS_GRID_PASTE_AREA}, {}},
        {"larger than the selection, cancelled",
         "a\tb\r\nc\td",
         {1, 1, 2, 1},
         {IDCANCEL},
         {IDS_GRID_PASTE_TRUNCATE},
         {}},
        {"larger than the selection, truncated",
         "a\tb\r\nc\td",
         {1, 1, 2, 1},
         {IDOK},
         {IDS_GRID_PASTE_TRUNCATE},
         {{{1, 1}, "a"}, {{1, 2}, "b"}}},
        {"a closing line break starts no line", "a\r\nb\r\n", {1, 1, 1, 2}, {}, {}, {{{1, 1}, "a"}, {{2, 1}, "b"}}},
        {"lines ending in line feeds alone",
         "a\tb\nc\td",
         {1, 1, 2, 2},
         {},
         {},
         {{{1, 1}, "a"}, {{1, 2}, "b"}, {{2, 1}, "c"}, {{2, 2}, "d"}}},
        {"binary data stops at its NUL",
         std::string("\x01\x02\0\t\t", 5),
         {1, 1, 1, 1},
         {},
         {},
         {{{1, 1}, "\x01\x02"}}},
        {"an empty field empties its cell", "\tb", {1, 1, 2, 1}, {}, {}, {{{1, 1}, ""}, {{1, 2}, "b"}}},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClipGrid grid;
        // The block is a RECT, so its members are passed here in SelectBlock's order.
        grid.SelectBlock(c.block.top, c.block.left, c.block.bottom, c.block.right);
        grid.SetClipboard(c.clip);
        grid.m_answers = c.answers;
        // The expectation starts from the full grid, so a write outside the listed cells fails the
        // case as well.
        auto expected = grid.Snapshot();
        for (const auto& [cell, text] : c.written)
            expected[cell] = text;
        grid.OnEditPaste();
        EXPECT_EQ(grid.m_messages, c.messages);
        EXPECT_EQ(grid.m_texts, expected);
        // The flag has to be cleared on the refused and cancelled paths too, not just after a
        // completed paste.
        EXPECT_FALSE(grid.m_bPasting);
    }
}

TEST(GridClipboard, AHugeClipIsTruncatedToTheSelectionAndStoresNothingElse)
{
    ClipGrid grid;
    grid.SelectBlock(1, 1, 1, 1);
    std::string clip(10 * 1024 * 1024, 'x');
    // A tab every 100 characters, with each tenth one a line feed instead, makes lines of ten
    // fields. Ten columns do not fit a selection of one, so this clip is refused outright and no
    // question is asked.
    for (size_t at = 100; at < clip.size(); at += 100)
        clip[at] = at % 1000 == 0 ? '\n' : '\t';
    grid.SetClipboard(clip);
    const auto before = grid.Snapshot();
    grid.OnEditPaste();
    EXPECT_EQ(grid.m_messages, (std::vector<UINT>{IDS_GRID_PASTE_AREA}));
    EXPECT_EQ(grid.m_texts, before);

    // One column wide, so it fits the width; the rest is dropped.
    std::string column(10 * 1024 * 1024, 'y');
    // Each line is 50 letters and a line feed, 51 characters in all, which is why the stored text
    // below is 50 letters long.
    for (size_t at = 50; at < column.size(); at += 51)
        column[at] = '\n';
    grid.SetClipboard(column);
    grid.m_messages.clear();
    // No reply is queued for the truncate question, and the fake's reply in that case lets the
    // paste go on.
    grid.OnEditPaste();
    EXPECT_EQ(grid.m_messages, (std::vector<UINT>{IDS_GRID_PASTE_TRUNCATE}));
    EXPECT_EQ(grid.Text(1, 1), CString(std::string(50, 'y').c_str()));
    // The count covers both pastes: the refused one added nothing, and this one wrote a single
    // cell.
    EXPECT_EQ(grid.m_changes, 1);
}

TEST(GridClipboard, ACellTheTableRefusesKeepsItsTextTheOthersAreWrittenAndUndoRestoresAll)
{
    ClipGrid grid;
    grid.m_refuse = [](int, int column, const CString&) { return column == 2; };
    const auto before = grid.Snapshot();
    grid.SelectBlock(1, 1, 2, 3);
    grid.SetClipboard("a\tb\tc\r\nd\te\tf");
    grid.OnEditPaste();
    EXPECT_EQ(grid.Text(1, 1), "a");
    EXPECT_EQ(grid.Text(1, 2), "1.2");
    EXPECT_EQ(grid.Text(2, 3), "f");
    // Column 2 is refused once in each of the two rows, and neither refusal stops the cells after
    // it: "f" still reaches the last one.
    EXPECT_EQ(grid.m_refusals, 2);

    grid.OnEditUndo();
    EXPECT_EQ(grid.m_texts, before);
    // A second Undo makes the change again.
    grid.OnEditUndo();
    // Undo swaps the texts, so what it replaced can be put back by a second call.
    EXPECT_EQ(grid.Text(1, 1), "a");
    EXPECT_EQ(grid.Text(2, 3), "f");
}

TEST(GridClipboard, UndoAfterAShorterPastePutsBackOnlyWhatThatPasteWrote)
{
    ClipGrid grid;
    grid.SelectBlock(1, 1, 3, 1);
    grid.SetClipboard("a\r\nb\r\nc");
    grid.OnEditPaste();
    grid.SetClipboard("z");
    // The selection still has three rows, but the clip has one line, so just the first cell is
    // written and "b" and "c" stay.
    grid.OnEditPaste();
    EXPECT_EQ(grid.Text(1, 1), "z");
    // Undo data left from the first paste would put "2.1" and "3.1" back into rows 2 and 3. It has
    // to cover the second paste alone.
    grid.OnEditUndo();
    EXPECT_EQ(grid.Text(1, 1), "a");
    EXPECT_EQ(grid.Text(2, 1), "b");
    EXPECT_EQ(grid.Text(3, 1), "c");
}

TEST(GridClipboard, NothingIsPastedWhileColumnZeroIsHidden)
{
    ClipGrid grid;
    grid.ShowColumn(0, FALSE, FALSE);
    // Selection and clip are both one cell and would fit, so the hidden column is all that stops
    // this paste.
    grid.SelectBlock(1, 1, 1, 1);
    grid.SetClipboard("a");
    grid.OnEditPaste();
    EXPECT_EQ(grid.m_changes, 0);
}

TEST(GridClipboard, DeleteAndCutEmptyTheDataCellsOnlyAndUndoBringsThemBack)
{
    ClipGrid grid;
    const auto before = grid.Snapshot();
    // A click in column 0 selects the whole row, label included.
    grid.Click(2, 0);
    EXPECT_TRUE(grid.CanClear());
    grid.OnEditCut();
    // The row label column has no text of the table's.
    EXPECT_EQ(*grid.m_clipboard, std::string("\t2.1\t2.2\t2.3\t2.4\t2.5") + '\0');
    for (int column = 1; column <= 5; ++column)
        EXPECT_EQ(grid.Text(2, column), "");
    // The row label is the table's and is not written.
    EXPECT_EQ(grid.m_changes, 5);
    EXPECT_TRUE(grid.CanUndo());
    grid.OnEditUndo();
    EXPECT_EQ(grid.m_texts, before);
}

TEST(GridClipboard, FillCopiesTheCurrentCellIntoAOneColumnSelectionAfterAsking)
{
    ClipGrid grid;
    grid.SelectBlock(2, 2, 4, 2);
    const GridPoint at = grid.Centre(3, 2);
    grid.m_answers = {IDYES};
    // The right click lands on row 3, but the source is the current cell in row 2, so "2.2" and
    // not "3.2" is copied. TRUE means the fill handled the click, whatever the answer was.
    EXPECT_TRUE(grid.OnRButtonDownFill(0, at.x, at.y));
    EXPECT_EQ(grid.m_messages, (std::vector<UINT>{IDS_GRID_FILL_QUESTION}));
    EXPECT_EQ(grid.Text(3, 2), "2.2");
    EXPECT_EQ(grid.Text(4, 2), "2.2");
    EXPECT_EQ(grid.Text(4, 3), "4.3");
    grid.OnEditUndo();
    EXPECT_EQ(grid.Text(3, 2), "3.2");
    EXPECT_EQ(grid.Text(4, 2), "4.2");
}

TEST(GridClipboard, FillIsRefusedAcrossColumnsAndInTheIconColumnAndAClickOutsideMovesTheCell)
{
    {
        SCOPED_TRACE("across columns");
        ClipGrid grid;
        grid.SelectBlock(2, 2, 3, 3);
        const GridPoint at = grid.Centre(3, 3);
        // The click counts as handled, although plain cells across two columns are neither filled
        // nor asked about.
        EXPECT_TRUE(grid.OnRButtonDownFill(0, at.x, at.y));
        EXPECT_TRUE(grid.m_messages.empty());
        EXPECT_EQ(grid.m_changes, 0);
    }
    {
        SCOPED_TRACE("icon column");
        ClipGrid grid;
        // With this flag set, column 1 is the icon column, and even a one-column fill there ends
        // in a beep and a status text.
        grid.m_iconGrid = true;
        grid.SelectBlock(2, 1, 4, 1);
        const GridPoint at = grid.Centre(3, 1);
        EXPECT_TRUE(grid.OnRButtonDownFill(0, at.x, at.y));
        EXPECT_EQ(grid.m_beeps, 1);
        EXPECT_EQ(grid.m_statusText, IDS_GRID_ICON_COLUMN);
    }
    {
        SCOPED_TRACE("outside the selection");
        ClipGrid grid;
        grid.SelectBlock(2, 2, 4, 2);
        const GridPoint at = grid.Centre(6, 4);
        // FALSE tells the caller that no fill took place. The click has moved the current cell to
        // where it landed.
        EXPECT_FALSE(grid.OnRButtonDownFill(0, at.x, at.y));
        EXPECT_EQ(grid.m_nCurRow, 6);
        EXPECT_EQ(grid.m_nCurColumn, 4);
    }
    {
        SCOPED_TRACE("inside a multi-cell selection the current cell stays");
        ClipGrid grid;
        grid.SelectBlock(2, 2, 4, 2);
        const GridPoint at = grid.Centre(4, 2);
        grid.m_answers = {IDNO};
        EXPECT_TRUE(grid.OnRButtonDownFill(0, at.x, at.y));
        EXPECT_EQ(grid.m_nCurRow, 2);
        EXPECT_EQ(grid.m_changes, 0);
    }
}

TEST(GridClipboard, CheckBoxesFillAcrossColumns)
{
    ClipGrid grid;
    grid.SetColumnClass(2, RUNTIME_CLASS(CCheckBoxCell));
    grid.SetColumnClass(3, RUNTIME_CLASS(CCheckBoxCell));
    // The classes changed after Start, so the page's cells have to be created again before they
    // act as check boxes.
    grid.RecalcGridLayout(0, 0);
    grid.m_texts[{2, 2}] = "1";
    grid.SelectBlock(2, 2, 3, 3);
    const GridPoint at = grid.Centre(3, 3);
    grid.m_answers = {IDYES};
    EXPECT_TRUE(grid.OnRButtonDownFill(0, at.x, at.y));
    // Plain cells refuse a fill across columns, but here the whole block consists of check boxes,
    // so the "1" from row 2, column 2 reaches the other column too.
    EXPECT_EQ(grid.Text(3, 3), "1");
    EXPECT_EQ(grid.Text(2, 3), "1");
}

TEST(GridClipboard, CommandStatesFollowTheSelectionAndTheClipboard)
{
    ClipGrid grid;
    grid.Click(2, 2);
    // A single current cell can be copied but not cleared. Clearing becomes available once the
    // shift-click makes a block.
    EXPECT_FALSE(grid.CanClear());
    EXPECT_TRUE(grid.CanCopy());
    grid.Click(3, 3, MK_SHIFT);
    EXPECT_TRUE(grid.CanClear());
    EXPECT_TRUE(grid.CanCut());

    EXPECT_FALSE(grid.CanPaste());
    grid.SetClipboard("a");
    EXPECT_TRUE(grid.CanPaste());
    grid.m_clipboardCloses = FALSE;
    // A clipboard that fails to close is reported but does not change the answer, since its
    // contents were already checked. One that fails to open gives FALSE.
    EXPECT_TRUE(grid.CanPaste());
    EXPECT_EQ(grid.m_messages, (std::vector<UINT>{IDS_GRID_CLIPBOARD_CLOSE}));
    grid.m_clipboardOpens = FALSE;
    EXPECT_FALSE(grid.CanPaste());
}

}  // namespace corvane::corv::test
