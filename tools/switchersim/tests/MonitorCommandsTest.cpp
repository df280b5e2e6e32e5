// The monitor's commands beyond the camera and the lock, the cameras' video-loss response and
// the star script's name: what each does to the tables, its status records and its refusals.

#include "TablesFixture.h"

#include "tools/switchersim/SimTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace switchersim {
namespace {

// Joins the refusal flag and its reason into the one number a reply carries. Where a lock is the
// cause, the cases also OR in kHolderGiven and the holder's number less one, shifted up by 8: user
// 5 gives 4 << 8.
std::int32_t Refused(std::int32_t reason)
{
    return DeviceCommands::kRefusal | reason;
}

// One command run against tables of its own. `prepare` sets the starting state and `check` reads
// the outcome; both take the whole SwitcherTables, so that a case can reach monitors, cameras or
// the star script alike.
struct CommandCase {
    const char* name;
    std::function<void(SwitcherTables&)> prepare;
    Bytes command;
    Bytes reply;
    std::function<void(const SwitcherTables&)> check;
};

class MonitorCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MonitorCommandTest, ChangesTheTablesAndRepliesWithTheStatus)
{
    const CommandCase& c = GetParam();
    SwitcherTables tables(SmallConfig());
    c.prepare(tables);
    // The first byte alone decides whether the tables take a command, also for 0xF7, where a
    // second code byte follows. The assertion ends the case here if the code is not taken, before
    // the reply is compared.
    ASSERT_TRUE(tables.Handles(c.command[0]));
    EXPECT_EQ(tables.Answer(c.command).reply, c.reply);
    // The tables are checked apart from the reply, since a command could be refused in the right
    // words and still have altered the monitor.
    c.check(tables);
}

void Nothing(SwitcherTables&) {}
void MonitorLockedBy5(SwitcherTables& t)
{
    // The state holds the user number itself, not its wire form, so this 5 comes back as 4 in the
    // refusal. The commands come from user 12, which makes the lock another user's.
    t.Monitors().State(3).lockUser = 5;
}
void User12LockedOut(SwitcherTables& t)
{
    // One bit for each user, with users 1 to 8 in the first byte: user 12 is bit 3 of the second,
    // 0x08. The list belongs to the monitor's record and not to its state, so Unchanged can still
    // compare the state with a blank one.
    t.Monitors().At(3).lockedUsers = {0x00, 0x08};
}
void Sequence7Running(SwitcherTables& t)
{
    // The same five values that the sequence_run case expects, so later cases start where that
    // command leaves the monitor. Both flags are 1 so that running backward and holding each show
    // as a change to 0.
    MonitorState& m = t.Monitors().State(3);
    m.sequence = 7;
    m.sequenceFirstMonitor = 3;
    m.sequenceUser = 12;
    m.sequenceForward = 1;
    m.sequenceRun = 1;
}
const MonitorState& Monitor3(const SwitcherTables& t)
{
    return t.Monitors().State(3);
}
// Compares the whole state with a blank one. It therefore suits only cases whose `prepare` leaves
// State(3) alone, or whose command brings it back to blank, as clearing the extra message does. A
// case that starts with a lock or a running sequence needs a narrower check.
void Unchanged(const SwitcherTables& t)
{
    EXPECT_EQ(Monitor3(t), MonitorState{});
}
void Sequence7Kept(const SwitcherTables& t)
{
    EXPECT_EQ(Monitor3(t).sequence, 7u);
    // The run flag is checked along with the number because the refused commands that use this
    // check are 0x44, which acts on that flag.
    EXPECT_EQ(Monitor3(t).sequenceRun, 1u);
}
// Makes a check of one field of monitor 3, picked at compile time by its member pointer. Only
// fields of type std::uint32_t fit; extraMessage, being bytes, is compared in a lambda of its own.
template <std::uint32_t MonitorState::*Field>
std::function<void(const SwitcherTables&)> Is(std::uint32_t value)
{
    // The value is captured by copy, as the returned function is called long after this one has
    // ended.
    return [=](const SwitcherTables& t) { EXPECT_EQ(Monitor3(t).*Field, value); };
}

