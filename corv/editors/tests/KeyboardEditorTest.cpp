// The keyboard grid's stores, column by column, with the model 6900's monitor numbers, the
// title's undo and fill, the AT monitors' rules and the columns the grid does not show.
#include "corv/editors/tests/TableEditorFixture.h"

#include <gtest/gtest.h>

namespace corvane::corv {

namespace {

using editors_test::CEditorTables;
using editors_test::CStatusHost;

using CKeyboardTestGrid = editors_test::CTestedGrid<CKeyboardGrid>;

// Drives the keyboard grid as a user would, by typing, pasting, filling and undoing, then reads
// the tables, the host's last status text and the beep count. Each test builds the tables first,
// then the host, then a grid bound to both, so the grid is destroyed before what it refers to.
// Refusals show as an unchanged value with a message and a beep; emptied cells change the value
// silently. The columns hidden by default are shown explicitly where their own rules are tested.
struct Store {
    SHORT model;
    CString text;
    LONG monitor;  // the default monitor afterwards
    const char* status;
    bool beep;
};

// Model 3 takes the monitor's own number, so "5" stores 5. Model 5 takes the logical number, so
// "30" stores 3 and "35" fails because no monitor has it. An emptied cell gives monitor 1 on model
// 3 but -1 on model 5, where typing "-1" does the same.
TEST(KeyboardGrid, StartupMonitorTakesNumbersOfTheModel)
{
    // Keyboard 2 starts on monitor 2; the monitors' logical numbers are ten times theirs.
    const Store cases[] = {
        {3, "5", 5, "Keyboard Start-up Monitor successfully modified", false},
        {3, "8", 8, "Keyboard Start-up Monitor successfully modified", false},
        {3, "9", 2, "Keyboard Start-up Monitor must be in the range of 1 to 8", true},
        {3, "0", 2, "Keyboard Start-up Monitor must be in the range of 1 to 8", true},
        {3, "12a", 2, "Keyboard Start-up Monitor must be numeric value", true},
        {3, "-1", 2, "Keyboard Start-up Monitor must be numeric value", true},
        {3, "", 1, "", false},
        {5, "30", 3, "Keyboard Start-up Monitor successfully modified", false},
        {5, "35", 2, "The logical monitor number does not exist.", true},
        {5, "100", 2, "Logical monitor numbers must be in the range 1 - 99", true},
        {5, "", -1, "", false},
        {5, "-1", -1, "", false},
    };
    for (const Store& c : cases) {
        // New tables, host and grid for each case, so the status and beep count start empty and a
        // silent store can be checked against "".
        CEditorTables tables(c.model);
        // Monitor 2 is the value a refused text must leave. It also differs from 1 and -1, which
        // an emptied cell stores.
        tables.Keyboard(2).SetDefaultMonitor(2);
        CStatusHost host;
        CKeyboardTestGrid grid(tables, host);
        grid.Type(2, kKeyboardStartupColumn, c.text);
        EXPECT_EQ(tables.Keyboard(2).GetDefaultMonitor(), c.monitor) << c.model << " " << c.text;
        EXPECT_EQ(host.status, c.status) << c.model << " " << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.model << " " << c.text;
    }
}

// The reverse of the store: monitor 4 shows as "40" on model 5 and as "4" on model 3. The value -1
// is not a monitor to look up and shows as it is.
TEST(KeyboardGrid, StartupMonitorShowsWhatTheModelNumbers)
{
    CEditorTables tables(5);
    CStatusHost host;
    CKeyboardTestGrid grid(tables, host);
    // Set after the grid was made, so the cell has to read the table when asked and not a copy
    // taken at the start.
    tables.Keyboard(1).SetDefaultMonitor(4);
    tables.Keyboard(2).SetDefaultMonitor(-1);
    EXPECT_EQ(grid.TextOf(1, kKeyboardStartupColumn), "40");
    EXPECT_EQ(grid.TextOf(2, kKeyboardStartupColumn), "-1");

    CEditorTables other(3);
    CKeyboardTestGrid plain(other, host);
    other.Keyboard(1).SetDefaultMonitor(4);
    EXPECT_EQ(plain.TextOf(1, kKeyboardStartupColumn), "4");
}

TEST(KeyboardGrid, InstalledAndVideoLossAreTicks)
{
    CEditorTables tables;
    CStatusHost host;
    CKeyboardTestGrid grid(tables, host);
    grid.Type(3, kKeyboardInstalledColumn, "0");
    EXPECT_FALSE(tables.Keyboard(3).GetEnabled());
    EXPECT_EQ(host.status, "Keyboard Installed modified successfully");
    grid.Type(3, kKeyboardInstalledColumn, "1");
    EXPECT_EQ(grid.TextOf(3, kKeyboardInstalledColumn), "1");
    // Without this the message of the earlier store would still be there, and the check that
    // emptying a tick is silent could not pass.
    host.status.clear();
    grid.Type(3, kKeyboardInstalledColumn, "");
    EXPECT_FALSE(tables.Keyboard(3).GetEnabled());
    EXPECT_EQ(host.status, "");

    grid.Type(3, kKeyboardVideoLossColumn, "1");
    EXPECT_TRUE(tables.Keyboard(3).GetEnableVideoLossResponse());
    EXPECT_EQ(host.status, "Video Loss Response modified successfully");
    EXPECT_EQ(grid.TextOf(3, kKeyboardVideoLossColumn), "1");
}

// A capacity of 0 for video loss hides column 4. Columns 5 to 7 are the audio control and the two
// AT monitors, which this grid hides anyway.
TEST(KeyboardGrid, ShowsTheKeyboardsOfTheCapacityAndHidesWhatItDoesNotOffer)
{
    CEditorTables tables(3, {{CapacityIndex::VideoLossDetection, 0}});
    CStatusHost host;
    CKeyboardTestGrid grid(tables, host);
    // Eight keyboards and the header row.
    EXPECT_EQ(grid.m_nMaxRows, 9);
    for (int column : {4, 5, 6, 7})
        EXPECT_TRUE(grid.IsColumnHidden(column)) << column;
    for (int column : {0, 1, 2, 3})
        EXPECT_FALSE(grid.IsColumnHidden(column)) << column;
    CString header;
    grid.OnGetFixedCellText(0, kKeyboardTitleColumn, header);
    EXPECT_EQ(header, "Keyboard Title");
    grid.OnGetFixedCellText(4, 0, header);
    EXPECT_EQ(header, "4");
}

TEST(KeyboardGrid, PasteAndFillLeaveTheColumnsNotShown)
{
    CEditorTables tables;
    CStatusHost host;
    CKeyboardTestGrid grid(tables, host);
    // Marking a keyboard takes the audio control away from the one that had it, so a paste that
    // reached the hidden column would also show up as a lost mark here.
    tables.Keyboard(1).SetEnableAudioControl(TRUE);
    // Row 2 as copied from a keyboard with AT monitors and the audio control.
    grid.Paste(2, 1, 2, 7, "0\t4\tDesk\t1\t1\t30\t40\r\n");
    CKeyboard& pasted = tables.Keyboard(2);
    EXPECT_FALSE(pasted.GetEnabled());
    EXPECT_EQ(pasted.GetDefaultMonitor(), 4);
    // Titles are padded with blanks to six characters, so "Desk" comes back with two.
    EXPECT_EQ(grid.TextOf(2, kKeyboardTitleColumn), "Desk  ");
    EXPECT_TRUE(pasted.GetEnableVideoLossResponse());
    EXPECT_FALSE(pasted.GetEnableAudioControl());
    EXPECT_TRUE(tables.Keyboard(1).GetEnableAudioControl());
    // The pasted 30 and 40 are numbers of existing monitors, so the zeros here come from the
    // column being hidden and not from a bad number.
    EXPECT_EQ(pasted.GetATPrimaryMon(), 0);
    EXPECT_EQ(pasted.GetATPreviewMon(), 0);

    // Written straight into the table to give the fill a value other than 0; a fill that ignored
    // the hidden column would copy the 5.
    tables.Keyboard(1).SetATPrimaryMon(5);
    grid.Fill(1, kKeyboardPrimaryColumn, 4, kKeyboardPrimaryColumn);
    for (LONG n = 2; n <= 4; ++n)
        EXPECT_EQ(tables.Keyboard(n).GetATPrimaryMon(), 0) << n;
}

TEST(KeyboardGrid, TitleUndoAndFillKeepSpecialCharacters)
{
    CEditorTables tables;
    CStatusHost host;
    CKeyboardTestGrid grid(tables, host);
    // 300 does not fit in a byte, so it would be lost if undo or fill carried the title as plain
    // text instead of as wide characters.
    const std::vector<SHORT> special{'A', 300, 'B', ' ', ' ', ' '};
    tables.Keyboard(1).SetWideChars(special);

    grid.Type(1, kKeyboardTitleColumn, "Lobby");
    EXPECT_EQ(grid.TextOf(1, kKeyboardTitleColumn), "Lobby ");
    EXPECT_EQ(host.status, "Keyboard Title modified successfully");
    // Undo works as a toggle: the first call restores the special title, the second brings "Lobby"
    // back, and the third restores the special title again, which the fill below then copies.
    grid.OnEditUndo();
    std::vector<SHORT> chars(6);
    tables.Keyboard(1).GetWideChars(chars);
    EXPECT_EQ(chars, special);
    grid.OnEditUndo();
    EXPECT_EQ(grid.TextOf(1, kKeyboardTitleColumn), "Lobby ");
    grid.OnEditUndo();

    // Fills rows 1 to 3 from row 1; the last row is checked to show that the copy reaches the end
    // of the range.
    grid.Fill(1, kKeyboardTitleColumn, 3, kKeyboardTitleColumn);
    tables.Keyboard(3).GetWideChars(chars);
    EXPECT_EQ(chars, special);
}

// A title length of 0 means that the switcher has no keyboard titles, so typing one gives a
// message and one beep.
TEST(KeyboardGrid, WithoutTitlesTheSwitcherTakesNone)
{
    CEditorTables tables(3, {{CapacityIndex::KeyboardTitleLength, 0}});
    CStatusHost host;
    CKeyboardTestGrid grid(tables, host);
    grid.Type(1, kKeyboardTitleColumn, "Desk");
    EXPECT_EQ(host.status, "The Corvane firmware must be upgraded to enable this feature.");
    EXPECT_EQ(grid.beeps, 1);
}

// The AT monitors, with their columns shown as a layout that offers them would.
class ATMonitorTest : public testing::Test {
protected:
    // Hidden columns take no stores, so without these calls the tests below would find nothing
    // changed.
    ATMonitorTest()
    {
        grid.ShowColumn(kKeyboardPrimaryColumn, TRUE, FALSE);
        grid.ShowColumn(kKeyboardPreviewColumn, TRUE, FALSE);
    }

