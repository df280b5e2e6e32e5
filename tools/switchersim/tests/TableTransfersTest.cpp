// Bracketed downloads and uploads of the switcher's tables, message by message.

#include "TablesFixture.h"

#include <gtest/gtest.h>

namespace switchersim {
namespace {

// Drives downloads and uploads through Answer, the way a host would. A download opens a bracket
// for a group, sends blocks that each carry a range of entries, and closes the bracket with the
// same group; an upload returns records behind the caller's token. The tests compare whole
// replies, and look at the tables or their digest to see what was really stored, also after a
// block is refused or a message is malformed.
const Bytes kBeginWhole = {0x01, 0x01, 0x82};
const Bytes kEndWhole = {0x01, 0x00, 0x82};
const Bytes kToken = {0x12, 0x34, 0x56, 0x78};

// Monitor n's whole record with its own logical number and title, every other field set.
Bytes MonitorRecordOf(std::uint8_t n)
{
    // 20 bytes in the order lockout, alarm, general. The number n appears in several fields, so
    // records that were swapped or shifted between entries would show.
    return {0x00, n, 0x01, n, 0x81, 0x00, n, 'M', n, ' ', ' ', 0x00, n, 1, 0, 1, 2, 3, 4, 0x01};
}

class TransferTest : public ::testing::Test {
protected:
    Bytes Send(const Bytes& message) { return tables_.Answer(message).reply; }

    // The host's blocks of the whole monitor record, `perBlock` entries each.
    void DownloadMonitors(std::uint8_t perBlock, std::vector<Bytes>& replies)
    {
        replies.push_back(Send(kBeginWhole));
        for (std::uint8_t first = 1; first <= 10; first += perBlock) {
            // The range is zero-based and includes its last entry: the first block of two is 00 to
            // 01, the last 08 to 09. Ten monitors need only one byte for each number.
            Bytes block = {0xF8, 0x4D, static_cast<std::uint8_t>(first - 1),
                           static_cast<std::uint8_t>(first + perBlock - 2)};
            for (std::uint8_t n = first; n < first + perBlock; ++n) {
                const Bytes record = MonitorRecordOf(n);
                block.insert(block.end(), record.begin(), record.end());
            }
            replies.push_back(Send(block));
        }
        replies.push_back(Send(kEndWhole));
    }

