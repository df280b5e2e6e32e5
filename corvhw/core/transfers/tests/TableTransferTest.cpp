// Table downloads, uploads and mirrored downloads against the simulated switcher's camera
// table: the messages each step sends, the progress and the one final status the caller
// hears, refused blocks, malformed upload replies, and the record set after a round trip.
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/core/transfers/TableTransferOperations.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane::corvhw {

namespace {

using namespace transfer_test;
using Notes = std::vector<CSimulatedTable::SNotification>;

// The caller's id. Each notification must carry it back, so the expected lists pair it with every
// status.
constexpr LONG kId = 9;
// Bytes of a bit set, not users: 4 bytes hold 32 users and the 2 below hold 16 keyboards. Together
// they make the 6-byte record on which the expected block sizes rest.
constexpr std::size_t kUserSetSize = 4;
constexpr std::size_t kKeyboardSetSize = 2;
// A step of 304 bytes: a block of 0xF8, C and two one-byte numbers has room for 50 records.
constexpr DWORD kFiftyRecordBaud = 1520;

// The simulator's limits count users and keyboards, the layout counts bytes, hence the factor of
// 8. Both must describe the same record, or the two sides would split a block at different places.
switchersim::SimulatorConfig Config(int cameras)
{
    switchersim::SimulatorConfig config;
    config.capacity[switchersim::kCameraLimit] = cameras;
    config.capacity[switchersim::kUserLimit] = static_cast<std::int32_t>(8 * kUserSetSize);
    config.capacity[switchersim::kKeyboardLimit] = static_cast<std::int32_t>(8 * kKeyboardSetSize);
    return config;
}

// Progress travels in the same status argument as the final result, offset by kPropertyChanged. A
// status below that base is therefore a final one, which the mirrored failure tests use to count
// them.
HRESULT Percent(int percent)
{
    return kPropertyChanged + percent;
}

// Camera n's lockouts: sets that differ from camera to camera.
std::pair<Bytes, Bytes> Lockouts(int n, std::size_t userSetSize = kUserSetSize)
{
    // Camera 3 gets users 30 31 32 33 and keyboards 03 83 (hex). The user bytes wrap at 256, so
    // camera 17 has the user set of camera 1; the first keyboard byte is what still tells the 240
    // cameras of the largest case apart.
    Bytes users(userSetSize);
    for (std::size_t i = 0; i < users.size(); ++i)
        users[i] = static_cast<std::uint8_t>(n * 16 + i);
    return {users, Bytes{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(0x80 | n)}};
}

// Numbers start at 1, so the record at index 0 is camera 1, as Stored and the block ranges count
// them. A larger userSetSize makes records longer than the layout carries.
std::vector<std::pair<Bytes, Bytes>> Cameras(int count, std::size_t userSetSize = kUserSetSize)
{
    std::vector<std::pair<Bytes, Bytes>> records;
    for (int n = 1; n <= count; ++n)
        records.push_back(Lockouts(n, userSetSize));
    return records;
}

// The whole message that opens or closes a transfer: three bytes, with the layout's bracket group
// last.
Bytes Bracket(BYTE which)
{
    return {CTableTransferOperation::kBracketCode, which, kLockoutGroup};
}

class TableTransferTest : public ::testing::Test {
protected:
    // The same camera count goes to the simulator and to the layout, which derives its entry
    // number format from it.
    explicit TableTransferTest(int cameras = 10)
        : table(Config(cameras)), layout(static_cast<DWORD>(cameras), kUserSetSize, kKeyboardSetSize)
    {
        table.settings.baud = kFiftyRecordBaud;
    }
    // Starts the operation and runs it to its end; the operation goes before configuration.
    template <class Operation>
    void Run(CFakeConfigurationTable& configuration)
    {
        // The operation keeps working after Start returns, through completions queued in the
        // table. Run drains that queue, including what the completions add to it, so the creator's
        // reference is released only when no queued step can still use the operation.
        auto* operation = new Operation(table, layout, &configuration, nullptr, kId);
        operation->Start();
        table.Run();
        operation->Release();
    }
    // The entry range of every download block sent to one controller.
    std::vector<std::pair<int, int>> BlockRanges(bool backUp = false) const
    {
        // Bytes 2 and 3 of a block are its first and last entry, counted from 0 and one byte each:
        // F8 31 02 03 becomes {3, 4}. A count that needs wider entry numbers would make these
        // offsets wrong.
        std::vector<std::pair<int, int>> ranges;
        for (const Bytes& m : table.SentTo(backUp))
            if (m[0] == 0xF8)
                ranges.emplace_back(m[2] + 1, m[3] + 1);
        return ranges;
    }
    // The simulated primary's (or back-up's) lockouts of camera n.
    std::pair<Bytes, Bytes> Stored(int n, bool backUp = false)
    {
        const auto& record = (backUp ? table.backUp : table.primary).Cameras().At(static_cast<std::uint32_t>(n));
        return {record.lockedUsers, record.lockedKeyboards};
    }

    // Members go in reverse order, so the layout is destroyed before the table, whose destructor
    // runs leftover completions. A test must drain the queue itself, or such a completion could
    // reach a layout that is gone.
    CSimulatedTable table;
    CLockoutLayout layout;
};

// One download and all it should cause. The blocks are inclusive ranges counted from 1, the notes
// are the complete list in order, and the name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct DownloadCase {
    const char* name;
    int cameras;
    std::vector<std::pair<int, int>> blocks;
    Notes notes;
};

// The table's size is fixed at construction, so the parameter is read in the constructor;
// GoogleTest sets it before it creates the fixture.
class DownloadSteps : public ::testing::WithParamInterface<DownloadCase>, public TableTransferTest {
protected:
    DownloadSteps() : TableTransferTest(GetParam().cameras) {}
};

TEST_P(DownloadSteps, SendsBracketedBlocksWithProgressAndOneFinalStatus)
{
    const DownloadCase& c = GetParam();
    CFakeConfigurationTable configuration(RecordSet(Cameras(c.cameras)));
    Run<CTableDownloadOperation>(configuration);

    const std::vector<Bytes> sent = table.SentTo(false);
    // Two more than the blocks, for the opening and closing brackets. The assertion also stops the
    // test before front and back are called on an empty list.
    ASSERT_EQ(sent.size(), c.blocks.size() + 2);
    EXPECT_EQ(sent.front(), Bracket(CTableTransferOperation::kBracketBegin));
    EXPECT_EQ(sent.back(), Bracket(CTableTransferOperation::kBracketEnd));
    EXPECT_EQ(BlockRanges(), c.blocks);
    EXPECT_EQ(table.notifications, c.notes);
    for (int n = 1; n <= c.cameras; ++n)
        EXPECT_EQ(Stored(n), Lockouts(n)) << "camera " << n;
    // Both counters go up and down, so zero at the end means that each pending request was removed
    // and each mirroring lock was released.
    EXPECT_EQ(table.pending, 0);
    EXPECT_EQ(table.updateLocks, 0);
}

// A block holds a quarter of the table rounded down, but at least one record and no more than fit
// the step: 10 / 4 gives 2, 3 / 4 gives 1, and 240 / 4 = 60 is cut to 50, leaving 40 for the last
// block. Percentages are cut, not rounded: 50 of 240 is 20, 150 of 240 is 62. Zero is heard twice
// when there is a block to send, once for an empty table.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadSteps,
                         ::testing::Values(DownloadCase{"TenEntriesInFiveBlocksOfAQuarterEach",
                                                        10,
                                                        {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}},
                                                        {{kId, Percent(0)},
                                                         {kId, Percent(0)},
                                                         {kId, Percent(20)},
                                                         {kId, Percent(40)},
                                                         {kId, Percent(60)},
                                                         {kId, Percent(80)},
                                                         {kId, Percent(100)},
                                                         {kId, S_OK}}},
                                           DownloadCase{"ThreeEntriesOneABlock",
                                                        3,
                                                        {{1, 1}, {2, 2}, {3, 3}},
                                                        {{kId, Percent(0)},
                                                         {kId, Percent(0)},
                                                         {kId, Percent(33)},
                                                         {kId, Percent(66)},
                                                         {kId, Percent(100)},
                                                         {kId, S_OK}}},
                                           DownloadCase{"AnEmptyTableOnlyItsBrackets",
                                                        0,
                                                        {},
                                                        {{kId, Percent(0)}, {kId, Percent(100)}, {kId, S_OK}}},
                                           DownloadCase{"ManyEntriesAsManyAsFitTheStep",
                                                        240,
                                                        {{1, 50}, {51, 100}, {101, 150}, {151, 200}, {201, 240}},
                                                        {{kId, Percent(0)},
                                                         {kId, Percent(0)},
                                                         {kId, Percent(20)},
                                                         {kId, Percent(41)},
                                                         {kId, Percent(62)},
                                                         {kId, Percent(83)},
                                                         {kId, Percent(100)},
                                                         {kId, S_OK}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTransferTest, ARefusedBlockEndsTheBracketAndReportsItsCodeOnce)
{
    // Blocks count from 1, so entries 3 and 4 are sent and then refused. No third block follows,
    // yet the closing bracket must still go out, or the controller would be left with an open one.
    table.primary.Faults().refuseBlock = 2;
    CFakeConfigurationTable configuration(RecordSet(Cameras(10)));
    Run<CTableDownloadOperation>(configuration);

    EXPECT_EQ(table.notifications,
              (Notes{{kId, Percent(0)}, {kId, Percent(0)}, {kId, Percent(20)}, {kId, kPacketDataMissing}}));
    EXPECT_EQ(BlockRanges(), (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}));
    EXPECT_EQ(table.SentTo(false).back(), Bracket(CTableTransferOperation::kBracketEnd));
    EXPECT_FALSE(table.primary.Transfers().OpenBracket());
    EXPECT_EQ(table.pending, 0);
}

TEST_F(TableTransferTest, AStepThatCannotBeBuiltEndsTheDownloadWithAFailure)
{
    // Entry 5 is the first record of the third block, so the layout throws while that block is
    // being encoded. The exception has to end as an E_FAIL status, and the 40 percent of a full
    // run is not heard.
    layout.throwOnEntry = 5;
    CFakeConfigurationTable configuration(RecordSet(Cameras(10)));
    Run<CTableDownloadOperation>(configuration);

    EXPECT_EQ(table.notifications, (Notes{{kId, Percent(0)}, {kId, Percent(0)}, {kId, Percent(20)}, {kId, E_FAIL}}));
    EXPECT_EQ(table.pending, 0);
}

TEST_F(TableTransferTest, ALinkLostMidwayEndsTheDownloadWithAFailure)
{
    CFakeConfigurationTable configuration(RecordSet(Cameras(10)));
    // Written out instead of using Run, because the link must drop between Start and the queued
    // completions. From then on SendRequest fails the node at once rather than queuing a reply.
    auto* operation = new CTableDownloadOperation(table, layout, &configuration, nullptr, kId);
    operation->Start();
    table.onLine = FALSE;
    table.Run();
    operation->Release();

    EXPECT_EQ(table.notifications, (Notes{{kId, Percent(0)}, {kId, E_FAIL}}));
}

TEST_F(TableTransferTest, ARecordSetOfAnotherCountIsRefusedBeforeAnythingIsSent)
{
    // Nine records against the ten that the table's GetCount reports. The check comes before the
    // first progress note and the opening bracket, so the final status is the only notification.
    CFakeConfigurationTable configuration(RecordSet(Cameras(9)));
    Run<CTableDownloadOperation>(configuration);

    EXPECT_TRUE(table.sent.empty());
    EXPECT_EQ(table.notifications, (Notes{{kId, kIllegalTableSize}}));
}

TEST_F(TableTransferTest, BitSetsLongerThanTheCapacitysTravelCutToIt)
{
    CFakeConfigurationTable configuration(RecordSet(Cameras(10, kUserSetSize + 3)));
    Run<CTableDownloadOperation>(configuration);

    EXPECT_EQ(table.notifications.back(), (CSimulatedTable::SNotification{kId, S_OK}));
    for (int n = 1; n <= 10; ++n) {
        Bytes users = Lockouts(n, kUserSetSize + 3).first;
        // The first bytes are kept: camera 1 has 10 to 16 (hex) in its seven bytes, and 10 to 13
        // arrive.
        users.resize(kUserSetSize);
        EXPECT_EQ(Stored(n), std::make_pair(users, Lockouts(n).second)) << "camera " << n;
    }
}

TEST_F(TableTransferTest, ADownloadThenAnUploadGivesTheRecordsBackRecordForRecord)
{
    const Bytes records = RecordSet(Cameras(10));
    CFakeConfigurationTable source(records);
    Run<CTableDownloadOperation>(source);
    ASSERT_EQ(table.notifications.back(), (CSimulatedTable::SNotification{kId, S_OK}));
    // Cleared so that the checks below see the upload alone.
    table.notifications.clear();
    table.sent.clear();

    // Same count and set sizes as the source but all zero, so the records can match at the end
    // only if the upload brought them.
    std::vector<std::pair<Bytes, Bytes>> blank(10, {Bytes(kUserSetSize), Bytes(kKeyboardSetSize)});
    CFakeConfigurationTable target(RecordSet(blank));
    Run<CTableUploadOperation>(target);

    EXPECT_EQ(table.notifications, (Notes{{kId, Percent(0)},
                                          {kId, Percent(0)},
                                          {kId, Percent(20)},
                                          {kId, Percent(40)},
                                          {kId, Percent(60)},
                                          {kId, Percent(80)},
                                          {kId, Percent(100)},
                                          {kId, S_OK}}));
    // The record set is put back once, when it is complete, not block by block.
    EXPECT_EQ(target.writes, 1);
    EXPECT_EQ(target.GetRecordSet(records.size()), records);
    for (const Bytes& m : table.SentTo(false))
        EXPECT_EQ(m[0], CUploadRequest::kUploadCode) << "no brackets around an upload";
    EXPECT_EQ(table.unroutedReplies, 0);
    EXPECT_EQ(table.pending, 0);
}

// A change to the reply of an upload request, and the status the upload must then end with.
struct ReplyCase {
    const char* name;
    std::function<void(Bytes&)> alter;
    HRESULT final;
};

class UploadReplies : public ::testing::WithParamInterface<ReplyCase>, public TableTransferTest {};

// The first reply is already altered, so the upload ends before any progress past 0. The target
// must keep its old record set: a partly read table is not written.
TEST_P(UploadReplies, AMalformedReplyEndsTheUploadUnwritten)
{
    table.alterReply = GetParam().alter;
    const Bytes records = RecordSet(Cameras(10));
    CFakeConfigurationTable target(records);
    Run<CTableUploadOperation>(target);

    EXPECT_EQ(table.notifications, (Notes{{kId, Percent(0)}, {kId, Percent(0)}, {kId, GetParam().final}}));
    EXPECT_EQ(target.writes, 0);
    EXPECT_EQ(table.pending, 0);
}

// A good reply is five bytes that repeat the request's code and token, then the records, then a
// single zero byte. RecordsCutShort removes the three bytes before that end byte, so only the
// length of the records is wrong. AnotherToken flips the token's last byte. Bad data gives
// kIllegalData; a reply that is no answer to this request gives E_FAIL.
INSTANTIATE_TEST_SUITE_P(Cases, UploadReplies,
                         ::testing::Values(ReplyCase{"TwoEndBytes", [](Bytes& r) { r.push_back(0x00); }, kIllegalData},
                                           ReplyCase{"NoEndByte", [](Bytes& r) { r.pop_back(); }, kIllegalData},
                                           ReplyCase{"AnotherEndByte", [](Bytes& r) { r.back() = 0x01; }, kIllegalData},
                                           ReplyCase{"RecordsCutShort",
                                                     [](Bytes& r) { r.erase(r.end() - 4, r.end() - 1); }, kIllegalData},
                                           ReplyCase{"AnotherToken", [](Bytes& r) { r[4] ^= 0xFF; }, E_FAIL},
                                           ReplyCase{"AResultInsteadOfData",
                                                     [](Bytes& r) {
                                                         // The five-byte result that accepts a download
                                                         // block. An upload needs data, so even a success is
                                                         // a failure here.
                                                         r = {0, 0, 0, 0, 0};
                                                     },
                                                     E_FAIL},
                                           ReplyCase{"ARefusal",
                                                     [](Bytes& r) {
                                                         // The last two bytes hold the refusal code, high
                                                         // byte first: 01 82 is 0x182, the code the mirrored
                                                         // failure tests set as refusalCode.
                                                         r = {0, 0, 0, 0x01, 0x82};
                                                     },
                                                     kIllegalPacketDataLength}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTransferTest, AMirroredDownloadLeavesBothControllersWithEqualDigests)
{
    // Without this the simulated table fails every request meant for the other controller.
    table.mirroring = TRUE;
    CFakeConfigurationTable configuration(RecordSet(Cameras(10)));
    Run<CMirroredDownloadOperation>(configuration);

    EXPECT_EQ(table.notifications, (Notes{{kId, Percent(0)},
                                          {kId, Percent(0)},
                                          {kId, Percent(20)},
                                          {kId, Percent(40)},
                                          {kId, Percent(60)},
                                          {kId, Percent(80)},
                                          {kId, Percent(100)},
                                          {kId, S_OK}}));
    EXPECT_EQ(table.SentTo(true), table.SentTo(false));
    EXPECT_EQ(table.sent.front().backUp, true) << "the other controller's copy goes first";
    // Equal digests alone would also hold for two untouched tables, so the primary is first
    // compared with a fresh one.
    EXPECT_NE(table.primary.Cameras().Digest(), switchersim::SwitcherTables(Config(10)).Cameras().Digest());
    EXPECT_EQ(table.primary.Cameras().Digest(), table.backUp.Cameras().Digest());
    EXPECT_EQ(table.pending, 0);
}

// Which controller refuses its second block, whether the back-up can be reached, and the single
// final status expected.
struct MirroredFailure {
    const char* name;
    bool backUpRefuses;
    BOOL backUpReachable;
    HRESULT final;
};

class MirroredFailures : public ::testing::WithParamInterface<MirroredFailure>, public TableTransferTest {};

TEST_P(MirroredFailures, EndWithTheFailingSidesStatusAndEndBothBrackets)
{
    const MirroredFailure& c = GetParam();
    // With mirroring off, SendRequest fails the back-up's nodes, which is how an unreachable
    // back-up looks to the operation.
    table.mirroring = c.backUpReachable;
    (c.backUpRefuses ? table.backUp : table.primary).Faults().refuseBlock = 2;
    (c.backUpRefuses ? table.backUp : table.primary).Faults().refusalCode = 0x182;
    CFakeConfigurationTable configuration(RecordSet(Cameras(10)));
    Run<CMirroredDownloadOperation>(configuration);

    ASSERT_FALSE(table.notifications.empty());
    EXPECT_EQ(table.notifications.back(), (CSimulatedTable::SNotification{kId, c.final}));
    // S_OK and the failure codes lie below kPropertyChanged and progress lies at or above it, so
    // this counts final statuses: exactly one, whichever side failed.
    EXPECT_EQ(std::count_if(table.notifications.begin(), table.notifications.end(),
                            [](const auto& n) { return n.status < kPropertyChanged; }),
              1);
    EXPECT_EQ(table.SentTo(false).back(), Bracket(CTableTransferOperation::kBracketEnd));
    EXPECT_FALSE(table.primary.Transfers().OpenBracket());
    EXPECT_FALSE(table.backUp.Transfers().OpenBracket());
    EXPECT_EQ(table.pending, 0);
}

// In BackUpUnreachable the primary is set to refuse its second block as well. The expected E_FAIL
// shows that the lost back-up decides the result, not that refusal.
INSTANTIATE_TEST_SUITE_P(Cases, MirroredFailures,
                         ::testing::Values(MirroredFailure{"PrimaryRefuses", false, TRUE, kIllegalPacketDataLength},
                                           MirroredFailure{"BackUpRefuses", true, TRUE, kIllegalPacketDataLength},
                                           MirroredFailure{"BackUpUnreachable", false, FALSE, E_FAIL}),
                         [](const auto& info) { return std::string(info.param.name); });

// A table of one record (three bytes), sent without numbers or brackets.
class CSingleRecordLayout final : public ITableTransferLayout {
public:
    static constexpr BYTE kCode = 0x12;
    static constexpr LONG kTransferCode = 0x1920000;

    BYTE GetTableCode() override { return kCode; }
    BYTE GetBracketGroup() override { return kNoBracket; }
    const CNumberFormat& GetNumberFormat() override { return m_format; }
    LONG GetTransferObjectCode() override { return kTransferCode; }
    // The archive creates CLockoutRecord objects, which is what makes the static casts in
    // EncodeRecord and DecodeRecord valid.
    CRecordArchive* CreateRecordArchive() override { return new CRecordArchive(&CreateLockoutRecord, FALSE); }
    std::size_t GetLargestRecordSize() override { return 3; }
    void EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out) override
    {
        // Only the user set travels, last byte first: users {1, 2, 3} go out as 3, 2, 1. The
        // keyboard set stays empty in these tests.
        out.PutBitSet(static_cast<CLockoutRecord&>(record).users, 3);
    }
    void DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in) override
    {
        in.GetBitSet(static_cast<CLockoutRecord&>(record).users, 3);
    }

private:
    CNumberFormat m_format;
};

