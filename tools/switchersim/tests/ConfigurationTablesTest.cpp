// Transfers of the set-up, audio group, monitor group, user and script tables.

#include "TablesFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace switchersim {
namespace {

// The four bytes that follow 0xF9 in an upload request; the reply must bring the same four back in
// the same place.
const Bytes kToken = {0x12, 0x34, 0x56, 0x78};

Bytes Upload(const Bytes& request)
{
    return Joined({{0xF9}, kToken, request});
}

// The answer expected to an upload: the request's 0xF9 and token, the records, then a closing
// 0x00. Reply({0x00, 0x05}) is F9 12 34 56 78 00 05 00.
Bytes Reply(const Bytes& records)
{
    return Joined({{0xF9}, kToken, records, {0x00}});
}

class ConfigurationTableTest : public ::testing::Test {
protected:
    Bytes Send(const Bytes& message) { return tables_.Answer(message).reply; }

    // googletest builds a new fixture for each test, so a download in one test cannot show up in
    // another.
    SwitcherTables tables_{SmallConfig()};
};

// The six ports: baud 9600 (0x2580) plus the port's index, 8, 1, 0 and the index's low bit.
Bytes SixPorts()
{
    Bytes ports;
    for (std::uint8_t p = 0; p < 6; ++p) {
        // The rate takes four bytes, highest first. Adding p to the low byte needs no carry: port
        // 5 gives 0x85, hence 0x2585.
        const Bytes port = {0x00, 0x00, 0x25, static_cast<std::uint8_t>(0x80 + p), 8, 1, 0, std::uint8_t(p & 1)};
        ports.insert(ports.end(), port.begin(), port.end());
    }
    return ports;
}

TEST_F(ConfigurationTableTest, TheSetUpsTravelWholeWithoutNumbersOrBrackets)
{
    const Bytes miscellaneous = {1, 2, 0x00, 30, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1};
    const struct {
        const char* name;
        std::uint8_t code;
        Bytes record;
    } cases[] = {{"CommunicationPorts", 0x11, SixPorts()}, {"Miscellaneous", 0x12, miscellaneous}};
    for (const auto& c : cases) {
        EXPECT_EQ(Send(Joined({{0xF8, c.code}, c.record})), kSuccess) << c.name;
        EXPECT_EQ(Send(Upload({c.code})), Reply(c.record)) << c.name;
    }
    // A set-up is a table with one entry, read back here as entry 1. Checking decoded fields as
    // well as the upload catches a table that merely stores the bytes.
    EXPECT_EQ(tables_.CommunicationPorts().At(1).ports[5].baud, 0x2585u);
    EXPECT_EQ(tables_.MiscellaneousSetup().At(1).broadcastDuration, 30u);
}

TEST(MiscellaneousSetupTest, TheVersionDecidesWhichSwitchesTravel)
{
    // The versions stand on both sides of each change in length: 403 and 404, 407 and 408, 560 and
    // 561.
    const struct {
        std::uint16_t version;
        std::size_t length;
    } cases[] = {{403, 21}, {404, 23}, {407, 23}, {408, 25}, {560, 25}, {561, 26}};
    for (const auto& c : cases) {
        SimulatorConfig config = SmallConfig();
        config.specificationVersion = c.version;
        SwitcherTables tables{config};
        const Bytes record(c.length, 1);
        EXPECT_EQ(tables.Answer(Joined({{0xF8, 0x12}, record})).reply, kSuccess) << c.version;
        // One byte more than the version's length is refused with 0x182, so the length accepted
        // above is exact and not just a minimum.
        EXPECT_EQ(tables.Answer(Joined({{0xF8, 0x12}, record, {1}})).reply, Result(0x182)) << c.version;
        EXPECT_EQ(tables.Answer(Upload({0x12})).reply, Reply(record)) << c.version;
    }
}

struct NumberedCase {
    const char* name;
    std::uint8_t code;
    // The third byte of the messages that open ({0x01, 0x01, group}) and close ({0x01, 0x00,
    // group}) a download of this table.
    std::uint8_t group;
    Bytes record;  // of entry 2, whose number travels as 0x01
};

const NumberedCase kNumbered[] = {
    {"AudioGroups", 0xCF, 0x80, {0x00, 0x05, 'A', 'B', 'C', 0x0F, 0x01}},
    {"AudioGroupWithoutNumber", 0xCF, 0x80, {0x00, 0x00, 'N', ' ', ' ', 0x00, 0x04}},
    {"MonitorGroups", 0x8F, 0x82, {0xC1, 0x00, 0x10, 0x05, 0x09}},
    {"Users", 0x77, 0x88, {0x00, 0x01, 'J', 'o', ' ', ' ', 'p', 'w', ' ', 0x00, 0x00, 0x02, 1, 0, 0x00, 0x03, 0x01}},
};

class NumberedTableTest : public ConfigurationTableTest, public ::testing::WithParamInterface<NumberedCase> {};

TEST_P(NumberedTableTest, AnUploadGivesBackWhatWasDownloadedAndLeavesTheOthersBlank)
{
    const NumberedCase& c = GetParam();
    // Entry 1 is read before anything is downloaded, to be compared at the end with what it holds
    // after entry 2 was written.
    const Bytes blank = Send(Upload({c.code, 0x00, 0x00}));
    // 0xF9, the token, one record and the closing 0x00: 13 bytes for the seven-byte audio group. A
    // blank entry is thus as long as a filled one.
    ASSERT_EQ(blank.size(), 1 + kToken.size() + c.record.size() + 1);

    EXPECT_EQ(Send({0x01, 0x01, c.group}), kSuccess);
    EXPECT_EQ(Send(Joined({{0xF8, c.code, 0x01, 0x01}, c.record})), kSuccess);
    // A byte too many gives 0x182 and a byte too few 0x181. Both come after the good download, so
    // the upload below also shows that neither spoilt the entry.
    EXPECT_EQ(Send(Joined({{0xF8, c.code, 0x01, 0x01}, c.record, {0x00}})), Result(0x182));
    EXPECT_EQ(Send(Joined({{0xF8, c.code, 0x01, 0x01}, Bytes(c.record.begin(), c.record.end() - 1)})), Result(0x181));
    EXPECT_EQ(Send({0x01, 0x00, c.group}), kSuccess);

    EXPECT_EQ(Send(Upload({c.code, 0x01, 0x01})), Reply(c.record));
    EXPECT_EQ(Send(Upload({c.code, 0x00, 0x00})), blank);
}

INSTANTIATE_TEST_SUITE_P(Tables, NumberedTableTest, ::testing::ValuesIn(kNumbered),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationTableTest, AMonitorGroupWithFlagsItCannotHaveIsRefused)
{
    EXPECT_EQ(Send({0x01, 0x01, 0x82}), kSuccess);
    // The bytes after the flags are those accepted in kNumbered with flags 0xC1, so 0x83 is what
    // brings the refusal.
    EXPECT_EQ(Send({0xF8, 0x8F, 0x00, 0x00, 0x83, 0x00, 0x10, 0x05, 0x09}), Result(0x180));
    EXPECT_EQ(tables_.MonitorGroups().At(1).flags, 0u);
}

TEST_F(ConfigurationTableTest, TheScriptTravelsInRangesOfOffsets)
{
    EXPECT_EQ(Send({0x01, 0x01, 0xA0}), kSuccess);
    // Offsets take two bytes each and the last one is included: 0 to 2 carries three bytes, and
    // the next block goes on at 3.
    EXPECT_EQ(Send({0xF8, 0xBF, 0x00, 0x00, 0x00, 0x02, 'A', 'B', 'C'}), kSuccess);
    EXPECT_EQ(Send({0xF8, 0xBF, 0x00, 0x03, 0x00, 0x04, 'D', '\n'}), kSuccess);
    EXPECT_EQ(Send({0x01, 0x00, 0xA0}), kSuccess);
    EXPECT_EQ(tables_.Script().Text(), "ABCD\n");

    // 0xFFFF for both offsets asks for the script's length instead of its text; "ABCD\n" gives
    // 0x0005.
    EXPECT_EQ(Send(Upload({0xBF, 0xFF, 0xFF, 0xFF, 0xFF})), Reply({0x00, 0x05}));
    EXPECT_EQ(Send(Upload({0xBF, 0x00, 0x01, 0x00, 0x04})), Reply({'B', 'C', 'D', '\n'}));
    EXPECT_EQ(Send(Upload({0xBF, 0x00, 0x04, 0x00, 0x05})), kGeneralFailure) << "past the script's end";
}

TEST_F(ConfigurationTableTest, AScriptDownloadBeginsAnewAndTakesItsRangesInOrder)
{
    const std::uint32_t digestBefore = tables_.Script().Digest();
    // The order matters: each refused block must leave the expected offset where it was for the
    // next to work. BeyondTheLimit also lacks bytes, yet gets the general failure and not 0x181,
    // so the limit is looked at before the length. The limit is 16 bytes, offsets 0x00 to 0x0F.
    const struct {
        const char* name;
        Bytes block;
        Bytes reply;
    } steps[] = {
        {"GapAtTheStart", {0xF8, 0xBF, 0x00, 0x01, 0x00, 0x01, 'x'}, kGeneralFailure},
        {"First", {0xF8, 0xBF, 0x00, 0x00, 0x00, 0x01, 'a', 'b'}, kSuccess},
        {"Again", {0xF8, 0xBF, 0x00, 0x00, 0x00, 0x01, 'a', 'b'}, kGeneralFailure},
        {"BytesMissing", {0xF8, 0xBF, 0x00, 0x02, 0x00, 0x03, 'c'}, Result(0x181)},
        {"BeyondTheLimit", {0xF8, 0xBF, 0x00, 0x02, 0x00, 0x10, 'c'}, kGeneralFailure},
        {"UpToTheLimit",
         {0xF8, 0xBF, 0x00, 0x02, 0x00, 0x0F, 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'},
         kSuccess},
    };
    EXPECT_EQ(Send({0x01, 0x01, 0xA0}), kSuccess);
    for (const auto& s : steps) {
        EXPECT_EQ(Send(s.block), s.reply) << s.name;
    }
    EXPECT_EQ(tables_.Script().Text(), "abcdefghijklmnop");
    EXPECT_NE(tables_.Script().Digest(), digestBefore);

    // Opening a download again, with the earlier one not closed, drops the 16 bytes taken so far.
    EXPECT_EQ(Send({0x01, 0x01, 0xA0}), kSuccess);
    EXPECT_EQ(Send({0x01, 0x00, 0xA0}), kSuccess);
    EXPECT_EQ(tables_.Script().Text(), "") << "an empty download empties the script";
    EXPECT_EQ(tables_.Script().Digest(), digestBefore);
}

}  // namespace
}  // namespace switchersim
