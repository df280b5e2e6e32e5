// The sequence grids' stores column by column, the step list they grow and shorten, the rows
// the step pool leaves a sequence, and the limits and contents of the in-place editors.
#include "corv/editors/EditorText.h"
#include "corv/editors/SeqPge.h"
#include "corv/editors/ValueDialogs.h"
#include "corv/editors/tests/SequenceFixture.h"

#include "corv/gridkit/ReceiverCommand.h"
#include "corv/gridkit/tests/FakeGrid.h"
#include "corv/tables/Sequences.h"

#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>

namespace corvane::corv {

namespace {

using editors_test::CapacityValue;
using editors_test::CEditorTables;
using editors_test::CSequenceTables;
using editors_test::CStatusHost;

// Keeps what a cell asks of its editor, so that a test can read it without a window. A limit still
// at 0 means that LimitText was not called with anything else.
class LimitedEdit : public test::FakeEdit {
public:
    void LimitText(int count) override { limit = count; }
    void EnableWindow(BOOL enable) override { enabled = enable; }
    int limit = 0;
    BOOL enabled = TRUE;
};

class EnabledList : public test::FakeList {
public:
    void EnableWindow(BOOL enable) override { enabled = enable; }
    BOOL enabled = TRUE;
};

// The step grid on sequence 1, with editors that record their set-up and a dwell dialog that
// answers what the test says.
class CStepGrid : public editors_test::CTestedGrid<CSeqGrid> {
public:
    CStepGrid(CEditorTables& tables, CStatusHost& host) : CTestedGrid(tables, host) {}

    std::unique_ptr<CGridInPlaceEdit> CreateInPlaceEdit() override
    {
        auto edit = std::make_unique<LimitedEdit>();
        // A plain pointer for the tests to look through. Ownership goes out with the return value,
        // so the pointer holds good only as long as the cell that takes the editor.
        lastEdit = edit.get();
        return edit;
    }
    std::unique_ptr<CGridInPlaceList> CreateInPlaceList() override
    {
        auto list = std::make_unique<EnabledList>();
        lastList = list.get();
        return list;
    }
    // Stands in for the dialog and notes what it was preset with. It fills in dwellTime even when
    // it answers FALSE, so that a grid which stored the value without looking at the answer would
    // be caught.
    BOOL EditDwell(int choice, int seconds, int& dwellTime) override
    {
        presetChoice = choice;
        presetSeconds = seconds;
        dwellTime = dialogDwell;
        return dialogOk;
    }
    // The editor a cell of class Cell at (row, column) opens.
    template <class Cell>
    void OpenEditor(int row, int column)
    {
        // The cell is set up by hand with its grid and place, because CreateEditor looks at these
        // to choose limits and contents.
        auto cell = std::make_unique<Cell>();
        cell->m_pGrid = this;
        cell->m_nRow = row;
        cell->m_nCol = column;
        cell->CreateEditor(*this);
        // The cell owns its editor: it stays open until the next one.
        openCell = std::move(cell);
    }

    std::unique_ptr<CGridCellObject> openCell;

