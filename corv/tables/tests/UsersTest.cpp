// The users table and its rows: defaults, the puts and their ranges, finding users by name and
// password, the level-1 user, copies and the users stream.
#include "corv/tables/Users.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/tests/TableFile.h"

#include "shared/RowDispids.h"
#include "shared/TableDispids.h"
#include "shared/UserDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;
using namespace tables_test;

namespace {

// The name file.Read uses to fetch the saved table in the stream test.
constexpr char kStorage[] = "User Table";
// Model 1: 32 users, names of 15 characters, passwords of 6, priorities 1 to 8, 320 cameras,
// 255 camera groups.
constexpr SHORT kModel = 1;
// Both the highest priority a put accepts and the value an unconfigured user falls back to.
constexpr SHORT kPriorityLimit = 8;
constexpr LONG kCameraLimit = 320;
constexpr LONG kCameraGroupLimit = 255;
// The id the recording sink is registered under; Add and Remove have to use the same one.
constexpr LONG kId = 3;

// resize works both ways: "Ann" gains twelve blanks, and a name longer than 15 characters would be
// cut to its first 15.
std::string Padded(std::string name)
{
    name.resize(15, ' ');
    return name;
}

// Gives each test a document with the model 1 capacity, so that the limits above apply to the
// tables made in it.
class UserTest : public testing::Test {
protected:
    // A value left in the environment would give new users a password, and the tests that expect
    // an empty one would fail.
    UserTest() { unsetenv(kInitialPasswordVariable); }

    // Makes the new table the document's users table, so after two calls the document points to
    // the second one. The callers hold the returned pointer in a CHeld.
    CUsers* MakeTable(LONG rows)
    {
        auto* table = new CUsers(&document, rows);
        document.users = table;
        return table;
    }

    // Calls FindUser through the dispatch interface, so the dispatch id and the argument types are
    // tested along with the search.
    LONG Find(CUsers& table, const char* name, const char* password, const VARIANT& group)
    {
        static const BYTE kParams[] = VTS_BSTR VTS_BSTR VTS_VARIANT;
        // GetIDispatch(FALSE) adds no reference, and the driver's FALSE keeps it from releasing
        // one; the two have to agree.
        COleDispatchDriver driver(table.GetIDispatch(FALSE), FALSE);
        // Neither a row number nor the 0 for "not found", so a call that writes no result can't
        // pass for an answer.
        LONG number = -1;
        driver.InvokeHelper(UserDispid::FindUser, DISPATCH_METHOD, VT_I4, &number, kParams, name, password, &group);
        return number;
    }

