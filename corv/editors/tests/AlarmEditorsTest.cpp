// The alarm sheet's tab rule, and the stores of the Type, Switch and Custom grids column by
// column: what each text leaves in the alarm and says in the status bar, what drawing leaves
// alone, and which grids a type change asks to be built anew.
#include "corv/editors/AlarmPge.h"
#include "corv/editors/tests/AlarmEditorFixture.h"

#include "corv/gridkit/ReceiverCommand.h"
#include "corv/tables/AlarmCameras.h"

#include "corv/core/model/TextBstr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

using editors_test::CAlarmTables;
using editors_test::CapacityValue;
using editors_test::CStatusHost;
using editors_test::CTestedAlarmGrid;

using Tabs = std::vector<BYTE>;

// A type grid whose after-store work waits until the test runs it.
class CTypeGrid : public CTestedAlarmGrid<CAlarmTypeGrid> {
public:
    using CTestedAlarmGrid::CTestedAlarmGrid;

    // Moves the queue out before running it, so a task that leaves further work appends to the
    // emptied list and not to the vector being walked. That new work waits for the next call.
    void RunAfterStore()
    {
        std::vector<std::function<void()>> tasks;
        tasks.swap(waiting);
        for (auto& task : tasks)
            task();
    }

    // Tasks in the order the stores left them. It is public so that a test can count them before
    // any has run.
    std::vector<std::function<void()>> waiting;

protected:
    // Takes the place of the grid's own way of deferring work: the task is kept and nothing runs
    // here. A test can thus look at the state between the store and its follow-up.
    void AfterStore(std::function<void()> task) override { waiting.push_back(std::move(task)); }
};

using CSwitchGrid = CTestedAlarmGrid<CSwitchAlarmGrid>;
using CCustomGrid = CTestedAlarmGrid<CActivationGrid>;

// The getter returns a BSTR that the caller has to free, so the text is copied into a CString
// first and the BSTR released afterwards. Comparing the getter's result directly in a test would
// leak it.
CString Activation(CAlarm& alarm)
{
    BSTR text = alarm.GetActivationAction();
    CString result = TextFromBstr(text);
    SysFreeString(text);
    return result;
}

// Same ownership as in Activation: copy first, then free.
CString Deactivation(CAlarm& alarm)
{
    BSTR text = alarm.GetDeactivationAction();
    CString result = TextFromBstr(text);
    SysFreeString(text);
    return result;
}

// ---- the tab rule ----

TEST(AlarmTabs, FollowTheTypesInUseInAFixedOrder)
{
    struct Case {
        std::initializer_list<SHORT> types;
        Tabs tabs;
    };
    // Tab 0 is in each result, and a type t in use adds tab t + 1. With types 0 and 2 in use, as
    // in the second case, the tabs are 0, 1 and 3. The last two cases have no alarm of type 0, so
    // tab 1 drops out.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, {0, 1}},
        {{0, 0, 2, 0, 0, 0}, {0, 1, 3}},
        {{0, 1, 0, 0, 0, 0}, {0, 1, 2}},
        // Whatever order the types appear in, the tabs keep theirs.
        {{2, 1, 0, 0, 0, 0}, {0, 1, 2, 3}},
        {{2, 2, 2, 1, 1, 1}, {0, 2, 3}},
        {{2, 2, 2, 2, 2, 2}, {0, 3}},
    };
    for (const Case& c : cases) {
        // New tables for each case, so that no type set by an earlier case is counted in a later
        // one.
        CAlarmTables tables;
        tables.SetTypes(c.types);
        EXPECT_EQ(AlarmTabsFor(AlarmTypesOf(*tables.document.alarms, 6)), c.tabs);
    }
}

TEST(AlarmTabs, AStoredTypeOutsideTheThreeCountsAsNormal)
{
    CAlarmTables tables;
    tables.SetTypes({2, 2, 2, 2, 2, 2});
    // The alarm refuses values above 2 but keeps a negative one, as a file or a client may
    // bring it.
    tables.Alarm(4).SetAlarmType(-1);
    // Stops the test if the setter did not keep -1. Alarm 4 would then still be of type 2, and the
    // tab check below would fail for a misleading reason.
    ASSERT_EQ(tables.Alarm(4).GetAlarmType(), -1);
    // Tab 1 can come only from the -1 of alarm 4, since the other five alarms are of type 2 and
    // give tab 3.
    EXPECT_EQ(AlarmTabsFor(AlarmTypesOf(*tables.document.alarms, 6)), (Tabs{0, 1, 3}));
    // Only alarms within the limit count.
    tables.Alarm(4).SetAlarmType(2);
    // Alarm 6 lies just past the limit of 5 passed below. If it were counted, its type 1 would add
    // tab 2 to the result.
    tables.Alarm(6).SetAlarmType(1);
    EXPECT_EQ(AlarmTabsFor(AlarmTypesOf(*tables.document.alarms, 5)), (Tabs{0, 3}));
}

