// The monitor grid's stores, column by column; taking a number another output holds, alone
// and in a paste; unconfiguring and its undo; what the cells show; and the device-icon bytes
// of selected monitor rows.
#include "corv/editors/MonitorEditor.h"
#include "corv/editors/PageGrid.h"
#include "corv/editors/tests/TableEditorFixture.h"

#include "corv/tables/Sequences.h"

#include <gtest/gtest.h>

#include <deque>

namespace corvane::corv {

namespace {

using editors_test::CapacityValue;
using editors_test::CEditorTables;
using editors_test::CStatusHost;

// Monitors 1 to 8 numbered 10 to 80, cameras 1 to 8 numbered 10 to 80, with camera 3 a trunk
// camera (number 0) and camera 4 unconfigured; four sequences.
class CMonitorTables {
public:
    // Sets the capacities on top of those of the inner tables and then adds what the monitor grid
    // needs: sequences, a trunk camera and an unconfigured one. Grids must be built after this,
    // since the capacities decide such things as which columns are hidden.
    explicit CMonitorTables(SHORT model = 1, std::initializer_list<CapacityValue> values = {}) : tables(model)
    {
        const CapacityValue monitorValues[] = {
            {CapacityIndex::MonitorTitleLength, 12},
            {CapacityIndex::MonitorOverlayXPositionLimit, 30},
            {CapacityIndex::MonitorOverlayYPositionLimit, 30},
            {CapacityIndex::MonitorOverlayBrightnessLimit, 4},
            {CapacityIndex::SequenceLimit, 4},
            {CapacityIndex::SequenceStepTotalLimit, 40},
        };
        for (const CapacityValue& value : monitorValues)
            tables.document.capacity->SetValue(value.first, value.second);
        // Applied after the defaults, so a value given by a test replaces the one above, as with a
        // LogicalMonitorNumberLimit of 0.
        for (const CapacityValue& value : values)
            tables.document.capacity->SetValue(value.first, value.second);
        // This object holds the reference that the destructor releases; the document gets the bare
        // pointer.
        sequences = new CSequences(&tables.document, 4);
        tables.document.sequences = sequences;
        CCamera& trunk = *tables.document.cameras->GetAt(3);
        trunk.SetCameraType(2);
        trunk.SetLogicalNumber(0);
        // -1 marks an unconfigured camera, unlike the 0 of the trunk camera above. The start-up
        // camera cell shows the two differently.
        tables.document.cameras->GetAt(4)->SetLogicalNumber(-1);
    }
    // A copy would hold the same sequences pointer and release it a second time.
    CMonitorTables(const CMonitorTables&) = delete;
    CMonitorTables& operator=(const CMonitorTables&) = delete;
    // The body runs before the members are destroyed, so the sequences are released while their
    // document still exists.
    ~CMonitorTables() { sequences->InternalRelease(); }

    // Monitors count from 1, and n is the output, not its logical number: Monitor(2) has number 20
    // at the start.
    CMonitor& Monitor(LONG n) { return *tables.document.monitors->GetAt(n); }
    // A new last step of sequence n on monitor.
    void AddStep(LONG n, LONG monitor)
    {
        CSequenceSteps& steps = sequences->GetAt(n)->GetSteps();
        // Add returns a reference that the caller must release. The steps keep the new step, which
        // is fetched again by position below.
        LPDISPATCH step = steps.Add();
        // A fatal assertion needs a function returning void, and it leaves just this helper, not
        // the test that called it.
        ASSERT_NE(step, nullptr);
        step->Release();
        // Positions count from 1, so the count is the position of the step just added.
        steps.GetStepAt(steps.GetCount())->SetMonitor(monitor);
    }
    // Gives the output number stored in the step; 0 means that the step has lost its monitor.
    LONG StepMonitor(LONG n, LONG position)
    {
        return sequences->GetAt(n)->GetSteps().GetStepAt(position)->GetMonitor();
    }

