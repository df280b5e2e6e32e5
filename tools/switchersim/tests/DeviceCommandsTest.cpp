// Device commands: what each does to the tables, its status message, its refusals, and
// where the status goes on the link.

#include "SimHarness.h"
#include "TablesFixture.h"

#include <functional>

namespace switchersim {
namespace {

// Refusals as the host sees their codes: a reason, with or without the lock holder.
std::int32_t Refused(std::int32_t reason)
{
    return DeviceCommands::kRefusal | reason;
}
std::int32_t RefusedHeldBy(std::int32_t reason, std::uint32_t holder)
{
    // The holder travels less one, in the bits from 8 up: user 5 adds 4 << 8, or 0x0400. A holder
    // of 0 would wrap round, so pass a real user number.
    return Refused(reason) | DeviceCommands::kHolderGiven | static_cast<std::int32_t>((holder - 1) << 8);
}

// One command against fresh tables: prepare sets the state before it, reply is the exact answer,
// and check looks at the tables afterwards. A refusal needs the check as much as a success, to
// show that nothing was changed.
struct CommandCase {
    const char* name;
    std::function<void(SwitcherTables&)> prepare;
    Bytes command;
    Bytes reply;
    std::function<void(const SwitcherTables&)> check;
};

// Among the cases, a camera beyond the table gets its own reason, kInvalidCamera, while a monitor
// beyond it gets the plain general failure, as a command cut short does.
class CommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTest, ChangesTheTablesAndRepliesWithTheStatus)
{
    const CommandCase& c = GetParam();
    SwitcherTables tables(SmallConfig());
    c.prepare(tables);
    const SwitcherTables::TableAnswer answer = tables.Answer(c.command);
    EXPECT_EQ(answer.reply, c.reply);
    // Without a timing fault the status is the reply itself, so nothing is left to go out before
    // or after it.
    EXPECT_TRUE(answer.before.empty());
    EXPECT_TRUE(answer.after.empty());
    c.check(tables);
}

void Nothing(SwitcherTables&) {}
void MonitorLockedBy5(SwitcherTables& t)
{
    t.Monitors().State(3).lockUser = 5;
}
// Camera 5 is the one the remote function and position cases address, as 0x00 0x04; the switching
// cases use camera 25.
void CameraLockedBy5(SwitcherTables& t)
{
    t.Cameras().State(5).remoteLockUser = 5;
}
// Builds a check on monitor 3, where camera 0 stands for none. The number is captured by value,
// because the check runs long after this function has returned.
std::function<void(const SwitcherTables&)> MonitorShows(std::uint32_t camera)
{
    return [=](const SwitcherTables& t) { EXPECT_EQ(t.Monitors().State(3).camera, camera); };
}
// Checks that a refused remote command left camera 5 alone. The camera_zero case uses it too:
// 0xFFFF clears a monitor in command 0x41 but is no camera that a remote function could go to.
std::function<void(const SwitcherTables&)> CameraUnmoved()
{
    return [](const SwitcherTables& t) {
        const CameraState& s = t.Cameras().State(5);
        // The lock holder is copied from the state itself, so the check works with and without a
        // lock; all other fields must have their initial values. The outer parentheses keep the
        // macro from splitting at the commas in the braces.
        EXPECT_EQ((CameraState{s.remoteLockUser, 0, 0, 0, {}, true, false}), s);
    };
}

// Monitor 3, user 12 and camera 25 travel as 0x02, 0x0B and 0x00 0x18.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(
        CommandCase{"camera_to_monitor",
                    Nothing,
                    {0x41, 0x02, 0x0B, 0x00, 0x18},
                    {kStatusRecord, 0x41, 0x02, 0x00, 0x18, 0x00},
                    MonitorShows(25)},
        CommandCase{"monitor_cleared",
                    [](SwitcherTables& t) { t.Monitors().State(3).camera = 7; },
                    {0x41, 0x02, 0x0B, 0xFF, 0xFF},
                    {kStatusRecord, 0x41, 0x02, 0xFF, 0xFF, 0x00},
                    MonitorShows(0)},
        CommandCase{"monitor_locked_by_another",
                    MonitorLockedBy5,
                    {0x41, 0x02, 0x0B, 0x00, 0x18},
                    Result(RefusedHeldBy(DeviceCommands::kMonitorLocked, 5)),
                    MonitorShows(0)},
        CommandCase{"monitor_locked_by_the_user",
                    [](SwitcherTables& t) { t.Monitors().State(3).lockUser = 12; },
                    {0x41, 0x02, 0x0B, 0x00, 0x18},
                    {kStatusRecord, 0x41, 0x02, 0x00, 0x18, 0x00},
                    MonitorShows(25)},
        CommandCase{"user_locked_out_of_the_monitor",
                    [](SwitcherTables& t) {
                        // One bit for each user, the lowest bit first: user 12 is index 11, so
                        // byte 1, bit 3, which is 0x08.
                        t.Monitors().At(3).lockedUsers = {0x00, 0x08};
                    },
                    {0x41, 0x02, 0x0B, 0x00, 0x18},
                    Result(Refused(DeviceCommands::kUserLockedOutOfMonitor)),
                    MonitorShows(0)},
        CommandCase{"user_locked_out_of_the_camera",
                    [](SwitcherTables& t) {
                        // The same bit for user 12, now in the camera's mask. The monitor admits
                        // the user, so the reason given must name the camera.
                        t.Cameras().At(25).lockedUsers = {0x00, 0x08};
                    },
                    {0x41, 0x02, 0x0B, 0x00, 0x18},
                    Result(Refused(DeviceCommands::kUserLockedOutOfCamera)),
                    MonitorShows(0)},
        CommandCase{"camera_past_the_table",
                    Nothing,
                    {0x41, 0x02, 0x0B, 0x01, 0x2C},
                    Result(Refused(DeviceCommands::kInvalidCamera)),
                    MonitorShows(0)},
        CommandCase{
            "monitor_past_the_table", Nothing, {0x41, 0x0A, 0x0B, 0x00, 0x18}, kGeneralFailure, MonitorShows(0)},
        CommandCase{"command_cut_short", Nothing, {0x41, 0x02, 0x0B, 0x00}, kGeneralFailure, MonitorShows(0)},
        CommandCase{"monitor_locked",
                    Nothing,
                    {0x46, 0x02, 0x0B, 0x0B},
                    {kStatusRecord, 0x46, 0x02, 0x0B},
                    [](const SwitcherTables& t) { EXPECT_EQ(t.Monitors().State(3).lockUser, 12u); }},
        CommandCase{"monitor_unlocked",
                    [](SwitcherTables& t) { t.Monitors().State(3).lockUser = 12; },
                    {0x46, 0x02, 0x0B, 0xFF},
                    {kStatusRecord, 0x46, 0x02, 0xFF},
                    [](const SwitcherTables& t) { EXPECT_EQ(t.Monitors().State(3).lockUser, 0u); }},
        CommandCase{"monitor_lock_held_by_another",
                    MonitorLockedBy5,
                    {0x46, 0x02, 0x0B, 0xFF},
                    Result(RefusedHeldBy(DeviceCommands::kMonitorLocked, 5)),
                    [](const SwitcherTables& t) { EXPECT_EQ(t.Monitors().State(3).lockUser, 5u); }},
        CommandCase{"camera_locked",
                    Nothing,
                    {0x33, 0x00, 0x04, 0x0B, 0x0B},
                    {kStatusRecord, 0x33, 0x00, 0x04, 0x0B},
                    [](const SwitcherTables& t) { EXPECT_EQ(t.Cameras().State(5).remoteLockUser, 12u); }},
        CommandCase{"camera_lock_held_by_another",
                    CameraLockedBy5,
                    {0x33, 0x00, 0x04, 0x0B, 0xFF},
                    Result(RefusedHeldBy(DeviceCommands::kCameraLocked, 5)),
                    [](const SwitcherTables& t) { EXPECT_EQ(t.Cameras().State(5).remoteLockUser, 5u); }},
        CommandCase{"remote_function",
                    Nothing,
                    {0x31, 0x00, 0x04, 0x02, 0x01, 0x02},
                    kSuccess,
                    [](const SwitcherTables& t) {
                        // The plain form carries a two-byte value, 0x01 0x02, and the camera keeps
                        // it as 0x0102 with the flag for the extended form false.
                        EXPECT_EQ(t.Cameras().State(5).lastRemoteFunction, (RemoteFunctionCall{3, false, 0x0102, 0}));
                    }},
        CommandCase{
            "extended_remote_function",
            Nothing,
            {0x32, 0x00, 0x04, 0x02, 0x00, 0x01, 0x02, 0x03, 0x00, 0x0A},
            kSuccess,
            [](const SwitcherTables& t) {
                // The extended form has a four-byte value and two bytes more, 0x00 0x0A, which
                // arrive as 10.
                EXPECT_EQ(t.Cameras().State(5).lastRemoteFunction, (RemoteFunctionCall{3, true, 0x00010203, 10}));
            }},
        CommandCase{"position",
                    Nothing,
                    {0x38, 0x00, 0x04, 0x02, 0, 0, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x07},
                    kSuccess,
                    [](const SwitcherTables& t) {
                        // Three four-byte numbers, highest byte first and kept unsigned, so
                        // 0xFFFFFFFE stays as it came. Comparing the whole state also shows that
                        // no lock and no remote function call was recorded.
                        EXPECT_EQ(t.Cameras().State(5), (CameraState{0, 0x100, 0xFFFFFFFE, 7, {}, true, false}));
                    }},
        CommandCase{"remote_function_on_a_camera_held_by_another",
                    CameraLockedBy5,
                    {0x31, 0x00, 0x04, 0x02, 0x01, 0x02},
                    Result(RefusedHeldBy(DeviceCommands::kCameraLocked, 5)),
                    CameraUnmoved()},
        CommandCase{"position_of_a_camera_held_by_another",
                    CameraLockedBy5,
                    {0x38, 0x00, 0x04, 0x02, 0, 0, 0x01, 0x00, 0, 0, 0, 1, 0, 0, 0, 7},
                    Result(RefusedHeldBy(DeviceCommands::kCameraLocked, 5)),
                    CameraUnmoved()},
        CommandCase{"user_locked_out_of_remote_functions",
                    [](SwitcherTables& t) {
                        // The command comes from user 3, index 2, so byte 0, bit 2, which is 0x04.
                        // This mask is separate from lockedUsers, which governs switching the
                        // camera to a monitor.
                        t.Cameras().At(5).remoteFunctionLockedUsers = {0x04, 0x00};
                    },
                    {0x32, 0x00, 0x04, 0x02, 0, 0, 0, 1, 0, 1},
                    Result(Refused(DeviceCommands::kUserLockedOutOfCamera)),
                    [](const SwitcherTables& t) { EXPECT_FALSE(t.Cameras().State(5).lastRemoteFunction); }},
        CommandCase{"camera_zero",
                    Nothing,
                    {0x31, 0xFF, 0xFF, 0x02, 0x01, 0x02},
                    Result(Refused(DeviceCommands::kInvalidCamera)),
                    CameraUnmoved()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceCommandLimits, PositionsNeedSpecificationVersion409)
{
    SimulatorConfig config = SmallConfig();
    // One below the first version that has the command, so it is refused as a whole and not for
    // its camera or user.
    config.specificationVersion = 408;
    SwitcherTables tables(config);
    EXPECT_EQ(tables.Answer(Bytes{0x38, 0x00, 0x04, 0x02, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).reply, kGeneralFailure);
    EXPECT_EQ(tables.Cameras().State(5).pan, 0u);
}

TEST(DeviceCommandLimits, HolderBeyondSevenBitsIsLeftOut)
{
    SimulatorConfig config = SmallConfig();
    // Room for user 129 below. 200 users still fit a one-byte number, so the command keeps its
    // layout.
    config.capacity[kUserLimit] = 200;
    SwitcherTables tables(config);
    // Less one, 129 becomes 128, or 0x80, which needs an eighth bit. The refusal then gives the
    // reason alone, without kHolderGiven, instead of naming a wrong user.
    tables.Monitors().State(3).lockUser = 129;
    EXPECT_EQ(tables.Answer(Bytes{0x41, 0x02, 0x0B, 0x00, 0x18}).reply,
              Result(Refused(DeviceCommands::kMonitorLocked)));
}

TEST(DeviceCommandLimits, ACodeNoTableHandlesIsRefused)
{
    SwitcherTables tables(SmallConfig());
    // Makes sure the code really belongs to no table, as the failure below would otherwise prove
    // something else.
    ASSERT_FALSE(tables.Handles(0x02));
    EXPECT_EQ(tables.Answer(Bytes{0x02}).reply, kGeneralFailure);
}

TEST(OtherUser, ChangeComesAsTheStatusEveryHostHears)
{
    SwitcherTables tables(SmallConfig());
    // 0x04 is user 5, who switches the camera here and takes the lock below. The steps build on
    // each other: that lock is what stops user 12 afterwards.
    EXPECT_EQ(tables.CommandFromOtherUser(Bytes{0x41, 0x02, 0x04, 0x00, 0x18}),
              (Bytes{kStatusRecord, 0x41, 0x02, 0x00, 0x18, 0x00}));
    EXPECT_EQ(tables.Monitors().State(3).camera, 25u);
    EXPECT_EQ(tables.CommandFromOtherUser(Bytes{0x46, 0x02, 0x04, 0x04}), (Bytes{kStatusRecord, 0x46, 0x02, 0x04}));
    EXPECT_TRUE(tables.CommandFromOtherUser(Bytes{0x41, 0x02, 0x0B, 0x00, 0x01}).empty()) << "locked by user 5";
    EXPECT_EQ(tables.Monitors().State(3).camera, 25u);
    // The remote function has no status message, so an empty answer does not by itself mean a
    // refusal.
    EXPECT_TRUE(tables.CommandFromOtherUser(Bytes{0x31, 0x00, 0x04, 0x02, 0x01, 0x02}).empty()) << "no status";
    EXPECT_TRUE(tables.CommandFromOtherUser(Bytes{0x02}).empty()) << "no device command";
}

using Frames = std::vector<WireFrame>;

struct TimingCase {
    const char* name;
    // Where the fault puts the status: in the reply, or in a data frame of its own before or after
    // it.
    StatusTiming timing;
    // Everything the simulator sends for the one command, in order.
    Frames frames;
};

class StatusTimingTest : public SimHarness, public ::testing::WithParamInterface<TimingCase> {};

// The harness's switcher: 16 monitors, 32 users and 1152 cameras, so that monitor 3, user
// 12 and camera 25 travel as 0x02, 0x0B and 0x00 0x18.
const Bytes kSwitchCamera = {0x41, 0x02, 0x0B, 0x00, 0x18};
// With the status in a frame of its own the reply is kSuccess instead. That frame is Data(1)
// because the simulator numbers its frames apart from the host's.
const Bytes kCameraStatus = {kStatusRecord, 0x41, 0x02, 0x00, 0x18, 0x00};

TEST_P(StatusTimingTest, StatusGoesWhereTheFaultSays)
{
    // The fault must be in place before the command arrives; it moves the status but not the
    // switching, which is checked for each timing.
    sim_->GetTables().Faults().commandStatus = GetParam().timing;
    GoOnLine();
    EXPECT_EQ(SentFrames(HostFrame(Data(1, kSwitchCamera))), GetParam().frames);
    EXPECT_EQ(sim_->GetTables().Monitors().State(3).camera, 25u);
    // Set directly in the tables, so that taking the lock sends no status that would mix with the
    // frames compared next. User 12 then sends the same command and is refused.
    sim_->GetTables().Monitors().State(3).lockUser = 5;
    EXPECT_EQ(SentFrames(HostFrame(Data(2, kSwitchCamera))),
              Frames{Ack(2, Result(RefusedHeldBy(DeviceCommands::kMonitorLocked, 5)))})
        << "a refusal has no status";
}

INSTANTIATE_TEST_SUITE_P(
    Timings, StatusTimingTest,
    ::testing::Values(TimingCase{"in_reply", StatusTiming::InReply, {Ack(1, kCameraStatus)}},
                      TimingCase{"before_reply", StatusTiming::BeforeReply, {Data(1, kCameraStatus), Ack(1, kSuccess)}},
                      TimingCase{"after_reply", StatusTiming::AfterReply, {Ack(1, kSuccess), Data(1, kCameraStatus)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace switchersim
