// The tables without entry objects against simulated switchers: a full table downloaded and
// uploaded back, the bytes of the records on the wire, each member's failure without a
// link, malformed upload replies, a mirrored download that leaves both controllers equal,
// the mirror copy of a changed table, and the status records of the table's class.
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/core/transfers/tests/SimulatedControllersDocument.h"
#include "corvhw/tables/MonitorGroups.h"
#include "corvhw/tables/Users.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/StatusCodes.h"
#include "shared/TableDispids.h"

#include "platform/win32/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace corvane::corvhw {

namespace {

using namespace device_test;
using transfer_test::ArchiveRecordSet;
using transfer_test::CFakeConfigurationTable;
using transfer_test::CSimulatedControllersDocument;
using transfer_test::CSimulatedDiagnostics;
using transfer_test::CSimulatedTable;
namespace D = SystemCapacityDispid;
using Calls = std::vector<std::string>;

// Passed as the third argument of each member call. It must come back in every report, so the
// expected strings are built with it.
constexpr LONG kId = 4;
constexpr LONG kMonitorGroups = 20;
// Three bytes of responding keyboards: seven-byte monitor group records.
constexpr LONG kKeyboards = 20;
// Selects this table's digest in Digests().OfTable when the two controllers are compared.
constexpr BYTE kMonitorGroupDigest = 0x80;
// 22-byte user records: names of 8 bytes, passwords of 4, two-byte camera numbers.
constexpr LONG kUsers = 12;
// Names such as Name1001 fill the 8 characters exactly, so user 2's Al is the one that needs
// blank-filling.
constexpr LONG kNameLength = 8;
constexpr LONG kPasswordLength = 4;
// Above 255, so a camera number needs two bytes. The logon cameras 251 to 262 lie on both sides of
// that boundary.
constexpr LONG kCameras = 300;
constexpr BYTE kUserDigest = 0x70;

// The host's side of the capacity. It must agree with SimulatorConfig() in all six values, because
// both sides lay out their records from them.
const std::map<DISPID, LONG>& Capacity()
{
    static const std::map<DISPID, LONG> values{
        {D::MonitorGroupLimit, kMonitorGroups}, {D::KeyboardLimit, kKeyboards},           {D::UserLimit, kUsers},
        {D::UserNameLength, kNameLength},       {D::UserPasswordLength, kPasswordLength}, {D::CameraLimit, kCameras}};
    return values;
}

// The switcher's side of the same six values. A limit changed in only one of the two functions
// would make the record layouts disagree.
switchersim::SimulatorConfig SimulatorConfig()
{
    switchersim::SimulatorConfig config;
    config.capacity[switchersim::kMonitorGroupLimit] = kMonitorGroups;
    config.capacity[switchersim::kKeyboardLimit] = kKeyboards;
    config.capacity[switchersim::kUserLimit] = kUsers;
    config.capacity[switchersim::kUserNameLength] = kNameLength;
    config.capacity[switchersim::kUserPasswordLength] = kPasswordLength;
    config.capacity[switchersim::kCameraLimit] = kCameras;
    return config;
}

// Group n, every field set to what travels unchanged.
void MonitorGroup(LONG n, CMonitorGroupRecord& r)
{
    r.number.value = n;
    // The three flags repeat with periods 2, 3 and 4, so the groups carry different combinations:
    // group 1 is armed with relay response, group 2 has none, group 3 is armed with
    // acknowledgement and group 9 has all three.
    r.groupArmed = n % 2;
    r.userAcknowledgePermitted = n % 3 == 0 ? 1 : 0;
    r.relayResponse = n % 4 == 1 ? 1 : 0;
    // Group 2 carries a negative time to show that the sign survives the 16-bit field. The others
    // go up to 600 for group 20, so from group 9 (270) on the high byte is used too.
    r.alarmCaptureTime = static_cast<SHORT>(n == 2 ? -2 : 30 * n);
    // Twenty keyboards need 20 bits, so the third byte has only four in use and 0x0F sets them
    // all. The three bytes differ within a group, which makes a wrong byte order on the wire
    // visible.
    r.respondingKeyboards = {static_cast<BYTE>(n), static_cast<BYTE>(0x80 | n), 0x0F};
    // The values 201 to 220 still fit the single byte of the record but have its top bit set, so
    // reading that byte as signed would show.
    r.alarmVideoDwellTime = static_cast<SHORT>(n + 200);
}

// A blank group as the configuration server keeps one; an upload fills everything in.
void BlankMonitorGroup(LONG n, CMonitorGroupRecord& r)
{
    r.number.value = n;
    // Zero, but already three bytes long, the size that the capacity's 20 keyboards require.
    r.respondingKeyboards = {0, 0, 0};
}

// User n; only the last one has priority 1. As an upload gives it back (uploaded), user 2's
// short name is blank-filled and user 5's logical number 0 is none.
void User(LONG n, CUserRecord& r, bool uploaded)
{
    // The offset of 40 keeps the logical number apart from the user's place in the table, so
    // mixing up the two shows.
    r.number.value = n == 5 ? (uploaded ? -1 : 0) : 40 + n;
    r.name = n == 2 ? (uploaded ? "Al      " : "Al") : ("Name" + std::to_string(1000 + n)).c_str();
    r.password = ("p" + std::to_string(100 + n)).c_str();
    // User 12 gets 1 and user 3 gets 256, the two ends of the range that fits a byte after one is
    // subtracted. The rest get 2 to 8, for example 2 + 1 % 7 = 3 for user 1, so no second user has
    // priority 1.
    r.priority = static_cast<SHORT>(n == kUsers ? 1 : n == 3 ? 256 : 2 + n % 7);
    r.defaultLogonCamera = 250 + n;
    r.relativeSequences = n % 2;
    r.acknowledgeAlarmPrivilege = n % 3 == 0 ? 1 : 0;
    // Numbers above 1000 need both bytes of the field, while user 4 covers the value 0.
    r.primaryCameraGroup = n == 4 ? 0 : 1000 + n;
    r.primaryRemotePriority = static_cast<SHORT>(1 + n % 4);
}

void BlankUser(LONG n, CUserRecord& r)
{
    // This is the plain n, not the 40 + n of User(), so an upload compares equal only if it
    // replaces the number as well.
    r.number.value = n;
}

// Builds the configured user table. The change runs after User() has filled a record, so it can
// override single fields of chosen users. The default is an empty function, which must be tested
// before the call because calling it would throw.
Bytes Users(const std::function<void(LONG, CUserRecord&)>& change = {})
{
    return ArchiveRecordSet<CUserRecord>(kUsers, [&](LONG n, CUserRecord& r) {
        User(n, r, false);
        if (change)
            change(n, r);
    });
}

// The fixture wires one host document to a pair of simulated controllers. Its members are public
// because the lambdas in the table cases, which are not members, pick monitorGroups or users out
// of it.
class GroupAndUserTablesTest : public ::testing::Test {
public:
    // Members are initialised in the order of their declarations, not of this list. The table must
    // stay declared before the document and the diagnostics, and the document and capacity before
    // the two table objects built on them.
    GroupAndUserTablesTest()
        : table(SimulatorConfig()), document(table, 640), capacity(CapacityWith(Capacity())),
          primaryDiagnostics(table.primary), backUpDiagnostics(table.backUp),
          monitorGroups(&document, document, *capacity), users(&document, document, *capacity)
    {
        table.settings.baud = 115200;
        // The diagnostics are declared after the document, so the document can only be given their
        // addresses here, once they exist.
        document.primaryDiagnostics = &primaryDiagnostics;
        document.backUpDiagnostics = &backUpDiagnostics;
    }