class SingleRecordTransferTest : public ::testing::Test {
protected:
    // The simulator has no cameras here; count makes GetCount report one record in its place. The
    // tests supply the replies themselves through answer.
    SingleRecordTransferTest() : table(Config(0)) { table.count = 1; }

    template <class Operation>
    void Run(CFakeConfigurationTable& configuration)
    {
        auto* operation = new Operation(table, layout, &configuration, nullptr, kId);
        operation->Start();
        table.Run();
        operation->Release();
    }

    CSimulatedTable table;
    CSingleRecordLayout layout;
};

TEST_F(SingleRecordTransferTest, ADownloadIsOneBlockOfTheRecord)
{
    table.answer = [](std::span<const std::uint8_t>) { return Bytes{0, 0, 0, 0, 0}; };
    // The object type is passed so that the configuration object reports the same transfer code as
    // this layout, not the camera table's default.
    CFakeConfigurationTable configuration(RecordSet({{{1, 2, 3}, {}}}), CSingleRecordLayout::kTransferCode);
    Run<CTableDownloadOperation>(configuration);

    // Block code, table code and the reversed record: no entry numbers and no brackets around it.
    EXPECT_EQ(table.SentTo(false), (std::vector<Bytes>{{0xF8, CSingleRecordLayout::kCode, 3, 2, 1}}));
    EXPECT_EQ(table.notifications, (Notes{{kId, Percent(0)}, {kId, Percent(0)}, {kId, Percent(100)}, {kId, S_OK}}));
}

