// The camera grid's stores, column by column, with the numbers other inputs already hold
// (asked one by one, Cancel stopping a paste), undo of what a change overwrote, the inputs at
// the local camera limit, the check box of trunk and unconfigured cameras and the camera icons
// that Edit Cut puts on the clipboard.
#include "corv/editors/CameraEditor.h"
#include "corv/editors/tests/TableEditorFixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace corvane::corv {

namespace {

using editors_test::CapacityValue;
using editors_test::CEditorTables;
using editors_test::CStatusHost;

// Inputs 1-4 may be local; cameras have the logical numbers 10, 20 .. 80.
CEditorTables* MakeTables(std::initializer_list<CapacityValue> extra = {})
{
    auto* tables = new CEditorTables(3, {{CapacityIndex::LocalCameraLimit, 4},
                                         {CapacityIndex::SatelliteMaster, 1},
                                         {CapacityIndex::CameraTitleLength, 12},
                                         {CapacityIndex::RemoteBayLimit, 16},
                                         {CapacityIndex::TrunkMonitorLimit, 32},
                                         {CapacityIndex::CameraDisplayControlStatusAvailable, 1}});
    // Applied after the defaults above, so a test can replace one of them, as the firmware check
    // does by setting CameraDisplayControlStatusAvailable to 0.
    for (const CapacityValue& value : extra)
        tables->document.capacity->SetValue(value.first, value.second);
    return tables;
}

// A camera grid that runs without dialogs or the system clipboard: questions are kept and answered
// from a list, with OK once it is used up, pasted text comes from the test, and clipboard data
// stays in clip for a test to read.
class CCamTestGrid : public editors_test::CTestedGrid<CCamGrid> {
public:
    using CTestedGrid::CTestedGrid;

    int Ask(const CString& text, UINT) override
    {
        questions.push_back(text.GetString());
        if (answers.empty())
            return IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The test grid's clipboard, read where the camera grid reads it.
    BOOL GetClipboardText(std::string& text) override { return CCamGrid::GetClipboardText(text); }
    BOOL ReadClipboardText(std::string& text) override
    {
        text = clipboard;
        return TRUE;
    }
    void SetClipboardData(const CGridClipData& data) override { clip = data; }

    std::deque<int> answers;
    std::vector<std::string> questions;
    CGridClipData clip;
};

struct Fixture {
    explicit Fixture(std::initializer_list<CapacityValue> extra = {}) : tables(MakeTables(extra)), grid(*tables, host)
    {
    }
    ~Fixture() = default;

    CCamera& Camera(LONG n) { return *tables->document.cameras->GetAt(n); }

