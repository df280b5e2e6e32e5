#include "tools/switchersim/DeviceCommands.h"

#include "tools/switchersim/SimTable.h"

#include <algorithm>
#include <array>

namespace switchersim {
namespace {

constexpr std::int32_t kFailure = -1;
// The camera status flags of a monitor: no alarm video, camera not armed.
constexpr std::uint32_t kPlainCameraFlags = 0x00;
// The holder's number travels in 7 bits.
constexpr std::uint32_t kLargestHolderGiven = 0x80;

enum class Argument { None, Camera, User, Word, Long };

std::int32_t Refusal(std::int32_t reason)
{
    return DeviceCommands::kRefusal | reason;
}

std::int32_t LockRefusal(std::int32_t reason, std::uint32_t holder)
{
    if (holder > kLargestHolderGiven) {
        return Refusal(reason);
    }
    return Refusal(reason) | DeviceCommands::kHolderGiven | static_cast<std::int32_t>((holder - 1) << 8);
}

bool InSet(const std::vector<std::uint8_t>& set, std::uint32_t n)
{
    return n >= 1 && (n - 1) / 8 < set.size() && (set[(n - 1) / 8] >> ((n - 1) % 8) & 1) != 0;
}

bool LockedByOther(std::uint32_t holder, std::uint32_t user)
{
    return holder != 0 && holder != user;
}

struct Layout {
    std::uint8_t code;
    bool onMonitor;  // else on a camera
    std::array<Argument, 3> arguments;
};

constexpr Layout kLayouts[] = {
    {DeviceCommands::kRemoteFunction, false, {Argument::Word, Argument::None, Argument::None}},
    {DeviceCommands::kExtendedRemoteFunction, false, {Argument::Long, Argument::Word, Argument::None}},
    {DeviceCommands::kCameraLock, false, {Argument::User, Argument::None, Argument::None}},
    {DeviceCommands::kCameraPosition, false, {Argument::Long, Argument::Long, Argument::Long}},
    {DeviceCommands::kMonitorCamera, true, {Argument::Camera, Argument::None, Argument::None}},
    {DeviceCommands::kMonitorLock, true, {Argument::User, Argument::None, Argument::None}},
};

const Layout* LayoutOf(std::uint8_t code)
{
    const auto hit = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                  [&](const Layout& l) { return l.code == code; });
    return hit == std::end(kLayouts) ? nullptr : hit;
}

struct Widths {
    std::size_t camera;
    std::size_t user;
};

void ReadArgument(WireReader& reader, Argument kind, Widths widths, std::uint32_t& value)
{
    switch (kind) {
    case Argument::None:
        return;
    case Argument::Camera:
        reader.Number(value, widths.camera);
        return;
    case Argument::User:
        reader.Number(value, widths.user);
        return;
    case Argument::Word:
        reader.Unsigned(value, 2);
        return;
    case Argument::Long:
        reader.Unsigned(value, 4);
        return;
    }
}

}  // namespace

struct DeviceCommands::Command {
    std::uint32_t device = 0;
    std::uint32_t user = 0;
    std::array<std::uint32_t, 3> arguments{};
};

DeviceCommands::DeviceCommands(MonitorTable& monitors, CameraTable& cameras)
    : monitors_(monitors), cameras_(cameras), monitorWidth_(NumberWidth(monitors.Count())),
      cameraWidth_(NumberWidth(cameras.Count())), userWidth_(NumberWidth(monitors.Limits().userLimit))
{
}

bool DeviceCommands::Handles(std::uint8_t messageCode) const
{
    return LayoutOf(messageCode) != nullptr;
}

DeviceCommands::Outcome DeviceCommands::Apply(std::span<const std::uint8_t> message)
{
    if (!Handles(message[0])) {
        return {kFailure, {}};
    }
    const Layout& layout = *LayoutOf(message[0]);
    Command command;
    WireReader reader(message.subspan(1));
    reader.Number(command.device, layout.onMonitor ? monitorWidth_ : cameraWidth_);
    reader.Number(command.user, userWidth_);
    for (std::size_t i = 0; i < layout.arguments.size(); ++i) {
        ReadArgument(reader, layout.arguments[i], {cameraWidth_, userWidth_}, command.arguments[i]);
    }
    if (reader.Short() || !reader.AtEnd()) {
        return {kFailure, {}};
    }
    if (layout.onMonitor && (command.device < 1 || command.device > monitors_.Count())) {
        return {kFailure, {}};
    }
    if (!layout.onMonitor && (command.device < 1 || command.device > cameras_.Count())) {
        return {Refusal(kInvalidCamera), {}};
    }
    switch (layout.code) {
    case kRemoteFunction:
        return RemoteFunction(command);
    case kExtendedRemoteFunction:
        return ExtendedRemoteFunction(command);
    case kCameraLock:
        return LockCamera(command);
    case kCameraPosition:
        return Position(command);
    case kMonitorCamera:
        return SwitchCamera(command);
    default:
        return LockMonitor(command);
    }
}