TEST_F(SingleRecordTransferTest, AnUploadAsksForTheRecordAndWritesItBack)
{
    table.answer = [](std::span<const std::uint8_t> message) {
        Bytes reply = {0, 0, 0, 0, 0, 6, 5, 4, 0};
        // The token differs from request to request, so the reply copies the code and token, the
        // first five bytes, from the message. The record 6, 5, 4 and the zero end byte follow.
        std::copy_n(message.begin(), 5, reply.begin());
        return reply;
    };
    const Bytes before = RecordSet({{{0, 0, 0}, {}}});
    CFakeConfigurationTable configuration(before, CSingleRecordLayout::kTransferCode);
    Run<CTableUploadOperation>(configuration);

    ASSERT_EQ(table.sent.size(), 1u);
    EXPECT_EQ(table.sent[0].message.size(), 6u) << "code, token and table code";
    EXPECT_EQ(table.notifications.back(), (CSimulatedTable::SNotification{kId, S_OK}));
    // The size is 4 for the count, 4 + 3 for the users and 4 for the empty keyboards: 15 bytes.
    // That is odd, so passing it keeps a padding byte of the BSTR out of the comparison. The
    // reply's 6, 5, 4 is stored as {4, 5, 6}.
    EXPECT_EQ(configuration.GetRecordSet(before.size()), RecordSet({{{4, 5, 6}, {}}}));
}

}  // namespace

}  // namespace corvane::corvhw