    LimitedEdit* lastEdit = nullptr;
    EnabledList* lastList = nullptr;
    // Both presets stay at -1 until EditDwell is called.
    int presetChoice = -1;
    int presetSeconds = -1;
    int dialogDwell = 0;
    BOOL dialogOk = TRUE;
};

using CTitleGrid = editors_test::CTestedGrid<CSeqTitleGrid>;

class CTitleTestGrid : public CTitleGrid {
public:
    CTitleTestGrid(CEditorTables& tables, CStatusHost& host) : CTitleGrid(tables, host) {}
    std::unique_ptr<CGridInPlaceEdit> CreateInPlaceEdit() override
    {
        auto edit = std::make_unique<LimitedEdit>();
        lastEdit = edit.get();
        return edit;
    }
    LimitedEdit* lastEdit = nullptr;
};

// For a refused text, value is what the field held before, so each table's refused rows repeat the
// number the test stores first.
struct Store {
    CString text;
    LONG value;  // the field afterwards
    const char* status;
    bool beep;
};

// The cell takes logical numbers, ten times the camera's own, and stores the own number: "30"
// becomes 3. The text is checked as a number first, then against the range, then against the
// cameras, so "3a", "1000" and "35" each get a different message. "-5" reads as a number and fails
// on the range, while "-" alone is no number. An empty text clears the field to 0 without a word.
TEST(SequenceGrid, CameraTakesLogicalNumbersOfLocalCameras)
{
    const Store cases[] = {
        {"30", 3, "Camera number modified successfully", false},
        {"80", 8, "Camera number modified successfully", false},
        {"35", 2, "Logical Camera Number not defined", true},
        {"0", 2, "Camera Number must be in the range of 1 to 999", true},
        {"1000", 2, "Camera Number must be in the range of 1 to 999", true},
        {"-5", 2, "Camera Number must be in the range of 1 to 999", true},
        {"-", 2, "Camera Number must be numeric value", true},
        {"3a", 2, "Camera Number must be numeric value", true},
        {"", 0, "", false},
    };
    for (const Store& c : cases) {
        CSequenceTables tables;
        // The step has to exist before its camera can be set. Starting from camera 2 makes a
        // refused store, which leaves 2, differ from a cleared one, which leaves 0.
        tables.Steps(1).ForceLength(1);
        tables.Step(1, 1).SetCamera(2);
        CStatusHost host;
        CStepGrid grid(tables, host);
        grid.Type(1, kStepCameraColumn, c.text);
        EXPECT_EQ(tables.Step(1, 1).GetCamera(), c.value) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.text;
    }
}

TEST(SequenceGrid, CameraShowsLogicalNumberUnconfiguredOrTrunk)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    tables.Steps(1).ForceLength(3);
    tables.Step(1, 1).SetCamera(4);
    tables.Step(1, 2).SetCamera(5);
    tables.document.cameras->GetAt(5)->SetLogicalNumber(-1);
    EXPECT_EQ(grid.TextOf(1, kStepCameraColumn), "40");
    EXPECT_EQ(grid.TextOf(2, kStepCameraColumn), "Unconfigured");
    // A step with nothing in it shows as absent.
    EXPECT_EQ(grid.TextOf(3, kStepCameraColumn), " ");
    // The star marks a row that lies within the step list, even if the step is empty. Row 3 has it
    // and row 4, just past the end, does not.
    EXPECT_EQ(grid.TextOf(3, kStepNumberColumn), "3*");
    EXPECT_EQ(grid.TextOf(4, kStepNumberColumn), "4");
}

TEST(SequenceGrid, TrunkCameraIsRefused)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    CCamera& camera = *tables.document.cameras->GetAt(6);
    camera.SetCameraType(static_cast<SHORT>(CameraInstallation::Trunk));
    // A table read from the switcher may number a trunk camera.
    camera.SetLogicalNumber(60);
    // Makes sure that 60 does lead to camera 6. Otherwise the store could be refused because no
    // such camera is found, and the trunk check would go untested.
    ASSERT_EQ(tables.document.cameras->PhysicalNumber(60), 6);
    grid.Type(1, kStepCameraColumn, "60");
    EXPECT_EQ(host.status, "Camera's Installation is defined as trunk");
    // The list was empty before, so a count of 0 shows that the refusal came before any step was
    // made for row 1.
    EXPECT_EQ(tables.Steps(1).GetCount(), 0);
}