// Monitor 3, user 12 and sequence 7 travel as 0x02, 0x0B and 0x06, cameras in two bytes; a
// sequence a host starts names no keyboard (0xFF).
INSTANTIATE_TEST_SUITE_P(
    Monitor, MonitorCommandTest,
    ::testing::Values(
        CommandCase{"sequence_run",
                    Nothing,
                    {0x42, 0x02, 0x0B, 0x06},
                    {kStatusRecord, 0x42, 0x02, 0x06, 0x02, 0x0B, 0xFF, kStatusRecord, 0x43, 0x02, 0x01, kStatusRecord,
                     0x44, 0x02, 0x01},
                    [](const SwitcherTables& t) {
                        // From a blank state the sequence, its direction and its run flag all
                        // change, hence three status records: 0x42, 0x43 and 0x44. The next case
                        // replaces a sequence that already runs forward, so only the 0x42 record
                        // comes, with 0x08 for sequence 9.
                        MonitorState expected;
                        expected.sequence = 7;
                        expected.sequenceFirstMonitor = 3;
                        expected.sequenceUser = 12;
                        expected.sequenceForward = 1;
                        expected.sequenceRun = 1;
                        EXPECT_EQ(Monitor3(t), expected);
                    }},
        CommandCase{"sequence_replaced_while_running",
                    Sequence7Running,
                    {0x42, 0x02, 0x0B, 0x08},
                    {kStatusRecord, 0x42, 0x02, 0x08, 0x02, 0x0B, 0xFF},
                    Is<&MonitorState::sequence>(9)},
        CommandCase{"sequence_stopped",
                    Sequence7Running,
                    {0x42, 0x02, 0x0B, 0xFF},
                    {kStatusRecord, 0x42, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, kStatusRecord, 0x44, 0x02, 0x00},
                    [](const SwitcherTables& t) {
                        // A sequence byte of 0xFF stops the sequence, and the state then holds 0.
                        // In the 0x42 record the sequence, first monitor, user and keyboard all
                        // become 0xFF. The run flag falls from 1 to 0, so a 0x44 record follows,
                        // but none is expected for the direction.
                        EXPECT_EQ(Monitor3(t).sequence, 0u);
                        EXPECT_EQ(Monitor3(t).sequenceRun, 0u);
                    }},
        CommandCase{"sequence_past_the_table",
                    Nothing,
                    {0x42, 0x02, 0x0B, 0x3C},
                    Result(Refused(DeviceCommands::kInvalidSequence)),
                    Unchanged},
        CommandCase{"sequence_on_a_monitor_locked_by_another",
                    MonitorLockedBy5,
                    {0x42, 0x02, 0x0B, 0x06},
                    Result(Refused(DeviceCommands::kMonitorLocked) | DeviceCommands::kHolderGiven | 4 << 8),
                    Is<&MonitorState::sequence>(0)},
        CommandCase{"sequence_by_a_user_locked_out",
                    User12LockedOut,
                    {0x42, 0x02, 0x0B, 0x06},
                    Result(Refused(DeviceCommands::kUserLockedOutOfMonitor)),
                    Unchanged},
        CommandCase{"sequence_backward",
                    Sequence7Running,
                    {0x43, 0x02, 0x0B, 0x00},
                    {kStatusRecord, 0x43, 0x02, 0x00},
                    Is<&MonitorState::sequenceForward>(0)},
        CommandCase{"sequence_held",
                    Sequence7Running,
                    {0x44, 0x02, 0x0B, 0x00},
                    {kStatusRecord, 0x44, 0x02, 0x00},
                    Is<&MonitorState::sequenceRun>(0)},
        CommandCase{"sequence_held_on_a_monitor_locked_by_another",
                    [](SwitcherTables& t) {
                        // User 12 started the running sequence, yet user 5 holds the lock. The
                        // lock decides: even the user who started the sequence may not hold it.
                        Sequence7Running(t);
                        MonitorLockedBy5(t);
                    },
                    {0x44, 0x02, 0x0B, 0x00},
                    Result(Refused(DeviceCommands::kMonitorLocked) | DeviceCommands::kHolderGiven | 4 << 8),
                    Sequence7Kept},
        CommandCase{"flag_neither_0_nor_1", Sequence7Running, {0x44, 0x02, 0x0B, 0x02}, kGeneralFailure, Sequence7Kept},
        CommandCase{"flag_cut_short", Sequence7Running, {0x44, 0x02, 0x0B}, kGeneralFailure, Sequence7Kept},
        CommandCase{"sequence_advanced",
                    Sequence7Running,
                    {0x45, 0x02, 0x0B},
                    kSuccess,
                    Is<&MonitorState::sequenceAdvances>(1)},
        CommandCase{"sequence_advanced_by_a_user_locked_out",
                    User12LockedOut,
                    {0x45, 0x02, 0x0B},
                    Result(Refused(DeviceCommands::kUserLockedOutOfMonitor)),
                    Unchanged},
        CommandCase{"alarm_sequence_forward",
                    Nothing,
                    {0x4B, 0x02, 0x0B, 0x01},
                    {kStatusRecord, 0x4B, 0x02, 0x01},
                    Is<&MonitorState::alarmSequenceForward>(1)},
        CommandCase{"alarm_sequence_run",
                    Nothing,
                    {0x4C, 0x02, 0x0B, 0x01},
                    {kStatusRecord, 0x4C, 0x02, 0x01},
                    Is<&MonitorState::alarmSequenceRun>(1)},
        CommandCase{"alarm_sequence_advanced",
                    Nothing,
                    {0x4D, 0x02, 0x0B},
                    kSuccess,
                    Is<&MonitorState::alarmSequenceAdvances>(1)},
        CommandCase{
            "alarm_acknowledged", Nothing, {0x4E, 0x02, 0x0B}, kSuccess, Is<&MonitorState::alarmAcknowledgements>(1)},
        CommandCase{"alarm_acknowledged_on_a_monitor_locked_by_another",
                    MonitorLockedBy5,
                    {0x4E, 0x02, 0x0B},
                    Result(Refused(DeviceCommands::kMonitorLocked) | DeviceCommands::kHolderGiven | 4 << 8),
                    Is<&MonitorState::alarmAcknowledgements>(0)},
        CommandCase{"monitor_past_the_table", Nothing, {0x45, 0x0A, 0x0B}, kGeneralFailure, Unchanged},
        // Clearing the broadcast names no user: no lock keeps it out.
        CommandCase{"broadcast_cleared",
                    [](SwitcherTables& t) {
                        MonitorLockedBy5(t);
                        // Set beforehand so that the check can pass only if the command really
                        // clears it.
                        t.Monitors().State(3).broadcasting = true;
                    },
                    {0x4F, 0x02},
                    {kStatusRecord, 0x4F, 0x02},
                    [](const SwitcherTables& t) { EXPECT_FALSE(Monitor3(t).broadcasting); }},
        CommandCase{"broadcast_clear_with_a_user", Nothing, {0x4F, 0x02, 0x0B}, kGeneralFailure, Unchanged},
        CommandCase{"extra_message",
                    Nothing,
                    {0xF7, 0x41, 0x02, 'A', 'B', 'C', 0x00},
                    {kStatusRecord, 0xF7, 0x41, 0x02, 'A', 'B', 'C', 0x00},
                    [](const SwitcherTables& t) {
                        // The closing zero ends the text on the wire and is not stored, so 'A',
                        // 'B', 'C', 0x00 leaves three bytes. A lone zero is thus an empty message,
                        // which is how the next case clears the text.
                        EXPECT_EQ(Monitor3(t).extraMessage, (Bytes{'A', 'B', 'C'}));
                    }},
        CommandCase{"extra_message_cleared",
                    [](SwitcherTables& t) { t.Monitors().State(3).extraMessage = {'A'}; },
                    {0xF7, 0x41, 0x02, 0x00},
                    {kStatusRecord, 0xF7, 0x41, 0x02, 0x00},
                    Unchanged},
        CommandCase{"extra_message_without_its_zero", Nothing, {0xF7, 0x41, 0x02, 'A'}, kGeneralFailure, Unchanged},
        CommandCase{"extra_message_with_a_zero_inside",
                    Nothing,
                    {0xF7, 0x41, 0x02, 'A', 0x00, 'B', 0x00},
                    kGeneralFailure,
                    Unchanged},
        CommandCase{"extra_message_past_the_table", Nothing, {0xF7, 0x41, 0x0A, 'A', 0x00}, kGeneralFailure, Unchanged},
        CommandCase{"extended_code_not_kept", Nothing, {0xF7, 0x42, 0x02, 'A', 0x00}, kGeneralFailure, Unchanged}),
    [](const auto& info) { return std::string(info.param.name); });

