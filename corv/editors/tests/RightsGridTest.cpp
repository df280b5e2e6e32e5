// The rights grids over a document: which bit of which device's set each box is, what a store
// says, the row labels, the camera boxes that refuse, paste and fill, the model 6900's
// monitor rows, and a grid that follows the capacity's limits when they change.
#include "corv/editors/RightsGrid.h"
#include "corv/editors/tests/TableEditorFixture.h"

#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::corv {

namespace {

using editors_test::CapacityValue;
using editors_test::CEditorTables;
using editors_test::CStatusHost;

using Bytes = std::vector<BYTE>;

// 16 users, so that a user's bit can lie in the second byte of a set.
constexpr CapacityValue kSixteenUsers{CapacityIndex::UserLimit, 16};
// The longest title the tests give a monitor, "Lobby", has five characters and so fits within
// these eight.
constexpr CapacityValue kMonitorTitles{CapacityIndex::MonitorTitleLength, 8};

// A rights grid of kind with the window's services that tests need answered.
class CTestRightsGrid : public CRightsGrid {
public:
    // The base class gets the host, whose status text the tests read, and BindTo gets pointers to
    // the fixture's document and sizes. Each test therefore declares tables and host before the
    // grid, so that they outlive it.
    CTestRightsGrid(CEditorTables& tables, CStatusHost& host, int kind) : CRightsGrid(&host, kind)
    {
        BindTo(&tables.document, &tables.sizes);
    }

    void Beep() override { ++beeps; }
    // Answers at once with OK, so that a question from the grid cannot stop a test run by waiting
    // for a user.
    int MessageBox(UINT, UINT) override { return IDOK; }
    BOOL OpenClipboard() override { return TRUE; }
    BOOL CloseClipboard() override { return TRUE; }
    // An empty clipboard string stands for a clipboard without text, so a test has to fill it
    // before a paste can do anything.
    BOOL IsClipboardTextAvailable() override { return !clipboard.empty(); }
    BOOL GetClipboardText(std::string& text) override
    {
        text = clipboard;
        return TRUE;
    }

    void Type(int row, int column, const CString& text)
    {
        // The old text has to be saved before OnCellChange stores the new one; the other way
        // round, an undo would put back the text just typed.
        SaveSingleCellForUndo(row, column);
        OnCellChange(row, column, text);
    }
    CString TextOf(int row, int column)
    {
        CString text;
        OnGetCellText(row, column, text);
        return text;
    }
    CString LabelOf(int row, int column)
    {
        CString text;
        OnGetFixedCellText(row, column, text);
        return text;
    }
    // Parameters come as top, left, bottom, right, while Select wants left, top, right, bottom and
    // then the current cell as row and column. Paste(2, 8, 3, 10, ...) thus selects columns 8 to
    // 10 of rows 2 to 3 with the current cell at row 2, column 8. Earlier rectangles are cleared
    // first, because Select adds to them.
    void Paste(int top, int left, int bottom, int right, const std::string& text)
    {
        ClearSelectedRects();
        Select(left, top, right, bottom, top, left, -1, FALSE);
        clipboard = text;
        OnEditPaste();
    }
    // The fill question's Yes over the block, from its first cell.
    void Fill(int top, int left, int bottom, int right)
    {
        ClearSelectedRects();
        Select(left, top, right, bottom, top, left, -1, FALSE);
        SelectionCells();
        // Read before the loop, since the loop stores into the first cell too and each cell has to
        // get the same text.
        const CString value = TextOf(top, left);
        // Stores made while this flag is set leave the host's status alone, which the fill test
        // checks. It has to be reset after the loop, or a later Type on the same grid would still
        // count as part of a fill.
        m_bFilling = TRUE;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                OnCellChange(row, column, value);
        m_bFilling = FALSE;
    }
    // The space bar on the camera box at row and column, as the cell gets it.
    void PressSpace(int row, int column)
    {
        // No window creates this box, so the grid, row and column it works on are filled in by
        // hand before the key reaches it. OnChar then runs the box's own camera checks, which Type
        // goes around by calling OnCellChange directly.
        CCamDependentCheckBox box;
        box.m_pGrid = this;
        box.m_nRow = row;
        box.m_nCol = column;
        box.OnChar(VK_SPACE, 1, 0);
    }