// Model 3 takes the monitor's own number from 1 to 8. Model 5 takes a logical number from 1 to 99
// and stores the own number behind it, so "30" becomes 3, and "35" is in range but belongs to no
// monitor. Unlike the camera column, this one treats "-1" as not numeric.
TEST(SequenceGrid, MonitorTakesNumbersOfTheModel)
{
    struct ModelStore {
        SHORT model;
        Store store;
    };
    const ModelStore cases[] = {
        {3, {"5", 5, "Monitor Number modified successfully", false}},
        {3, {"9", 2, "Monitor Number must be in the range of 1 to 8", true}},
        {3, {"0", 2, "Monitor Number must be in the range of 1 to 8", true}},
        {3, {"-1", 2, "Monitor Number must be numeric value", true}},
        {3, {"", 0, "", false}},
        {5, {"30", 3, "Monitor Number modified successfully", false}},
        {5, {"35", 2, "The logical monitor number does not exist.", true}},
        {5, {"100", 2, "Logical monitor numbers must be in the range 1 - 99", true}},
    };
    for (const ModelStore& c : cases) {
        CSequenceTables tables(c.model);
        tables.Steps(1).ForceLength(1);
        tables.Step(1, 1).SetMonitor(2);
        CStatusHost host;
        CStepGrid grid(tables, host);
        grid.Type(1, kStepMonitorColumn, c.store.text);
        EXPECT_EQ(tables.Step(1, 1).GetMonitor(), c.store.value) << c.model << " " << c.store.text;
        EXPECT_EQ(host.status, c.store.status) << c.model << " " << c.store.text;
        EXPECT_EQ(grid.beeps, c.store.beep ? 1 : 0) << c.model << " " << c.store.text;
        // On model 5 the cell has to show the logical number again, "30", though the step holds 3.
        // Refused and cleared stores are left out, as their cells do not show the typed text.
        if (c.model == 5 && !c.store.beep && c.store.value != 0) {
            EXPECT_EQ(grid.TextOf(1, kStepMonitorColumn), c.store.text);
        }
    }
}

// A number may be followed by its unit, as in "10 seconds". Salvo, Hold and Unload stand for -1,
// -2 and -3 and can be typed either way, but the words must match in case: "salvo" is refused. A
// typed "0" is refused as well, although an empty text stores 0.
TEST(SequenceGrid, DwellTakesSecondsAndTheThreeMarks)
{
    const char* refused = "Dwell Time must be -1, -2, -3, or in range of 1-60";
    const Store cases[] = {
        {"10 seconds", 10, "Dwell Time modified successfully", false},
        {"1 second", 1, "Dwell Time modified successfully", false},
        {"60", 60, "Dwell Time modified successfully", false},
        {"Salvo", -1, "Dwell Time modified successfully", false},
        {"Hold", -2, "Dwell Time modified successfully", false},
        {"Unload", -3, "Dwell Time modified successfully", false},
        {"-2", -2, "Dwell Time modified successfully", false},
        {"0", 5, refused, true},
        {"-4", 5, refused, true},
        {"61", 5, refused, true},
        {"ten", 5, refused, true},
        {"salvo", 5, refused, true},
        {"", 0, "", false},
    };
    for (const Store& c : cases) {
        CSequenceTables tables;
        tables.Steps(1).ForceLength(1);
        tables.Step(1, 1).SetDwellTime(5);
        CStatusHost host;
        CStepGrid grid(tables, host);
        grid.Type(1, kStepDwellColumn, c.text);
        EXPECT_EQ(tables.Step(1, 1).GetDwellTime(), c.value) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.text;
    }
}

TEST(SequenceGrid, DwellShowsWhatItStores)
{
    const std::pair<SHORT, const char*> cases[] = {
        {1, "1 second"}, {45, "45 seconds"}, {-1, "Salvo"}, {-2, "Hold"}, {-3, "Unload"},
    };
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    tables.Steps(1).ForceLength(1);
    for (const auto& [dwell, text] : cases) {
        // The dwell is set on the step itself and not typed, so the shown text is tested apart
        // from the reading of it. Typing that text back then closes the circle: -1 shows as
        // "Salvo", which stores -1 again.
        tables.Step(1, 1).SetDwellTime(dwell);
        EXPECT_EQ(grid.TextOf(1, kStepDwellColumn), text);
        // What the cell shows reads back as the same value.
        grid.Type(1, kStepDwellColumn, grid.TextOf(1, kStepDwellColumn));
        EXPECT_EQ(tables.Step(1, 1).GetDwellTime(), dwell) << text;
    }
}

