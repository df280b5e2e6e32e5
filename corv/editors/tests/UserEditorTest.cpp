// The user grid's stores, column by column, the unique user IDs (typed and pasted, with the
// undo of a paste), and the password column, which shows a mask and never stores it.
#include "corv/editors/tests/TableEditorFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::corv {

namespace {

using editors_test::CEditorTables;
using editors_test::CStatusHost;

// The user grid with its questions recorded in the order asked, so that a test can check their
// number and wording without a window.
class CUserTestGrid : public editors_test::CTestedGrid<CUserGrid> {
public:
    using CTestedGrid::CTestedGrid;

    std::vector<std::string> questions;

protected:
    // A user ID conflict is a notice with only an OK button, not a choice. The type check fails if
    // the grid starts to offer an answer that this override would not give.
    int Ask(const CString& text, UINT type) override
    {
        EXPECT_EQ(type, static_cast<UINT>(MB_OK));
        questions.push_back(text.GetString());
        return IDOK;
    }
};

// One typed entry and what must follow from it. For a refused entry, value is the field's starting
// value. The field is read through a function, which lets one table cover getters of different
// types.
struct Store {
    int column;
    CString text;
    std::function<LONG(CUser&)> field;
    LONG value;
    const char* status;
    bool beep;
};

LONG Priority(CUser& user)
{
    return user.GetPriority();
}
LONG Camera(CUser& user)
{
    return user.GetDefaultLogonCamera();
}
LONG Group(CUser& user)
{
    return user.GetPrimaryCameraGroup();
}
LONG RemotePriority(CUser& user)
{
    return user.GetPrimaryRemotePriority();
}
LONG Acknowledge(CUser& user)
{
    return user.GetAcknowledgeAlarmPrivilege();
}
// Reduced to 1 or 0 so that any nonzero result compares equal to the expected 1.
LONG Relative(CUser& user)
{
    return user.GetRelativeSequences() ? 1 : 0;
}
LONG Id(CUser& user)
{
    return user.GetLogicalNumber();
}

TEST(UserGrid, EveryColumnStoresWhatItTakesAndRefusesTheRest)
{
    // User 3 starts with ID 3, priority 3, camera 2, group 5 with remote priority 2 and
    // acknowledge "Yes"; cameras' logical numbers are ten times theirs, camera 4 is
    // unconfigured. The limits: IDs 99, priorities 4, cameras 999, groups 20.
    const Store cases[] = {
        {kUserIdColumn, "12", Id, 12, "Entry successful for User ID Number 12", false},
        {kUserIdColumn, "1a", Id, 3, "User ID Number must be Numeric Value", true},
        {kUserIdColumn, "-5", Id, 3, "User ID Number must be Numeric Value", true},
        {kUserIdColumn, "0", Id, 3, "User ID Number must be in the range of 1 to 99", true},
        {kUserIdColumn, "100", Id, 3, "User ID Number must be in the range of 1 to 99", true},
        {kUserAccessLevelColumn, "4", Priority, 4, "User Access Level modified successfully", false},
        {kUserAccessLevelColumn, "5", Priority, 3, "Number must be in range of 1 to 4", true},
        {kUserAccessLevelColumn, "0", Priority, 3, "Number must be in range of 1 to 4", true},
        {kUserAccessLevelColumn, "x", Priority, 3, "Value must be numeric", true},
        {kUserAccessLevelColumn, "", Priority, 2, "", false},
        {kUserRelativeSequenceColumn, "0", Relative, 0, "User Use Relative Sequence modified successfully", false},
        {kUserRelativeSequenceColumn, "", Relative, 0, "", false},
        {kUserCameraColumn, "30", Camera, 3, "User Camera Number modified successfully", false},
        {kUserCameraColumn, "35", Camera, 2, "User Camera Number not defined", true},
        {kUserCameraColumn, "1000", Camera, 2, "Number must be in range of 1 to 999", true},
        {kUserCameraColumn, "-3", Camera, 2, "Number must be in range of 1 to 999", true},
        {kUserCameraColumn, "3b", Camera, 2, "Value must be numeric", true},
        {kUserCameraColumn, "", Camera, 1, "", false},
        {kUserAcknowledgeColumn, "All", Acknowledge, 2, "User Acknowledge modified successfully", false},
        {kUserAcknowledgeColumn, "No", Acknowledge, 0, "User Acknowledge modified successfully", false},
        {kUserAcknowledgeColumn, "Maybe", Acknowledge, 1, "", true},
        {kUserAcknowledgeColumn, "", Acknowledge, 0, "", false},
        {kUserPrimaryGroupColumn, "20", Group, 20, "Primary Group modified successfully", false},
        {kUserPrimaryGroupColumn, "0", Group, 0, "Primary Group modified successfully", false},
        {kUserPrimaryGroupColumn, "21", Group, 5, "Number must be in range of 1 to 20", true},
        {kUserPrimaryGroupColumn, "g", Group, 5, "Value must be numeric", true},
        {kUserPrimaryGroupColumn, " ", Group, 0, "", false},
        {kUserRemotePriorityColumn, "4", RemotePriority, 4, "Remote Priority modified successfully", false},
        {kUserRemotePriorityColumn, "5", RemotePriority, 2, "Number must be in range of 1 to 4", true},
        {kUserRemotePriorityColumn, "0", RemotePriority, 2, "Number must be in range of 1 to 4", true},
        {kUserRemotePriorityColumn, "", RemotePriority, 1, "", false},
    };
    // An emptied cell is not refused: it silently takes a default, such as priority 2, camera 1 or
    // remote priority 1, with neither status nor beep. Cameras are typed by logical number and
    // stored by physical one, so "30" stores 3, while "35" is in range but matches no camera.
    for (const Store& c : cases) {
        CEditorTables tables;
        tables.document.cameras->GetAt(4)->SetLogicalNumber(kUnconfigured);
        CUser& user = tables.User(3);
        // These starting values differ from the defaults that emptied cells take, so a case with
        // empty text shows a real change. The group must also be nonzero here, or the remote
        // priority entries would be refused for the lack of one.
        user.SetPriority(3);
        user.SetDefaultLogonCamera(2);
        user.SetPrimaryCameraGroup(5);
        user.SetPrimaryRemotePriority(2);
        user.SetAcknowledgeAlarmPrivilege(1);
        CStatusHost host;
        CUserTestGrid grid(tables, host);
        grid.Type(3, c.column, c.text);
        EXPECT_EQ(c.field(user), c.value) << c.column << " \"" << c.text << "\"";
        EXPECT_EQ(host.status, c.status) << c.column << " \"" << c.text << "\"";
        EXPECT_EQ(grid.beeps, c.beep ? 1 : 0) << c.column << " \"" << c.text << "\"";
    }
}

TEST(UserGrid, CellsShowTheUsersFields)
{
    CEditorTables tables;
    tables.document.cameras->GetAt(4)->SetLogicalNumber(kUnconfigured);
    tables.document.cameras->GetAt(5)->SetLogicalNumber(0);
    CStatusHost host;
    CUserTestGrid grid(tables, host);
    CUser& user = tables.User(2);
    user.SetName("Ann");
    user.SetAcknowledgeAlarmPrivilege(2);
    struct Shown {
        LONG camera;
        const char* text;
    };
    // The user holds the camera's physical number and the cell shows its logical one, so 3 reads
    // "30". Camera 5, with logical number 0, counts as a trunk and shows its physical number.
    for (const Shown s : {Shown{3, "30"}, Shown{4, "Unconfigured"}, Shown{5, "Trunk 5"}}) {
        user.SetDefaultLogonCamera(s.camera);
        EXPECT_EQ(grid.TextOf(2, kUserCameraColumn), s.text);
    }
    // Names come back padded with blanks to the name length of 8, so "Ann" is followed by five.
    EXPECT_EQ(grid.TextOf(2, kUserNameColumn), "Ann     ");
    EXPECT_EQ(grid.TextOf(2, kUserAcknowledgeColumn), "All");
    // Group 0 means no primary group and shows as a blank, and the remote priority, which depends
    // on the group, is blanked with it. Typing that blank back into the group cell stores 0 again.
    user.SetPrimaryCameraGroup(0);
    EXPECT_EQ(grid.TextOf(2, kUserPrimaryGroupColumn), " ");
    EXPECT_EQ(grid.TextOf(2, kUserRemotePriorityColumn), " ");
    EXPECT_EQ(grid.m_nMaxRows, 7);
}

TEST(UserGrid, ARemotePriorityNeedsAPrimaryGroup)
{
    CEditorTables tables;
    CStatusHost host;
    CUserTestGrid grid(tables, host);
    tables.User(1).SetPrimaryCameraGroup(0);
    // The value 2 lies within the limit of 4, so only the missing group can be the reason for the
    // refusal.
    grid.Type(1, kUserRemotePriorityColumn, "2");
    EXPECT_EQ(host.status, "Primary Group must be entered prior to entering remote priority.");
    EXPECT_EQ(tables.User(1).GetPrimaryRemotePriority(), 1);
    EXPECT_EQ(grid.beeps, 1);
}

TEST(UserGrid, AnIdInUseIsRefusedWhetherTypedOrEmptied)
{
    CEditorTables tables;
    CStatusHost host;
    CUserTestGrid grid(tables, host);
    grid.Type(2, kUserIdColumn, "4");
    // An ASSERT, because the next line reads the first question and must not run on an empty list.
    ASSERT_EQ(grid.questions.size(), 1u);
    EXPECT_EQ(grid.questions[0], "User ID# 4 is already used by User 4.\n\rUser ID numbers must be unique.");
    EXPECT_EQ(tables.User(2).GetLogicalNumber(), 2);

    // Emptying takes the row's number, which user 5 holds now.
    tables.User(5).SetLogicalNumber(50);
    // User 5 has given up number 5 by now, so user 3 can take it without two users sharing it.
    tables.User(3).SetLogicalNumber(5);
    tables.User(5).SetLogicalNumber(30);
    // An emptied ID cell asks for the row's own number, here 5. That is subject to the same
    // uniqueness check as a typed one, and user 3 holds it, so user 5 keeps 30.
    grid.Type(5, kUserIdColumn, "");
    ASSERT_EQ(grid.questions.size(), 2u);
    EXPECT_EQ(grid.questions[1], "User ID# 5 is already used by User 3.\n\rUser ID numbers must be unique.");
    EXPECT_EQ(tables.User(5).GetLogicalNumber(), 30);
    // Once free it is taken without a word.
    host.status.clear();
    // User 3 moves away from 5, and the same empty entry now succeeds. The question count stays at
    // 2.
    tables.User(3).SetLogicalNumber(33);
    grid.Type(5, kUserIdColumn, "");
    EXPECT_EQ(tables.User(5).GetLogicalNumber(), 5);
    EXPECT_EQ(host.status, "");
    EXPECT_EQ(grid.questions.size(), 2u);
}

TEST(UserGrid, APasteRefusesEachIdInUseOnItsOwnAndUndoes)
{
    CEditorTables tables;
    CStatusHost host;
    CUserTestGrid grid(tables, host);
    // IDs for users 1 to 4: 6 and 2 are held by users 6 and 2, 40 and 41 are free.
    grid.Paste(1, kUserIdColumn, 4, kUserIdColumn, "40\r\n6\r\n41\r\n2\r\n");
    EXPECT_EQ(grid.questions, (std::vector<std::string>{
                                  "User ID# 6 is already used by User 6.\n\rUser ID numbers must be unique.",
                                  "User ID# 2 is already used by User 2.\n\rUser ID numbers must be unique.",
                              }));
    // Each ID is checked against the numbers as the cells before it left them. User 2 was refused
    // 6 and so still holds 2, which is why user 4 is refused 2 and keeps 4.
    const LONG after[] = {40, 2, 41, 4};
    for (LONG n = 1; n <= 4; ++n)
        EXPECT_EQ(tables.User(n).GetLogicalNumber(), after[n - 1]) << n;
    // One undo takes back the whole paste. All six users are checked, so a row that was refused or
    // never touched must also still have its own number.
    grid.OnEditUndo();
    for (LONG n = 1; n <= 6; ++n)
        EXPECT_EQ(tables.User(n).GetLogicalNumber(), n) << n;
}

class PasswordTest : public testing::Test {
protected:
    PasswordTest()
    {
        // The passwords differ in length as well as in text, so a mask that followed the length
        // would show up as a difference between rows.
        for (LONG n = 1; n <= 3; ++n)
            tables.User(n).SetPassword(n == 1 ? "111" : n == 2 ? "2222" : "33");
    }
    CString Password(LONG n) { return tables.User(n).GetPasswordText(); }