    int beeps = 0;
    std::string clipboard;
};

// The set a kind edits on the device of row, read back through the row's automation member.
Bytes SetBytes(CEditorTables& tables, int kind, LONG row)
{
    // Starts as VT_EMPTY, which VariantClear accepts, whatever the switch below puts in.
    VARIANT value{};
    CConfigurationDocument& document = tables.document;
    // A grid row is the device's own number, as row 0 holds the headers, so it goes to GetAt
    // unchanged. The default branch serves kKeyboardMonitorRights; a new kind needs its own case,
    // or it would read the monitors' keyboard set.
    switch (kind) {
    case kUserCameraRights:
        value = document.GetCameras()->GetAt(row)->GetLockedUsers();
        break;
    case kUserRemoteRights:
        value = document.GetCameras()->GetAt(row)->GetRemoteFunctionLockedUsers();
        break;
    case kUserMonitorRights:
        value = document.GetMonitors()->GetAt(row)->GetLockedUsers();
        break;
    case kUserKeyboardRights:
        value = document.GetKeyboards()->GetAt(row)->GetLockedUsers();
        break;
    case kKeyboardCameraRights:
        value = document.GetCameras()->GetAt(row)->GetLockedKeyboards();
        break;
    case kKeyboardRemoteRights:
        value = document.GetCameras()->GetAt(row)->GetRemoteFunctionLockedKeyboards();
        break;
    default:
        value = document.GetMonitors()->GetAt(row)->GetLockedKeyboards();
        break;
    }
    Bytes bytes;
    // Each character of the BSTR carries one byte of the set. The length comes from SysStringLen
    // and not from a search for a terminator, because a set may hold zero bytes: {0x00, 0x01} has
    // to come back as two bytes. A variant of another type gives an empty vector, which then fails
    // the comparison in the test.
    if (value.vt == VT_BSTR)
        for (UINT i = 0; i < SysStringLen(value.bstrVal); ++i)
            bytes.push_back(static_cast<BYTE>(value.bstrVal[i]));
    // The caller owns the returned string, so it is freed here, after its bytes have been copied.
    VariantClear(&value);
    return bytes;
}

void Title(CEditorTables& tables, LONG monitor, LPCTSTR title)
{
    tables.document.GetMonitors()->GetAt(monitor)->SetText(title);
}

// Users named "Op 1", "Op 2", ...
void NameUsers(CEditorTables& tables)
{
    // Users are numbered from 1, so the loop includes the count itself. These names appear in the
    // status text, while the column headers keep to "User #5".
    for (LONG n = 1; n <= tables.document.GetUsers()->GetCount(); ++n) {
        CString name;
        name.Format("Op %ld", static_cast<long>(n));
        tables.User(n).SetName(name);
    }
}

void MakeTrunk(CEditorTables& tables, LONG camera)
{
    tables.document.GetCameras()->GetAt(camera)->SetCameraType(static_cast<SHORT>(CameraInstallation::Trunk));
}

// Column c stands for bit (c - 1) % 8 of byte (c - 1) / 8, lowest bit first. Column 9 is bit 0 of
// the second byte, 0x01, and column 16 is bit 7 of it, 0x80. A "1" sets the bit, and both "0" and
// an empty text clear it; the neighbouring bits have to stay as they were.
TEST(RightsGrid, EachBoxIsOneBitOfItsDevicesSet)
{
    // The length of before also states how long the set must be: two bytes for sixteen users, one
    // byte for the keyboards.
    struct Case {
        int kind;
        int row;
        int column;
        CString text;
        Bytes before;
        Bytes after;
        const char* status;
    };
    // Cameras' logical numbers are ten times their own; monitors 2, 4 and 7 have titles.
    const Case cases[] = {
        {kUserCameraRights, 3, 9, "1", {0, 0}, {0x00, 0x01}, "Camera 30 / Op 9"},
        {kUserCameraRights, 3, 1, "1", {0, 0}, {0x01, 0x00}, "Camera 30 / Op 1"},
        {kUserCameraRights, 3, 9, "0", {0xFF, 0xFF}, {0xFF, 0xFE}, "Camera 30 / Op 9"},
        {kUserCameraRights, 3, 8, "", {0xFF, 0xFF}, {0x7F, 0xFF}, "Camera 30 / Op 8"},
        {kUserRemoteRights, 2, 2, "1", {0, 0}, {0x02, 0x00}, "Camera 20 / Op 2"},
        {kUserMonitorRights, 4, 16, "1", {0, 0}, {0x00, 0x80}, "Lobby / Op 16"},
        {kUserKeyboardRights, 5, 3, "1", {0, 0}, {0x04, 0x00}, "Keyboard #5 / Op 3"},
        {kKeyboardCameraRights, 1, 8, "1", {0}, {0x80}, "Camera 10 / Keyboard #8"},
        {kKeyboardRemoteRights, 8, 1, "1", {0xF0}, {0xF1}, "Camera 80 / Keyboard #1"},
        {kKeyboardMonitorRights, 2, 4, "1", {0}, {0x08}, "Gate / Keyboard #4"},
        {kKeyboardMonitorRights, 7, 4, "0", {0x0F}, {0x07}, "Yard / Keyboard #4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.row << "/" << c.column << " '" << c.text << "'");
        CEditorTables tables(3, {kSixteenUsers, kMonitorTitles});
        Title(tables, 2, "Gate");
        Title(tables, 4, "Lobby");
        Title(tables, 7, "Yard");
        NameUsers(tables);
        CStatusHost host;
        CTestRightsGrid grid(tables, host, c.kind);
        // The set's bytes before: set through a store of each bit, so that the grid's own
        // reading and writing agree with the device's.
        ASSERT_EQ(SetBytes(tables, c.kind, c.row).size(), c.before.size());
        // Bit 0 belongs to column 1, hence the + 1. A before of {0x0F} is built by typing "1" into
        // columns 1 to 4.
        for (size_t bit = 0; bit < 8 * c.before.size(); ++bit)
            if (c.before[bit / 8] & (1u << (bit % 8)))
                grid.Type(c.row, static_cast<int>(bit) + 1, "1");
        ASSERT_EQ(SetBytes(tables, c.kind, c.row), c.before);
        // Building the set has left a status text of its own, which could otherwise pass for the
        // one the tested store should write.
        host.status.clear();

        grid.Type(c.row, c.column, c.text);
        EXPECT_EQ(SetBytes(tables, c.kind, c.row), c.after);
        EXPECT_EQ(host.status, c.status);
        EXPECT_EQ(grid.TextOf(c.row, c.column), c.text == "1" ? "1" : "0");
        EXPECT_EQ(grid.beeps, 0);
    }
}

// Only the exact texts count: " 1" is not trimmed and "10" is not read by its first character. The
// bit starts out set, so a text wrongly taken as a clear shows in the bytes, and one wrongly taken
// as a set shows in the status or the count of beeps, one for each text.
TEST(RightsGrid, OtherTextChangesNothingAndSaysNoChange)
{
    CEditorTables tables(3, {kSixteenUsers});
    CStatusHost host;
    CTestRightsGrid grid(tables, host, kUserCameraRights);
    grid.Type(3, 9, "1");
    host.status.clear();
    for (const CString text : {"2", "x", " 1", "10"}) {
        grid.Type(3, 9, text);
        EXPECT_EQ(SetBytes(tables, kUserCameraRights, 3), (Bytes{0x00, 0x01})) << text;
    }
    EXPECT_EQ(host.status, "");
    EXPECT_EQ(grid.beeps, 4);
}

TEST(RightsGrid, HeadersAndRowLabelsNameTheDevices)
{
    // Row 0 gives the headers and column 0 the label of a device. Monitor 3, numbered 33, is
    // labelled 3 in the users' grid of model 3, but 33 in the same grid of model 5 and in the
    // keyboards' grid of model 3.
    struct Case {
        SHORT model;
        int kind;
        int row;
        int column;
        const char* label;
    };
    // Camera 2 is trunk, camera 4 unconfigured, monitor 3 numbered 33.
    const Case cases[] = {
        {3, kUserCameraRights, 0, 0, "Camera"},
        {3, kUserRemoteRights, 0, 5, "User #5"},
        {3, kUserMonitorRights, 0, 0, "Monitor ID"},
        {3, kUserKeyboardRights, 0, 0, "Keyboard ID"},
        {3, kKeyboardCameraRights, 0, 0, "Camera"},
        {3, kKeyboardRemoteRights, 0, 8, "Keyboard #8"},
        {3, kKeyboardMonitorRights, 0, 0, "Monitor ID"},
        {3, kKeyboardMonitorRights, 0, 3, "Keyboard #3"},
        {3, kUserCameraRights, 1, 0, "10"},
        {3, kUserCameraRights, 2, 0, "Trunk 2"},
        {3, kKeyboardRemoteRights, 2, 0, "Trunk 2"},
        {3, kUserRemoteRights, 4, 0, "Unconfigured"},
        {3, kUserMonitorRights, 3, 0, "3"},
        {5, kUserMonitorRights, 3, 0, "33"},
        {3, kKeyboardMonitorRights, 3, 0, "33"},
        {3, kUserKeyboardRights, 6, 0, "6"},
    };
    for (const Case& c : cases) {
        CEditorTables tables(c.model);
        MakeTrunk(tables, 2);
        tables.document.GetCameras()->GetAt(4)->SetLogicalNumber(kUnconfigured);
        tables.document.GetMonitors()->GetAt(3)->SetLogicalNumber(33);
        CStatusHost host;
        CTestRightsGrid grid(tables, host, c.kind);
        EXPECT_EQ(grid.LabelOf(c.row, c.column), c.label)
            << c.model << " " << c.kind << " " << c.row << "/" << c.column;
    }
    // The row's own cell of a trunk camera names it as well.
    CEditorTables tables;
    MakeTrunk(tables, 2);
    CStatusHost host;
    CTestRightsGrid grid(tables, host, kUserCameraRights);
    // Cell text and fixed label come from different methods. Both name a trunk camera, but for
    // camera 3 the cell text gives its own number, 3, while the labels above use the logical
    // number, such as 10 for camera 1.
    EXPECT_EQ(grid.TextOf(2, 0), "Trunk 2");
    EXPECT_EQ(grid.TextOf(3, 0), "3");
}

TEST(RightsGrid, TheCameraBoxRefusesTrunkAndUnconfiguredCameras)
{
    struct Case {
        const char* camera;
        const char* status;
        bool changes;
    };
    const Case cases[] = {
        {"trunk", "Input denied, camera installation is trunk", false},
        {"unconfigured", "A valid logical camera number must be entered before this selection can be made", false},
        {"local", "Camera 30 / Op 2", true},
    };
    for (int kind : {kUserCameraRights, kUserRemoteRights}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind << " " << c.camera);
            CEditorTables tables;
            // The name is a plain character pointer, so it is wrapped in a std::string to compare
            // the characters and not the addresses.
            if (std::string(c.camera) == "trunk")
                MakeTrunk(tables, 3);
            else if (std::string(c.camera) == "unconfigured")
                tables.document.GetCameras()->GetAt(3)->SetLogicalNumber(kUnconfigured);
            NameUsers(tables);
            CStatusHost host;
            CTestRightsGrid grid(tables, host, kind);
            grid.PressSpace(3, 2);
            // Column 2 is bit 1, hence 0x02. The BYTE conversion is needed because braces do not
            // allow an int to be narrowed silently.
            EXPECT_EQ(SetBytes(tables, kind, 3), (Bytes{BYTE(c.changes ? 0x02 : 0x00)}));
            EXPECT_EQ(host.status, c.status);
            EXPECT_EQ(grid.beeps, c.changes ? 0 : 1);
        }
    }
    // Nor does a paste or a fill reach such a camera's bits.
    CEditorTables tables;
    MakeTrunk(tables, 2);
    CStatusHost host;
    CTestRightsGrid grid(tables, host, kKeyboardCameraRights);
    // The block runs over trunk camera 2 on purpose: the stores before and after it must still go
    // through, so cameras 1 and 3 get bit 0 while camera 2 stays at zero.
    grid.Paste(1, 1, 3, 1, "1\r\n1\r\n1\r\n");
    grid.Fill(1, 1, 3, 1);
    EXPECT_EQ(SetBytes(tables, kKeyboardCameraRights, 1), (Bytes{0x01}));
    EXPECT_EQ(SetBytes(tables, kKeyboardCameraRights, 2), (Bytes{0x00}));
    EXPECT_EQ(SetBytes(tables, kKeyboardCameraRights, 3), (Bytes{0x01}));
}