    CEditorTables tables;
    CStatusHost host;
    // Declared last because it is built from the two members above, and so that it is destroyed
    // before them.
    CKeyboardTestGrid grid{tables, host};
};

// Runs through the refusals. "45" is no monitor's number, "20" is already the primary of keyboard
// 1, and a preview of "40" fails because keyboard 2 has no primary yet. "None" is accepted for a
// preview even without a primary.
TEST_F(ATMonitorTest, MonitorsAreGivenByLogicalNumberOncePerSystem)
{
    struct Case {
        int column;
        CString text;
        LONG primary;
        LONG preview;
        const char* status;
        bool beep;
    };
    // Keyboard 1 has primary 2 and preview 3; keyboard 2 starts without monitors.
    const Case cases[] = {
        {kKeyboardPrimaryColumn, "40", 4, 0, "AT Primary Monitor was modified successfully", false},
        {kKeyboardPrimaryColumn, "45", 0, 0, "Invalid Monitor Number", true},
        {kKeyboardPrimaryColumn, "20", 0, 0,
         "The monitor is already assigned to be an AT Primary or an AT Preview monitor.", true},
        {kKeyboardPrimaryColumn, "4x", 0, 0, "Invalid Monitor Number", true},
        {kKeyboardPreviewColumn, "40", 0, 0,
         "The AT Primary monitor must be assigned before the AT Preview monitor is assigned.", true},
        {kKeyboardPreviewColumn, "None", 0, 0, "AT Preview Monitor was modified successfully", false},
    };
    for (const Case& c : cases) {
        // One grid serves all cases, so the monitors and the beep count are put back each time;
        // otherwise the "40" accepted first would still be the primary of keyboard 2 in the later
        // cases.
        tables.Keyboard(1).SetATPrimaryMon(2);
        tables.Keyboard(1).SetATPreviewMon(3);
        tables.Keyboard(2).SetATPrimaryMon(0);
        grid.beeps = 0;
        grid.Type(2, c.column, c.text);
        EXPECT_EQ(tables.Keyboard(2).GetATPrimaryMon(), c.primary) << c.text;
        EXPECT_EQ(tables.Keyboard(2).GetATPreviewMon(), c.preview) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.text;
    }
}

// The number in use may be the keyboard's own: with primary 2, typing "20" into the same cell is
// refused as already assigned.
TEST_F(ATMonitorTest, AKeyboardsOwnMonitorCountsAndNoneClears)
{
    tables.Keyboard(1).SetATPrimaryMon(2);
    grid.Type(1, kKeyboardPrimaryColumn, "20");
    EXPECT_EQ(host.status, "The monitor is already assigned to be an AT Primary or an AT Preview monitor.");
    // Accepted because this keyboard has a primary; "50" is stored as monitor 5 and shown as "50"
    // again.
    grid.Type(1, kKeyboardPreviewColumn, "50");
    EXPECT_EQ(tables.Keyboard(1).GetATPreviewMon(), 5);
    EXPECT_EQ(grid.TextOf(1, kKeyboardPreviewColumn), "50");
    // Clearing the primary clears the preview as well, which keeps the rule that a preview needs a
    // primary. The word is taken in lower case, but the cell shows "None".
    grid.Type(1, kKeyboardPrimaryColumn, "none");
    EXPECT_EQ(tables.Keyboard(1).GetATPrimaryMon(), 0);
    EXPECT_EQ(tables.Keyboard(1).GetATPreviewMon(), 0);
    EXPECT_EQ(grid.TextOf(1, kKeyboardPrimaryColumn), "None");
}

// At most one keyboard holds the audio control. Marking keyboard 5 must clear keyboard 3 in the
// first case and find nothing to clear in the second.
TEST(KeyboardGrid, TheAudioControlMovesToTheKeyboardMarked)
{
    struct Case {
        LONG before;  // the keyboard with the mark, 0 none
        LONG marked;
    };
    for (const Case c : {Case{3, 5}, Case{0, 5}}) {
        CEditorTables tables;
        // A before value of 0 matches no keyboard, so that case starts with no mark.
        for (LONG n = 1; n <= 8; ++n)
            tables.Keyboard(n).SetEnableAudioControl(n == c.before);
        CStatusHost host;
        CKeyboardTestGrid grid(tables, host);
        grid.ShowColumn(kKeyboardAudioColumn, TRUE, FALSE);
        grid.Type(static_cast<int>(c.marked), kKeyboardAudioColumn, "1");
        // Looks at all eight keyboards, so both a second mark left behind and a missing one fail.
        for (LONG n = 1; n <= 8; ++n)
            EXPECT_EQ(tables.Keyboard(n).GetEnableAudioControl() != FALSE, n == c.marked) << c.before << " " << n;
        EXPECT_EQ(host.status, "KEMS Audio Control modified successfully");
    }
}

}  // namespace

}  // namespace corvane::corv