    // Has to stay above capacity, which is built from it; members are destroyed in reverse order,
    // so the capacity also goes first.
    CTestDocument document;
    CHeld<CCapacity> capacity{CapacityOfModel(document, kModel)};
};

// ---- defaults ----------------------------------------------------------------------------------

SHORT ExpectedPriority(LONG number)
{
    if (number == 1)
        return 1;
    // Leaves 5 to 7 and everything from 21 on to the limit of 8. User 3 therefore starts with
    // priority 2, which the put cases rely on.
    if (number <= 4 || (number >= 8 && number <= 20))
        return 2;
    return kPriorityLimit;
}

TEST_F(UserTest, NewTableHasTheInstallerTheAdministratorAndNumberedUsers)
{
    // All 32 rows are needed to reach each priority band: 1, 2 to 4, 5 to 7, 8 to 20 and 21
    // upwards.
    CHeld<CUsers> table(MakeTable(32));
    EXPECT_EQ(table->GetName(), "User Table");
    EXPECT_EQ(table->GetObjectType(), 0x1970000);
    EXPECT_EQ(table->GetConfiguredRows().GetCount(), 32);
    for (LONG n = 1; n <= 32; ++n) {
        CUser& user = *table->GetAt(n);
        // Only the first two rows have names of their own; the third is already "User 3", padded
        // like the others.
        const std::string name = n == 1 ? "Installer" : n == 2 ? "Administrator" : "User " + std::to_string(n);
        EXPECT_EQ(std::string(user.GetText()), Padded(name));
        EXPECT_EQ(user.GetPriority(), ExpectedPriority(n)) << n;
        EXPECT_EQ(user.GetLogicalNumber(), n);
        EXPECT_EQ(user.GetDefaultLogonCamera(), 1);
        EXPECT_TRUE(user.GetRelativeSequences());
        EXPECT_EQ(user.GetAcknowledgeAlarmPrivilege(), 1);
        EXPECT_EQ(user.GetPrimaryCameraGroup(), 0);
        EXPECT_EQ(user.GetPrimaryRemotePriority(), 1);
        EXPECT_EQ(user.GetObjectType(), 0x1978000);
        EXPECT_EQ(std::string(user.GetPasswordText()), "") << n;
    }
}

TEST_F(UserTest, NewUsersTakeTheInstallationsPasswordWhenItIsDigitsThatFit)
{
    struct Setting {
        const char* value;
        const char* password;
    };
    // Six digits are the longest password that fits. Seven digits, or a letter among the digits,
    // leave the password empty rather than cut or filtered.
    for (const Setting& c :
         {Setting{"4711", "4711"}, Setting{"123456", "123456"}, Setting{"1234567", ""}, Setting{"12a4", ""}}) {
        // Set before the table is made, because the password is expected in rows that are new.
        setenv(kInitialPasswordVariable, c.value, 1);
        CHeld<CUsers> table(MakeTable(2));
        EXPECT_EQ(std::string(table->GetAt(2)->GetPasswordText()), c.password) << c.value;
    }
    // The environment belongs to the whole process, so the last value would otherwise reach tests
    // that run later.
    unsetenv(kInitialPasswordVariable);
}

TEST_F(UserTest, LogicalNumbersAreUniqueWithinTheLimitAndUnconfiguringResets)
{
    CHeld<CUsers> table(MakeTable(4));
    CUser& user = *table->GetAt(3);
    // 2 already belongs to row 2, 1000 is one above the highest number accepted below, and -2 is
    // negative. Each refusal leaves the number at 3.
    for (const LONG refused : {2L, 1000L, -2L}) {
        user.SetLogicalNumber(refused);
        EXPECT_EQ(user.GetLogicalNumber(), 3) << refused;
    }
    user.SetLogicalNumber(999);
    EXPECT_EQ(user.GetLogicalNumber(), 999);
    // Moves the priority away from the limit, so that the reset by the next line can be seen. The
    // reset gives 8, not the 2 this row was created with.
    user.SetPriority(1);
    user.SetLogicalNumber(kUnconfigured);
    EXPECT_EQ(user.GetPriority(), kPriorityLimit);
    // One of the four rows has left the configured ones.
    EXPECT_EQ(table->GetConfiguredRows().GetCount(), 3);
}

// ---- puts --------------------------------------------------------------------------------------

struct PutCase {
    const char* label;
    DISPID dispid;
    VARTYPE type;
    // Wide enough for each case; the test narrows it to SHORT for the VT_I2 properties.
    LONG value;
    LONG stored;  // what the get answers afterwards; user 3 starts with the defaults
    // Whether the put has to mark the table. It is false for refused values and also for a value
    // equal to the stored one.
    bool modified;
};

// Each limit is tried at its edge and one step beyond. The lower ends differ: a logon camera of 0
// is accepted, while a priority of 0 is refused and user 3 keeps its 2.
const PutCase kPuts[] = {
    {"PriorityZero", UserDispid::Priority, VT_I2, 0, 2, false},
    {"PriorityAboveTheLimit", UserDispid::Priority, VT_I2, kPriorityLimit + 1, 2, false},
    {"PriorityAtTheLimit", UserDispid::Priority, VT_I2, kPriorityLimit, kPriorityLimit, true},
    {"PriorityUnchanged", UserDispid::Priority, VT_I2, 2, 2, false},
    {"LogonCameraAtTheCameraLimit", UserDispid::DefaultLogonCamera, VT_I4, kCameraLimit, kCameraLimit, true},
    {"LogonCameraNone", UserDispid::DefaultLogonCamera, VT_I4, 0, 0, true},
    {"LogonCameraAboveTheLimit", UserDispid::DefaultLogonCamera, VT_I4, kCameraLimit + 1, 1, false},
    {"LogonCameraNegative", UserDispid::DefaultLogonCamera, VT_I4, -1, 1, false},
    {"RelativeSequencesOff", UserDispid::RelativeSequences, VT_BOOL, FALSE, FALSE, true},
    {"AlarmPrivilegeTwo", UserDispid::AcknowledgeAlarmPrivilege, VT_I2, 2, 2, true},
    {"AlarmPrivilegeThree", UserDispid::AcknowledgeAlarmPrivilege, VT_I2, 3, 1, false},
    {"AlarmPrivilegeNegative", UserDispid::AcknowledgeAlarmPrivilege, VT_I2, -1, 1, false},
    {"CameraGroupAtTheLimit", UserDispid::PrimaryCameraGroup, VT_I4, kCameraGroupLimit, kCameraGroupLimit, true},
    {"CameraGroupAboveTheLimit", UserDispid::PrimaryCameraGroup, VT_I4, kCameraGroupLimit + 1, 0, false},
    {"CameraGroupNegative", UserDispid::PrimaryCameraGroup, VT_I4, -1, 0, false},
    {"RemotePriorityAtTheLimit", UserDispid::PrimaryRemotePriority, VT_I2, kPriorityLimit, kPriorityLimit, true},
    {"RemotePriorityZero", UserDispid::PrimaryRemotePriority, VT_I2, 0, 1, false},
};

TEST_F(UserTest, PutsStoreDifferentValuesInRangeAndMarkTheTable)
{
    for (const PutCase& c : kPuts) {
        // A new table for each case, so that every case starts from the defaults its expected
        // values assume.
        CHeld<CUsers> table(MakeTable(3));
        // Cleared right before the put, so that the flag read at the end tells of the put alone.
        table->SetModified(FALSE);
        CUser& user = *table->GetAt(3);
        // The C++ type passed along has to fit the automation type: a SHORT for VT_I2, a 32-bit
        // value for VT_I4 and VT_BOOL.
        if (c.type == VT_I2) {
            Put(user, c.dispid, c.type, static_cast<SHORT>(c.value));
            EXPECT_EQ(Get<SHORT>(user, c.dispid, c.type), c.stored) << c.label;
        } else {
            Put(user, c.dispid, c.type, c.value);
            const LONG value = Get<LONG>(user, c.dispid, c.type);
            // For a boolean only zero or nonzero counts, so any nonzero answer compares as 1.
            EXPECT_EQ(c.type == VT_BOOL ? value != 0 : value, c.stored) << c.label;
        }
        EXPECT_EQ(table->IsModified(), c.modified) << c.label;
    }
}

struct PasswordCase {
    const char* label;
    const char* before;
    const char* put;
    const char* stored;
};

// "123456  " has eight characters and is still accepted and kept whole, so trailing blanks don't
// count towards the length of six. "1234567" is refused and leaves "12" in place.
const PasswordCase kPasswords[] = {
    {"Stored", "", "1234", "1234"},
    {"AtTheLengthWithTrailingBlanks", "", "123456  ", "123456  "},
    {"TooLong", "12", "1234567", "12"},
    {"Unchanged", "12", "12", "12"},
};

TEST_F(UserTest, PasswordPutsFitThePasswordLengthAndTellTheSinks)
{
    for (const PasswordCase& c : kPasswords) {
        CHeld<CUsers> table(MakeTable(1));
        CUser& user = *table->GetAt(1);
        user.SetPassword(c.before);
        table->SetModified(FALSE);
        RecordingDispatch sink;
        // Added after the first password is set, so the sink records only the put under test.
        user.GetAdviseList().Add(&sink, kId);
        Put(user, UserDispid::Password, VT_BSTR, c.put);
        // The sink is a local declared after the table and is destroyed before it, so it must not
        // stay in the user's list.
        user.GetAdviseList().Remove(&sink, kId);
        EXPECT_EQ(std::string(user.GetPasswordText()), c.stored) << c.label;
        // Compares with what is stored, not with what was put: the refused "1234567" leaves "12"
        // and must cause neither a mark nor a call.
        const bool changed = std::string(c.before) != c.stored;
        EXPECT_EQ(table->IsModified(), changed) << c.label;
        // Stops the test on a wrong count, since the next check reads the first call.
        ASSERT_EQ(sink.calls.size(), changed ? 1u : 0u) << c.label;
        if (changed) {
            EXPECT_EQ(sink.calls[0].dispid, UserDispid::Password) << c.label;
        }
    }
}

TEST_F(UserTest, NamePutsArePaddedOrCutToTheNameLength)
{
    CHeld<CUsers> table(MakeTable(1));
    CUser& user = *table->GetAt(1);
    // The 22 characters are cut after the 15th, which falls within "supervisor"; the shorter name
    // below is filled up instead.
    Put(user, RowDispid::Text, VT_BSTR, "Night shift supervisor");
    EXPECT_EQ(std::string(user.GetText()), "Night shift sup");
    Put(user, RowDispid::Text, VT_BSTR, "Ann");
    EXPECT_EQ(std::string(Get<CString>(user, RowDispid::Text, VT_BSTR)), Padded("Ann"));
}

// ---- finding users -----------------------------------------------------------------------------

VARIANT Group(SHORT group)
{
    VARIANT value;
    value.vt = VT_I2;
    value.iVal = group;
    return value;
}

// An error variant with DISP_E_PARAMNOTFOUND is how Automation passes an optional argument that
// was left out.
VARIANT NoGroup()
{
    VARIANT value;
    value.vt = VT_ERROR;
    value.scode = DISP_E_PARAMNOTFOUND;
    return value;
}

// The strings are borrowed pointers, so whatever they point to has to outlive the cases.
struct FindCase {
    const char* label;
    const char* name;
    const char* password;
    VARIANT group;
    LONG number;
};

TEST_F(UserTest, FindUserNeedsTheNameAndItsPassword)
{
    CHeld<CUsers> table(MakeTable(32));
    table->GetAt(4)->SetText("Ann");
    // Stored with two blanks, and the cases ask with none and with one: the comparison ignores
    // trailing blanks on either side.
    table->GetAt(4)->SetPassword("4711  ");
    table->GetAt(5)->SetText("Ben");
    table->GetAt(5)->SetPassword("99");
    // A named local, because the case below keeps only its c_str() pointer.
    const std::string paddedBen = Padded("Ben");
    const FindCase cases[] = {
        {"ShortNameIsPadded", "Ann", "4711", Group(3), 4},
        {"PasswordsWithoutTrailingBlanks", "Ann", "4711 ", NoGroup(), 4},
        {"PaddedName", paddedBen.c_str(), "99", Group(1), 5},
        // A failed match gives no user, whatever the group.
        {"WrongPasswordGroup1", "Ann", "4712", Group(1), 0},
        {"WrongPasswordGroup2", "Ann", "", Group(2), 0},
        {"WrongPasswordGroup3", "Ann", "99", Group(3), 0},
        {"UnknownNameNoGroup", "Cleo", "", NoGroup(), 0},
        {"NameIsCaseSensitive", "ann", "4711", Group(1), 0},
    };
    // An expected 0 means that no user matched.
    for (const FindCase& c : cases)
        EXPECT_EQ(Find(*table, c.name, c.password, c.group), c.number) << c.label;
}

TEST_F(UserTest, FindUserLooksOnlyAtTheFirstUserLimitRows)
{
    // Two rows more than the 32 users of the model, so that rows exist beyond the limit.
    CHeld<CUsers> table(MakeTable(34));
    table->GetAt(33)->SetText("Late");
    EXPECT_EQ(Find(*table, "Late", "", NoGroup()), 0);
    // Now rows 32 and 33 share the name, and the last row within the limit is the one found.
    table->GetAt(32)->SetText("Late");
    EXPECT_EQ(Find(*table, "Late", "", NoGroup()), 32);
}

TEST_F(UserTest, LevelOneUserIsTheFirstWithPriorityOne)
{
    CHeld<CUsers> table(MakeTable(33));
    // In a new table only user 1 has priority 1.
    EXPECT_EQ(table->FirstLevelOneUser(), table->GetAt(1));
    table->GetAt(6)->SetPriority(1);
    // With user 1 at 3, row 6 is the first row left with priority 1.
    table->GetAt(1)->SetPriority(3);
    EXPECT_EQ(Get<LONG>(*table, UserDispid::FindLevelOneUser, VT_I4), 6);
    table->GetAt(6)->SetPriority(3);
    // Beyond the UserLimit does not count.
    table->GetAt(33)->SetPriority(1);
    EXPECT_EQ(table->FirstLevelOneUser(), nullptr);
    // The same outcome in its two forms: no row is a null pointer for one method and the number 0
    // for the other.
    EXPECT_EQ(table->FindLevelOneUser(), 0);
}

// ---- table operations --------------------------------------------------------------------------

TEST_F(UserTest, ClampDefaultLogonCamerasResetsThoseAboveTheCameraLimit)
{
    CHeld<CUsers> table(MakeTable(3));
    // Set while the limit is still 320. Both 320 and 319 lie above the 264 of the smaller model,
    // so both have to go back to 1.
    table->GetAt(1)->SetDefaultLogonCamera(kCameraLimit);
    table->GetAt(2)->SetDefaultLogonCamera(kCameraLimit - 1);
    document.systemModel = 7;  // 264 cameras
    CHeld<CCapacity> smaller(new CCapacity(&document));
    document.capacity = smaller.get();
    table->SetModified(FALSE);
    table->ClampDefaultLogonCameras();
    EXPECT_EQ(table->GetAt(1)->GetDefaultLogonCamera(), 1);
    EXPECT_EQ(table->GetAt(2)->GetDefaultLogonCamera(), 1);
    EXPECT_EQ(table->GetAt(3)->GetDefaultLogonCamera(), 1);
    EXPECT_TRUE(table->IsModified());
    // The smaller capacity is destroyed at the end of this test, before the fixture's document,
    // which would otherwise keep a pointer to it.
    document.capacity = capacity.get();
}

TEST_F(UserTest, CopyObjectCopiesEveryFieldButTheNameOverTheSharedRows)
{
    CHeld<CUsers> source(MakeTable(2));
    // One row longer than the source, to show that the copy stops at the rows both tables have.
    CHeld<CUsers> target(MakeTable(3));
    CUser& from = *source->GetAt(2);
    // Differs from the target's name, so a copy that took the name along would show.
    from.SetText("Ann");
    from.SetPassword("4711");
    from.SetPriority(5);
    from.SetDefaultLogonCamera(9);
    from.SetRelativeSequences(FALSE);
    from.SetAcknowledgeAlarmPrivilege(2);
    from.SetPrimaryCameraGroup(4);
    from.SetPrimaryRemotePriority(6);
    // Higher than the number of rows in either table, which is allowed: a logical number is not a
    // row index.
    from.SetLogicalNumber(40);
    target->CopyObject(source->GetIDispatch(FALSE));
    CUser& to = *target->GetAt(2);
    EXPECT_EQ(std::string(to.GetText()), Padded("Administrator"));
    EXPECT_EQ(std::string(to.GetPasswordText()), "4711");
    EXPECT_EQ(to.GetPriority(), 5);
    EXPECT_EQ(to.GetDefaultLogonCamera(), 9);
    EXPECT_FALSE(to.GetRelativeSequences());
    EXPECT_EQ(to.GetAcknowledgeAlarmPrivilege(), 2);
    EXPECT_EQ(to.GetPrimaryCameraGroup(), 4);
    EXPECT_EQ(to.GetPrimaryRemotePriority(), 6);
    EXPECT_EQ(to.GetLogicalNumber(), 40);
    // Row 3 has no counterpart in the source and keeps its default priority.
    EXPECT_EQ(target->GetAt(3)->GetPriority(), 2);
}

TEST_F(UserTest, CopyObjectPlacesTheUsersByTheirNewLogicalNumbersAndMarksTheTable)
{
    CHeld<CUsers> source(MakeTable(3));
    CHeld<CUsers> target(MakeTable(3));
    // The gaps differ on purpose: the source lacks user 1 and the target user 3. After the copy
    // the target has to drop row 1 and take row 3 back, giving rows 2 and 3 in that order.
    source->GetAt(1)->SetLogicalNumber(kUnconfigured);
    target->GetAt(3)->SetLogicalNumber(kUnconfigured);
    target->SetModified(FALSE);
    target->CopyObject(source->GetIDispatch(FALSE));
    EXPECT_EQ(target->GetConfiguredRows().GetRows(),
              (std::vector<CNumberedObject*>{target->GetAt(2), target->GetAt(3)}));
    EXPECT_TRUE(target->IsModified());
}

TEST_F(UserTest, CopyObjectOfAnythingButAUsersTableIsRefused)
{
    CHeld<CUsers> target(MakeTable(2));
    // The whole image is kept, so that a refused copy that changed even one stored field would be
    // noticed.
    const Bytes before = ImageOf(*target);
    const SCODE error = ErrorOf([&] {
        static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
        COleDispatchDriver driver(target->GetIDispatch(FALSE), FALSE);
        // The document is a valid dispatch object of the wrong kind, so the refusal concerns the
        // object's type and not a null pointer.
        driver.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams,
                            document.GetIDispatch(FALSE), 0);
    });
    EXPECT_EQ(error, E_INVALIDARG);
    EXPECT_EQ(ImageOf(*target), before);
}