TEST(RightsGrid, APasteSetsEveryCoveredBitAndAFillSaysNothing)
{
    CEditorTables tables(3, {kSixteenUsers});
    CStatusHost host;
    NameUsers(tables);
    CTestRightsGrid grid(tables, host, kUserKeyboardRights);
    // The block covers columns 8 to 10. Row 2 sets columns 8 and 10, giving 0x80 in the first byte
    // and 0x02 in the second; row 3 sets columns 9 and 10, both in the second byte, giving 0x03.
    // The status left is that of the last cell stored, row 3, column 10.
    grid.Paste(2, 8, 3, 10, "1\t0\t1\r\n0\t1\t1\r\n");
    EXPECT_EQ(SetBytes(tables, kUserKeyboardRights, 2), (Bytes{0x80, 0x02}));
    EXPECT_EQ(SetBytes(tables, kUserKeyboardRights, 3), (Bytes{0x00, 0x03}));
    EXPECT_EQ(host.status, "Keyboard #3 / Op 10");
    // One undo takes back the whole paste, all six cells over both rows.
    grid.OnEditUndo();
    EXPECT_EQ(SetBytes(tables, kUserKeyboardRights, 2), (Bytes{0x00, 0x00}));
    EXPECT_EQ(SetBytes(tables, kUserKeyboardRights, 3), (Bytes{0x00, 0x00}));

    host.status.clear();
    grid.Type(1, 4, "1");
    // Typing the value to be copied writes a status; it is removed so that the check at the end
    // sees what the fill itself writes.
    host.status.clear();
    grid.Fill(1, 4, 6, 4);
    for (LONG keyboard = 1; keyboard <= 6; ++keyboard)
        EXPECT_EQ(SetBytes(tables, kUserKeyboardRights, keyboard), (Bytes{0x08, 0x00})) << keyboard;
    EXPECT_EQ(SetBytes(tables, kUserKeyboardRights, 7), (Bytes{0x00, 0x00}));
    EXPECT_EQ(host.status, "");
}