TEST(SequenceGrid, TypingPastTheEndGrowsTheStepList)
{
    CSequenceTables tables;
    tables.Steps(1).ForceLength(3);
    // Each step gets a monitor, so the three that exist at the start are not empty.
    for (LONG s = 1; s <= 3; ++s)
        tables.Step(1, s).SetMonitor(1);
    CStatusHost host;
    CStepGrid grid(tables, host);
    // Row 7 lies four past the end of a list of three. The store makes steps 4 to 7 and fills in
    // only the last, so step 5 has camera 0 but still counts and still shows its star.
    grid.Type(7, kStepCameraColumn, "20");
    ASSERT_EQ(tables.Steps(1).GetCount(), 7);
    EXPECT_EQ(tables.Step(1, 7).GetCamera(), 2);
    EXPECT_EQ(tables.Step(1, 5).GetCamera(), 0);
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(grid.TextOf(row, kStepNumberColumn), editor_text::Decimal(row) + "*");
    EXPECT_EQ(grid.TextOf(8, kStepNumberColumn), "8");
    // A refused entry makes no step.
    grid.Type(9, kStepCameraColumn, "xx");
    // The typed row was 9, so a step made before the text was checked would show here as a longer
    // list.
    EXPECT_EQ(tables.Steps(1).GetCount(), 7);
}

TEST(SequenceGrid, ClearingsKeepTheStepButTheLastFunctionTrims)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    // Typing into row 2 and then row 5 leaves steps 1, 3 and 4 empty, which gives the trimming
    // below something to remove and something to leave.
    grid.Type(2, kStepMonitorColumn, "4");
    grid.Type(5, kStepFunctionColumn, "Aux On");
    ASSERT_EQ(tables.Steps(1).GetCount(), 5);
    EXPECT_EQ(grid.TextOf(5, kStepFunctionColumn), "Aux On");

    // A camera, monitor or dwell cleared never shortens the list.
    grid.Type(2, kStepMonitorColumn, "");
    EXPECT_EQ(tables.Steps(1).GetCount(), 5);
    // Step 2 needs its monitor back before the function is cleared, as the trimming goes back over
    // empty steps and has to find one here to stop at.
    grid.Type(2, kStepMonitorColumn, "4");

    // The last step's function cleared takes it and the empty steps before it.
    grid.Type(5, kStepFunctionColumn, "None");
    // Step 5 becomes empty and goes, steps 4 and 3 were empty already and go with it, and step 2
    // with its monitor ends the trimming. Step 1 stays although it is empty, because it is not at
    // the end.
    EXPECT_EQ(tables.Steps(1).GetCount(), 2);
    EXPECT_EQ(tables.Step(1, 2).GetMonitor(), 4);

    // One that still has something in it stays.
    grid.Type(2, kStepFunctionColumn, "Left");
    grid.Type(2, kStepFunctionColumn, "");
    EXPECT_EQ(tables.Steps(1).GetCount(), 2);
}

TEST(SequenceGrid, FunctionAndDataGoIntoTheRemoteFunction)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    grid.Type(1, kStepFunctionColumn, "Aux On");
    grid.Type(1, kStepDataColumn, "200");
    // Function and data share one field of the step, so typing the data must keep the function
    // already there. The field then equals the encoding of both together.
    EXPECT_EQ(DWORD(tables.Step(1, 1).GetRemoteFunction()), EncodeReceiverCommand("Aux On", 200));
    EXPECT_EQ(grid.TextOf(1, kStepDataColumn), "200");
    grid.Type(1, kStepFunctionColumn, "Left");
    // The form of the data depends on the function: Aux On takes a plain number such as 200, while
    // Left takes a time. The function is therefore typed first.
    grid.Type(1, kStepDataColumn, "2.0 seconds");
    EXPECT_EQ(grid.TextOf(1, kStepFunctionColumn), "Left");
    EXPECT_EQ(grid.TextOf(1, kStepDataColumn), "2.0 seconds");
    // Data of a row without a step makes none.
    grid.Type(3, kStepDataColumn, "5");
    EXPECT_EQ(tables.Steps(1).GetCount(), 1);
    // A text that names no function makes no step either.
    grid.Type(3, kStepFunctionColumn, "Sideways");
    EXPECT_EQ(tables.Steps(1).GetCount(), 1);
}