TEST(AlarmTabs, ARememberedListGivesEachKnownTabOnceInOrder)
{
    struct Case {
        Tabs remembered;
        Tabs tabs;
    };
    // An empty list stands for all four tabs. Otherwise duplicates collapse, the order is
    // restored, and unknown numbers such as 9 and 200 are dropped. Tab 0 is added when the list
    // lacks it, so {3} becomes {0, 3}.
    const Case cases[] = {
        {{}, {0, 1, 2, 3}},           {{0, 1}, {0, 1}},         {{0, 1, 1, 3, 3}, {0, 1, 3}},
        {{3, 2, 0, 1}, {0, 1, 2, 3}}, {{0, 9, 2, 200}, {0, 2}}, {{3}, {0, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmTabsFromList(c.remembered), c.tabs);
}

// ---- type grid ----

TEST(AlarmTypeGrid, StoresTheTypeItsTextNames)
{
    struct Case {
        CString text;
        SHORT type;  // afterwards; alarm 2 starts as Switch
        const char* status;
        int beeps;
    };
    // The whole name is needed, in upper or lower case: the beginning "Sw" and the number "2" are
    // refused with a beep. "Switch" names the type already stored and still reports success. An
    // empty text is passed over without status or beep, and the type stays 1.
    const Case cases[] = {
        {"Normal", 0, "Alarm Type modified successfully", 0},
        {"Custom", 2, "Alarm Type modified successfully", 0},
        {"Switch", 1, "Alarm Type modified successfully", 0},
        {"custom", 2, "Alarm Type modified successfully", 0},
        {"Sw", 1, "Alarm Type must be Normal, Switch or Custom", 1},
        {"2", 1, "Alarm Type must be Normal, Switch or Custom", 1},
        {"", 1, "", 0},
    };
    for (const Case& c : cases) {
        CAlarmTables tables;
        tables.Alarm(2).SetAlarmType(1);
        // The host and the tables are declared before the grid, which works on both through
        // pointers, so they are destroyed after it.
        CStatusHost host;
        CTypeGrid grid(tables, host);
        grid.Type(2, kAlarmTypeColumn, c.text);
        EXPECT_EQ(tables.Alarm(2).GetAlarmType(), c.type) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        EXPECT_EQ(grid.beeps, c.beeps) << c.text;
        // Reads the cell back from the alarm, so a refused text must not linger in the grid: after
        // "Sw" the cell shows the name of type 1 again.
        EXPECT_EQ(grid.TextOf(2, kAlarmTypeColumn), CAlarmTypeGrid::TypeText(c.type)) << c.text;
    }
}

TEST(AlarmTypeGrid, ShowsAnUnknownTypeAsNormalWithoutChangingIt)
{
    CAlarmTables tables;
    tables.SetTypes({0, 1, 2, -1});
    // Setting the types may have marked the table as modified. Clearing the mark here lets the
    // check after the TextOf calls speak for drawing alone.
    tables.document.alarms->SetModified(FALSE);
    CStatusHost host;
    CTypeGrid grid(tables, host);
    EXPECT_EQ(grid.TextOf(1, kAlarmTypeColumn), "Normal");
    EXPECT_EQ(grid.TextOf(2, kAlarmTypeColumn), "Switch");
    EXPECT_EQ(grid.TextOf(3, kAlarmTypeColumn), "Custom");
    EXPECT_EQ(grid.TextOf(4, kAlarmTypeColumn), "Normal");
    EXPECT_EQ(grid.TextOf(3, kAlarmTypeNumberColumn), "3");
    // Row 7 is past the alarm limit of 6 and has to give an empty text, not reach for an alarm
    // that does not exist.
    EXPECT_EQ(grid.TextOf(7, kAlarmTypeColumn), "");
    // Drawing leaves the stored value and the table as they were, until the user stores.
    EXPECT_EQ(tables.Alarm(4).GetAlarmType(), -1);
    EXPECT_FALSE(tables.document.alarms->IsModified());
    // The cell already shows "Normal", but the store compares against the stored -1. It therefore
    // counts as a change, writes 0 and asks for grid 0 to be rebuilt.
    grid.Type(4, kAlarmTypeColumn, "Normal");
    EXPECT_EQ(tables.Alarm(4).GetAlarmType(), 0);
    EXPECT_TRUE(host.alarmGridRebuild[0]);
}

TEST(AlarmTypeGrid, AChangeAsksForTheGridsOfBothTypesAndForTheTabsAfterTheStore)
{
    struct Case {
        SHORT before;
        CString text;
        std::vector<int> rebuilt;  // grids 0 Alarms, 1 Switch, 2 Custom
    };
    // A change from 1 to 2 flags grids 1 and 2, because the alarm leaves one list and enters the
    // other. The last case stores the type the alarm already has, so it flags no grid and must not
    // reach the handler either.
    const Case cases[] = {
        {0, "Switch", {0, 1}},
        {1, "Custom", {1, 2}},
        {2, "Normal", {0, 2}},
        {1, "Switch", {}},
    };
    for (const Case& c : cases) {
        CAlarmTables tables;
        tables.Alarm(1).SetAlarmType(c.before);
        CStatusHost host;
        CTypeGrid grid(tables, host);
        int updates = 0;
        // The handler sees the store finished: the type is in, the status shown.
        grid.SetTypesChangedHandler([&] {
            // The expectation below runs only when the handler is called, so the count is needed
            // as well to show that the call took place.
            ++updates;
            EXPECT_EQ(host.status, "Alarm Type modified successfully");
        });
        grid.Type(1, kAlarmTypeColumn, c.text);
        std::vector<int> rebuilt;
        for (int type = 0; type < 3; ++type)
            if (host.alarmGridRebuild[type])
                rebuilt.push_back(type);
        EXPECT_EQ(rebuilt, c.rebuilt) << c.text;
        EXPECT_EQ(updates, 0) << "the tabs must not change inside the store";
        // Nothing reaches the handler before this call, because the grid under test holds its
        // tasks back in waiting.
        grid.RunAfterStore();
        EXPECT_EQ(updates, c.rebuilt.empty() ? 0 : 1) << c.text;
    }
}

TEST(AlarmTypeGrid, APasteOfManyTypesUpdatesTheTabsOnce)
{
    CAlarmTables tables;
    CStatusHost host;
    CTypeGrid grid(tables, host);
    int updates = 0;
    grid.SetTypesChangedHandler([&] { ++updates; });
    // Rows in the pasted text are separated by CR LF, and the one after the last row must not
    // count as a fourth row.
    grid.Paste(1, kAlarmTypeColumn, 3, kAlarmTypeColumn, "Switch\r\nCustom\r\nSwitch\r\n");
    EXPECT_EQ(tables.Alarm(1).GetAlarmType(), 1);
    EXPECT_EQ(tables.Alarm(2).GetAlarmType(), 2);
    EXPECT_EQ(tables.Alarm(3).GetAlarmType(), 1);
    // Three stores leave a single task, so the grid has to know that one is already pending. That
    // mark must be cleared when the task runs, or the later change to alarm 4 would never reach
    // the handler.
    ASSERT_EQ(grid.waiting.size(), 1u);
    grid.RunAfterStore();
    EXPECT_EQ(updates, 1);
    // A later change is handed on again.
    grid.Type(4, kAlarmTypeColumn, "Custom");
    grid.RunAfterStore();
    EXPECT_EQ(updates, 2);
}

// ---- switch grid ----

TEST(SwitchAlarmGrid, ListsTheSwitchAlarmsInNumberOrder)
{
    CAlarmTables tables;
    // The 7 is refused by the alarm, so alarm 5 does not become a Switch alarm. Alarms 1, 3 and 6
    // remain for the list.
    tables.SetTypes({1, 0, 1, 2, 7, 1});
    CStatusHost host;
    CSwitchGrid grid(tables, host);
    // The row count includes the header row: three alarms make 4. The same holds for the custom
    // grid.
    ASSERT_EQ(grid.m_nMaxRows, 4);
    EXPECT_EQ(grid.TextOf(1, kSwitchNumberColumn), "1");
    EXPECT_EQ(grid.TextOf(2, kSwitchNumberColumn), "3");
    EXPECT_EQ(grid.TextOf(3, kSwitchNumberColumn), "6");
    EXPECT_EQ(grid.m_nMaxColumns, kSwitchFirstMonitorColumn + 8);
    // On this model the heading uses the monitor's position, 3, and not its logical number, 30.
    EXPECT_EQ(grid.HeaderOf(kSwitchFirstMonitorColumn + 2), "Monitor 3");

    // A rebuild follows the types of now.
    tables.Alarm(3).SetAlarmType(0);
    tables.Alarm(2).SetAlarmType(1);
    grid.Rebuild();
    // One alarm left the list and another joined it, so the count is the same as before. Only the
    // numbers in the rows show that the list was built anew.
    ASSERT_EQ(grid.m_nMaxRows, 4);
    EXPECT_EQ(grid.TextOf(2, kSwitchNumberColumn), "2");
    EXPECT_EQ(grid.TextOf(3, kSwitchNumberColumn), "6");
}

TEST(SwitchAlarmGrid, CameraTakesConfiguredLogicalNumbers)
{
    struct Case {
        CString text;
        LONG camera;  // physical, afterwards; the alarm starts with camera 3 (logical 30)
        const char* status;
        int beeps;
    };
    // The text is a logical number while the alarm stores the physical one, so "20" stores 2.
    // None, "0" and an empty text all clear the camera. "25" is a number that no camera carries,
    // whereas "2a" and "-20" fail earlier, as not numerical. A refused text leaves camera 3 in
    // place.
    const Case cases[] = {
        {"20", 2, "Camera number modified successfully", 0},
        {"None", 0, "Camera number modified successfully", 0},
        {"none", 0, "Camera number modified successfully", 0},
        {"0", 0, "Camera number modified successfully", 0},
        {"", 0, "Camera number modified successfully", 0},
        {"25", 3, "Camera number is not configured in Camera table", 1},
        {"2a", 3, "Camera number must be numerical value", 1},
        {"-20", 3, "Camera number must be numerical value", 1},
        {"40", 3, "Camera's Installation is defined as trunk", 1},
    };
    for (const Case& c : cases) {
        CAlarmTables tables;
        tables.SetTypes({1});
        tables.Alarm(1).GetAlarmCameraCollection().SetCamera(0, 3);
        // A trunk camera has no logical number of its own; one that came with a file does.
        tables.document.cameras->GetAt(4)->SetCameraType(2);
        // Camera 4 needs this number for the last case: "40" must find the camera and then be
        // refused as a trunk. Without it the text could be refused merely as not configured. It is
        // set after the type so that the type change cannot affect it.
        tables.document.cameras->GetAt(4)->SetLogicalNumber(40);
        CStatusHost host;
        CSwitchGrid grid(tables, host);
        grid.Type(1, kSwitchCameraColumn, c.text);
        EXPECT_EQ(tables.Alarm(1).GetAlarmCameraCollection().GetCameraAt(0)->GetCamera(), c.camera) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        EXPECT_EQ(grid.beeps, c.beeps) << c.text;
    }
}

TEST(SwitchAlarmGrid, ShowsTheCameraAndItsCommand)
{
    CAlarmTables tables;
    tables.SetTypes({1, 1});
    CAlarmCamera& slot = *tables.Alarm(1).GetAlarmCameraCollection().GetCameraAt(0);
    tables.Alarm(1).GetAlarmCameraCollection().SetCamera(0, 5);
    // One value carries both the function and its data, which the grid takes apart again into the
    // Receiver and Data columns.
    slot.SetRemoteFunction(LONG(EncodeReceiverCommand("Aux On", 12)));
    CStatusHost host;
    CSwitchGrid grid(tables, host);
    EXPECT_EQ(grid.TextOf(1, kSwitchCameraColumn), "50");
    EXPECT_EQ(grid.TextOf(1, kSwitchReceiverColumn), "Aux On");
    EXPECT_EQ(grid.TextOf(1, kSwitchDataColumn), "12");
    EXPECT_TRUE(grid.HasValidCamera(1));
    EXPECT_EQ(grid.TextOf(2, kSwitchCameraColumn), "None");
    EXPECT_EQ(grid.TextOf(2, kSwitchReceiverColumn), "None");
    EXPECT_EQ(grid.TextOf(2, kSwitchDataColumn), "");
    EXPECT_FALSE(grid.HasValidCamera(2));
}

TEST(SwitchAlarmGrid, ReceiverAndDataChangeTheFirstAlarmCamerasCommand)
{
    CAlarmTables tables;
    tables.SetTypes({1});
    tables.Alarm(1).GetAlarmCameraCollection().SetCamera(0, 2);
    CAlarmCamera& slot = *tables.Alarm(1).GetAlarmCameraCollection().GetCameraAt(0);
    CStatusHost host;
    CSwitchGrid grid(tables, host);
    tables.document.alarms->SetModified(FALSE);
    grid.Type(1, kSwitchReceiverColumn, "Aux Off");
    // A newly chosen function starts with data 0. The cast makes both sides unsigned for the
    // comparison.
    EXPECT_EQ(DWORD(slot.GetRemoteFunction()), EncodeReceiverCommand("Aux Off", 0));
    EXPECT_TRUE(tables.document.alarms->IsModified());
    grid.Type(1, kSwitchDataColumn, "7");
    // Storing the data rebuilds the combined value and must keep the function chosen before.
    EXPECT_EQ(DWORD(slot.GetRemoteFunction()), EncodeReceiverCommand("Aux Off", 7));
    EXPECT_EQ(grid.TextOf(1, kSwitchDataColumn), "7");
    grid.Type(1, kSwitchReceiverColumn, "None");
    EXPECT_EQ(slot.GetRemoteFunction(), 0);
    // Without a function there is no data to take.
    grid.Type(1, kSwitchDataColumn, "3");
    EXPECT_EQ(slot.GetRemoteFunction(), 0);
}

TEST(SwitchAlarmGrid, MonitorColumnsTickTheArmSwitchBits)
{
    CAlarmTables tables;
    tables.SetTypes({1});
    CStatusHost host;
    CSwitchGrid grid(tables, host);
    CAlarm& alarm = tables.Alarm(1);
    // Bits count from zero: the column at offset 0 is monitor 1 and bit 0, the one at offset 7 is
    // monitor 8 and bit 7. Both ends of the range are tried.
    grid.Type(1, kSwitchFirstMonitorColumn + 0, "1");
    grid.Type(1, kSwitchFirstMonitorColumn + 7, "1");
    EXPECT_EQ(host.status, "Monitor status modified successfully");
    EXPECT_NE(alarm.GetArmSwitchSet().GetBit(0), 0);
    EXPECT_NE(alarm.GetArmSwitchSet().GetBit(7), 0);
    EXPECT_EQ(alarm.GetArmSwitchSet().GetBit(3), 0);
    EXPECT_EQ(grid.TextOf(1, kSwitchFirstMonitorColumn + 7), "1");
    grid.Type(1, kSwitchFirstMonitorColumn + 7, "0");
    EXPECT_EQ(alarm.GetArmSwitchSet().GetBit(7), 0);
    // Unticking monitor 8 must clear its own bit alone and leave the other ticks of the alarm as
    // they were.
    EXPECT_NE(alarm.GetArmSwitchSet().GetBit(0), 0);
}

TEST(SwitchAlarmGrid, OnTheModel6900MonitorColumnsFollowLogicalNumbers)
{
    CAlarmTables tables(5);
    tables.SetTypes({1});
    // Leaves monitor 2 without a usable logical number, which is what hides its column. The others
    // keep 10, 30 and so on, and these appear in the headings.
    tables.document.monitors->GetAt(2)->SetLogicalNumber(-1);
    CStatusHost host;
    CSwitchGrid grid(tables, host);
    grid.ShowMonitorColumns();
    EXPECT_EQ(grid.HeaderOf(kSwitchFirstMonitorColumn + 0), "Monitor 10");
    EXPECT_EQ(grid.HeaderOf(kSwitchFirstMonitorColumn + 2), "Monitor 30");
    EXPECT_FALSE(grid.IsColumnHidden(kSwitchFirstMonitorColumn + 0));
    EXPECT_TRUE(grid.IsColumnHidden(kSwitchFirstMonitorColumn + 1));
    // A hidden column is not stored into, whatever a paste covers.
    grid.Type(1, kSwitchFirstMonitorColumn + 1, "1");
    EXPECT_EQ(tables.Alarm(1).GetArmSwitchSet().GetBit(1), 0);
}

// ---- custom grid ----

TEST(ActivationGrid, ListsTheCustomAlarmsAndStoresTheirActions)
{
    CAlarmTables tables;
    tables.SetTypes({0, 2, 1, 2});
    CStatusHost host;
    CCustomGrid grid(tables, host);
    ASSERT_EQ(grid.m_nMaxRows, 3);
    EXPECT_EQ(grid.TextOf(1, kActivationNumberColumn), "2");
    EXPECT_EQ(grid.TextOf(2, kActivationNumberColumn), "4");

    // Row 2 of the grid is alarm 4, so the stores below also show that a row is translated to its
    // alarm and not taken as the alarm number.
    CAlarm& alarm = tables.Alarm(4);
    grid.Type(2, kActionEnableColumn, "1");
    EXPECT_TRUE(alarm.GetEnableAction());
    EXPECT_EQ(host.status, "Alarm Action status modified successfully");
    grid.Type(2, kActionEnableColumn, "0");
    EXPECT_FALSE(alarm.GetEnableAction());
    grid.Type(2, kActivationActionColumn, "CAM 1 MON 2");
    EXPECT_EQ(Activation(alarm), "CAM 1 MON 2");
    EXPECT_EQ(host.status, "Alarm Activation Action modified successfully");
    grid.Type(2, kDeactivationActionColumn, "CLEAR");
    EXPECT_EQ(Deactivation(alarm), "CLEAR");
    EXPECT_EQ(host.status, "Alarm Deactivation Action modified successfully");
    EXPECT_EQ(grid.TextOf(2, kActivationActionColumn), "CAM 1 MON 2");
}

TEST(ActivationGrid, BothActionsShareOneBudget)
{
    struct Case {
        int other;  // length of the other action text
        int room;   // what the editor of this one may take
    };
    // The room is 100 less the length of the other text: 40 used leaves 60, and 100 used leaves 0.
    const Case cases[] = {{0, 100}, {40, 60}, {99, 1}, {100, 0}};
    for (const Case& c : cases)
        for (int column : {kActivationActionColumn, kDeactivationActionColumn}) {
            CAlarmTables tables;
            tables.SetTypes({2});
            const CString other(std::string(static_cast<size_t>(c.other), 'x').c_str());
            // Fills the action opposite to the column asked about, so the rule is checked in both
            // directions.
            if (column == kActivationActionColumn)
                tables.Alarm(1).SetDeactivationAction(other);
            else
                tables.Alarm(1).SetActivationAction(other);
            CStatusHost host;
            CCustomGrid grid(tables, host);
            EXPECT_EQ(grid.ActionRoom(1, column), c.room) << c.other << " " << column;
        }
}

TEST(ActivationGrid, AnActionOverTheBudgetIsRefusedAndTheOldTextStays)
{
    // Typing is held to the budget by the editor; a paste is not, and must not pass as stored.
    const CString forty(std::string(40, 'd').c_str());
    const CString sixty(std::string(60, 'a').c_str());
    const CString sixtyOne(std::string(61, 'a').c_str());
    CAlarmTables tables;
    tables.SetTypes({2});
    CAlarm& alarm = tables.Alarm(1);
    alarm.SetDeactivationAction(forty);
    alarm.SetActivationAction("OLD");
    CStatusHost host;
    CCustomGrid grid(tables, host);
    // 61 characters and the 40 of the other action make 101, one over the budget. The line end is
    // not part of the text.
    grid.Paste(1, kActivationActionColumn, 1, kActivationActionColumn, std::string(sixtyOne.GetString()) + "\r\n");
    EXPECT_EQ(Activation(alarm), "OLD");
    EXPECT_EQ(host.status, "Activation / Deactivation Action buffer is full");
    EXPECT_EQ(grid.beeps, 1);
    // 60 and 40 make exactly 100, which is allowed. The "OLD" being replaced must not count, or
    // the sum would be 103 and the paste refused.
    grid.Paste(1, kActivationActionColumn, 1, kActivationActionColumn, std::string(sixty.GetString()) + "\r\n");
    EXPECT_EQ(Activation(alarm), sixty);
    EXPECT_EQ(host.status, "Alarm Activation Action modified successfully");
    // The activation action now holds 60, so 41 characters here make 101. The refusal works in
    // this direction too, and for a store that is not a paste.
    grid.Type(1, kDeactivationActionColumn, forty + "x");
    EXPECT_EQ(Deactivation(alarm), forty);
    EXPECT_EQ(host.status, "Activation / Deactivation Action buffer is full");
}

}  // namespace

}  // namespace corvane::corv