TEST(RightsGrid, TheModel6900ShowsOnlyConfiguredMonitorsOnTheMonitorKinds)
{
    struct Case {
        SHORT model;
        int kind;
        bool hidden;
    };
    const Case cases[] = {
        {5, kUserMonitorRights, true},      {5, kKeyboardMonitorRights, true}, {3, kUserMonitorRights, false},
        {3, kKeyboardMonitorRights, false}, {5, kUserKeyboardRights, false},
    };
    // Monitor 3 has no number in any case, so the keyboard grid of model 5 shows that hiding
    // depends on the kind of grid as well as on the model.
    for (const Case& c : cases) {
        CEditorTables tables(c.model);
        tables.document.GetMonitors()->GetAt(3)->SetLogicalNumber(kUnconfigured);
        CStatusHost host;
        CTestRightsGrid grid(tables, host, c.kind);
        grid.ShowConfiguredMonitorRows();
        EXPECT_EQ(grid.IsRowHidden(3) != FALSE, c.hidden) << c.model << " " << c.kind;
        EXPECT_FALSE(grid.IsRowHidden(2)) << c.model << " " << c.kind;
        // A monitor numbered again shows again.
        tables.document.GetMonitors()->GetAt(3)->SetLogicalNumber(30);
        // The rows are worked out again on this call, so it has to follow the change of the
        // monitor's number.
        grid.ShowConfiguredMonitorRows();
        EXPECT_FALSE(grid.IsRowHidden(3)) << c.model << " " << c.kind;
    }
}