    // Overrides the fixture's default length of 6; the mask is as wide as this limit, hence eight
    // stars.
    CEditorTables tables{3, {{CapacityIndex::UserPasswordLength, 8}}};
    CStatusHost host;
    // Declared after the tables and the host because its constructor binds to both, and members
    // are built in the order of declaration.
    CUserTestGrid grid{tables, host};
};

TEST_F(PasswordTest, EveryUserShowsTheSameMask)
{
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(grid.TextOf(row, kUserPasswordColumn), "********");
}

TEST_F(PasswordTest, TheMaskKeepsEachRowsOwnPassword)
{
    // Row 1 copied over rows 2 and 3, by paste and by fill, and the mask typed back.
    grid.Paste(2, kUserPasswordColumn, 3, kUserPasswordColumn, "********\r\n********\r\n");
    EXPECT_EQ(Password(2), "2222");
    EXPECT_EQ(Password(3), "33");
    // Fill copies the text the first cell shows, which is the mask and not the password "111". A
    // store of the full mask means no change, so rows 2 and 3 keep theirs.
    grid.Fill(1, kUserPasswordColumn, 3, kUserPasswordColumn);
    EXPECT_EQ(Password(2), "2222");
    EXPECT_EQ(Password(3), "33");
    grid.Type(1, kUserPasswordColumn, "********");
    EXPECT_EQ(Password(1), "111");
    // Keeping a password is not a refusal, so none of the three ways may beep.
    EXPECT_EQ(grid.beeps, 0);
}

TEST_F(PasswordTest, EditsStoreAndUndoPutsBack)
{
    struct Case {
        CString text;
        const char* stored;
        const char* status;
    };
    // Trailing blanks are dropped before storing. Six stars are shorter than the mask of eight and
    // therefore count as a real password. Nine characters are refused, and an empty text clears
    // the password without a status.
    const Case cases[] = {
        {"4321  ", "4321", "User Password modified successfully"},
        {"******", "******", "User Password modified successfully"},
        {"123456789", "2222", "User Password must not be longer than 8 characters"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        host.status.clear();
        grid.Type(2, kUserPasswordColumn, c.text);
        EXPECT_EQ(Password(2), c.stored) << c.text;
        EXPECT_EQ(host.status, c.status) << c.text;
        // The cases share one grid, so each relies on this undo to put "2222" back for the next.
        // It runs after a refused entry too, where it must change nothing.
        grid.OnEditUndo();
        EXPECT_EQ(Password(2), "2222") << c.text;
    }
}

TEST_F(PasswordTest, UndoOfAPasteRestoresEveryPassword)
{
    // One row for each outcome: "a" is stored, the mask keeps the password, and nine characters
    // are refused.
    grid.Paste(1, kUserPasswordColumn, 3, kUserPasswordColumn, "a\r\n********\r\nccccccccc\r\n");
    EXPECT_EQ(Password(1), "a");
    EXPECT_EQ(Password(2), "2222");
    EXPECT_EQ(Password(3), "33");
    // The undo has to hold the real passwords. Had it kept what the cells show, it would write
    // back the mask, which changes nothing, and user 1 would stay at "a".
    grid.OnEditUndo();
    EXPECT_EQ(Password(1), "111");
    EXPECT_EQ(Password(2), "2222");
    EXPECT_EQ(Password(3), "33");
}

}  // namespace

}  // namespace corvane::corv
