// Digests of the switcher's tables: their messages, and a primary and a back-up whose
// tables are equal or not.

#include "TablesFixture.h"

#include "tools/switchersim/SimTable.h"

#include <gtest/gtest.h>

namespace switchersim {
namespace {

// Sends digest requests to one SwitcherTables and compares the replies with digests read directly
// from the object. The pair tests then build two switchers from one configuration, download a
// change to the first and afterwards to the second, and expect the digests to go from equal to
// different and back to equal. Replies to the changing messages are asserted before the digests
// are compared, because a refused message would leave nothing to compare.
const Bytes kToken = {0xCA, 0xFE, 0x00, 0x01};

// High byte first, as the replies carry it: 0x01020304 becomes 01 02 03 04.
Bytes Digest(std::uint32_t d)
{
    return {static_cast<std::uint8_t>(d >> 24), static_cast<std::uint8_t>(d >> 16), static_cast<std::uint8_t>(d >> 8),
            static_cast<std::uint8_t>(d)};
}

TEST(TableDigestMessages, AnswerWithTheTokenAndTheDigest)
{
    SwitcherTables tables(SmallConfig());
    const TableDigests& digests = tables.Digests();
    EXPECT_EQ(tables.Answer(Joined({{0x18}, kToken})).reply,
              Joined({{kStatusRecord, 0x18}, kToken, Digest(digests.Configuration())}));
    EXPECT_EQ(tables.Answer(Joined({{0x19}, kToken, {0x40}})).reply,
              Joined({{kStatusRecord, 0x19}, kToken, {0x40}, Digest(tables.Monitors().Digest())}));
    // 0x3F >> 4 is 3, the camera table, so the F in the low nibble must make no difference.
    EXPECT_EQ(tables.Answer(Joined({{0x19}, kToken, {0x3F}})).reply,
              Joined({{kStatusRecord, 0x19}, kToken, {0x3F}, Digest(tables.Cameras().Digest())}))
        << "the high nibble names the table";
    // If the two digests were equal, the replies above would match even with the tables swapped.
    EXPECT_NE(tables.Monitors().Digest(), tables.Cameras().Digest());
    // A selector that names no table, a missing selector, and one byte too many after the token.
    const Bytes refused[] = {Joined({{0x19}, kToken, {0xE0}}), Joined({{0x19}, kToken}), Joined({{0x18}, kToken, {0}})};
    for (const Bytes& message : refused) {
        EXPECT_EQ(tables.Answer(message).reply, kGeneralFailure);
    }
}

// What a download changes in one table of the pair.
struct DifferenceCase {
    const char* name;
    std::vector<Bytes> download;
    std::uint8_t changedTable;  // digest selector
};

class PairDigestTest : public ::testing::TestWithParam<DifferenceCase> {
protected:
    // A failed ASSERT_EQ leaves only this function, so the calling test still runs its own checks
    // after a refusal.
    static void Download(SwitcherTables& tables, const std::vector<Bytes>& messages)
    {
        for (const Bytes& m : messages) {
            ASSERT_EQ(tables.Answer(m).reply, kSuccess);
        }
    }
    // The result is dereferenced unchecked, so the selector must name a table with a digest, as
    // 0x30 and 0x40 do.
    static std::uint32_t OfTable(const SwitcherTables& tables, std::uint8_t selector)
    {
        return *tables.Digests().OfTable(selector);
    }

    SwitcherTables primary_{SmallConfig()};
    SwitcherTables backup_{SmallConfig()};
};

TEST_P(PairDigestTest, EqualForEqualTablesAndDifferentOtherwise)
{
    const DifferenceCase& c = GetParam();
    const std::uint8_t otherTable = c.changedTable == 0x30 ? 0x40 : 0x30;
    EXPECT_EQ(primary_.Digests().Configuration(), backup_.Digests().Configuration());

    Download(primary_, c.download);
    EXPECT_NE(OfTable(primary_, c.changedTable), OfTable(backup_, c.changedTable));
    // Only the digest of the changed table may move; the configuration digest below has to follow
    // it.
    EXPECT_EQ(OfTable(primary_, otherTable), OfTable(backup_, otherTable));
    EXPECT_NE(primary_.Digests().Configuration(), backup_.Digests().Configuration());

    Download(backup_, c.download);
    EXPECT_EQ(OfTable(primary_, c.changedTable), OfTable(backup_, c.changedTable));
    EXPECT_EQ(primary_.Digests().Configuration(), backup_.Digests().Configuration());
}

// Entry numbers are zero-based on the wire: 0x09 is monitor 10, and 0x012B is 299, so camera 300.
// The video loss byte 0x08 has bit 3 set, which is camera 4, and that message needs no bracket
// around it.
INSTANTIATE_TEST_SUITE_P(
    Tables, PairDigestTest,
    ::testing::Values(
        DifferenceCase{"monitor_title",
                       {{0x01, 0x01, 0x80},
                        {0xF8, 0x48, 0x09, 0x09, 0x00, 0x0A, 'X', ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0},
                        {0x01, 0x00, 0x80}},
                       0x40},
        DifferenceCase{"last_camera_lockout",
                       {{0x01, 0x01, 0x80}, {0xF8, 0x31, 0x01, 0x2B, 0x01, 0x2B, 0x00, 0x00, 0x01}, {0x01, 0x00, 0x80}},
                       0x30},
        DifferenceCase{"video_loss_bit", {{0xF8, 0x34, 0x00, 0x00, 0x00, 0x03, 0x08}}, 0x30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairDigests, LiveStateIsNoConfiguration)
{
    SwitcherTables primary(SmallConfig());
    const SwitcherTables backup(SmallConfig());
    // Both replies are status records, which shows that the primary took the requests; had it
    // refused them, equal digests would prove nothing.
    ASSERT_EQ(primary.Answer(Bytes{0x41, 0x02, 0x0B, 0x00, 0x18}).reply,
              (Bytes{kStatusRecord, 0x41, 0x02, 0x00, 0x18, 0x00}));
    ASSERT_EQ(primary.Answer(Bytes{0x33, 0x00, 0x04, 0x0B, 0x0B}).reply,
              (Bytes{kStatusRecord, 0x33, 0x00, 0x04, 0x0B}));
    EXPECT_EQ(primary.Digests().Configuration(), backup.Digests().Configuration());
}

}  // namespace
}  // namespace switchersim
