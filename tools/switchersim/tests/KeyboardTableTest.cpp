// The keyboard records against records written out by hand from their layouts, and the
// keyboard commands with the status records they yield.

#include "TablesFixture.h"

#include <gtest/gtest.h>

namespace switchersim {
namespace {

SimulatorConfig KeyboardConfig(std::uint16_t version = 640)
{
    // A title length of 3 keeps the general record short enough to write out by hand: "KB" and one
    // blank fill it exactly.
    SimulatorConfig config = SmallConfig();
    config.capacity[kKeyboardTitleLength] = 3;
    config.specificationVersion = version;
    return config;
}

struct KeyboardRecordCase {
    const char* name;
    std::uint16_t version;
    std::uint8_t code;
    Bytes record;
    KeyboardRecord expected;  // keyboard 2 after the load, from a blank one
};

// Users 1 and 10 locked out, logical number 0x123, "KB", enabled, default monitor 10,
// video loss 1, audio 0.
const Bytes kLockout = {0x02, 0x01};
const Bytes kGeneral = {0x01, 0x23, 'K', 'B', ' ', 0x01, 0x09, 0x01, 0x00};

// Builds keyboard 2 as it must stand after the lockout part, the general part or both; a part not
// loaded keeps its blank values. The record carries the lockout bytes with the highest users
// first, while lockedUsers has users 1 to 8 in its first byte. So 0x02, 0x01 in the record becomes
// 0x01, 0x02 here: bit 0 of the first byte for user 1, bit 1 of the second for user 10.
KeyboardRecord Expected(bool lockout, bool general, std::size_t titleSlots, std::uint32_t videoLoss)
{
    KeyboardRecord r;
    r.lockedUsers = lockout ? Bytes{0x01, 0x02} : Bytes{0x00, 0x00};
    // A version without titles leaves three blanks, not an empty title.
    r.title = titleSlots > 0 && general ? std::vector<std::uint16_t>{'K', 'B', ' '}
                                        : std::vector<std::uint16_t>{' ', ' ', ' '};
    if (general) {
        r.logicalNumber = 0x123;
        r.enabled = 1;
        r.defaultMonitor = 10;
        // Passed in by the case, because the layouts of 562 and 403 have no such byte and the
        // field then stays 0.
        r.enableVideoLossResponse = videoLoss;
    }
    return r;
}

class KeyboardRecordTest : public ::testing::TestWithParam<KeyboardRecordCase> {};

TEST_P(KeyboardRecordTest, ReadsTheRecordAndWritesItBackByteForByte)
{
    const KeyboardRecordCase& c = GetParam();
    SwitcherTables tables(KeyboardConfig(c.version));
    KeyboardTable& keyboards = tables.Keyboards();
    ASSERT_EQ(keyboards.Load(c.code, 2, 2, c.record), TransferStatus::Done);
    EXPECT_EQ(keyboards.At(2), c.expected);
    WireWriter out;
    // Saving under the same code and version must give the same bytes back, so a field written
    // that this version does not have would show as a longer record.
    ASSERT_EQ(keyboards.Save(c.code, 2, 2, out), TransferStatus::Done);
    EXPECT_EQ(out.Bytes(), c.record);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyboardRecordTest,
    ::testing::Values(
        KeyboardRecordCase{"lockout", 640, KeyboardTable::kLockoutCode, kLockout, Expected(true, false, 3, 0)},
        KeyboardRecordCase{"general", 640, KeyboardTable::kGeneralCode, kGeneral, Expected(false, true, 3, 1)},
        KeyboardRecordCase{"whole", 640, KeyboardTable::kWholeCode, Joined({kLockout, kGeneral}),
                           Expected(true, true, 3, 1)},
        KeyboardRecordCase{"no_audio_byte_at_563", 563, KeyboardTable::kGeneralCode,
                           Bytes{0x01, 0x23, 'K', 'B', ' ', 0x01, 0x09, 0x01}, Expected(false, true, 3, 1)},
        KeyboardRecordCase{"no_video_loss_byte_at_562", 562, KeyboardTable::kGeneralCode,
                           Bytes{0x01, 0x23, 'K', 'B', ' ', 0x01, 0x09}, Expected(false, true, 3, 0)},
        KeyboardRecordCase{"no_title_at_403", 403, KeyboardTable::kGeneralCode, Bytes{0x01, 0x23, 0x01, 0x09},
                           Expected(false, true, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the last byte is missing, so every field before it could have been read. Keyboard 2 must
// still equal keyboard 1, which was not loaded: the record has to prove complete before any of it
// reaches the table.
TEST(KeyboardRecord, ARecordCutShortChangesNoKeyboard)
{
    SwitcherTables tables(KeyboardConfig());
    const Bytes cut(kGeneral.begin(), kGeneral.end() - 1);
    EXPECT_EQ(tables.Keyboards().Load(KeyboardTable::kGeneralCode, 2, 2, cut), TransferStatus::DataMissing);
    EXPECT_EQ(tables.Keyboards().At(2), tables.Keyboards().At(1));
}

struct CommandCase {
    const char* name;
    Bytes command;
    Bytes reply;
    KeyboardState state;  // keyboard 3 afterwards
};

class KeyboardCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(KeyboardCommandTest, AppliesOrRefusesTheCommand)
{
    const CommandCase& c = GetParam();
    SwitcherTables tables(KeyboardConfig());
    const SwitcherTables::TableAnswer answer = tables.Answer(c.command);
    EXPECT_EQ(answer.reply, c.reply);
    // Refused commands expect a blank state, so a value stored ahead of the range check would show
    // here.
    EXPECT_EQ(tables.Keyboards().State(3), c.state);
}

// Numbers travel as one less than their place in the table: 0x02 is keyboard 3, 0x0F user 16 and
// 0x09 monitor 10, while 0xFF logs the user off and leaves 0. The refusals sit just past the
// limits: 0x10 would be user 17 and 0x0A monitor 11, both answered with kNoSuchDevice. A bad
// keyboard number, here 0x08, brings the general failure instead.
INSTANTIATE_TEST_SUITE_P(
    Commands, KeyboardCommandTest,
    ::testing::Values(CommandCase{"log_on", {0x61, 0x02, 0x0F}, {0x61, 0x02, 0x0F}, {16, 0}},
                      CommandCase{"log_off", {0x61, 0x02, 0xFF}, {0x61, 0x02, 0xFF}, {0, 0}},
                      CommandCase{"select_monitor", {0x62, 0x02, 0x09}, {0x62, 0x02, 0x09}, {0, 10}},
                      CommandCase{"no_such_user", {0x61, 0x02, 0x10}, Result(KeyboardCommands::kNoSuchDevice), {}},
                      CommandCase{"no_such_monitor", {0x62, 0x02, 0x0A}, Result(KeyboardCommands::kNoSuchDevice), {}},
                      CommandCase{"no_such_keyboard", {0x61, 0x08, 0x00}, kGeneralFailure, {}},
                      CommandCase{"sound_beep", {0x65, 0x02}, kSuccess, {}},
                      CommandCase{"acknowledge", {0x66, 0x02}, kSuccess, {}},
                      CommandCase{"acknowledge_with_extra_byte", {0x66, 0x02, 0x00}, kGeneralFailure, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace switchersim
