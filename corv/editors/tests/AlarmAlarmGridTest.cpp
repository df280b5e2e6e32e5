// The Alarms grid: its columns for two and four alarm cameras, the alarm cameras' chain of
// slots, the Group columns' bits, the instruction files (names, folders, the files made) and a
// paste whose question is answered Cancel.
#include "corv/editors/AlarmAlarmGrid.h"
#include "corv/editors/tests/NormalAlarmFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

namespace corvane::corv {

namespace {

namespace fs = std::filesystem;

using editors_test::CNormalAlarmTables;
using editors_test::CStatusHost;

// The grid with the operator's answers given in advance and the editor's starts recorded.
class CAnsweringAlarmGrid : public CAlarmAlarmGrid {
public:
    using CAlarmAlarmGrid::CAlarmAlarmGrid;

    // Taken from the front, one for each question. Once the queue is empty, Ask returns IDCANCEL,
    // so a question that a test did not expect is declined and still counted in asked.
    std::deque<int> answers;
    int asked = 0;
    // The paths handed to OpenInEditor, which starts no program and reports success.
    std::vector<CString> opened;
    // Returned as the instruction folder; left empty, it stands for having none.
    CString folder;
    // The special characters' dialog gives this title on OK; empty: Cancel.
    std::vector<SHORT> title;

protected:
    int Ask(UINT, UINT, UINT) override
    {
        ++asked;
        if (answers.empty())
            return IDCANCEL;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    CString InstructionFolder() override { return folder; }
    // Fills up to the 8 characters of a title with blanks: {'A', 0xC4, 'B'} becomes these three
    // and five blanks. An empty title returns FALSE and leaves chars as they were.
    BOOL EditTitleCharacters(std::vector<SHORT>& chars) override
    {
        if (title.empty())
            return FALSE;
        chars.assign(title.begin(), title.end());
        chars.resize(8, SHORT(' '));
        return TRUE;
    }
    BOOL OpenInEditor(const CString& path) override
    {
        opened.push_back(path);
        return TRUE;
    }
};

using CAlarmTestGrid = editors_test::CTestedGrid<CAnsweringAlarmGrid>;

// A folder of its own for each test, removed afterwards.
class CScratchFolder {
public:
    CScratchFolder()
    {
        // mkdtemp overwrites the six X in place, so the name must be a writable array and not a
        // pointer to a literal. The result is copied into path before the array goes out of scope.
        char name[] = "/tmp/alarm-instructions-XXXXXX";
        path = mkdtemp(name);
    }
    // Removes the folder with its contents, including files that the grid made during the test.
    ~CScratchFolder() { fs::remove_all(path); }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // grid looks for it. The file's folder must exist already, as ofstream makes none.
    void Touch(const fs::path& file) const { std::ofstream(path / file) << "text\n"; }