TEST(SequenceGrid, BlanksOfUndoAndPasteClear)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    grid.Type(1, kStepCameraColumn, "30");
    // The saved text of the untouched cell was a blank, so undo stores a blank and the camera goes
    // back to 0. An undo also saves what it replaces, so the second one brings camera 3 back.
    grid.OnEditUndo();
    EXPECT_EQ(tables.Step(1, 1).GetCamera(), 0);
    grid.OnEditUndo();
    EXPECT_EQ(tables.Step(1, 1).GetCamera(), 3);

    // A row copied from the grid, absent cells and all, pastes back as it was.
    grid.Type(1, kStepDwellColumn, "Hold");
    // The five fields go to camera, monitor, dwell, function and data in turn. The blank in second
    // place is how an absent monitor is shown, and it has to store 0 and not be refused as text.
    grid.Paste(2, 1, 2, 5, "40\t \tHold\tNone\t");
    EXPECT_EQ(tables.Step(1, 2).GetCamera(), 4);
    EXPECT_EQ(tables.Step(1, 2).GetMonitor(), 0);
    EXPECT_EQ(tables.Step(1, 2).GetDwellTime(), -2);
    grid.Paste(1, 1, 1, 3, " \t \t ");
    EXPECT_EQ(tables.Step(1, 1).GetCamera(), 0);
    EXPECT_EQ(tables.Step(1, 1).GetDwellTime(), 0);
    // Typed, a blank is no number.
    grid.Type(2, kStepCameraColumn, " ");
    // The same blank that clears a cell in a paste is refused when typed, so the step keeps camera
    // 4 from the paste.
    EXPECT_EQ(tables.Step(1, 2).GetCamera(), 4);
    EXPECT_EQ(host.status, "Camera Number must be numeric value");
}

TEST(SequenceGrid, FillCopiesTheFirstCell)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    grid.Type(1, kStepMonitorColumn, "6");
    // Rows 2 to 4 have no steps yet, so the fill has to make them as typing would.
    grid.Fill(1, kStepMonitorColumn, 4, kStepMonitorColumn);
    ASSERT_EQ(tables.Steps(1).GetCount(), 4);
    for (LONG s = 1; s <= 4; ++s)
        EXPECT_EQ(tables.Step(1, s).GetMonitor(), 6) << s;
}

TEST(SequenceGrid, RowsFollowWhatThePoolLeaves)
{
    // Model 3 with a pool of ten steps shared by all sequences. A sequence shows the header row,
    // its own steps and the steps still free, so an empty sequence in an unused pool has 11 rows.
    CSequenceTables tables(3, 10);
    CStatusHost host;
    CStepGrid grid(tables, host);
    EXPECT_EQ(grid.StepRows(), 11);
    tables.Steps(2).ForceLength(6);
    // SetSequence returns the new number of rows. With six of ten steps in sequence 2, sequence 1
    // can have four and shows 5 rows, while sequence 2 shows its six, the four free ones and the
    // header.
    EXPECT_EQ(grid.SetSequence(1), 5);
    EXPECT_EQ(grid.SetSequence(2), 11);
    tables.Steps(1).ForceLength(4);
    // Every step used elsewhere: only the header row.
    EXPECT_EQ(grid.SetSequence(3), 1);
    // A table read in with more steps than the pool now holds keeps its steps on show.
    tables.document.capacity->SetValue(CapacityIndex::SequenceStepTotalLimit, 3);
    // Ten steps are in use against a limit of 3, so the number left would be negative. It must
    // count as none: sequence 3 keeps its header row, sequence 1 shows 4 + 1 rows and sequence 2
    // shows 6 + 1.
    EXPECT_EQ(grid.SetSequence(3), 1);
    EXPECT_EQ(grid.SetSequence(1), 5);
    EXPECT_EQ(grid.SetSequence(2), 7);
}