DeviceCommands::Outcome DeviceCommands::SwitchCamera(const Command& command)
{
    MonitorState& monitor = monitors_.State(command.device);
    const std::uint32_t camera = command.arguments[0];
    if (LockedByOther(monitor.lockUser, command.user)) {
        return {LockRefusal(kMonitorLocked, monitor.lockUser), {}};
    }
    if (InSet(monitors_.At(command.device).lockedUsers, command.user)) {
        return {Refusal(kUserLockedOutOfMonitor), {}};
    }
    if (camera > cameras_.Count()) {
        return {Refusal(kInvalidCamera), {}};
    }
    if (camera != 0 && InSet(cameras_.At(camera).lockedUsers, command.user)) {
        return {Refusal(kUserLockedOutOfCamera), {}};
    }
    monitor.camera = camera;
    WireWriter status;
    status.Unsigned(kStatusRecord, 1);
    status.Unsigned(kMonitorCamera, 1);
    status.Number(command.device, monitorWidth_);
    status.Number(camera, cameraWidth_);
    status.Unsigned(kPlainCameraFlags, 1);
    return {0, status.Take()};
}

DeviceCommands::Outcome DeviceCommands::LockMonitor(const Command& command)
{
    MonitorState& monitor = monitors_.State(command.device);
    const std::uint32_t lockUser = command.arguments[0];
    if (LockedByOther(monitor.lockUser, command.user)) {
        return {LockRefusal(kMonitorLocked, monitor.lockUser), {}};
    }
    if (lockUser > monitors_.Limits().userLimit) {
        return {kFailure, {}};
    }
    monitor.lockUser = lockUser;
    WireWriter status;
    status.Unsigned(kStatusRecord, 1);
    status.Unsigned(kMonitorLock, 1);
    status.Number(command.device, monitorWidth_);
    status.Number(lockUser, userWidth_);
    return {0, status.Take()};
}

DeviceCommands::Outcome DeviceCommands::LockCamera(const Command& command)
{
    CameraState& camera = cameras_.State(command.device);
    const std::uint32_t lockUser = command.arguments[0];
    if (LockedByOther(camera.remoteLockUser, command.user)) {
        return {LockRefusal(kCameraLocked, camera.remoteLockUser), {}};
    }
    if (lockUser > cameras_.Limits().userLimit) {
        return {kFailure, {}};
    }
    camera.remoteLockUser = lockUser;
    WireWriter status;
    status.Unsigned(kStatusRecord, 1);
    status.Unsigned(kCameraLock, 1);
    status.Number(command.device, cameraWidth_);
    status.Number(lockUser, userWidth_);
    return {0, status.Take()};
}

std::int32_t DeviceCommands::RemoteRefusal(std::uint32_t n, std::uint32_t user) const
{
    const std::uint32_t holder = cameras_.State(n).remoteLockUser;
    if (LockedByOther(holder, user)) {
        return LockRefusal(kCameraLocked, holder);
    }
    if (InSet(cameras_.At(n).remoteFunctionLockedUsers, user)) {
        return Refusal(kUserLockedOutOfCamera);
    }
    return 0;
}

DeviceCommands::Outcome DeviceCommands::RemoteFunction(const Command& command)
{
    if (const std::int32_t refusal = RemoteRefusal(command.device, command.user)) {
        return {refusal, {}};
    }
    cameras_.State(command.device).lastRemoteFunction = RemoteFunctionCall{command.user, false, command.arguments[0],
                                                                           0};
    return {0, {}};
}

DeviceCommands::Outcome DeviceCommands::ExtendedRemoteFunction(const Command& command)
{
    if (const std::int32_t refusal = RemoteRefusal(command.device, command.user)) {
        return {refusal, {}};
    }
    cameras_.State(command.device).lastRemoteFunction = RemoteFunctionCall{command.user, true, command.arguments[0],
                                                                           command.arguments[1]};
    return {0, {}};
}

DeviceCommands::Outcome DeviceCommands::Position(const Command& command)
{
    if (cameras_.Limits().specificationVersion < kFirstVersionWithPositions) {
        return {kFailure, {}};  // an older switcher knows no such message
    }
    if (const std::int32_t refusal = RemoteRefusal(command.device, command.user)) {
        return {refusal, {}};
    }
    CameraState& camera = cameras_.State(command.device);
    camera.pan = command.arguments[0];
    camera.tilt = command.arguments[1];
    camera.lens = command.arguments[2];
    return {0, {}};
}

}  // namespace switchersim