    // The order matters: the grid is built from the tables and the host, so both are declared
    // before it, and it is destroyed before them.
    std::unique_ptr<CEditorTables> tables;
    CStatusHost host;
    CCamTestGrid grid;
};

struct NumberCase {
    CString text;
    LONG number;  // camera 2's afterwards
    const char* status;
    bool beep;
};

// Input 2 starts at 20. An empty text removes the number, while a single blank is refused as not
// numeric. Typing its own number 20 again gives no status, question or beep.
TEST(CamGrid, CameraNumberIsCheckedBeforeItIsStored)
{
    const NumberCase cases[] = {
        {"25", 25, "Entry successful for Camera Number  25", false},
        {"999", 999, "Entry successful for Camera Number  999", false},
        {"1000", 20, "Camera Number must be in the range of 1 to 999", true},
        {"0", 20, "Camera Number must be in the range of 1 to 999", true},
        {"-5", 20, "Camera Number must be in the range of 1 to 999", true},
        {"-", 20, "Camera Number must be numeric value", true},
        {"2a", 20, "Camera Number must be numeric value", true},
        {" ", 20, "Camera Number must be numeric value", true},
        {"20", 20, "", false},
        {"", kUnconfigured, "", false},
    };
    for (const NumberCase& c : cases) {
        Fixture f;
        f.grid.Type(2, kCameraNumberColumn, c.text);
        EXPECT_EQ(f.Camera(2).GetLogicalNumber(), c.number) << c.text;
        EXPECT_EQ(f.host.status, c.status) << c.text;
        EXPECT_EQ(f.grid.beeps, c.beep ? 1 : 0) << c.text;
        EXPECT_TRUE(f.grid.questions.empty()) << c.text;
    }
}

// Input 4 gives up its number first, so after Cancel it must still be unconfigured and input 3
// must keep 30. After OK input 3 loses the number, because two inputs may not share one, and input
// 4 is a configured camera again.
TEST(CamGrid, NumberOfAnotherInputIsTakenOnlyOnOk)
{
    for (const int answer : {IDCANCEL, IDOK}) {
        Fixture f;
        f.grid.Type(4, kCameraNumberColumn, "");
        f.grid.answers = {answer};
        f.grid.Type(4, kCameraNumberColumn, "30");
        ASSERT_EQ(f.grid.questions.size(), 1u);
        EXPECT_EQ(f.grid.questions[0],
                  "Camera Number 30 is already used by input 3.\n\rContinuing will cause the input "
                  "3 to become unconfigured.");
        EXPECT_EQ(f.Camera(3).GetLogicalNumber(), answer == IDOK ? kUnconfigured : 30);
        EXPECT_EQ(f.Camera(4).GetLogicalNumber(), answer == IDOK ? 30 : kUnconfigured);
        // An input that gets a number back also gets a default title made from it, padded to the
        // title length of 12: Camera 30 has 9 characters and takes 3 blanks.
        EXPECT_EQ(f.grid.TextOf(4, kCameraTitleColumn), answer == IDOK ? "Camera 30   " : " ");
        EXPECT_EQ(f.grid.beeps, 0);
    }
}

struct PasteCase {
    const char* clip;          // into rows 1 and 2 of the number column
    std::vector<int> answers;  // one per question
    size_t questions;
    LONG numbers[5];  // cameras 1-5 afterwards
};

// An OK takes the number from its holder: 30 and 40 pasted into rows 1 and 2 with two OKs leave
// inputs 3 and 4 unconfigured. If the second answer is Cancel, input 1 returns to 10 and input 3
// regains 30, although that step was agreed to.
TEST(CamGrid, PasteAsksForEachNumberInUseAndCancelPutsAllBack)
{
    const PasteCase cases[] = {
        {"55\r\n30\r\n", {IDCANCEL}, 1, {10, 20, 30, 40, 50}},
        {"55\r\n30\r\n", {IDOK}, 1, {55, 30, kUnconfigured, 40, 50}},
        {"30\r\n40\r\n", {IDOK, IDCANCEL}, 2, {10, 20, 30, 40, 50}},
        {"30\r\n40\r\n", {IDCANCEL}, 1, {10, 20, 30, 40, 50}},
        {"30\r\n40\r\n", {IDOK, IDOK}, 2, {30, 40, kUnconfigured, kUnconfigured, 50}},
    };
    for (const PasteCase& c : cases) {
        Fixture f;
        f.grid.answers.assign(c.answers.begin(), c.answers.end());
        f.grid.Paste(1, kCameraNumberColumn, 2, kCameraNumberColumn, c.clip);
        EXPECT_EQ(f.grid.questions.size(), c.questions) << c.clip;
        // A paste asks with a general text that names no number or input, where typing names both.
        for (const std::string& question : f.grid.questions)
            EXPECT_EQ(question, "One or more camera numbers are already in use.  Continuing will cause the inputs "
                                "with duplicate camera numbers to become unconfigured.");
        for (LONG n = 1; n <= 5; ++n)
            EXPECT_EQ(f.Camera(n).GetLogicalNumber(), c.numbers[n - 1]) << c.clip << " camera " << n;
        // The next paste asks again.
        f.grid.questions.clear();
        // An answer holds for its own paste: 60 belongs to input 6, so one new question is due
        // even after an earlier OK or Cancel.
        f.grid.answers = {IDCANCEL};
        f.grid.Paste(5, kCameraNumberColumn, 5, kCameraNumberColumn, "60\r\n");
        EXPECT_EQ(f.grid.questions.size(), 1u) << c.clip;
        EXPECT_EQ(f.Camera(5).GetLogicalNumber(), 50) << c.clip;
    }
}

// Clearing a number also blanks other cells of the row, so one undo has to bring back the whole
// camera. Three kinds are tried because they use different fields: bay and remote overlay matter
// for input 6, the monitor for input 3.
TEST(CamGrid, UndoOfAClearedNumberPutsTheCameraBack)
{
    Fixture f;
    // Input 2 local with a title, 6 remote with remote overlay on bay 5, 3 trunk to monitor 7.
    f.grid.Type(2, kCameraTitleColumn, "North");
    f.grid.Type(6, kCameraInstallationColumn, "Remote with Remote Overlay");
    f.grid.Type(6, kCameraBayColumn, "5");
    f.grid.Type(6, kCameraTitleColumn, "Gate");
    f.grid.Type(6, kCameraGroupColumn, "9");
    f.grid.Type(6, kCameraControllableColumn, "1");
    f.grid.Type(3, kCameraInstallationColumn, "Trunk");
    f.grid.Type(3, kCameraMonitorColumn, "7");
    for (const int row : {2, 6, 3}) {
        CCamera& camera = f.Camera(row);
        const LONG number = camera.GetLogicalNumber();
        const CString title = camera.GetText();
        const SHORT type = camera.GetCameraType();
        const BOOL remoteId = camera.GetRemoteID();
        const LONG bay = camera.GetRemoteBay();
        const LONG monitor = camera.GetTrunkMonitor();
        const LONG group = camera.GetCameraGroup();
        const BOOL controllable = camera.GetIsControllable();
        f.grid.Type(row, kCameraNumberColumn, "");
        ASSERT_EQ(camera.GetLogicalNumber(), kUnconfigured) << row;
        EXPECT_EQ(f.grid.TextOf(row, kCameraInstallationColumn), " ") << row;
        // For the trunk input 3 this brings back the number 0, which typing would refuse as
        // outside 1 to 999.
        f.grid.OnEditUndo();
        EXPECT_EQ(camera.GetLogicalNumber(), number) << row;
        EXPECT_EQ(camera.GetText(), title) << row;
        EXPECT_EQ(camera.GetCameraType(), type) << row;
        EXPECT_EQ(camera.GetRemoteID(), remoteId) << row;
        EXPECT_EQ(camera.GetRemoteBay(), bay) << row;
        EXPECT_EQ(camera.GetTrunkMonitor(), monitor) << row;
        EXPECT_EQ(camera.GetCameraGroup(), group) << row;
        EXPECT_EQ(camera.GetIsControllable(), controllable) << row;
    }
    // The loop compares before with after, so it would also pass had the entries at the top been
    // refused; fixed values show that group and controllable were really set.
    EXPECT_EQ(f.Camera(6).GetCameraGroup(), 9);
    EXPECT_TRUE(f.Camera(6).GetIsControllable());
}

struct InstallCase {
    int row;
    bool unconfigured;  // the row's camera has no number first
    CString text;
    SHORT type;
    BOOL remoteId;
    LONG number;
    const char* status;
    bool beep;
};

// The types seen here are 0 for local, 1 for remote and 2 for trunk. Above the local limit of 4,
// Local and Trunk both end as remote with local overlay: input 5 keeps type 1 and number 50 and
// still reports success.
TEST(CamGrid, InstallationFollowsTheLocalCameraLimit)
{
    // A trunk camera has the number 0, so input 4 loses its 40. Within the local limit an input
    // without a number may become a trunk, but not local or remote; input 6, above it, is stored
    // as remote and stays without a number. Unknown or empty text is ignored without a beep.
    const InstallCase cases[] = {
        {4, false, "Remote with Remote Overlay", 1, TRUE, 40, "Camera Installation modified successfully", false},
        {4, false, "Remote with Local Overlay", 1, FALSE, 40, "Camera Installation modified successfully", false},
        {4, false, "Trunk", 2, FALSE, 0, "Camera Installation modified successfully", false},
        {5, false, "Local", 1, FALSE, 50, "Camera Installation modified successfully", false},
        {5, false, "Trunk", 1, FALSE, 50, "Camera Installation modified successfully", false},
        {5, false, "Remote with Remote Overlay", 1, TRUE, 50, "Camera Installation modified successfully", false},
        {4, false, "Sideways", 0, FALSE, 40, "", false},
        {4, false, "", 0, FALSE, 40, "", false},
        {2, true, "Local", 0, FALSE, kUnconfigured,
         "A valid logical camera number must be entered before this selection can be made", true},
        {2, true, "Remote with Local Overlay", 0, FALSE, kUnconfigured,
         "A valid logical camera number must be entered before this selection can be made", true},
        {2, true, "Trunk", 2, FALSE, 0, "Camera Installation modified successfully", false},
        {6, true, "Trunk", 1, FALSE, kUnconfigured, "Camera Installation modified successfully", false},
    };
    for (const InstallCase& c : cases) {
        Fixture f;
        CCamera& camera = f.Camera(c.row);
        // Set beforehand so that the check at the end can see a Trunk entry on input 5 turn it
        // off, even though that input stays remote.
        camera.SetIsControllable(TRUE);
        if (c.unconfigured)
            f.grid.Type(c.row, kCameraNumberColumn, "");
        f.host.status.clear();
        f.grid.Type(c.row, kCameraInstallationColumn, c.text);
        EXPECT_EQ(camera.GetCameraType(), c.type) << c.row << " " << c.text;
        EXPECT_EQ(camera.GetRemoteID(), c.remoteId) << c.row << " " << c.text;
        EXPECT_EQ(camera.GetLogicalNumber(), c.number) << c.row << " " << c.text;
        EXPECT_EQ(f.host.status, c.status) << c.row << " " << c.text;
        EXPECT_EQ(f.grid.beeps, c.beep ? 1 : 0) << c.row << " " << c.text;
        if (c.row == 5 && c.text == "Trunk") {
            EXPECT_FALSE(camera.GetIsControllable());
        }
    }
}

struct ValueCase {
    int column;
    int row;  // 2 local, 3 trunk, 6 remote
    CString text;
    LONG value;  // bay, monitor, group or controllable afterwards
    const char* status;
    bool beep;
};

LONG ValueOf(CCamera& camera, int column)
{
    switch (column) {
    case kCameraBayColumn:
        return camera.GetRemoteBay();
    case kCameraMonitorColumn:
        return camera.GetTrunkMonitor();
    case kCameraGroupColumn:
        return camera.GetCameraGroup();
    default:
        return camera.GetIsControllable();
    }
}

// What a refused value leaves behind differs by column: bay and monitor keep the 1 that a remote
// or trunk camera starts with, and the group keeps the 4 set below. An empty or blank group is no
// refusal but stores 0, which a typed 0 cannot do.
TEST(CamGrid, BayMonitorGroupAndControllableAreChecked)
{
    const ValueCase cases[] = {
        {kCameraBayColumn, 6, "16", 16, "Camera Bay Number modified successfully", false},
        {kCameraBayColumn, 6, "17", 1, "Camera Bay Number must be in range of 1 to 16", true},
        {kCameraBayColumn, 6, "0", 1, "Camera Bay Number must be in range of 1 to 16", true},
        {kCameraBayColumn, 6, "-2", 1, "Camera Bay Number must be in range of 1 to 16", true},
        {kCameraBayColumn, 6, "x", 1, "Camera Bay Number must be numeric value", true},
        {kCameraBayColumn, 2, " ", 0, "", false},
        {kCameraMonitorColumn, 3, "32", 32, "Monitor Number modified successfully", false},
        {kCameraMonitorColumn, 3, "33", 1, "Monitor Number must be in the range of 1 to 32", true},
        {kCameraMonitorColumn, 3, "m", 1, "Monitor Number must be numeric value", true},
        {kCameraMonitorColumn, 6, " ", 0, "", false},
        {kCameraGroupColumn, 6, "20", 20, "Camera Group number successfully modified", false},
        {kCameraGroupColumn, 6, "0", 4, "Camera Group Number must be in the range of 1 to 20", true},
        {kCameraGroupColumn, 6, "21", 4, "Camera Group Number must be in the range of 1 to 20", true},
        {kCameraGroupColumn, 6, "g", 4, "The Camera Group Number must be a numeric value", true},
        {kCameraGroupColumn, 6, "", 0, "", false},
        {kCameraGroupColumn, 6, "  ", 0, "", false},
        {kCameraControllableColumn, 6, "1", 1, "Camera's \"controllable\" property successfully modified", false},
        {kCameraControllableColumn, 3, "1", 0, "Cannot set to Controllable when camera type is Trunk", true},
        {kCameraControllableColumn, 6, "", 0, "", false},
    };
    for (const ValueCase& c : cases) {
        Fixture f;
        f.grid.Type(3, kCameraInstallationColumn, "Trunk");
        f.Camera(6).SetCameraGroup(4);
        // The Trunk entry has left its own status, which would fail the cases that expect none.
        f.host.status.clear();
        f.grid.Type(c.row, c.column, c.text);
        EXPECT_EQ(ValueOf(f.Camera(c.row), c.column), c.value) << c.column << " " << c.text;
        EXPECT_EQ(f.host.status, c.status) << c.column << " " << c.text;
        EXPECT_EQ(f.grid.beeps, c.beep ? 1 : 0) << c.column << " " << c.text;
    }

    // Input 6 accepts this entry in the table above; with the capacity value at 0 the same entry
    // is refused.
    Fixture old({{CapacityIndex::CameraDisplayControlStatusAvailable, 0}});
    old.grid.Type(6, kCameraControllableColumn, "1");
    EXPECT_FALSE(old.Camera(6).GetIsControllable());
    EXPECT_EQ(old.host.status, "The Corvane firmware must be upgraded to enable this feature.");
}

TEST(CamGrid, CellsShowBlanksForTrunkAndUnconfiguredCameras)
{
    Fixture f;
    f.grid.Type(3, kCameraInstallationColumn, "Trunk");
    f.grid.Type(4, kCameraNumberColumn, "");
    f.grid.Type(6, kCameraInstallationColumn, "Remote with Remote Overlay");
    f.Camera(6).SetCameraGroup(7);
    f.Camera(6).SetIsControllable(TRUE);
    f.Camera(2).SetText("Dock");
    // The count of blanks tells states apart: the number cell has two for the trunk and one for
    // the unconfigured input, and the title cell has 12 for an empty title but one where the
    // camera takes none. Group 0 shows as two blanks.
    const char* expected[][kCameraColumns] = {
        {"2", "", "20", "Dock        ", "Local", " ", " ", "0", "  "},
        {"3", "", "  ", " ", "Trunk", "1", "1", "0", "  "},
        {"4", " ", " ", " ", " ", " ", " ", " ", " "},
        {"6", "", "60", "            ", "Remote with Remote Overlay", "1", " ", "1", "7"},
    };
    const int rows[] = {2, 3, 4, 6};
    for (int i = 0; i < 4; ++i)
        for (int column = 0; column < kCameraColumns; ++column)
            EXPECT_EQ(f.grid.TextOf(rows[i], column), expected[i][column]) << rows[i] << " " << column;
}

TEST(CamGrid, TitleUndoAndFillKeepSixteenBitCharacters)
{
    Fixture f;
    // The length matches the fixture's CameraTitleLength of 12. The value 0x1F1 does not fit in
    // one byte, so a title passed on as 8-bit text would come back changed.
    std::vector<SHORT> special(12, SHORT(' '));
    special[0] = 0x1F1;
    f.Camera(2).SetWideChars(special);
    f.grid.Type(5, kCameraTitleColumn, "Yard");
    EXPECT_EQ(f.host.status, "Camera Title modified successfully");
    f.grid.OnEditUndo();
    EXPECT_EQ(f.grid.TextOf(5, kCameraTitleColumn), "            ");

    // Row 2 holds the title to copy and is made the current cell before the fill; row 4, checked
    // below, is the far end of the range.
    f.grid.SetCurCell(2, kCameraTitleColumn, 0, 0, 0);
    f.grid.Fill(2, kCameraTitleColumn, 4, kCameraTitleColumn);
    std::vector<SHORT> filled(12);
    f.Camera(4).GetWideChars(filled);
    EXPECT_EQ(filled, special);

    // A trunk or unconfigured camera takes no title.
    f.grid.Type(3, kCameraInstallationColumn, "Trunk");
    f.grid.Type(3, kCameraTitleColumn, "Lost");
    EXPECT_EQ(f.grid.TextOf(3, kCameraTitleColumn), " ");
}

// A trunk camera and an unconfigured one are refused with different messages but the same single
// beep, and the box then reports itself disabled. Input 6, which is remote, takes the tick.
TEST(CamGrid, ControllableBoxRefusesTrunkAndUnconfiguredCameras)
{
    struct BoxCase {
        int row;
        const char* status;
    };
    const BoxCase cases[] = {
        {3, "Input denied, camera installation is trunk"},
        {4, "A valid logical camera number must be entered before this selection can be made"},
        {6, ""},
    };
    for (const BoxCase& c : cases) {
        Fixture f;
        f.grid.Type(3, kCameraInstallationColumn, "Trunk");
        f.grid.Type(4, kCameraNumberColumn, "");
        f.host.status.clear();
        // The box stands alone here, so its grid and cell are set by hand before SetChecked needs
        // them.
        CCamDependentCheckBox box;
        box.m_pGrid = &f.grid;
        box.m_nRow = c.row;
        box.m_nCol = kCameraControllableColumn;
        box.SetChecked(TRUE);
        EXPECT_EQ(f.Camera(c.row).GetIsControllable(), c.row == 6) << c.row;
        EXPECT_EQ(f.grid.beeps, c.row == 6 ? 0 : 1) << c.row;
        if (c.row != 6) {
            EXPECT_EQ(f.host.status, c.status) << c.row;
        }
        EXPECT_EQ(box.IsCellEnabled(), c.row == 6) << c.row;
    }
}

// A CString of the archive: its length in one byte, then its characters.
void ExpectArchiveString(const std::vector<BYTE>& bytes, size_t& at, const std::string& text)
{
    // The length byte can be read only if the position lies inside the data. A failed assertion
    // leaves this helper but not the test that called it.
    ASSERT_LT(at, bytes.size());
    EXPECT_EQ(bytes[at], text.size());
    EXPECT_EQ(
        std::string(bytes.begin() + static_cast<long>(at) + 1, bytes.begin() + static_cast<long>(at + 1 + text.size())),
        text);
    // Moves past the length byte and the text, so an empty string takes one byte and calls can
    // follow one another in archive order.
    at += 1 + text.size();
}

uint32_t ReadLong(const std::vector<BYTE>& bytes, size_t& at)
{
    // The lowest byte comes first: 05 00 00 00 reads as 5. The top byte is widened before the
    // shift, because as a plain int a value of 0x80 or more would run into the sign bit. Four
    // bytes must remain at this position.
    const uint32_t value = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
    at += 4;
    return value;
}

// Rows 2 to 5 are selected, of which 3 is a trunk and 4 has no number. Two outputs are compared:
// the device data, with icons for inputs 2 and 5, and the text, which keeps a line for all four
// rows.
TEST(CamGrid, CutPutsTheIconsOfConfiguredCamerasOnTheClipboard)
{
    Fixture f;
    f.grid.Type(3, kCameraInstallationColumn, "Trunk");
    f.grid.Type(4, kCameraNumberColumn, "");
    f.grid.ClearSelectedRects();
    f.grid.Select(kCameraNumberColumn, 2, kCameraNumberColumn, 5, 2, kCameraNumberColumn, -1, FALSE);
    f.grid.SelectionCells();
    f.grid.OnEditCopy();
    const std::vector<BYTE>& bytes = f.grid.clip.deviceData;
    size_t at = 0;
    ExpectArchiveString(bytes, at, "");
    ExpectArchiveString(bytes, at, kCameraIconClsid);
    // Inputs 2 and 5: the trunk camera (number 0) and the unconfigured one get no icon.
    ASSERT_EQ(ReadLong(bytes, at), 2u);
    // An icon is read as an empty string, a zero, another empty string and the input, then four
    // bytes are skipped: 1 + 4 + 1 + 4 + 4 = 14 bytes, or 28 for both.
    for (const uint32_t input : {2u, 5u}) {
        ExpectArchiveString(bytes, at, "");
        EXPECT_EQ(ReadLong(bytes, at), 0u);
        ExpectArchiveString(bytes, at, "");
        EXPECT_EQ(ReadLong(bytes, at), input);
        at += 4;  // the icon's index and bitmap number
    }
    // Nothing may follow the last icon, which also catches a skipped part of the wrong length.
    EXPECT_EQ(at, bytes.size());
    // Line breaks stand between rows and not after the last; the trunk row is two blanks and the
    // unconfigured row one, as in the cells.
    EXPECT_STREQ(f.grid.clip.text.c_str(), "20\r\n  \r\n \r\n50");
}

}  // namespace

}  // namespace corvane::corv