    fs::path path;
};

CString Text(const fs::path& path)
{
    return CString(path.string().c_str());
}

// Five columns come before the cameras and each camera takes three, so the first Group column is 5
// + 3 * cameras: 8, 11 and 17 for 1, 2 and 4 cameras. Twelve Group columns follow, which gives 23
// columns in all for two cameras.
TEST(AlarmAlarmGrid, ColumnsFollowTheCameraLimit)
{
    const struct {
        LONG cameras;
        int firstGroup;
        const char* lastDataHeader;
    } cases[] = {{2, 11, "Data 2"}, {4, 17, "Data 4"}, {1, 8, "Data 1"}};
    for (const auto& c : cases) {
        CNormalAlarmTables tables(3, {{CapacityIndex::AlarmCameraLimit, c.cameras}});
        CStatusHost host;
        CAlarmTestGrid grid(tables.base, host);
        CString header;
        EXPECT_EQ(grid.FirstGroupColumn(), c.firstGroup) << c.cameras;
        EXPECT_EQ(grid.m_nMaxColumns, c.firstGroup + 12) << c.cameras;
        // Row 0 is the header row. The column just before the first group must be the last
        // camera's Data column, which pins the border between the two blocks.
        grid.OnGetFixedCellText(0, c.firstGroup - 1, header);
        EXPECT_EQ(header, c.lastDataHeader) << c.cameras;
        grid.OnGetFixedCellText(0, c.firstGroup, header);
        EXPECT_EQ(header, "Group 1") << c.cameras;
        // The first Group column is monitor group 1, the ninth the second byte's first bit.
        grid.Type(1, c.firstGroup, "1");
        grid.Type(1, c.firstGroup + 8, "1");
        const CBitSet& arm = tables.Alarm(1).GetArmAlarmSet();
        EXPECT_EQ(arm.GetBit(0), 1) << c.cameras;
        EXPECT_EQ(arm.GetBit(8), 1) << c.cameras;
        EXPECT_EQ(host.status, "Group status modified successfully");
        // Clearing the ninth group must leave the first one set: a cell writes its own bit and not
        // the whole set.
        grid.Type(1, c.firstGroup + 8, "0");
        EXPECT_EQ(arm.GetBit(8), 0) << c.cameras;
        EXPECT_EQ(grid.TextOf(1, c.firstGroup), "1") << c.cameras;
    }
}

// Clearing a slot also clears the slots after it, so that no gap remains: "none" in slot 2 turns
// 1, 2, 3 into 1, 0, 0. A refused entry leaves the four slots as they were and beeps once.
TEST(AlarmAlarmGrid, CameraSlotsChainAndRefuse)
{
    // Alarm 1 calls up cameras 1, 2 and 3 (logical 10, 20, 30); camera 5 is a trunk.
    const struct {
        // Counted from 1. The text is a logical number while after holds camera numbers, so "40"
        // in slot 4 is stored as camera 4.
        int slot;
        CString text;
        LONG after[4];
        const char* status;
        bool beep;
    } cases[] = {
        {2, "none", {1, 0, 0, 0}, "Camera number modified successfully", false},
        {2, "", {1, 0, 0, 0}, "Camera number modified successfully", false},
        {4, "0", {1, 2, 3, 0}, "Camera number modified successfully", false},
        {4, "40", {1, 2, 3, 4}, "Camera number modified successfully", false},
        {3, "10", {1, 2, 3, 0}, "Camera number already defined for Camera 1", true},
        {1, "35", {1, 2, 3, 0}, "Camera number is not configured in Camera table", true},
        {1, "1x", {1, 2, 3, 0}, "Camera number must be numerical value", true},
        {1, "50", {1, 2, 3, 0}, "Camera's Installation is defined as trunk", true},
    };
    for (const auto& c : cases) {
        // New tables for each case, as an accepted entry changes the chain that the next case
        // starts from.
        CNormalAlarmTables tables;
        // Type 2 makes camera 5 a trunk. Its logical number 50 is configured, so the entry "50"
        // gets past the check for unknown cameras and is refused for the type alone.
        tables.Camera(5).SetCameraType(2);
        tables.Camera(5).SetLogicalNumber(50);
        CAlarmCamerasCollection& slots = tables.Alarm(1).GetAlarmCameraCollection();
        for (LONG n = 0; n < 4; ++n)
            slots.SetCamera(n, n < 3 ? n + 1 : 0);
        CStatusHost host;
        CAlarmTestGrid grid(tables.base, host);
        // A slot spans three columns with its camera first, so slot 3 is typed 6 columns after the
        // first camera column.
        grid.Type(1, kAlarmFirstCameraColumn + 3 * (c.slot - 1), c.text);
        for (LONG n = 0; n < 4; ++n)
            EXPECT_EQ(slots.GetCameraAt(n)->GetCamera(), c.after[n]) << c.slot << " " << c.text << " slot " << n + 1;
        EXPECT_EQ(host.status, c.status) << c.slot << " " << c.text;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.slot << " " << c.text;
    }
}

// A slot's command needs a camera in that slot, and a camera needs the slots before it filled.
// Slot 1 holds camera 1 and slot 2 none, so both rules can be seen failing with their own
// messages.
TEST(AlarmAlarmGrid, LaterSlotsWaitForTheirCameras)
{
    CNormalAlarmTables tables;
    CAlarmCamerasCollection& slots = tables.Alarm(1).GetAlarmCameraCollection();
    slots.SetCamera(0, 1);
    slots.SetCamera(1, 0);
    CStatusHost host;
    CAlarmTestGrid grid(tables.base, host);
    // Three columns for slot 1 and one for the camera of slot 2 lead to the second receiver
    // column; two whole slots lead to camera 3.
    const int receiver2 = kAlarmFirstCameraColumn + 4;
    const int camera3 = kAlarmFirstCameraColumn + 6;
    EXPECT_EQ(grid.TextOf(1, kAlarmFirstCameraColumn), "10");
    EXPECT_EQ(grid.TextOf(1, receiver2 - 1), "None");
    EXPECT_EQ(grid.TextOf(1, receiver2), "None");
    EXPECT_FALSE(grid.CheckPreviousCameras(1, receiver2));
    EXPECT_EQ(host.status, "Input denied because corresponding Camera is set to none");
    EXPECT_FALSE(grid.CheckPreviousCameras(1, camera3));
    EXPECT_EQ(host.status, "Input denied - All previous cameras for this alarm must be entered first.");
    // The command of slot 1 has its camera and passes without a beep, so the count below stays at
    // the two refusals.
    EXPECT_TRUE(grid.CheckPreviousCameras(1, kAlarmFirstCameraColumn + 1));
    EXPECT_EQ(grid.beeps, 2);
    // A command pasted into the slot without a camera changes nothing.
    const LONG before = slots.GetCameraAt(1)->GetRemoteFunction();
    grid.Type(1, receiver2, "Left");
    EXPECT_EQ(slots.GetCameraAt(1)->GetRemoteFunction(), before);
    // The same command is accepted in slot 1, which shows that the missing camera, and not the
    // text, kept it out of slot 2.
    grid.Type(1, kAlarmFirstCameraColumn + 1, "Left");
    EXPECT_EQ(grid.TextOf(1, kAlarmFirstCameraColumn + 1), "Left");
    EXPECT_EQ(host.status, "Receiver/Driver command modified successfully");
}

// With alarms 2 and 4 of other types, the rows list alarms 1, 3, 5 and 6. Row and alarm number
// therefore differ: row 3 is alarm 5.
TEST(AlarmAlarmGrid, ListsOnlyNormalAlarmsAndDrawingChangesNothing)
{
    CNormalAlarmTables tables;
    tables.Alarm(2).SetAlarmType(1);
    tables.Alarm(4).SetAlarmType(2);
    CStatusHost host;
    CAlarmTestGrid grid(tables.base, host);
    // Clears the flag after the setup above, so that what is found at the end can come only from
    // reading the cells.
    tables.base.document.alarms->SetModified(FALSE);
    // Four alarms and the header row. The loop below relies on this count, hence ASSERT and not
    // EXPECT.
    ASSERT_EQ(grid.m_nMaxRows, 5);
    const char* labels[] = {"1", "3", "5", "6"};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(grid.TextOf(row, kAlarmNumberColumn), labels[row - 1]);
        for (int column = 0; column < grid.m_nMaxColumns; ++column)
            grid.TextOf(row, column);
    }
    EXPECT_FALSE(tables.base.document.alarms->IsModified());
}

// What a right click does depends on the column: the instruction cell opens its file, the ID text
// cell opens the dialog for special characters.
TEST(AlarmAlarmGrid, RightClickOpensTheInstructionFileAndEditsTheTitlesCharacters)
{
    CNormalAlarmTables tables;
    CStatusHost host;
    CAlarmTestGrid grid(tables.base, host);
    // Without a file there is nothing to open.
    grid.RightClickCell(1, kAlarmInstructionColumn);
    // No answer is queued, so the question is taken as Cancel: one question, one beep and no
    // editor.
    EXPECT_EQ(grid.asked, 1);
    EXPECT_EQ(grid.beeps, 1);
    EXPECT_TRUE(grid.opened.empty());
    // A path with blanks reaches the editor whole.
    tables.Alarm(1).SetInstructionText("/tmp/alarm notes/first alarm.txt");
    grid.RightClickCell(1, kAlarmInstructionColumn);
    ASSERT_EQ(grid.opened.size(), 1u);
    EXPECT_EQ(grid.opened[0], "/tmp/alarm notes/first alarm.txt");

    const CString before = grid.TextOf(2, kAlarmIdTextColumn);
    // 0xC4 lies outside ASCII and must come back as 196; passed through a signed char it would
    // turn into -60.
    grid.title = {'A', 0xC4, 'B'};
    grid.RightClickCell(2, kAlarmIdTextColumn);
    std::vector<SHORT> chars(8);
    tables.Alarm(2).GetWideChars(chars);
    EXPECT_EQ(chars[1], SHORT(0xC4));
    // The dialog's change has to be undoable like a typed one.
    grid.OnEditUndo();
    EXPECT_EQ(grid.TextOf(2, kAlarmIdTextColumn), before);
}

struct InstructionCase {
    CString entered;    // {folder} and {other} stand for the instruction folder and another one
    int answer;         // to the question whether to make the file, 0 when none is asked
    CString stored;     // the alarm's path afterwards
    const char* shown;  // the cell afterwards
    const char* status;
    bool beep;
    bool opened;  // the editor was started on the stored path
};

// The scratch folder's name is known only at run time, so the case table uses placeholders,
// {scratch} among them for the folder itself. Works on its own copy of the text; one without
// placeholders comes back unchanged.
CString Expand(CString text, const CScratchFolder& scratch)
{
    text.Replace("{folder}", Text(scratch.path / "instructions"));
    text.Replace("{other}", Text(scratch.path / "other"));
    text.Replace("{scratch}", Text(scratch.path));
    return text;
}

// A file directly in the instruction folder is shown by its bare name, any other by its full path,
// even one in a subfolder. "None" and an empty text both clear the path, but the empty one sets no
// status. A refused or cancelled entry keeps old.txt.
TEST(AlarmAlarmGrid, InstructionFileNamesAndFolders)
{
    // The instruction folder holds notes.txt; another folder holds other.txt; alarm 1 has
    // old.txt.
    const InstructionCase cases[] = {
        {"notes.txt", 0, "{folder}/notes.txt", "notes.txt", "Instruction file modified successfully", false, false},
        {"  notes.txt ", 0, "{folder}/notes.txt", "notes.txt", "Instruction file modified successfully", false, false},
        {"{other}/other.txt", 0, "{other}/other.txt", "{other}/other.txt", "Instruction file modified successfully",
         false, false},
        {"None", 0, "", "None", "Instruction file modified successfully", false, false},
        {"", 0, "", "None", "", false, false},
        {"a:b.txt", 0, "{folder}/old.txt", "old.txt", "Invalid instruction file name entered", true, false},
        {"a\"b.txt", 0, "{folder}/old.txt", "old.txt", "Invalid instruction file name entered", true, false},
        {"a*.txt", 0, "{folder}/old.txt", "old.txt", "Invalid instruction file name entered", true, false},
        {"new.txt", IDYES, "{folder}/new.txt", "new.txt", "Instruction file modified successfully", false, true},
        {"new.txt", IDNO, "{folder}/new.txt", "new.txt", "Instruction file modified successfully", false, false},
        {"new.txt", IDCANCEL, "{folder}/old.txt", "old.txt", "Instruction file is not created", false, false},
        {"sub/new.txt", IDYES, "{folder}/sub/new.txt", "{folder}/sub/new.txt", "Instruction file modified successfully",
         false, true},
        // A folder that is missing outside the instruction folder is not made.
        {"{scratch}/made/new.txt", IDNO, "{folder}/new.txt", "new.txt", "Instruction file modified successfully", false,
         false},
        {"../new.txt", IDNO, "{folder}/new.txt", "new.txt", "Instruction file modified successfully", false, false},
    };
    for (const InstructionCase& c : cases) {
        // A new folder for each case: the new.txt left by a Yes would otherwise exist in the next
        // case, and its question would not be asked.
        CScratchFolder scratch;
        fs::create_directory(scratch.path / "instructions");
        fs::create_directory(scratch.path / "other");
        scratch.Touch("instructions/notes.txt");
        scratch.Touch("instructions/old.txt");
        scratch.Touch("other/other.txt");
        CNormalAlarmTables tables;
        tables.Alarm(1).SetInstructionText(Expand("{folder}/old.txt", scratch));
        CStatusHost host;
        CAlarmTestGrid grid(tables.base, host);
        grid.folder = Text(scratch.path / "instructions");
        // Without a queued answer an unexpected question is still counted, so the check of asked
        // below catches it.
        if (c.answer != 0)
            grid.answers.push_back(c.answer);
        const CString entered = Expand(c.entered, scratch);
        grid.Type(1, kAlarmInstructionColumn, entered);
        const CString stored = Expand(c.stored, scratch);
        EXPECT_EQ(tables.Alarm(1).GetInstructionPathText(), stored) << c.entered;
        EXPECT_EQ(grid.TextOf(1, kAlarmInstructionColumn), Expand(c.shown, scratch)) << c.entered;
        EXPECT_EQ(host.status, c.status) << c.entered;
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.entered;
        EXPECT_EQ(grid.asked, c.answer != 0 ? 1 : 0) << c.entered;
        EXPECT_EQ(grid.opened.size(), c.opened ? 1u : 0u) << c.entered;
        // Yes leaves the new file for the editor; No only checks that it can be made.
        if (c.answer == IDYES || c.answer == IDNO) {
            // Cancel is left out because the stored path is then old.txt, which exists whatever
            // the grid did.
            EXPECT_EQ(fs::exists(stored.GetString()), c.answer == IDYES) << c.entered;
        }
        EXPECT_FALSE(fs::exists(scratch.path / "made")) << c.entered;
    }
}

// Yes and No are both refused here, since No also tries whether the file can be made. The path
// stays empty and no editor starts.
TEST(AlarmAlarmGrid, InstructionFileThatCannotBeMadeIsRefused)
{
    CScratchFolder scratch;
    for (int answer : {IDYES, IDNO}) {
        CNormalAlarmTables tables;
        CStatusHost host;
        CAlarmTestGrid grid(tables.base, host);
        // The instruction folder is gone: no file can be made in it.
        grid.folder = Text(scratch.path / "gone");
        grid.answers.push_back(answer);
        grid.Type(1, kAlarmInstructionColumn, "new.txt");
        EXPECT_EQ(tables.Alarm(1).GetInstructionPathText(), "") << answer;
        EXPECT_EQ(host.status, "The instruction file can not be created") << answer;
        EXPECT_EQ(grid.beeps, 1) << answer;
        EXPECT_TRUE(grid.opened.empty()) << answer;
    }
    // Without an instruction folder a bare name has nowhere to go; a full path still does.
    CNormalAlarmTables tables;
    CStatusHost host;
    CAlarmTestGrid grid(tables.base, host);
    // The bare name fails before the question, so this IDNO stays queued for full.txt below. Had
    // it been used up, that entry would be answered with Cancel and not stored.
    grid.answers = {IDNO};
    grid.Type(1, kAlarmInstructionColumn, "new.txt");
    EXPECT_EQ(tables.Alarm(1).GetInstructionPathText(), "");
    EXPECT_EQ(host.status, "The instruction file can not be created");
    EXPECT_EQ(grid.asked, 0);
    grid.Type(1, kAlarmInstructionColumn, Text(scratch.path / "full.txt"));
    EXPECT_EQ(tables.Alarm(1).GetInstructionPathText(), Text(scratch.path / "full.txt"));
    // With no instruction folder to shorten it by, the path is shown in full.
    EXPECT_EQ(grid.TextOf(1, kAlarmInstructionColumn), Text(scratch.path / "full.txt"));
}

// A paste is taken as a whole or not at all. In the second case a.txt is accepted for alarm 1,
// then Cancel at b.txt brings old1.txt back, and c.txt is no longer asked about: two questions.
TEST(AlarmAlarmGrid, PasteAsksForEachNewFileAndCancelChangesNothing)
{
    const struct {
        std::deque<int> answers;
        int asked;
        const char* paths[3];  // of alarms 1 to 3 afterwards, under the instruction folder
    } cases[] = {
        {{IDYES, IDNO, IDYES}, 3, {"a.txt", "b.txt", "c.txt"}},
        {{IDNO, IDCANCEL}, 2, {"old1.txt", "old2.txt", "old3.txt"}},
        {{IDCANCEL}, 1, {"old1.txt", "old2.txt", "old3.txt"}},
    };
    for (const auto& c : cases) {
        CScratchFolder scratch;
        CNormalAlarmTables tables;
        for (LONG n = 1; n <= 3; ++n) {
            const std::string old = "old" + std::to_string(n) + ".txt";
            // The old files exist, so that setting or restoring their paths gives no cause for a
            // question; the pasted names do not exist and raise one each.
            scratch.Touch(old);
            tables.Alarm(n).SetInstructionText(Text(scratch.path / old));
        }
        CStatusHost host;
        CAlarmTestGrid grid(tables.base, host);
        grid.folder = Text(scratch.path);
        grid.answers = c.answers;
        // The target range is given as first row and column, then last row and column. In the text
        // a line break ends a row and a tab parts the cells.
        grid.Paste(1, kAlarmInstructionColumn, 3, kAlarmInstructionColumn, "a.txt\r\nb.txt\r\nc.txt\r\n");
        EXPECT_EQ(grid.asked, c.asked) << c.asked;
        for (LONG n = 1; n <= 3; ++n)
            EXPECT_EQ(tables.Alarm(n).GetInstructionPathText(), Text(scratch.path / c.paths[n - 1])) << n;
        // A later paste is not taken for the cancelled one.
        grid.answers = {IDNO};
        grid.Paste(1, kAlarmInstructionColumn, 1, kAlarmInstructionColumn, "d.txt\r\n");
        EXPECT_EQ(tables.Alarm(1).GetInstructionPathText(), Text(scratch.path / "d.txt"));
    }
}

// The paste covers three neighbouring columns, and the question comes at the last one, when the
// enable flag and the title have had their turn. Cancel must restore those too, not just the
// instruction cell.
TEST(AlarmAlarmGrid, CancelledPasteTakesBackTheCellsBeforeIt)
{
    CScratchFolder scratch;
    CNormalAlarmTables tables;
    // FALSE and "Old" differ from the pasted "1" and "New", so a cell that was not taken back
    // would show.
    tables.Alarm(1).SetEnableTitle(FALSE);
    tables.Alarm(1).SetText("Old");
    CStatusHost host;
    CAlarmTestGrid grid(tables.base, host);
    grid.folder = Text(scratch.path);
    grid.answers = {IDCANCEL};
    grid.Paste(1, kAlarmIdEnableColumn, 1, kAlarmInstructionColumn, "1\tNew\tnew.txt\r\n");
    EXPECT_EQ(grid.asked, 1);
    EXPECT_FALSE(tables.Alarm(1).GetEnableTitle());
    CString title = grid.TextOf(1, kAlarmIdTextColumn);
    // TrimRight drops the blanks that may pad the title, and changes the string in place, hence
    // the local copy.
    EXPECT_EQ(title.TrimRight(), "Old");
    EXPECT_EQ(tables.Alarm(1).GetInstructionPathText(), "");
    // The cancelled paste must leave no file behind either.
    EXPECT_FALSE(fs::exists(scratch.path / "new.txt"));
}

}  // namespace

}  // namespace corvane::corv