// Local cameras 1 to 4 of the 300, their response bits in the first byte.
INSTANTIATE_TEST_SUITE_P(
    Switcher, MonitorCommandTest,
    ::testing::Values(CommandCase{"video_loss_response_applied",
                                  [](SwitcherTables& t) {
                                      // Cameras 1 and 3 have the response enabled, while camera 2
                                      // has it active without being enabled. The command must make
                                      // the active flags follow the enabled ones, so 1 and 3 go on
                                      // and 2 goes off. The last byte of the reply shows the
                                      // result with camera 1 in the lowest bit: 1 + 4 = 0x05.
                                      t.Cameras().At(1).enableVideoLossResponse = 1;
                                      t.Cameras().At(3).enableVideoLossResponse = 1;
                                      t.Cameras().State(2).videoLossResponseActive = true;
                                  },
                                  {0x30},
                                  {kStatusRecord, 0xF1, 0x36, 0x00, 0x00, 0x00, 0x03, 0x05},
                                  [](const SwitcherTables& t) {
                                      for (std::uint32_t n = 1; n <= 4; ++n) {
                                          // Odd numbers are the enabled ones. Camera 4 was neither
                                          // enabled nor made active beforehand and must stay off.
                                          EXPECT_EQ(t.Cameras().State(n).videoLossResponseActive, n % 2 == 1) << n;
                                      }
                                  }},
                      CommandCase{
                          "video_loss_response_with_more",
                          Nothing,
                          {0x30, 0x00},
                          kGeneralFailure,
                          [](const SwitcherTables& t) { EXPECT_FALSE(t.Cameras().State(1).videoLossResponseActive); }},
                      CommandCase{"star_script_named",
                                  Nothing,
                                  {0xB1, 0x00, 0x03, 'A', 'B', 0x00},
                                  {kStatusRecord, 0xB1, 0x00, 0x03, 'A', 'B', 0x00},
                                  [](const SwitcherTables& t) { EXPECT_EQ(t.StarScript().Name(), "AB"); }},
                      CommandCase{"star_script_name_cleared",
                                  [](SwitcherTables& t) {
                                      // The name is set through the command itself, so this case
                                      // depends on naming working. The length 0x02 counts the
                                      // closing zero as well as the 'A'. Clearing sends a length
                                      // of 0 with no text, not even a zero, and afterwards Name()
                                      // holds no value.
                                      t.Answer(Bytes{0xB1, 0x00, 0x02, 'A', 0x00});
                                  },
                                  {0xB1, 0x00, 0x00},
                                  {kStatusRecord, 0xB1, 0x00, 0x00},
                                  [](const SwitcherTables& t) { EXPECT_FALSE(t.StarScript().Name()); }},
                      CommandCase{"star_script_name_without_its_zero",
                                  Nothing,
                                  {0xB1, 0x00, 0x02, 'A', 'B'},
                                  kGeneralFailure,
                                  [](const SwitcherTables& t) { EXPECT_FALSE(t.StarScript().Name()); }},
                      CommandCase{"star_script_name_longer_than_said",
                                  Nothing,
                                  {0xB1, 0x00, 0x02, 'A', 'B', 0x00},
                                  kGeneralFailure,
                                  [](const SwitcherTables& t) { EXPECT_FALSE(t.StarScript().Name()); }},
                      CommandCase{"star_script_name_cut_short",
                                  Nothing,
                                  {0xB1, 0x00},
                                  kGeneralFailure,
                                  [](const SwitcherTables& t) { EXPECT_FALSE(t.StarScript().Name()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoLossResponse, ASwitcherWithoutLocalCamerasHasNothingToTell)
{
    SimulatorConfig config = SmallConfig();
    // The limit has to be set before the tables are built from the configuration. With no local
    // cameras there are no response bits to report, so the answer is plain success and not a
    // status record with an empty list.
    config.capacity[kLocalCameraLimit] = 0;
    SwitcherTables tables(config);
    EXPECT_EQ(tables.Answer(Bytes{0x30}).reply, kSuccess);
}

}  // namespace
}  // namespace switchersim