TEST(SequenceGrid, InsertAndDeleteMoveTheLaterSteps)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    // Each step's monitor equals its row, so the values tell afterwards which steps have moved and
    // where to.
    for (int row = 1; row <= 5; ++row)
        grid.Type(row, kStepMonitorColumn, editor_text::Decimal(row));
    grid.SetCurCell(2, 1, 0, 0, 0);
    // The new step goes in at the current row, 2, and the steps from there on move down by one.
    // The monitors then read 1, none, 2, 3, 4, 5.
    grid.KeyDown(VK_INSERT, 1, 0);
    ASSERT_EQ(tables.Steps(1).GetCount(), 6);
    EXPECT_EQ(tables.Step(1, 3).GetMonitor(), 2);
    EXPECT_EQ(grid.TextOf(2, kStepMonitorColumn), " ");

    // Rows 2-3 and 5 chosen by their labels: steps 2, 3 (the inserted and monitor 2) and 5
    // (monitor 4) go.
    grid.ClearSelectedRects();
    // Starting at column 0 and reaching the last column is what makes this a choice of whole rows.
    // The second Select adds row 5 to it, so the rows to delete are not next to each other.
    grid.Select(0, 2, kStepColumns - 1, 3, 2, 0, -1, FALSE);
    grid.Select(0, 5, kStepColumns - 1, 5, 5, 0, -1, FALSE);
    // Taking out steps 2, 3 and 5 has to go by the numbers they had before the first removal. The
    // monitors left are 1, 3 and 5.
    grid.KeyDown(VK_DELETE, 1, 0);
    ASSERT_EQ(tables.Steps(1).GetCount(), 3);
    EXPECT_EQ(tables.Step(1, 1).GetMonitor(), 1);
    EXPECT_EQ(tables.Step(1, 2).GetMonitor(), 3);
    EXPECT_EQ(tables.Step(1, 3).GetMonitor(), 5);

    // A block of cells is cleared, not removed.
    grid.ClearSelectedRects();
    grid.Select(kStepMonitorColumn, 1, kStepMonitorColumn, 2, 1, kStepMonitorColumn, -1, FALSE);
    // FALSE tells the caller that no whole rows were chosen and that the list was left alone.
    EXPECT_FALSE(grid.DeleteSelectedSteps());
    EXPECT_EQ(tables.Steps(1).GetCount(), 3);
}

TEST(SequenceGrid, DeletingTheLastStepTakesTheEmptyOnesBeforeIt)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    grid.Type(1, kStepMonitorColumn, "1");
    grid.Type(4, kStepMonitorColumn, "4");
    grid.ClearSelectedRects();
    grid.Select(0, 4, kStepColumns - 1, 4, 4, 0, -1, FALSE);
    // Steps 2 and 3 were never filled. With step 4 gone they would stand empty at the end of the
    // list, so they go too and step 1 alone is left.
    EXPECT_TRUE(grid.DeleteSelectedSteps());
    EXPECT_EQ(tables.Steps(1).GetCount(), 1);
    // Undo puts the texts back.
    grid.OnEditUndo();
    // Putting the old text back into row 4 grows the list again, as typing past its end does, so
    // the empty steps 2 and 3 return as well.
    EXPECT_EQ(tables.Steps(1).GetCount(), 4);
    EXPECT_EQ(tables.Step(1, 4).GetMonitor(), 4);
}

TEST(SequenceGrid, CutRemovesWholeRows)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    for (int row = 1; row <= 3; ++row)
        grid.Type(row, kStepMonitorColumn, editor_text::Decimal(row));
    grid.ClearSelectedRects();
    grid.Select(0, 1, kStepColumns - 1, 1, 1, 0, -1, FALSE);
    // With a whole row chosen, the cut takes the step out of the list and does not just blank its
    // cells, so monitor 2 moves up to step 1.
    grid.OnEditCut();
    ASSERT_EQ(tables.Steps(1).GetCount(), 2);
    EXPECT_EQ(tables.Step(1, 1).GetMonitor(), 2);
}

