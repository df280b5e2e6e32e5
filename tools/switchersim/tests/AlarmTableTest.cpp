// The alarm records of each type against records written out by hand from the layout, and
// the alarm commands with the status records they yield.

#include "TablesFixture.h"

#include "tools/switchersim/SimTable.h"

#include <gtest/gtest.h>

namespace switchersim {
namespace {

// 4 alarms of 2 cameras (two-byte camera numbers), 3-character titles and 4 bytes of
// action texts; one byte of monitor groups.
SimulatorConfig AlarmConfig()
{
    SimulatorConfig config = SmallConfig();
    config.capacity[kAlarmLimit] = 4;
    config.capacity[kAlarmTitleLength] = 3;
    config.capacity[kAlarmCameraLimit] = 2;
    config.capacity[kAlarmActionLength] = 4;
    return config;
}

// `record` is both what is loaded and what must be saved again. `check` looks at the fields in
// between, because a reader and a writer with the same mistake would still agree on the bytes.
struct AlarmRecordCase {
    const char* name;
    Bytes record;
    std::function<void(const AlarmRecord&)> check;
};

class AlarmRecordTest : public ::testing::TestWithParam<AlarmRecordCase> {};

TEST_P(AlarmRecordTest, ReadsTheRecordAndWritesItBackByteForByte)
{
    SwitcherTables tables(AlarmConfig());
    AlarmTable& alarms = tables.Alarms();
    ASSERT_EQ(alarms.Load(AlarmTable::kRecordCode, 2, 2, GetParam().record), TransferStatus::Done);
    GetParam().check(alarms.At(2));
    WireWriter out;
    ASSERT_EQ(alarms.Save(AlarmTable::kRecordCode, 2, 2, out), TransferStatus::Done);
    EXPECT_EQ(out.Bytes(), GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(Types, AlarmRecordTest,
                         ::testing::Values(
                             // Camera 5 with command 0x01020304, no second camera, "AL ", groups 1 and 8.
                             AlarmRecordCase{
                                 "normal",
                                 {0x80, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 'A', 'L', ' ', 0x81},
                                 [](const AlarmRecord& r) {
                                     // A camera travels as its number less one, so 0x00 0x04 is 5,
                                     // and 0xFF 0xFF stands for none. The empty place has no
                                     // command bytes: 1 type byte, 6 for the first camera, 2 for
                                     // the second, 3 of title and 1 of groups make 13.
                                     EXPECT_EQ(r.cameras, (std::vector<AlarmCamera>{{5, 0x01020304}, {0, 0}}));
                                     EXPECT_EQ(r.title, (std::vector<std::uint16_t>{'A', 'L', ' '}));
                                     EXPECT_EQ(r.armAlarm, Bytes{0x81});
                                 }},
                             AlarmRecordCase{"switch",
                                             {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02},
                                             [](const AlarmRecord& r) {
                                                 // This type holds one camera although the
                                                 // configuration allows two: 1 type byte, 2 of
                                                 // camera, 4 of command and 1 last byte, which lands
                                                 // in armSwitch where a normal record fills armAlarm.
                                                 EXPECT_EQ(r.cameras[0], (AlarmCamera{1, 0}));
                                                 EXPECT_EQ(r.armSwitch, Bytes{0x02});
                                             }},
                             AlarmRecordCase{"custom",
                                             {0x82, 'O', 'N', 0x1E, 'X', 0x00, 0x00},
                                             [](const AlarmRecord& r) {
                                                 // Everything behind the type byte is kept as it
                                                 // came, with the 0x1E and the two closing zeros.
                                                 EXPECT_EQ(r.actions, (Bytes{'O', 'N', 0x1E, 'X', 0x00, 0x00}));
                                             }},
                             AlarmRecordCase{"camera_only",
                                             {0x03, 0xFF, 0xFF},
                                             [](const AlarmRecord& r) {
                                                 // The type byte and an empty camera place are the
                                                 // whole record; camera and command both read as 0.
                                                 EXPECT_EQ(r.cameras[0], (AlarmCamera{0, 0}));
                                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the reply to the last command is compared; those before it bring the alarms into the state
// it meets.
struct AlarmCommandCase {
    const char* name;
    std::vector<Bytes> commands;
    Bytes lastReply;
    std::vector<bool> active;  // alarms 1 to 4 afterwards
};

class AlarmCommandTest : public ::testing::TestWithParam<AlarmCommandCase> {};

TEST_P(AlarmCommandTest, AppliesOrRefusesTheCommands)
{
    SwitcherTables tables(AlarmConfig());
    Bytes reply;
    for (const Bytes& command : GetParam().commands) {
        reply = tables.Answer(command).reply;
    }
    EXPECT_EQ(reply, GetParam().lastReply);
    // Alarms count from 1 here but from 0 in a message, so 0x91 0x01 activates alarm 2, which is
    // active[1].
    for (std::uint32_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(tables.Alarms().State(n).active, GetParam().active[n - 1]) << n;
    }
}

// A second activation changes nothing and earns plain kSuccess instead of a status record, even
// with another last byte. Resets report with code 0x91 and a closing 0; resetting all yields one
// record for each alarm that was active, here 1 and 4. Number 0x04 would be alarm 5 of 4 and is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Commands, AlarmCommandTest,
    ::testing::Values(
        AlarmCommandCase{
            "activate", {{0x91, 0x01, 0x01}}, {kStatusRecord, 0x91, 0x01, 0x01}, {false, true, false, false}},
        AlarmCommandCase{
            "activate_again", {{0x91, 0x01, 0x01}, {0x91, 0x01, 0x07}}, kSuccess, {false, true, false, false}},
        AlarmCommandCase{"reset",
                         {{0x91, 0x01, 0x01}, {0x93, 0x01}},
                         {kStatusRecord, 0x91, 0x01, 0x00},
                         {false, false, false, false}},
        AlarmCommandCase{"reset_all",
                         {{0x91, 0x00, 0x01}, {0x91, 0x03, 0x01}, {0x90}},
                         {kStatusRecord, 0x91, 0x00, 0x00, kStatusRecord, 0x91, 0x03, 0x00},
                         {false, false, false, false}},
        AlarmCommandCase{"no_such_alarm", {{0x91, 0x04, 0x01}}, kGeneralFailure, {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace switchersim