TEST(RightsGrid, AGridFollowsTheCapacitysLimitsWhenTheyChange)
{
    // The sets have room for 16 users while the switcher first reports 9 of them.
    CEditorTables tables(3, {kSixteenUsers});
    // Lowered after the fixture is built, so that the sets keep the two bytes made for 16 users
    // and the limit can later rise again without outgrowing them.
    tables.document.capacity->SetValue(CapacityIndex::UserLimit, 9);
    CStatusHost host;
    CTestRightsGrid grid(tables, host, kUserCameraRights);
    // Both counts include the header line: eight cameras make 9 rows, and nine users make 10
    // columns.
    EXPECT_EQ(grid.m_nMaxRows, 9);
    EXPECT_EQ(grid.m_nMaxColumns, 10);
    EXPECT_TRUE(grid.IsSizedToCapacity());
    EXPECT_FALSE(grid.FitToCapacity());

    tables.document.capacity->SetValue(CapacityIndex::UserLimit, 16);
    tables.document.capacity->SetValue(CapacityIndex::CameraLimit, 4);
    // A changed limit does not resize the grid by itself. IsSizedToCapacity reports the
    // difference, and FitToCapacity adjusts the grid and returns whether it had to.
    EXPECT_FALSE(grid.IsSizedToCapacity());
    EXPECT_TRUE(grid.FitToCapacity());
    EXPECT_EQ(grid.m_nMaxRows, 5);
    EXPECT_EQ(grid.m_nMaxColumns, 17);
    EXPECT_EQ(grid.LabelOf(0, 16), "User #16");
    grid.Type(2, 16, "1");
    EXPECT_EQ(SetBytes(tables, kUserCameraRights, 2), (Bytes{0x00, 0x80}));
    // Rows past the new limit are not edited any more.
    grid.Type(6, 1, "1");
    // Camera 6 still exists in the document and its set can be read, so the zero bytes show that
    // the store was dropped because its row lies past the four cameras now allowed.
    EXPECT_EQ(SetBytes(tables, kUserCameraRights, 6), (Bytes{0x00, 0x00}));
}

}  // namespace

}  // namespace corvane::corv