TEST(SequenceGrid, DwellDialogIsPresetFromTheStep)
{
    struct Preset {
        SHORT stored;
        int choice;
        int seconds;
    };
    // The seconds are preset to 2 where the step has no number of its own, that is for the three
    // marks and for a dwell of 0. A stored 25 is offered again as it is.
    const Preset cases[] = {
        {-1, kDwellSalvo, 2}, {-2, kDwellHold, 2}, {-3, kDwellUnload, 2}, {25, kDwellNumber, 25}, {0, kDwellNumber, 2},
    };
    for (const Preset& c : cases) {
        CSequenceTables tables;
        CStatusHost host;
        CStepGrid grid(tables, host);
        tables.Steps(1).ForceLength(1);
        tables.Step(1, 1).SetDwellTime(c.stored);
        // Keeps the step from being empty in the case where the stored dwell is 0.
        tables.Step(1, 1).SetMonitor(1);
        grid.dialogDwell = 15;
        grid.EditDwellAt(1);
        EXPECT_EQ(grid.presetChoice, c.choice) << c.stored;
        EXPECT_EQ(grid.presetSeconds, c.seconds) << c.stored;
        EXPECT_EQ(tables.Step(1, 1).GetDwellTime(), 15);
        EXPECT_EQ(host.status, "Dwell Time modified successfully");
    }
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    grid.Type(1, kStepDwellColumn, "Hold");
    // The dialog is cancelled but still hands over 15, so a dwell that stays at -2 shows that the
    // grid goes by the answer and not by the value.
    grid.dialogOk = FALSE;
    grid.dialogDwell = 15;
    grid.EditDwellAt(1);
    EXPECT_EQ(tables.Step(1, 1).GetDwellTime(), -2);
    // Undo of the dialog's store puts the old dwell back.
    grid.dialogOk = TRUE;
    grid.EditDwellAt(1);
    grid.OnEditUndo();
    EXPECT_EQ(tables.Step(1, 1).GetDwellTime(), -2);
}

TEST(SequenceGrid, EditorsAreSizedFromTheCapacity)
{
    CSequenceTables tables(3);
    // Limits are read when an editor is opened, so they are set beforehand. A dwell limit of 999
    // has three digits and gives a limit of three characters.
    tables.document.capacity->SetValue(CapacityIndex::SequenceStepDwellTimeLimit, 999);
    tables.document.capacity->SetValue(CapacityIndex::SequenceTitleLength, 12);
    CStatusHost host;
    CStepGrid grid(tables, host);
    grid.OpenEditor<CDwellEdit>(1, kStepDwellColumn);
    ASSERT_NE(grid.lastEdit, nullptr);
    EXPECT_EQ(grid.lastEdit->limit, 3);
    grid.OpenEditor<CSeqCamNumberEdit>(1, kStepCameraColumn);
    // One character more than the largest camera number, 999, has, so a text such as "1000" can be
    // typed and reach the range check.
    EXPECT_EQ(grid.lastEdit->limit, 4);
    grid.OpenEditor<CSeqMonNumberEdit>(1, kStepMonitorColumn);
    EXPECT_EQ(grid.lastEdit->limit, 2);

    CTitleTestGrid titles(tables, host);
    // Declared after the grid it points to, so that it is destroyed first, together with the
    // editor it owns.
    CSeqTitleEdit title;
    title.m_pGrid = &titles;
    title.m_nRow = 1;
    title.m_nCol = kSequenceTitleColumn;
    title.CreateEditor(titles);
    ASSERT_NE(titles.lastEdit, nullptr);
    EXPECT_EQ(titles.lastEdit->limit, 12);

    CSequenceTables model6900(5);
    CStepGrid grid6900(model6900, host);
    grid6900.OpenEditor<CSeqMonNumberEdit>(1, kStepMonitorColumn);
    // Logical monitor numbers go up to 99 on this model, and the field has room for three
    // characters where model 3 has two.
    EXPECT_EQ(grid6900.lastEdit->limit, 3);
}