TEST_F(UserTest, RawDataRoundTrips)
{
    CHeld<CUsers> table(MakeTable(2));
    CUser& user = *table->GetAt(2);
    user.SetPassword("12");
    user.SetPrimaryCameraGroup(7);
    VARIANT image = user.GetRawData();
    table->GetAt(1)->SetRawData(image);
    // The caller owns the returned image and has to clear it.
    VariantClear(&image);
    EXPECT_EQ(ImageOf(*table->GetAt(1)), ImageOf(user));
    // Equal images alone would not show a field missing from both, so one field is checked by
    // value.
    EXPECT_EQ(table->GetAt(1)->GetPrimaryCameraGroup(), 7);
}

// ---- the stream --------------------------------------------------------------------------------

// A user's record: numbered part, name, password, priority, the four 32-bit fields and the
// remote priority.
Bytes UserRecord(LONG number, const std::string& name, const std::string& password, SHORT priority)
{
    // Apart from the parameters these are a new user's defaults, so the helper fits only users
    // whose other fields are untouched.
    return Long(number) + Long(0) + Long(number) + Text(Padded(name)) + Text(password) + Short(priority) + Long(1) +
           Long(TRUE) + Long(1) + Long(0) + Short(1);
}

TEST_F(UserTest, StreamHoldsEveryUserAndLoadsWithoutTrailingPasswordBlanks)
{
    CHeld<CUsers> table(MakeTable(2));
    // The record below still holds the two blanks, while the table answers "42" once it has been
    // stored.
    table->GetAt(1)->SetPassword("42  ");
    CTableFile file(document);
    table->SetModified(TRUE);
    ASSERT_EQ(file.Serialize(*table, TRUE), -1);
    const Bytes expected = Record("CUsers", 12) + Long(2) + Long(2) + UserRecord(1, "Installer", "42  ", 1) +
                           UserRecord(2, "Administrator", "", 2);
    EXPECT_EQ(file.Read(kStorage), expected);
    EXPECT_EQ(std::string(table->GetAt(1)->GetPasswordText()), "42");

    // Starts with one row, so loading has to bring the table to the two rows in the stream.
    CHeld<CUsers> loaded(MakeTable(1));
    ASSERT_EQ(file.Serialize(*loaded, FALSE), -1);
    // Stops here on a wrong count, because row 2 is read below.
    ASSERT_EQ(loaded->GetCount(), 2);
    EXPECT_EQ(std::string(loaded->GetAt(1)->GetPasswordText()), "42");
    EXPECT_EQ(std::string(loaded->GetAt(2)->GetText()), Padded("Administrator"));
    // Loading is not a change, so the table must not look as if it needed saving.
    EXPECT_FALSE(loaded->IsModified());
}

}  // namespace

}  // namespace corvane::corv