    // Calls member (a method of three arguments) of object as the configuration server would.
    void Call(CCmdTarget& object, DISPID member, IDispatch* configuration)
    {
        // Only the sink is emptied, so the reports belong to this call alone. The messages in
        // table.sent pile up over several calls, and a test that looks at later ones clears them
        // itself.
        sink.calls.clear();
        // S_OK here only means that the call was accepted. The outcome arrives in the sink:
        // without a link this still returns S_OK and the sink hears E_FAIL. A failed assertion
        // leaves Call but not the test that called it.
        ASSERT_EQ(Method(object, member, {Dispatch(configuration), Dispatch(&sink), Long(kId)}), S_OK);
    }
    // Gives an empty string when nothing was reported, so a missing report fails the comparison
    // instead of reading the back of an empty vector.
    std::string Final() const { return sink.calls.empty() ? "" : sink.calls.back(); }

    CSimulatedTable table;
    CSimulatedControllersDocument document;
    std::unique_ptr<CSystemCapacityRecord> capacity;
    CSimulatedDiagnostics primaryDiagnostics;
    CSimulatedDiagnostics backUpDiagnostics;
    RecordingSink sink;
    CMonitorGroups monitorGroups;
    CUsers users;
};

// One table under test: its object, its records, its messages and its digest.
struct STableCase {
    const char* name;
    // A function rather than a reference, because the cases exist before any fixture does. Each
    // test resolves it against its own fixture.
    CNumberedConfigurationObject& (*object)(GroupAndUserTablesTest&);
    LONG transferCode;
    // Names the table on the wire: the second byte of a download block and the sixth byte of an
    // upload request.
    BYTE code;
    // The third byte of the two messages that bracket a download.
    BYTE group;
    BYTE digest;
    // The configured table, a blank one, and the configured one as an upload gives it back.
    Bytes (*configured)();
    Bytes (*blank)();
    // Kept apart from configured because some user fields come back in another form, such as a
    // short name filled with blanks.
    Bytes (*uploaded)();
    // The length of an upload reply (code, token, records) that ends inside the first record.
    std::size_t cutInsideTheFirstRecord;
};

// Configured and uploaded use the same builder, since each monitor group field returns as it was
// sent. The cut keeps five bytes of code and token and three of the first record's seven.
const STableCase kMonitorGroupTable{
    "MonitorGroups", [](GroupAndUserTablesTest& t) -> CNumberedConfigurationObject& { return t.monitorGroups; },
    ObjectTypeCode::MonitorGroups, 0x8F, 0x82, kMonitorGroupDigest,
    [] { return ArchiveRecordSet<CMonitorGroupRecord>(kMonitorGroups, MonitorGroup); },
    [] { return ArchiveRecordSet<CMonitorGroupRecord>(kMonitorGroups, BlankMonitorGroup); },
    [] { return ArchiveRecordSet<CMonitorGroupRecord>(kMonitorGroups, MonitorGroup); },
    // The flags byte and the capture time.
    5 + 3};

// Users is wrapped in a lambda because its default argument would be lost in a plain function
// pointer. The cut at 10 bytes leaves five of the first record's 22, so it ends in the middle of
// the name.
const STableCase kUserTable{
    "Users", [](GroupAndUserTablesTest& t) -> CNumberedConfigurationObject& { return t.users; }, ObjectTypeCode::Users,
    0x77, 0x88, kUserDigest, [] { return Users(); }, [] { return ArchiveRecordSet<CUserRecord>(kUsers, BlankUser); },
    [] { return ArchiveRecordSet<CUserRecord>(kUsers, [](LONG n, CUserRecord& r) { User(n, r, true); }); },
    // The logical number and three bytes of the name.
    5 + 2 + 3};

// Shared by three suites, so a table added here runs through each of them.
const auto kTables = ::testing::Values(kMonitorGroupTable, kUserTable);

// GoogleTest needs these names to be unique and made of letters, digits and underscores, which the
// name field of a case must respect.
std::string TableName(const ::testing::TestParamInfo<STableCase>& info)
{
    return info.param.name;
}

class EachConfigurationTable : public GroupAndUserTablesTest, public ::testing::WithParamInterface<STableCase> {
protected:
    CNumberedConfigurationObject& Object() { return GetParam().object(*this); }
    // Every step's report under dispid: none before the first, kProgressDone, then S_OK.
    void ExpectReports(DISPID dispid)
    {
        // Three reports are needed for the first, the last but one and the last to be different
        // entries. The assertion also keeps the index size() - 2 valid.
        ASSERT_GE(sink.calls.size(), 3u);
        EXPECT_EQ(sink.calls.front(), Heard(dispid, kId, kPropertyChanged));
        EXPECT_EQ(sink.calls[sink.calls.size() - 2], Heard(dispid, kId, kProgressDone));
        EXPECT_EQ(sink.calls.back(), Heard(dispid, kId, S_OK));
    }
};

TEST_P(EachConfigurationTable, ADownloadedTableUploadsBackEqualBetweenItsBrackets)
{
    const STableCase& c = GetParam();
    CFakeConfigurationTable source(c.configured(), c.transferCode);
    Call(Object(), TableDispid::Download, &source);
    ExpectReports(TableDispid::Download);
    std::vector<Bytes> sent = table.SentTo(false);
    // An opening bracket, at least one block and a closing bracket. With fewer, the loop below
    // could pass without checking a block.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), (Bytes{0x01, 0x01, c.group}));
    // The closing bracket differs from the opening one only in its second byte, 0x00 instead of
    // 0x01.
    EXPECT_EQ(sent.back(), (Bytes{0x01, 0x00, c.group}));
    for (auto block = sent.begin() + 1; block != sent.end() - 1; ++block)
        EXPECT_EQ((Bytes{block->at(0), block->at(1)}), (Bytes{0xF8, c.code}));

    // Drops the download's messages, so the loop after the upload sees upload requests only.
    table.sent.clear();
    CFakeConfigurationTable target(c.blank(), c.transferCode);
    Call(Object(), TableDispid::Upload, &target);
    ExpectReports(TableDispid::Upload);
    for (const Bytes& request : table.SentTo(false))
        EXPECT_EQ((Bytes{request.at(0), request.at(5)}), (Bytes{0xF9, c.code}));
    // Compared with the uploaded form, not the configured one: user 5's logical number goes out as
    // 0 and is expected back as -1.
    const Bytes expected = c.uploaded();
    EXPECT_EQ(target.GetRecordSet(expected.size()), expected);
    EXPECT_EQ(table.pending, 0);
}

TEST_P(EachConfigurationTable, EachMemberFailsWithoutALinkAndSendsNothing)
{
    const STableCase& c = GetParam();
    table.onLine = FALSE;
    CFakeConfigurationTable configuration(c.configured(), c.transferCode);
    for (DISPID member : {TableDispid::Download, TableDispid::Upload}) {
        Call(Object(), member, &configuration);
        // Comparing the whole list shows that the failure is the only report, with no
        // kPropertyChanged ahead of it.
        EXPECT_EQ(sink.calls, Calls{Heard(member, kId, E_FAIL)});
    }
    EXPECT_TRUE(table.sent.empty());
    EXPECT_EQ(configuration.writes, 0);
}

TEST_P(EachConfigurationTable, AMirroredDownloadLeavesBothControllersEqual)
{
    const STableCase& c = GetParam();
    table.mirroring = TRUE;
    // Taken before the download because equal digests alone would prove nothing: they would also
    // be equal if neither controller had received the table.
    const auto before = table.primary.Digests().OfTable(c.digest);
    CFakeConfigurationTable source(c.configured(), c.transferCode);
    Call(Object(), TableDispid::Download, &source);
    EXPECT_EQ(Final(), Heard(TableDispid::Download, kId, S_OK));
    EXPECT_NE(table.primary.Digests().OfTable(c.digest), before);
    EXPECT_EQ(table.primary.Digests().OfTable(c.digest), table.backUp.Digests().OfTable(c.digest));
    // Whatever locks the mirrored download takes must be given back by the time it has reported
    // its end.
    EXPECT_EQ(table.updateLocks, 0);
}

TEST_P(EachConfigurationTable, StatusRecordsOfTheTableClassAreUsedUpWithoutEffect)
{
    const Bytes record = {0x00, 0x01, 0x02};
    // The return value is the number of bytes consumed, here all three. A smaller count would
    // leave the rest of the record to be taken for the next one.
    EXPECT_EQ(Object().OnEntryMessage(0x01, record, nullptr, 0), record.size());
    EXPECT_EQ(Object().OnRangeMessage(0x01, record, nullptr, 0, TRUE), record.size());
    EXPECT_FALSE(Object().IsChangePending());
}

INSTANTIATE_TEST_SUITE_P(Tables, EachConfigurationTable, kTables, TableName);

struct MalformedCase {
    const char* name;
    // Changes the reply of a table to every upload request.
    void (*alter)(const STableCase&, Bytes&);
};

// Runs the product of two tables and three faults, six tests.
class MalformedUploadReplies : public GroupAndUserTablesTest,
                               public ::testing::WithParamInterface<std::tuple<STableCase, MalformedCase>> {};

TEST_P(MalformedUploadReplies, EndTheUploadWithIllegalDataAndWriteNothingBack)
{
    const auto& [c, malformed] = GetParam();
    CFakeConfigurationTable source(c.configured(), c.transferCode);
    // Fills the switcher through an undisturbed download first. The alteration is installed only
    // afterwards, so the upload's replies are sound except for the one fault.
    Call(c.object(*this), TableDispid::Download, &source);
    // The init-captures are needed because C++17 does not allow a structured binding to be
    // captured by its plain name. The reference c points into the test parameter, which outlives
    // the fixture.
    table.alterReply = [&c = c, alter = malformed.alter](Bytes& reply) { alter(c, reply); };
    CFakeConfigurationTable target(c.blank(), c.transferCode);
    Call(c.object(*this), TableDispid::Upload, &target);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, kIllegalData));
    // The last message is still an upload request, so the host sends nothing more after it has
    // turned the reply down.
    EXPECT_EQ(table.SentTo(false).back()[0], 0xF9);
    // Holds even where the records in the reply are whole and only its end is wrong: the
    // configuration is not written with part of a result.
    EXPECT_EQ(target.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedUploadReplies,
    ::testing::Combine(
        kTables,
        ::testing::Values(MalformedCase{"ASecondEndByte", [](const STableCase&, Bytes& r) { r.push_back(0x00); }},
                          MalformedCase{"NoEndByte", [](const STableCase&, Bytes& r) { r.pop_back(); }},
                          MalformedCase{"CutInsideTheFirstRecord",
                                        [](const STableCase& c, Bytes& r) { r.resize(c.cutInsideTheFirstRecord); }})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

struct MirrorCopyCase {
    const char* name;
    bool mirroring;
    // Whether the primary gets a new table before the copy, so that the digests of the two
    // controllers differ.
    bool differ;
};

class TableMirrorCopies : public GroupAndUserTablesTest,
                          public ::testing::WithParamInterface<std::tuple<STableCase, MirrorCopyCase>> {};

TEST_P(TableMirrorCopies, CopyAChangedTableToTheOtherControllerWhileMirroringOnly)
{
    const auto& [c, copy] = GetParam();
    // The download runs before mirroring is switched on, so it reaches the primary alone. With
    // mirroring already on, it would leave both controllers equal and there would be nothing to
    // copy.
    if (copy.differ) {
        CFakeConfigurationTable source(c.configured(), c.transferCode);
        Call(c.object(*this), TableDispid::Download, &source);
        table.sent.clear();
    }
    table.mirroring = copy.mirroring;
    // Removes the reports of the preparing download, so the check for an empty sink speaks of the
    // mirror copy alone.
    sink.calls.clear();
    EXPECT_EQ(c.object(*this).CreateMirrorCopyOperation(3), 0);

    const bool copies = copy.mirroring && copy.differ;
    // Counts upload requests to the primary, since a copy has to read the table from there. The
    // number of requests is left open; only whether there are any matters.
    const auto uploads = std::count_if(table.sent.begin(), table.sent.end(),
                                       [](const auto& s) { return !s.backUp && s.message[0] == 0xF9; });
    EXPECT_EQ(uploads > 0, copies);
    // The digests must match if they never differed or if the copy ran. Differ ends equal through
    // the copy, EqualDigests is equal without one, and NotMirroring must stay unequal.
    EXPECT_EQ(table.primary.Digests().OfTable(c.digest) == table.backUp.Digests().OfTable(c.digest),
              !copy.differ || copies);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(table.pending, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableMirrorCopies,
                         ::testing::Combine(kTables, ::testing::Values(MirrorCopyCase{"Differ", true, true},
                                                                       MirrorCopyCase{"EqualDigests", true, false},
                                                                       MirrorCopyCase{"NotMirroring", false, true})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(GroupAndUserTablesTest, MonitorGroupsTravelAsFlagsCaptureTimeKeyboardsLastByteFirstAndDwellTime)
{
    // The object's own type is not the code its configuration table is transferred under, which is
    // ObjectTypeCode::MonitorGroups in the next line.
    EXPECT_EQ(monitorGroups.GetObjectType(), ObjectTypeCode::HardwareMonitorGroups);
    CFakeConfigurationTable source(kMonitorGroupTable.configured(), ObjectTypeCode::MonitorGroups);
    Call(monitorGroups, TableDispid::Download, &source);
    const std::vector<Bytes> sent = table.SentTo(false);
    ASSERT_GE(sent.size(), 2u);
    // Groups 1 to 5 in one-byte numbers; group 1 armed with relay response, group 3 armed
    // with acknowledgement, each record seven bytes.
    const Bytes& block = sent[1];
    // A header of 4 bytes and five records of 7 give 39.
    ASSERT_EQ(block.size(), 4u + 5u * 7u);
    // The last two header bytes are the first and last group, each less one: 0x00 and 0x04 stand
    // for groups 1 to 5.
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 4), (Bytes{0xF8, 0x8F, 0x00, 0x04}));
    // Group 1: 0x81 joins armed (0x80) and relay response (0x01), 0x001E is the time 30, then come
    // the keyboard bytes 01 81 0F in reverse and the dwell time 201.
    EXPECT_EQ(Bytes(block.begin() + 4, block.begin() + 11), (Bytes{0x81, 0x00, 0x1E, 0x0F, 0x81, 0x01, 201}));
    // Group 3 starts at 4 + 2 * 7 = 18. Its 0xC0 joins armed (0x80) and acknowledgement (0x40),
    // and 0x005A is the time 90.
    EXPECT_EQ(Bytes(block.begin() + 18, block.begin() + 25), (Bytes{0xC0, 0x00, 0x5A, 0x0F, 0x83, 0x03, 203}));
    // Group 2's time of -2, seen as an unsigned 16-bit value.
    EXPECT_EQ(table.primary.MonitorGroups().At(2).alarmCaptureTime, 0xFFFEu);
}

TEST_F(GroupAndUserTablesTest, UsersTravelWithTheirPrioritiesLessOneAndBlankFilledFields)
{
    EXPECT_EQ(users.GetObjectType(), ObjectTypeCode::HardwareUsers);
    CFakeConfigurationTable source(Users(), ObjectTypeCode::Users);
    Call(users, TableDispid::Download, &source);
    EXPECT_EQ(Final(), Heard(TableDispid::Download, kId, S_OK));
    const std::vector<Bytes> sent = table.SentTo(false);
    ASSERT_GE(sent.size(), 2u);
    // Users 1 to 3 in one-byte numbers; user 1: logical number 41, name, password, priority
    // 3, camera 251, relative sequences, no acknowledgement, camera group 1001, remote
    // priority 2.
    const Bytes& block = sent[1];
    ASSERT_EQ(block.size(), 4u + 3u * 22u);
    // The first 26 bytes are the header and user 1's whole record. Two-byte numbers go high byte
    // first: 41 is 00 29, camera 251 is 00 FA and group 1001 is 03 E9. The priorities 3 and 2
    // appear as 02 and 01.
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 26),
              (Bytes{0xF8, 0x77, 0x00, 0x02, 0x00, 0x29, 'N',  'a',  'm',  'e',  '1',  '0',  '0',
                     '1',  'p',  '1',  '0',  '1',  0x02, 0x00, 0xFA, 0x01, 0x00, 0x03, 0xE9, 0x01}));
    const auto& switcher = table.primary.Users();
    EXPECT_EQ(switcher.At(kUsers).priority, 0x00u);
    // Priority 256 less one is 255, the largest value the byte holds.
    EXPECT_EQ(switcher.At(3).priority, 0xFFu);
    EXPECT_EQ(switcher.At(2).name, (std::vector<std::uint16_t>{'A', 'l', ' ', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(switcher.At(4).primaryCameraGroup, 0u);
    // The switcher keeps the 0 as it is; turning it into -1 happens on the way back, in an upload.
    EXPECT_EQ(switcher.At(5).logicalNumber, 0u);
}

struct RefusedCase {
    const char* name;
    // Applied to every record after its normal values are set, so a case that means one user has
    // to test the number itself.
    void (*change)(LONG, CUserRecord&);
    HRESULT status;
    bool mirroring;
};

class RefusedUserDownloads : public GroupAndUserTablesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedUserDownloads, AreReportedOnceAndSendNothingToEitherController)
{
    const RefusedCase& c = GetParam();
    table.mirroring = c.mirroring;
    CFakeConfigurationTable source(Users(c.change), ObjectTypeCode::Users);
    Call(users, TableDispid::Download, &source);
    // One report and no kPropertyChanged: the table is refused before the transfer starts.
    EXPECT_EQ(sink.calls, Calls{Heard(TableDispid::Download, kId, c.status)});
    // Not even the opening bracket may go out, so the records must be checked before the first
    // message. The list covers both controllers.
    EXPECT_TRUE(table.sent.empty());
    EXPECT_EQ(table.updateLocks, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedUserDownloads,
                         ::testing::Values(RefusedCase{"NoLevelOneUser", [](LONG, CUserRecord& r) { r.priority = 2; },
                                                       kLevelOneUserRequired, false},
                                           RefusedCase{"NoLevelOneUserWhileMirroring",
                                                       [](LONG, CUserRecord& r) { r.priority = 2; },
                                                       kLevelOneUserRequired, true},
                                           RefusedCase{"PriorityZero",
                                                       [](LONG n, CUserRecord& r) {
                                                           // Only user 3 is spoiled. User 12 keeps priority 1,
                                                           // so the refusal comes from the value 0, which less
                                                           // one has no byte, and not from a missing level one
                                                           // user.
                                                           if (n == 3)
                                                               r.priority = 0;
                                                       },
                                                       kIllegalData, false},
                                           RefusedCase{"PriorityBeyondItsByte",
                                                       [](LONG n, CUserRecord& r) {
                                                           // 257 less one is 256, the first value that no
                                                           // longer fits the byte. User 3's usual 256 is still
                                                           // accepted.
                                                           if (n == 3)
                                                               r.priority = 257;
                                                       },
                                                       kIllegalData, false},
                                           RefusedCase{"RemotePriorityZeroWhileMirroring",
                                                       [](LONG n, CUserRecord& r) {
                                                           // The remote priority is sent less one as well, so 0
                                                           // has no byte to stand for it either.
                                                           if (n == 1)
                                                               r.primaryRemotePriority = 0;
                                                       },
                                                       kIllegalData, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