    SwitcherTables tables_{SmallConfig()};
};

TEST_F(TransferTest, TenEntriesInFiveBlocksWithinTheBracket)
{
    std::vector<Bytes> replies;
    DownloadMonitors(2, replies);
    EXPECT_EQ(replies, std::vector<Bytes>(7, kSuccess)) << "begin, five blocks of two, end";
    // The end message must really close the bracket, not merely be answered with success.
    EXPECT_FALSE(tables_.Transfers().OpenBracket());
    for (std::uint32_t n = 1; n <= 10; ++n) {
        EXPECT_EQ(tables_.Monitors().At(n).logicalNumber, n);
        EXPECT_EQ(tables_.Monitors().At(n).defaultCamera, n + 1u) << "sent as n - 1";
    }
}

// Uploads monitors 4 to 6, although the blocks were 3-4 and 5-6, so the reply cannot simply repeat
// stored blocks.
TEST_F(TransferTest, UploadGivesBackWhatWasDownloadedByteForByte)
{
    std::vector<Bytes> replies;
    DownloadMonitors(2, replies);
    Bytes expected = Joined({{0xF9}, kToken});
    for (std::uint8_t n = 4; n <= 6; ++n) {
        const Bytes record = MonitorRecordOf(n);
        expected.insert(expected.end(), record.begin(), record.end());
    }
    // A single 0x00 follows the last record in an upload reply.
    expected.push_back(0x00);
    EXPECT_EQ(Send(Joined({{0xF9}, kToken, {0x4D, 0x03, 0x05}})), expected);
}

// Covers the five camera codes, each with its own bracket or none. In the first block the records
// differ in length, 16 bytes for a configured camera and 10 for an unconfigured one, so the second
// can only be found by decoding the first.
TEST_F(TransferTest, EachCameraPartComesBackAsItWent)
{
    const struct {
        Bytes begin;
        Bytes block;
        Bytes upload;
    } cases[] = {
        {{0x01, 0x01, 0x81},
         {0xF8, 0x3F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x07, 0x00,
          0x00, 0x05, 'a',  'b',  'c',  0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         {0x3F, 0x00, 0x00, 0x00, 0x01}},
        {{0x01, 0x01, 0x81},
         {0xF8, 0x38, 0x01, 0x2A, 0x01, 0x2B, 0x00, 0x00, 0x01, 0x03, 0x01, 0x2B, 0x00, 0x09, 0x02, 0x07, 0x00, 0x01,
          0x01},
         {0x38, 0x01, 0x2A, 0x01, 0x2B}},
        {{0x01, 0x01, 0x80},
         {0xF8, 0x31, 0x00, 0x02, 0x00, 0x03, 0x00, 0x80, 0x00, 0x01, 0x00, 0x02},
         {0x31, 0x00, 0x02, 0x00, 0x03}},
        {{0x01, 0x01, 0x80}, {0xF8, 0x32, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, {0x32, 0x00, 0x00, 0x00, 0x00}},
        {{}, {0xF8, 0x34, 0x00, 0x00, 0x00, 0x03, 0x0B}, {0x34, 0x00, 0x00, 0x00, 0x03}},
    };
    for (const auto& c : cases) {
        if (!c.begin.empty()) {
            ASSERT_EQ(Send(c.begin), kSuccess);
        }
        ASSERT_EQ(Send(c.block), kSuccess) << std::hex << int{c.block[1]};
        // Skips 0xF8, the code and two camera numbers; with 300 cameras each number takes two
        // bytes, hence 6.
        const Bytes records(c.block.begin() + 6, c.block.end());
        // The upload is sent while the bracket is still open, and must work there as well as
        // without one.
        EXPECT_EQ(Send(Joined({{0xF9}, kToken, c.upload})), Joined({{0xF9}, kToken, records, {0x00}}))
            << std::hex << int{c.block[1]};
        if (!c.begin.empty()) {
            // The end has to name the group of the begin, and closing it here lets the next case
            // open its own.
            ASSERT_EQ(Send({0x01, 0x00, c.begin[2]}), kSuccess);
        }
    }
}

// Refusing one block must not abort the download: the bracket stays open, later blocks are stored
// and the end succeeds.
TEST_F(TransferTest, RefusedSecondBlockStillLetsTheBracketEnd)
{
    // Counts blocks from 1 and leaves out the begin, so the refusal is at index 2 of the replies
    // and hits monitors 3 and 4.
    tables_.Faults().refuseBlock = 2;
    tables_.Faults().refusalCode = 0x182;
    std::vector<Bytes> replies;
    DownloadMonitors(2, replies);
    EXPECT_EQ(replies, (std::vector<Bytes>{kSuccess, kSuccess, Result(0x182), kSuccess, kSuccess, kSuccess, kSuccess}));
    EXPECT_FALSE(tables_.Transfers().OpenBracket());
    EXPECT_EQ(tables_.Monitors().At(2).logicalNumber, 2u);
    EXPECT_EQ(tables_.Monitors().At(3).logicalNumber, 0u) << "the refused block is not taken";
    EXPECT_EQ(tables_.Monitors().At(5).logicalNumber, 5u);

    // The same switcher takes the same download again, which shows that the fault applies once and
    // does not return with the next bracket.
    replies.clear();
    DownloadMonitors(2, replies);
    EXPECT_EQ(replies, std::vector<Bytes>(7, kSuccess)) << "the fault is used up";
}

TEST(TransferLimits, UploadThatNoFrameCarriesIsRefused)
{
    SimulatorConfig config = SmallConfig();
    // 1000 users take 125 set bytes, and with one keyboard byte a camera lockout record is 126
    // bytes.
    config.capacity[kUserLimit] = 1000;
    SwitcherTables tables(config);
    // 0x00 to 0x1F is 32 cameras. The extra 6 bytes are 0xF9, the four token bytes and the closing
    // 0x00, which makes 4038 in all; one more record is refused.
    EXPECT_EQ(tables.Answer(Bytes{0xF9, 0, 0, 0, 1, 0x31, 0x00, 0x00, 0x00, 0x1F}).reply.size(), 32 * 126 + 6u);
    EXPECT_EQ(tables.Answer(Bytes{0xF9, 0, 0, 0, 1, 0x31, 0x00, 0x00, 0x00, 0x20}).reply, Result(0x182))
        << "33 records of 126 bytes";
}

// A message that must be refused, the bracket to open before it if there is one, and the exact
// reply.
struct MalformedCase {
    const char* name;
    Bytes begin;  // sent first when not empty
    Bytes message;
    Bytes reply;
};

class MalformedTransferTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTransferTest, IsRefusedAndChangesNothing)
{
    const MalformedCase& c = GetParam();
    SwitcherTables tables(SmallConfig());
    if (!c.begin.empty()) {
        ASSERT_EQ(tables.Answer(c.begin).reply, kSuccess);
    }
    // Taken after the begin, so the comparison covers the malformed message alone.
    const std::uint32_t before = tables.Digests().Configuration();
    EXPECT_EQ(tables.Answer(c.message).reply, c.reply);
    EXPECT_EQ(tables.Digests().Configuration(), before);
}

// Codes, ranges and brackets that do not fit give the general failure. Within the right bracket,
// data faults in a block are told apart: 0x181 when bytes are missing, 0x182 when some are left
// over, 0x180 for a value that is not allowed. A cut-short upload request gets the general
// failure. In the entry_past_the_table case, 09 to 0A is monitors 10 and 11, of which only 10
// exists.
INSTANTIATE_TEST_SUITE_P(
    Messages, MalformedTransferTest,
    ::testing::Values(
        MalformedCase{"block_outside_its_bracket", {}, {0xF8, 0x44, 0x00, 0x00, 0x01, 0x81}, kGeneralFailure},
        MalformedCase{
            "block_in_another_bracket", {0x01, 0x01, 0x80}, {0xF8, 0x44, 0x00, 0x00, 0x01, 0x81}, kGeneralFailure},
        MalformedCase{"end_of_another_bracket", {0x01, 0x01, 0x80}, {0x01, 0x00, 0x82}, kGeneralFailure},
        MalformedCase{"end_without_begin", {}, {0x01, 0x00, 0x80}, kGeneralFailure},
        MalformedCase{"group_without_bit_7", {}, {0x01, 0x01, 0x02}, kGeneralFailure},
        MalformedCase{"group_of_two_bits", {}, {0x01, 0x01, 0x83}, kGeneralFailure},
        MalformedCase{"bracket_too_long", {}, {0x01, 0x01, 0x80, 0x00}, kGeneralFailure},
        MalformedCase{"table_not_kept", {0x01, 0x01, 0x80}, {0xF8, 0xD0, 0x00, 0x00, 0x01}, kGeneralFailure},
        MalformedCase{"code_not_kept", {0x01, 0x01, 0x80}, {0xF8, 0x4A, 0x00, 0x00, 0x01}, kGeneralFailure},
        MalformedCase{"numbers_cut_short", {0x01, 0x01, 0x82}, {0xF8, 0x44, 0x00}, Result(0x181)},
        MalformedCase{
            "record_cut_short", {0x01, 0x01, 0x82}, {0xF8, 0x44, 0x00, 0x01, 0x01, 0x81, 0x02}, Result(0x181)},
        MalformedCase{"byte_left_over", {0x01, 0x01, 0x82}, {0xF8, 0x44, 0x00, 0x00, 0x01, 0x81, 0x02}, Result(0x182)},
        MalformedCase{
            "entry_past_the_table", {0x01, 0x01, 0x82}, {0xF8, 0x44, 0x09, 0x0A, 1, 0x81, 1, 0x81}, kGeneralFailure},
        MalformedCase{"bad_installation",
                      {0x01, 0x01, 0x81},
                      {0xF8, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x05},
                      Result(0x180)},
        MalformedCase{"upload_past_the_table", {}, {0xF9, 0, 0, 0, 1, 0x4D, 0x00, 0x0A}, kGeneralFailure},
        MalformedCase{"upload_cut_short", {}, {0xF9, 0, 0, 0, 1, 0x4D, 0x00}, kGeneralFailure},
        MalformedCase{"upload_of_a_table_not_kept", {}, {0xF9, 0, 0, 0, 1, 0xD0, 0x00, 0x00}, kGeneralFailure},
        MalformedCase{"upload_of_a_code_not_kept", {}, {0xF9, 0, 0, 0, 1, 0x4A, 0x00, 0x00}, kGeneralFailure}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace switchersim