TEST(SequenceGrid, DataListFollowsTheStepsFunction)
{
    CSequenceTables tables;
    CStatusHost host;
    CStepGrid grid(tables, host);
    // Sets up the three situations in turn: row 1 has a function, row 2 has a step without a
    // function, and row 3 has no step at all.
    grid.Type(1, kStepFunctionColumn, "Zoom In");
    grid.Type(2, kStepMonitorColumn, "1");

    grid.OpenEditor<CDataCombo>(1, kStepDataColumn);
    ASSERT_NE(grid.lastList, nullptr);
    EXPECT_EQ(grid.lastList->m_items.size(), 64u);
    EXPECT_TRUE(grid.lastList->enabled);

    // A step without a function gives an empty, disabled list but no beep. The beep and the
    // message are kept for a row that has no step.
    grid.OpenEditor<CDataCombo>(2, kStepDataColumn);
    EXPECT_TRUE(grid.lastList->m_items.empty());
    EXPECT_FALSE(grid.lastList->enabled);
    EXPECT_EQ(grid.beeps, 0);

    grid.OpenEditor<CDataCombo>(3, kStepDataColumn);
    EXPECT_FALSE(grid.lastList->enabled);
    EXPECT_EQ(grid.beeps, 1);
    EXPECT_EQ(host.status, "Function must be entered before data");

    grid.OpenEditor<CFunctionCombo>(3, kStepFunctionColumn);
    // An assertion that stops the test, because front and back must not be called on an empty
    // list. The thirteen entries are "None" and twelve functions.
    ASSERT_EQ(grid.lastList->m_items.size(), 13u);
    EXPECT_EQ(grid.lastList->m_items.front(), "None");
    EXPECT_EQ(grid.lastList->m_items.back(), "Focus Far");
}

TEST(SequenceTitleGrid, TitleAndRelativeStores)
{
    CSequenceTables tables;
    CStatusHost host;
    CTitleGrid titles(tables, host);
    titles.Type(2, kSequenceTitleColumn, "Gate");
    // The stored title is filled up with blanks to eight characters. An empty text is not stored,
    // so the title cannot be removed in this way, and nothing is reported.
    EXPECT_EQ(tables.Sequence(2).GetText(), "Gate    ");
    EXPECT_EQ(host.status, "Sequence Title modified successfully");
    host.status.clear();
    titles.Type(2, kSequenceTitleColumn, "");
    EXPECT_EQ(tables.Sequence(2).GetText(), "Gate    ");
    EXPECT_EQ(host.status, "");

    // The order matters, as each store starts from the state the one before left. An empty text is
    // tried after "1" and after "0" and keeps the state both times, where in the rights grids it
    // clears the box.
    const std::pair<CString, BOOL> relative[] = {{"1", TRUE}, {"", TRUE}, {"0", FALSE}, {"", FALSE}, {" ", FALSE}};
    for (const auto& [text, set] : relative) {
        titles.Type(3, kSequenceRelativeColumn, text);
        EXPECT_EQ(tables.Sequence(3).GetRelative(), set) << "'" << text << "'";
        EXPECT_EQ(titles.TextOf(3, kSequenceRelativeColumn), set ? "1" : "0");
    }
}

TEST(SequenceTitleGrid, RowsShowWhichSequencesHaveSteps)
{
    CSequenceTables tables;
    CStatusHost host;
    CTitleGrid titles(tables, host);
    // Both grids work on the same tables. The title grid is not told of the step typed in the
    // other one, yet shows the star, because it looks at the step list when the text is asked for.
    CStepGrid steps(tables, host);
    steps.SetSequence(2);
    steps.Type(1, kStepMonitorColumn, "3");
    EXPECT_EQ(titles.TextOf(2, kSequenceNumberColumn), "2*");
    EXPECT_EQ(titles.TextOf(1, kSequenceNumberColumn), "1");
    // The header row and four sequences.
    EXPECT_EQ(titles.m_nMaxRows, 5);
}

}  // namespace

}  // namespace corvane::corv