    CEditorTables tables;
    CSequences* sequences;
};

// The grid's questions answered from a list, OK once it runs out; the questions kept.
class CMonitorTestGrid : public editors_test::CTestedGrid<CMonGrid> {
public:
    using CTestedGrid::CTestedGrid;

    // Used from the front, one per question. Whatever is left at the end belongs to questions that
    // were not asked.
    std::deque<int> answers;
    std::vector<std::string> questions;

protected:
    // Takes the place of the message box, so no test waits for a user. The text is kept before the
    // answer is chosen, so questions answered by the default OK are counted too.
    int Ask(const CString& text, UINT) override
    {
        questions.emplace_back(text.GetString());
        if (answers.empty())
            return IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Titles come back padded with blanks to the title length. Working on a copy removes them for the
// comparison and leaves the caller's text as it was.
CString Trimmed(CString text)
{
    text.TrimRight();
    return text;
}

}  // namespace

// From here on the types are outside the unnamed namespace, so their names must not clash with
// other definitions in corvane::corv elsewhere in the program.
struct Store {
    CString text;
    LONG number;  // monitor 2's number afterwards
    const char* status;
    bool beep;
};

// "-5" is a number and fails on the range, while "-" and a blank are not numbers at all. Typing
// the monitor's own 20 changes nothing and says nothing. An emptied cell unconfigures the output,
// stored as -1.
TEST(MonitorGrid, NumberTakesFreeNumbersInRange)
{
    // Monitor 2 has number 20; numbers go up to 99.
    const Store cases[] = {
        {"25", 25, "Monitor Number modified successfully 25", false},
        {"99", 99, "Monitor Number modified successfully 99", false},
        {"20", 20, "", false},
        {"abc", 20, "Monitor Number must be numeric", true},
        {"-", 20, "Monitor Number must be numeric", true},
        {" ", 20, "Monitor Number must be numeric", true},
        {"-5", 20, "Monitor Number must be in the range of 1 to 99", true},
        {"0", 20, "Monitor Number must be in the range of 1 to 99", true},
        {"100", 20, "Monitor Number must be in the range of 1 to 99", true},
        {"", -1, "", false},
    };
    for (const Store& c : cases) {
        CMonitorTables tables;
        CStatusHost host;
        CMonitorTestGrid grid(tables.tables, host);
        grid.Type(2, kMonitorNumberColumn, c.text);
        EXPECT_EQ(tables.Monitor(2).GetLogicalNumber(), c.number) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.text;
        // 25 and 99 are held by no other output, and refused texts are turned away without a
        // question.
        EXPECT_TRUE(grid.questions.empty()) << c.text;
    }
}

// Output 5 holds 50. On OK it goes to -1 and output 2 takes the number; on Cancel both keep what
// they had.
TEST(MonitorGrid, TakingANumberInUseAsksAndUnconfiguresItsOutputOnOk)
{
    for (const int answer : {IDOK, IDCANCEL}) {
        CMonitorTables tables;
        CStatusHost host;
        CMonitorTestGrid grid(tables.tables, host);
        // Output 2 starts unconfigured, so taking a number also has to give it settings, which the
        // new title "Monitor 50" shows.
        tables.Monitor(2).SetLogicalNumber(-1);
        grid.answers = {answer};
        grid.Type(2, kMonitorNumberColumn, "50");
        // Stops the test here if nothing was asked, because the next line indexes the first
        // question.
        ASSERT_EQ(grid.questions.size(), 1u);
        EXPECT_EQ(grid.questions[0], "Monitor Number 50 is already used by output 5.\n\r"
                                     "Continuing will cause the output 5 to become unconfigured.");
        if (answer == IDOK) {
            EXPECT_EQ(tables.Monitor(5).GetLogicalNumber(), -1);
            EXPECT_EQ(tables.Monitor(2).GetLogicalNumber(), 50);
            EXPECT_STREQ(Trimmed(tables.Monitor(2).GetText()).GetString(), "Monitor 50");
        } else {
            EXPECT_EQ(tables.Monitor(5).GetLogicalNumber(), 50);
            EXPECT_EQ(tables.Monitor(2).GetLogicalNumber(), -1);
        }
    }
}

// The replies given during one paste, the number of questions expected, and the resulting monitor
// numbers.
struct PasteAnswers {
    std::deque<int> answers;
    size_t questions;
    LONG numbers[7];  // monitors 1 to 7 afterwards
};

// With OK then Cancel, monitor 1 takes 50 and output 5 becomes -1; the question about 60 is
// declined, so monitors 2 and 3 keep 20 and 30, and 70 is not asked about. The last case has a
// spare OK to show that a third question does not come after Cancel.
TEST(MonitorGrid, APasteAsksForEachNumberInUseAndCancelEndsIt)
{
    // Monitors 1 to 3 take 50, 60 and 70, which monitors 5 to 7 hold.
    const PasteAnswers cases[] = {
        {{IDOK, IDOK, IDOK}, 3, {50, 60, 70, 40, -1, -1, -1}},
        {{IDOK, IDCANCEL}, 2, {50, 20, 30, 40, -1, 60, 70}},
        {{IDCANCEL}, 1, {10, 20, 30, 40, 50, 60, 70}},
        {{IDOK, IDCANCEL, IDOK}, 2, {50, 20, 30, 40, -1, 60, 70}},
    };
    for (const PasteAnswers& c : cases) {
        CMonitorTables tables;
        CStatusHost host;
        CMonitorTestGrid grid(tables.tables, host);
        grid.answers = c.answers;
        // One column over rows 1 to 3, with each line of the text going into the next row.
        grid.Paste(1, kMonitorNumberColumn, 3, kMonitorNumberColumn, "50\r\n60\r\n70\r\n");
        EXPECT_EQ(grid.questions.size(), c.questions);
        // The outputs that lose their numbers are checked along with those that take them; the
        // array counts from 0 and the monitors from 1.
        for (LONG n = 1; n <= 7; ++n)
            EXPECT_EQ(tables.Monitor(n).GetLogicalNumber(), c.numbers[n - 1]) << "monitor " << n;
        // Inside a paste the first question starts with a general warning, which the question for
        // a single typed number does not have.
        EXPECT_EQ(grid.questions[0], "One or more monitor numbers are already in use.  Continuing will cause the "
                                     "inputs with duplicate camera numbers to become unconfigured.\n\r"
                                     "Monitor Number 50 is already used by output 5.\n\r"
                                     "Continuing will cause the output 5 to become unconfigured.");
    }
}

TEST(MonitorGrid, UndoOfAPastePutsBackWhatItChanged)
{
    CMonitorTables tables;
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    // The Cancel ends the paste at row 2, so the undo that follows has to deal with a paste that
    // was only partly done.
    grid.answers = {IDOK, IDCANCEL};
    grid.Paste(1, kMonitorNumberColumn, 3, kMonitorNumberColumn, "50\r\n60\r\n70\r\n");
    grid.OnEditUndo();
    EXPECT_EQ(tables.Monitor(1).GetLogicalNumber(), 10);
    EXPECT_EQ(tables.Monitor(2).GetLogicalNumber(), 20);
    EXPECT_EQ(tables.Monitor(3).GetLogicalNumber(), 30);
    // Still the two questions of the paste itself: putting the old numbers back asks nothing.
    EXPECT_EQ(grid.questions.size(), 2u) << "the cells the paste left alone are not undone";

    // The next paste starts afresh after the cancelled one.
    tables.Monitor(1).SetText("Door");
    tables.Monitor(2).SetText("Gate");
    // Covers the number and title columns of two rows. No answers are queued, and none are needed,
    // since 11 and 12 are free.
    grid.Paste(1, kMonitorNumberColumn, 2, kMonitorTitleColumn, "11\tHall\r\n12\tYard\r\n");
    EXPECT_EQ(tables.Monitor(1).GetLogicalNumber(), 11);
    EXPECT_STREQ(Trimmed(tables.Monitor(2).GetText()).GetString(), "Yard");
    // A single undo takes back the whole block, both columns in both rows.
    grid.OnEditUndo();
    EXPECT_EQ(tables.Monitor(1).GetLogicalNumber(), 10);
    EXPECT_EQ(tables.Monitor(2).GetLogicalNumber(), 20);
    EXPECT_STREQ(Trimmed(tables.Monitor(1).GetText()).GetString(), "Door");
    EXPECT_STREQ(Trimmed(tables.Monitor(2).GetText()).GetString(), "Gate");
}

// Clearing a number reaches beyond the monitor: its steps in all sequences are set to 0 and its
// group is cleared. Undo is then checked on the number, the title, the X position and the start-up
// camera.
TEST(MonitorGrid, ClearingTheNumberTakesTheOutputOutOfSequencesAndUndoPutsItBack)
{
    CMonitorTables tables;
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    CMonitor& monitor = tables.Monitor(2);
    monitor.SetText("Lobby");
    monitor.SetOverlayXPosition(7);
    monitor.SetDefaultCamera(5);
    monitor.SetMonitorGroup(2);
    // Output 2 gets steps in sequences 1 and 4, with a step for output 3 behind it in sequence 1,
    // to show that other monitors' steps are left alone.
    tables.AddStep(1, 2);
    tables.AddStep(1, 3);
    tables.AddStep(4, 2);

    grid.Type(2, kMonitorNumberColumn, "");
    EXPECT_EQ(monitor.GetLogicalNumber(), -1);
    EXPECT_EQ(monitor.GetMonitorGroup(), 0);
    // The step stays in place with monitor 0 and is not removed, so output 3 is still found at
    // position 2.
    EXPECT_EQ(tables.StepMonitor(1, 1), 0);
    EXPECT_EQ(tables.StepMonitor(1, 2), 3);
    EXPECT_EQ(tables.StepMonitor(4, 1), 0);
    // From the icon column on, each cell of an unconfigured output shows one blank.
    for (int column = kMonitorIconColumn; column < kMonitorColumns; ++column)
        EXPECT_EQ(grid.TextOf(2, column), " ") << column;

    grid.OnEditUndo();
    EXPECT_EQ(monitor.GetLogicalNumber(), 20);
    EXPECT_STREQ(Trimmed(monitor.GetText()).GetString(), "Lobby");
    EXPECT_EQ(monitor.GetOverlayXPosition(), 7);
    EXPECT_EQ(monitor.GetDefaultCamera(), 5);
}

// The grid remembers a number for each output. Two blanks, which is how number 0 is shown, ask for
// that remembered number when they are pasted.
TEST(MonitorGrid, TwoBlanksInAPasteKeepTheNumberTheOutputHad)
{
    CMonitorTables tables;
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    // Number 0 shows two blanks; pasted back, they give the number the output had before.
    grid.Type(3, kMonitorNumberColumn, "33");
    // Goes around the grid, so the table says 0 while the grid still remembers the 33 typed
    // before.
    tables.Monitor(3).SetLogicalNumber(0);
    EXPECT_EQ(grid.TextOf(3, kMonitorNumberColumn), "  ");
    grid.Paste(3, kMonitorNumberColumn, 4, kMonitorNumberColumn, "  \r\n  \r\n");
    EXPECT_EQ(tables.Monitor(3).GetLogicalNumber(), 33);
    // Output 4 was not changed, so its remembered number is the 40 it had when the grid was made.
    EXPECT_EQ(tables.Monitor(4).GetLogicalNumber(), 40);

    // A grid made anew remembers the numbers the outputs have.
    tables.Monitor(3).SetLogicalNumber(0);
    // Built while output 3 has number 0, so 0 is what this grid remembers and what the blanks give
    // back.
    CMonitorTestGrid fresh(tables.tables, host);
    fresh.Paste(3, kMonitorNumberColumn, 3, kMonitorNumberColumn, "  \r\n");
    EXPECT_EQ(tables.Monitor(3).GetLogicalNumber(), 0);
}

// One text typed into a settings cell, judged by what the cell shows afterwards, the message and
// the beep.
struct SettingStore {
    int column;
    CString text;
    const char* shown;  // the cell's text afterwards
    const char* status;
    bool beep;
};

// A refused text leaves the old value showing: X "31" is above the limit of 30, so the cell still
// reads "5". Start-up camera "30" does not exist, because camera 3 is a trunk with number 0. Some
// refusals, such as "Dim", beep without a message, and a video loss tick is stored without one.
TEST(MonitorGrid, SettingsTakeWhatTheirListsOffer)
{
    // Model 1 puts the overlay at 5, 26; positions go up to 30; monitor 2 starts at brightness
    // 1, titles and date shown, status in the title area, start-up camera 1 (number 10).
    const SettingStore cases[] = {
        {kMonitorXColumn, "7", "7", "Monitor X-coordinate modified successfully", false},
        {kMonitorXColumn, "30", "30", "Monitor X-coordinate modified successfully", false},
        {kMonitorXColumn, "31", "5", "Monitor X-coordinate must be in the range of 1 to 30", true},
        {kMonitorXColumn, "0", "5", "Monitor X-coordinate must be in the range of 1 to 30", true},
        {kMonitorXColumn, "x1", "5", "Monitor X-coordinate must be in the range of 1 to 30", true},
        {kMonitorYColumn, "12", "12", "Monitor Y-coordinate modified successfully", false},
        {kMonitorYColumn, "40", "26", "Monitor Y-coordinate must be in the range of 1 to 30", true},
        {kMonitorBrightnessColumn, "Bright ", "Bright ", "Monitor Brightness modified successfully", false},
        {kMonitorBrightnessColumn, "Darkest", "Darkest", "Monitor Brightness modified successfully", false},
        {kMonitorBrightnessColumn, "Dim", "Brightest ", "", true},
        {kMonitorDisplayColumn, "Time/Date", "Time/Date", "Monitor Display modified successfully", false},
        {kMonitorDisplayColumn, "Title/Status", "Title/Status", "Monitor Display modified successfully", false},
        {kMonitorDisplayColumn, "None", "None", "Monitor Display modified successfully", false},
        {kMonitorDisplayColumn, "Some", "All", "", true},
        {kMonitorStatusColumn, "Title", "Title", "Monitor Title Area Content modified successfully", false},
        {kMonitorStatusColumn, "Date", "Status", "", true},
        {kMonitorCameraColumn, "20", "20", "Monitor Start-up Camera modified successfully", false},
        {kMonitorCameraColumn, "30", "10", "Logical Camera Number does not exist", true},
        {kMonitorCameraColumn, "0", "10", "Monitor Start-up Camera must be in the range of 1 to 999", true},
        {kMonitorCameraColumn, "1000", "10", "Monitor Start-up Camera must be in the range of 1 to 999", true},
        {kMonitorCameraColumn, "2a", "10", "Monitor Start-up Camera must be numeric value", true},
        {kMonitorVideoLossColumn, "1", "1", "", false},
        {kMonitorTitleColumn, "Desk", "Desk", "Monitor Title modified successfully", false},
    };
    for (const SettingStore& c : cases) {
        CMonitorTables tables;
        CStatusHost host;
        CMonitorTestGrid grid(tables.tables, host);
        // Gives monitor 2 the model's starting settings, which the refused cases expect to find
        // unchanged.
        tables.Monitor(2).InitializeForLogicalNumber(20);
        grid.Type(2, c.column, c.text);
        // Both sides are trimmed because some of the list texts, such as "Bright ", end in a
        // blank.
        EXPECT_STREQ(Trimmed(grid.TextOf(2, c.column)).GetString(), Trimmed(c.shown).GetString())
            << c.column << " " << c.text;
        EXPECT_EQ(host.status, c.status) << c.column << " " << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.column << " " << c.text;
    }
}

// The trunk camera gets number 30 so that the lookup finds it; with number 0 the text would fail
// earlier as a number that does not exist.
TEST(MonitorGrid, StartUpCameraRefusesTrunkCameras)
{
    CMonitorTables tables;
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    // A trunk camera keeps a logical number of its own on some systems.
    tables.tables.document.cameras->GetAt(3)->SetLogicalNumber(30);
    grid.Type(2, kMonitorCameraColumn, "30");
    EXPECT_EQ(host.status, "Camera's Installation is defined as trunk");
    EXPECT_EQ(tables.Monitor(2).GetDefaultCamera(), 1);
}

// Emptying a cell is allowed without a monitor number, though typing a value is not. The overlay
// position goes back to the model's own: 5, 26 on model 1, 3, 12 on model 3 and 4, 10 on model 5.
TEST(MonitorGrid, EmptyCellsResetTheirSettingsEvenForAnUnconfiguredOutput)
{
    struct Reset {
        SHORT model;
        SHORT x;
        SHORT y;
    };
    for (const Reset& c : {Reset{1, 5, 26}, Reset{3, 3, 12}, Reset{5, 4, 10}}) {
        CMonitorTables tables(c.model);
        CStatusHost host;
        CMonitorTestGrid grid(tables.tables, host);
        CMonitor& monitor = tables.Monitor(2);
        monitor.SetLogicalNumber(-1);
        // Each setting is moved away from its default first, so a reset that did nothing would be
        // noticed.
        monitor.SetOverlayXPosition(9);
        monitor.SetOverlayYPosition(9);
        monitor.SetOverlayBrightness(3);
        monitor.SetOverlayEnableDate(FALSE);
        monitor.SetOverlayDisplayStatus(FALSE);
        monitor.SetDefaultCamera(6);
        // Walks the columns by number, so it depends on the settings lying between the X and
        // camera columns. Video loss lies among them and is left out.
        for (int column = kMonitorXColumn; column <= kMonitorCameraColumn; ++column)
            if (column != kMonitorVideoLossColumn)
                grid.Type(2, column, "");
        EXPECT_EQ(monitor.GetOverlayXPosition(), c.x) << c.model;
        EXPECT_EQ(monitor.GetOverlayYPosition(), c.y) << c.model;
        EXPECT_EQ(monitor.GetOverlayBrightness(), 1);
        EXPECT_TRUE(monitor.GetOverlayEnableDate());
        EXPECT_TRUE(monitor.GetOverlayDisplayStatus());
        EXPECT_EQ(monitor.GetDefaultCamera(), 1);
        EXPECT_EQ(grid.beeps, 0);
    }
}

// The six settings listed need a monitor number first, and so does the title. Video loss is
// accepted without one.
TEST(MonitorGrid, AnUnconfiguredOutputTakesNoSettingsButVideoLoss)
{
    CMonitorTables tables;
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    CMonitor& monitor = tables.Monitor(2);
    monitor.SetLogicalNumber(-1);
    const std::pair<int, CString> entries[] = {
        {kMonitorXColumn, "7"},          {kMonitorYColumn, "7"},          {kMonitorBrightnessColumn, "Dark"},
        {kMonitorDisplayColumn, "None"}, {kMonitorStatusColumn, "Title"}, {kMonitorCameraColumn, "20"},
    };
    for (const auto& [column, text] : entries) {
        // All six refusals give the same text, so without clearing it a silent one would pass on
        // the message of the one before.
        host.status.clear();
        grid.Type(2, column, text);
        EXPECT_EQ(host.status, "A valid logical monitor number must be entered before this selection can be made")
            << column;
    }
    // One beep for each entry, counted before the title is typed.
    EXPECT_EQ(grid.beeps, 6);
    EXPECT_EQ(monitor.GetOverlayXPosition(), 5);
    EXPECT_EQ(monitor.GetDefaultCamera(), 1);
    grid.Type(2, kMonitorTitleColumn, "Spare");
    EXPECT_STREQ(Trimmed(monitor.GetText()).GetString(), "");
    grid.Type(2, kMonitorVideoLossColumn, "1");
    EXPECT_TRUE(monitor.GetEnableVideoLossResponse());
}

// With a number limit of 0 the switcher has no logical numbers, so an output with number 0 counts
// as usable here, and its cells can be edited and show their values.
TEST(MonitorGrid, WithoutLogicalNumbersEveryOutputKeepsItsSettingsEditable)
{
    CMonitorTables tables(1, {{CapacityIndex::LogicalMonitorNumberLimit, 0}, {CapacityIndex::VideoLossDetection, 0}});
    for (LONG n = 1; n <= 8; ++n)
        tables.Monitor(n).SetLogicalNumber(0);
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    EXPECT_TRUE(grid.IsColumnHidden(kMonitorNumberColumn));
    EXPECT_TRUE(grid.IsColumnHidden(kMonitorVideoLossColumn));
    grid.Type(4, kMonitorTitleColumn, "Hall");
    grid.Type(4, kMonitorXColumn, "8");
    EXPECT_STREQ(Trimmed(grid.TextOf(4, kMonitorTitleColumn)).GetString(), "Hall");
    EXPECT_EQ(grid.TextOf(4, kMonitorXColumn), "8");
    EXPECT_EQ(grid.beeps, 0);

    // The same two columns under the usual capacities, to show that the zeros above are what hid
    // them.
    CMonitorTables numbered;
    CMonitorTestGrid full(numbered.tables, host);
    EXPECT_FALSE(full.IsColumnHidden(kMonitorNumberColumn));
    EXPECT_FALSE(full.IsColumnHidden(kMonitorVideoLossColumn));
}

// The table stores the camera's position and the cell shows its number: camera 2 reads "20".
// Cameras without a usable number get a word instead, "Trunk 3" or "Unconfigured".
TEST(MonitorGrid, CellsShowTheStartUpCameraByItsNumber)
{
    CMonitorTables tables;
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    const std::pair<LONG, const char*> cases[] = {{2, "20"}, {3, "Trunk 3"}, {4, "Unconfigured"}};
    for (const auto& [camera, shown] : cases) {
        tables.Monitor(1).SetDefaultCamera(camera);
        EXPECT_EQ(grid.TextOf(1, kMonitorCameraColumn), shown);
    }
    // Number 0 blanks the row. The number cell shows two blanks, which a paste understands, and
    // the other cells show one.
    tables.Monitor(1).SetLogicalNumber(0);
    EXPECT_EQ(grid.TextOf(1, kMonitorNumberColumn), "  ");
    for (int column : {kMonitorTitleColumn, kMonitorXColumn, kMonitorBrightnessColumn, kMonitorCameraColumn})
        EXPECT_EQ(grid.TextOf(1, column), " ") << column;
}

TEST(MonitorGrid, AFillCopiesTheTitleCharacters)
{
    CMonitorTables tables;
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    std::vector<SHORT> special(12, SHORT(' '));
    // A character outside ASCII, to show that the fill copies the title's codes unchanged.
    special[0] = SHORT(0xC5);
    special[1] = 'B';
    tables.Monitor(1).SetWideChars(special);
    // Row 3 lies inside the fill but has no number, so the fill must pass it over while row 2 gets
    // the title.
    tables.Monitor(3).SetLogicalNumber(-1);
    grid.Fill(1, kMonitorTitleColumn, 3, kMonitorTitleColumn);
    std::vector<SHORT> copied(12, 0);
    tables.Monitor(2).GetWideChars(copied);
    EXPECT_EQ(copied, special);
    EXPECT_STREQ(Trimmed(tables.Monitor(3).GetText()).GetString(), "") << "an unconfigured output takes no title";
}

// Reads the little-endian archive form by hand: a short string is its length byte and its
// characters.
class CByteReader {
public:
    // Keeps a reference and not a copy, so the bytes must outlive the reader.
    explicit CByteReader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    // For the bytes 2, 'A', 'B' it returns "AB" and moves on by three. A length of 0 gives an
    // empty string and moves on by one.
    std::string String()
    {
        const size_t length = m_bytes.at(m_at++);
        std::string text(m_bytes.begin() + static_cast<long>(m_at), m_bytes.begin() + static_cast<long>(m_at + length));
        m_at += length;
        return text;
    }
    // The lowest byte comes first: 2, 0, 0, 0 reads as 2, and 0, 1, 0, 0 as 256.
    DWORD Long()
    {
        DWORD value = 0;
        for (int i = 0; i < 4; ++i)
            value |= DWORD(m_bytes.at(m_at++)) << (8 * i);
        return value;
    }
    WORD Word()
    {
        const WORD value = WORD(m_bytes.at(m_at) | (m_bytes.at(m_at + 1) << 8));
        m_at += 2;
        return value;
    }
    // Lets a test show that the data ends with the last expected field and has nothing behind it.
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    const std::vector<BYTE>& m_bytes;
    // Position of the next unread byte. Each read moves it on, so the reads must follow the order
    // in which the fields were written.
    size_t m_at = 0;
};

// Rows 2 to 4 are selected, but output 3 has number 0, so the data must hold two icons, for
// outputs 2 and 4. The output is written, not the logical number.
TEST(MonitorGrid, SelectedRowsCarryTheirOutputsAsMonitorIcons)
{
    CMonitorTables tables;
    CStatusHost host;
    CMonitorTestGrid grid(tables.tables, host);
    // Output 3 has no number above 0 and gets no icon.
    tables.Monitor(3).SetLogicalNumber(0);
    grid.ClearSelectedRects();
    grid.Select(0, 2, kMonitorCameraColumn, 4, 2, 0, -1, FALSE);
    // Turns the selected rectangle into the cells from which the icon data is made, so it has to
    // come after Select and before MakeDeviceIconData.
    grid.SelectionCells();
    const std::vector<BYTE> bytes = grid.MakeDeviceIconData();

    CByteReader reader(bytes);
    EXPECT_EQ(reader.String(), "");
    EXPECT_EQ(reader.String(), "{3381177C-310D-11CE-8F82-080009723BFC}");
    // Stops on a wrong count, because the loop below reads exactly two records.
    ASSERT_EQ(reader.Long(), 2u);
    for (const DWORD output : {2u, 4u}) {
        EXPECT_EQ(reader.String(), "");
        EXPECT_EQ(reader.Long(), 0u);
        EXPECT_EQ(reader.String(), "");
        EXPECT_EQ(reader.Long(), output);
        EXPECT_EQ(reader.Word(), 0) << "icon index";
        EXPECT_EQ(reader.Word(), 0) << "bitmap number";
    }
    EXPECT_TRUE(reader.AtEnd());
}

// Prints from a grid that is bound to the document without a host. The icon column keeps its place
// with a width of 0, so the other columns keep their numbers.
TEST(MonitorGrid, ThePrintedTableLeavesTheIconColumnOut)
{
    CMonitorTables tables;
    auto grid = std::make_unique<CMonGrid>(nullptr);
    grid->BindTo(&tables.tables.document, nullptr);
    tables.Monitor(2).SetText("Lobby");
    // Takes over the grid, so the local pointer is empty from here on and the cells are read
    // through the print object.
    const CEnginePrintGrid print(std::move(grid));
    EXPECT_EQ(print.GetRowCount(), 8);
    EXPECT_EQ(print.GetColWidth(kMonitorIconColumn), 0);
    const std::pair<int, const char*> cells[] = {
        {kMonitorOutputColumn, "2"}, {kMonitorNumberColumn, "20"},   {kMonitorTitleColumn, "Lobby"},
        {kMonitorXColumn, "5"},      {kMonitorDisplayColumn, "All"}, {kMonitorCameraColumn, "10"},
    };
    for (const auto& [column, text] : cells)
        EXPECT_STREQ(Trimmed(print.GetPrintText(2, column)).GetString(), text) << column;
    // Row 0 is the header row, which is not among the eight rows counted above.
    EXPECT_STREQ(print.GetPrintText(0, kMonitorCameraColumn).GetString(), "Start-up Camera");
}

}  // namespace corvane::corv
