// The Groups grid's and the Monitors grid's stores, column by column, the monitors that move
// between groups, the model 6900's logical numbers, and cells that only show what is stored.
#include "corv/editors/MonitorGroupGrids.h"
#include "corv/editors/NormalAlarmPages.h"
#include "corv/editors/tests/NormalAlarmFixture.h"

#include <gtest/gtest.h>

namespace corvane::corv {

namespace {

using editors_test::CNormalAlarmTables;
using editors_test::CStatusHost;

// The capture time dialog answered as the test says: OK with a time, or Cancel.
class CAnsweredGroupGrid : public CCustomAlarmGrid {
public:
    using CCustomAlarmGrid::CCustomAlarmGrid;

    // With ok left true the dialog counts as confirmed; a test sets it false for Cancel. The shown
    // and shownLimit fields keep what the grid last passed in, and since shown starts at 0, a test
    // can also use it to tell that no dialog was opened.
    bool ok = true;
    int answer = 0;
    int shown = 0;
    int shownLimit = 0;

protected:
    // The arguments are recorded before ok is looked at, so a test can check what the dialog was
    // given even when it is cancelled. On Cancel, seconds is left as it came in and FALSE is
    // returned.
    BOOL EditCaptureTime(int& seconds, int limit) override
    {
        shown = seconds;
        shownLimit = limit;
        if (!ok)
            return FALSE;
        seconds = answer;
        return TRUE;
    }
};

using CGroupTestGrid = editors_test::CTestedGrid<CAnsweredGroupGrid>;
using CMonitorTestGrid = editors_test::CTestedGrid<CAlarmGroupGrid>;

// One typed entry and its outcome, shared by the tests of both grids. An empty status means the
// host's status text stays empty, as with a relay name that is not accepted, which is dropped
// without a message or a beep.
struct StoreCase {
    int column;
    CString text;
    const char* shown;  // the cell afterwards
    const char* status;
    bool beep;
};

// A refused entry must leave the starting value in the cell, so the shown text of those cases is
// the setup below. "99:01" is 5941 seconds, one over the limit of 99 * 60 = 5940, while "90" fails
// on format because it has no colon. An emptied cell differs by column: capture time falls back to
// 00:00 and dwell time goes blank, both without a status. "5 Seconds" is accepted because it is
// the form the cell itself shows, but "5s" is not.
TEST(CustomAlarmGrid, EveryColumnStoresOrRefuses)
{
    // Group 2 starts with monitor 1 as an armed step monitor, capture 00:10, dwell 3,
    // keyboards 1 and 2.
    const StoreCase cases[] = {
        {kGroupCaptureTimeColumn, "1:30", "01:30", "Alarm Capture Time modified successfully", false},
        {kGroupCaptureTimeColumn, "forever", "Forever", "Alarm Capture Time modified successfully", false},
        {kGroupCaptureTimeColumn, "-1", "Forever", "Alarm Capture Time modified successfully", false},
        {kGroupCaptureTimeColumn, "90", "00:10", "Capture time format is MM:SS or -1 for Forever", true},
        {kGroupCaptureTimeColumn, "1:3a", "00:10", "Capture time format is MM:SS or -1 for Forever", true},
        {kGroupCaptureTimeColumn, "99:01", "00:10", "Alarm Capture time must be in the range of 0 to 99:00", true},
        {kGroupCaptureTimeColumn, "", "00:00", "", false},
        {kGroupAcknowledgeColumn, "1", "1", "Alarm Acknowledge status modified successfully", false},
        {kGroupDwellTimeColumn, "5 Seconds", "5 Seconds", "Alarm Dwell Time modified successfully", false},
        {kGroupDwellTimeColumn, "1", "1 Second", "Alarm Dwell Time modified successfully", false},
        {kGroupDwellTimeColumn, "0", "3 Seconds", "Alarm Dwell time must be in the range of 1 to 60", true},
        {kGroupDwellTimeColumn, "61", "3 Seconds", "Alarm Dwell time must be in the range of 1 to 60", true},
        {kGroupDwellTimeColumn, "5s", "3 Seconds", "Dwell Time must be numerical value", true},
        {kGroupDwellTimeColumn, "", "", "", false},
        {kGroupRelayColumn, "Follow monitor", "Follow monitor", "Alarm Relay Action modified successfully", false},
        {kGroupRelayColumn, "Relay 2", "Relay 1", "", false},
        {kGroupKeyboardsColumn, "1-3,8", "1-3,8", "Alarm Acknowledge Keyboard List modified successfully", false},
        {kGroupKeyboardsColumn, "none", "None", "Alarm Acknowledge Keyboard List modified successfully", false},
        {kGroupKeyboardsColumn, "9", "1,2", "Acknowledge Keyboard must be in the range of 1 to 8", true},
        {kGroupKeyboardsColumn, "1,,2", "1,2", "Acknowledge Keyboard must be in the range of 1 to 8", true},
        {kGroupArmColumn, "0", "0", "Monitor Group Arm status modified successfully", false},
        {kGroupArmedStepColumn, "1-3,5", "1-3,5", "Step Monitor arm status modified successfully", false},
        {kGroupArmedStepColumn, "9", "1", "Step Monitor must be in the range of 1 to 8", true},
        {kGroupArmedStepColumn, "1000", "1", "Step Monitor must be in the range of 1 to 8", true},
        {kGroupUnarmedStepColumn, "4", "4", "Step Monitor arm status modified successfully", false},
        {kGroupArmedReviewColumn, "6,7", "6,7", "Review Monitor arm status modified successfully", false},
        {kGroupUnarmedReviewColumn, "x", "None", "Review Monitor must be in the range of 1 to 8", true},
    };
    for (const StoreCase& c : cases) {
        // Tables, host and grid are rebuilt for each case, so a stored value, status or beep count
        // cannot carry over into the next one.
        CNormalAlarmTables tables;
        tables.Join(1, 2, TRUE, 0);
        tables.Group(2).SetAlarmCaptureTime(10);
        tables.Group(2).SetAlarmVideoDwellTime(3);
        // One bit per keyboard, lowest bit first: 0x03 sets bits 0 and 1, which the cell shows as
        // "1,2".
        const BYTE keyboards[] = {0x03};
        tables.Group(2).ReplaceRespondingKeyboards(keyboards);
        CStatusHost host;
        CGroupTestGrid grid(tables.base, host);
        grid.Type(2, c.column, c.text);
        // The text is read back through the grid, so this covers formatting as well as storing:
        // "1:30" comes back as "01:30" and a dwell time of "1" as "1 Second".
        EXPECT_EQ(grid.TextOf(2, c.column), c.shown) << c.column << " " << c.text;
        EXPECT_EQ(host.status, c.status) << c.column << " " << c.text;
        // The count is compared exactly, so a refusal that beeps twice fails too.
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.column << " " << c.text;
    }
}

// Typing a list replaces the whole membership of that column. Here 1, 2 and 3 come in from no
// group, 5 stays, 6 is taken from group 3, and 4 drops out.
TEST(CustomAlarmGrid, MonitorListMovesMonitorsBetweenGroups)
{
    CNormalAlarmTables tables;
    tables.Join(4, 2, TRUE, 0);
    tables.Join(5, 2, TRUE, 0);
    tables.Join(6, 3, FALSE, 1);
    CStatusHost host;
    CGroupTestGrid grid(tables.base, host);
    grid.Type(2, kGroupArmedStepColumn, "1-3,5,6");
    // The column decides all three properties of a named monitor: its group, armed or unarmed, and
    // step (0) or review (1). Monitor 6 shows this best, as it started as an unarmed review
    // monitor.
    for (LONG n : {1, 2, 3, 5, 6}) {
        EXPECT_EQ(tables.Monitor(n).GetMonitorGroupValue(), 2) << n;
        EXPECT_TRUE(tables.Monitor(n).IsArmed()) << n;
        EXPECT_EQ(tables.Monitor(n).GetAlarmResponseModeValue(), 0) << n;
    }
    // Monitor 4 was listed in the cell and is not named again: it leaves every group.
    EXPECT_EQ(tables.Monitor(4).GetMonitorGroupValue(), 0);
    // A monitor holds a single group number, so storing 2 in monitor 6 also empties the cell of
    // group 3 that listed it.
    EXPECT_EQ(grid.TextOf(3, kGroupUnarmedReviewColumn), "None");
}

TEST(CustomAlarmGrid, ArmingNeedsAnArmedStepMonitor)
{
    CNormalAlarmTables tables;
    tables.Group(1).SetGroupArmed(FALSE);
    CStatusHost host;
    CGroupTestGrid grid(tables.base, host);
    // Group 1 has no monitors yet, so arming is refused and the cell keeps 0.
    grid.Type(1, kGroupArmColumn, "1");
    EXPECT_EQ(grid.TextOf(1, kGroupArmColumn), "0");
    EXPECT_EQ(host.status, "To arm a group, there must be at least one armed step monitor.");
    EXPECT_EQ(grid.beeps, 1);

    // One armed step monitor is enough to meet the condition. The same grid and host are used
    // again, so the success text must replace the earlier refusal.
    tables.Join(3, 1, TRUE, 0);
    grid.Type(1, kGroupArmColumn, "1");
    EXPECT_EQ(grid.TextOf(1, kGroupArmColumn), "1");
    EXPECT_EQ(host.status, "Monitor Group Arm status modified successfully");
}

// With 8 monitors the logical numbers run from 10 to 80 in tens, so 35 matches none. A list with
// some valid numbers keeps those and warns without a beep; a list with no valid number is refused
// with one. Empty text counts as invalid here, and "None" is the entry that clears the list.
TEST(CustomAlarmGrid, Model6900ListsLogicalMonitorNumbers)
{
    // The fixture's monitors have logical numbers ten times their physical ones.
    const struct {
        CString text;
        const char* shown;
        const char* status;
        bool beep;
    } cases[] = {
        {"10,20,30", "10,20,30", "Step Monitor arm status modified successfully", false},
        {"20,35", "20", "Some logical monitor numbers were invalid", false},
        {"35", "None", "Logical monitor number(s) invalid", true},
        {"", "None", "Logical monitor number(s) invalid", true},
        {"None", "None", "Step Monitor arm status modified successfully", false},
    };
    for (const auto& c : cases) {
        // Model 5 makes the grid read and show logical numbers; the fixture's default model is 3.
        CNormalAlarmTables tables(5);
        CStatusHost host;
        CGroupTestGrid grid(tables.base, host);
        grid.Type(1, kGroupArmedStepColumn, c.text);
        EXPECT_EQ(grid.TextOf(1, kGroupArmedStepColumn), c.shown) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.text;
    }
}

TEST(CustomAlarmGrid, RightClickOnCaptureTimeOpensItsDialog)
{
    CNormalAlarmTables tables;
    tables.Group(3).SetAlarmCaptureTime(75);
    CStatusHost host;
    CGroupTestGrid grid(tables.base, host);
    grid.ok = false;
    grid.OnRightClickCell(3, kGroupCaptureTimeColumn);
    // The dialog is handed the stored time in seconds, not the cell's text, together with the
    // capture time limit from the capacity table.
    EXPECT_EQ(grid.shown, 75);
    EXPECT_EQ(grid.shownLimit, 99 * 60);
    // After Cancel neither the table nor the status line may change.
    EXPECT_EQ(tables.Group(3).GetAlarmCaptureTime(), 75);
    EXPECT_EQ(host.status, "");

    grid.ok = true;
    // As in the typed form, -1 stands for Forever.
    grid.answer = -1;
    grid.OnRightClickCell(3, kGroupCaptureTimeColumn);
    EXPECT_EQ(grid.TextOf(3, kGroupCaptureTimeColumn), "Forever");
    EXPECT_EQ(host.status, "Alarm Capture Time modified successfully");
    // The dialog's change is undone like a typed one.
    grid.OnEditUndo();
    EXPECT_EQ(tables.Group(3).GetAlarmCaptureTime(), 75);

    // Other columns open nothing.
    grid.shown = 0;
    // The field was cleared first because it still held 75 from the earlier call; any call now
    // would overwrite the 0 only with a nonzero time.
    grid.OnRightClickCell(3, kGroupDwellTimeColumn);
    EXPECT_EQ(grid.shown, 0);
}

TEST(CustomAlarmGrid, DrawingChangesNothing)
{
    CNormalAlarmTables tables;
    tables.Join(2, 1, TRUE, 1);
    CStatusHost host;
    CGroupTestGrid groups(tables.base, host);
    CMonitorTestGrid monitors(tables.base, host);
    // The flags are cleared after the setup and after both grids are built, so only the reading
    // below could set them again.
    tables.base.document.alarms->SetModified(FALSE);
    tables.base.document.monitorGroups->SetModified(FALSE);
    tables.base.document.monitors->SetModified(FALSE);
    // Rows count from 1 and columns from 0. The 12 groups and 8 monitors are the fixture's
    // capacity, so each cell of both grids is read once and its text thrown away.
    for (int row = 1; row <= 12; ++row)
        for (int column = 0; column < kGroupColumns; ++column)
            groups.TextOf(row, column);
    for (int row = 1; row <= 8; ++row)
        for (int column = 0; column < kAlarmMonitorColumns; ++column)
            monitors.TextOf(row, column);
    EXPECT_FALSE(tables.base.document.monitorGroups->IsModified());
    EXPECT_FALSE(tables.base.document.monitors->IsModified());
}

// An empty group cell is stored as 0, meaning no group. "13" is a number above the limit of 12 and
// gets the range message, whereas "-1" is turned away as not numerical because of its sign. A type
// name that does not match exactly, such as "Steps", is dropped silently.
TEST(AlarmGroupGrid, EveryColumnStoresOrRefuses)
{
    // Monitor 3 starts in group 4 as an armed review monitor.
    const StoreCase cases[] = {
        {kAlarmMonitorGroupColumn, "7", "7", "Monitor Group modified successfully", false},
        {kAlarmMonitorGroupColumn, "0", "0", "Monitor Group modified successfully", false},
        {kAlarmMonitorGroupColumn, "", "0", "Monitor Group modified successfully", false},
        {kAlarmMonitorGroupColumn, "13", "4", "Group number must be in the range of 0 to 12", true},
        {kAlarmMonitorGroupColumn, "-1", "4", "Group number must be numerical value", true},
        {kAlarmMonitorArmColumn, "0", "0", "Monitor Arm status modified successfully", false},
        {kAlarmMonitorTypeColumn, "Step", "Step", "Monitor Type modified successfully", false},
        {kAlarmMonitorTypeColumn, "Review", "Review", "Monitor Type modified successfully", false},
        {kAlarmMonitorTypeColumn, "Steps", "Review", "", false},
    };
    for (const StoreCase& c : cases) {
        CNormalAlarmTables tables;
        tables.Join(3, 4, TRUE, 1);
        CStatusHost host;
        CMonitorTestGrid grid(tables.base, host);
        grid.Type(3, c.column, c.text);
        EXPECT_EQ(grid.TextOf(3, c.column), c.shown) << c.column << " " << c.text;
        EXPECT_EQ(host.status, c.status) << c.column << " " << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.column << " " << c.text;
    }
}

TEST(AlarmGroupGrid, GroupEditorTakesTheDigitsOfTheGroupLimit)
{
    // The monitor count does not matter: 100 monitors and 12 groups take two digits.
    const struct {
        LONG monitors;
        LONG groups;
        int digits;
    } cases[] = {{8, 9, 1}, {8, 12, 2}, {100, 12, 2}, {8, 150, 3}};
    for (const auto& c : cases) {
        // The fixture applies these values after its own defaults, so they win, and it then
        // creates the group table from the resulting limit. If the editor used the monitor count,
        // the case with 100 monitors would give 3 digits instead of 2.
        CNormalAlarmTables tables(
            3, {{CapacityIndex::MonitorLimit, c.monitors}, {CapacityIndex::MonitorGroupLimit, c.groups}});
        CStatusHost host;
        CMonitorTestGrid grid(tables.base, host);
        EXPECT_EQ(grid.GroupTextLimit(), c.digits) << c.monitors << " " << c.groups;
    }
}

TEST(AlarmGroupGrid, Model6900ShowsLogicalNumbersAndHidesUnnumberedMonitors)
{
    CNormalAlarmTables tables(5);
    // A logical number of -1 marks the monitor as unnumbered, which hides its row. Rows are still
    // addressed by physical number, so row 2 shows "20" and row 3 stays visible.
    tables.Monitor(4).SetLogicalNumber(-1);
    CStatusHost host;
    CMonitorTestGrid grid(tables.base, host);
    EXPECT_EQ(grid.TextOf(2, kAlarmMonitorNumberColumn), "20");
    EXPECT_TRUE(grid.IsRowHidden(4));
    EXPECT_FALSE(grid.IsRowHidden(3));
}

TEST(AlarmGroupGrid, GroupZeroTakesTheMonitorOffTheGroupsPage)
{
    CNormalAlarmTables tables;
    tables.Join(2, 5, TRUE, 0);
    CStatusHost host;
    CMonitorTestGrid monitors(tables.base, host);
    CGroupTestGrid groups(tables.base, host);
    // Checked first, and fatally, because the "None" expected at the end would prove nothing if
    // monitor 2 had not been listed. Both grids share the same tables, so the change made in one
    // must appear in the other without a refresh call.
    ASSERT_EQ(groups.TextOf(5, kGroupArmedStepColumn), "2");
    monitors.Type(2, kAlarmMonitorGroupColumn, "0");
    EXPECT_EQ(groups.TextOf(5, kGroupArmedStepColumn), "None");
}

// Row counts follow the fixture's capacity: 12 groups for code 3, 8 monitors for code 4 and 6
// alarms for code 5. The heading row is not counted.
TEST(NormalAlarmPrintGrid, EachCodePrintsItsTable)
{
    const struct {
        int code;
        int columns;
        int rows;  // data rows
        int row;
        int column;
        const char* text;
    } cases[] = {
        {3, kGroupColumns, 12, 2, kGroupArmedStepColumn, "4"},
        {4, kAlarmMonitorColumns, 8, 4, kAlarmMonitorGroupColumn, "2"},
        {5, 17 + 12, 6, 1, kAlarmFirstCameraColumn, "10"},
    };
    for (const auto& c : cases) {
        CNormalAlarmTables tables;
        tables.Join(4, 2, TRUE, 0);
        // The grid works on the document inside tables; being declared later, it is destroyed
        // first.
        std::unique_ptr<ITablePrintGrid> grid = MakeNormalAlarmPrintGrid(c.code, tables.base.document);
        ASSERT_NE(grid, nullptr) << c.code;
        EXPECT_EQ(grid->GetColCount(), c.columns) << c.code;
        EXPECT_EQ(grid->GetRowCount(), c.rows) << c.code;
        EXPECT_EQ(grid->GetPrintText(c.row, c.column), c.text) << c.code;
    }
    CNormalAlarmTables tables;
    // An unknown code gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(MakeNormalAlarmPrintGrid(6, tables.base.document), nullptr);
}

}  // namespace

}  // namespace corvane::corv
