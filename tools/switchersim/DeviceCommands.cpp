/*
 * Turns one host message at a time into a change of the monitor or camera table, plus the status
 * bytes that announce it. Apply looks the code up in a layout table, decodes the fields into a
 * Command, checks the length and the device number, and hands the Command to a handler; two
 * messages with shapes of their own bypass the table. A handler finishes its checks before it
 * writes, so a refused command leaves the tables as they were. All lasting state sits in the two
 * tables, which are held by reference. The field widths are worked out once, in the constructor,
 * and serve both decoding and the status records.
 */
#include "tools/switchersim/DeviceCommands.h"

#include "tools/switchersim/SimTable.h"

#include <algorithm>
#include <array>

namespace switchersim {
namespace {

// As -1 has every bit set, testing it for the refusal bit would also succeed; check the sign
// before looking for a reason.
constexpr std::int32_t kFailure = -1;
// The camera status flags of a monitor: no alarm video, camera not armed.
constexpr std::uint32_t kPlainCameraFlags = 0x00;
// The holder's number travels in 7 bits.
constexpr std::uint32_t kLargestHolderGiven = 0x80;

// Camera, User and Sequence are as wide as their table's number format; Byte, Word and Long are
// fixed at 1, 2 and 4 bytes.
enum class Argument { None, Camera, User, Sequence, Byte, Word, Long };

std::int32_t Refusal(std::int32_t reason)
{
    return DeviceCommands::kRefusal | reason;
}

// The holder must not be 0, since 1 is subtracted before the shift; callers ensure this by testing
// LockedByOther first. Example: reason 4 with holder 5 gives 0x10000 + 0x8000 + 0x400 + 4 =
// 0x18404. A holder above 128 would spill out of its 7 bits, so it is left out and only the reason
// is returned.
std::int32_t LockRefusal(std::int32_t reason, std::uint32_t holder)
{
    if (holder > kLargestHolderGiven) {
        return Refusal(reason);
    }
    return Refusal(reason) | DeviceCommands::kHolderGiven | static_cast<std::int32_t>((holder - 1) << 8);
}

// Entry n is bit (n - 1) % 8 of byte (n - 1) / 8, lowest bit first: 10 is bit 1 of byte 1. Zero
// and numbers beyond the stored bytes count as not in the set, so a short or empty set is valid.
bool InSet(const std::vector<std::uint8_t>& set, std::uint32_t n)
{
    return n >= 1 && (n - 1) / 8 < set.size() && (set[(n - 1) / 8] >> ((n - 1) % 8) & 1) != 0;
}

// Holder 0 means unlocked, and the holder is never shut out by their own lock.
bool LockedByOther(std::uint32_t holder, std::uint32_t user)
{
    return holder != 0 && holder != user;
}

// Describes the bytes after the code in wire order: device, then the user if there is one, then up
// to three arguments.
struct Layout {
    std::uint8_t code;
    bool onMonitor;  // else on a camera
    bool byUser;     // the user who gives it follows the device
    std::array<Argument, 3> arguments;
};

constexpr std::array<Argument, 3> kNoArguments = {Argument::None, Argument::None, Argument::None};
constexpr std::array<Argument, 3> kOneByte = {Argument::Byte, Argument::None, Argument::None};

// A code added here also needs a case in Apply. Without one, a monitor command ends up in SetFlag,
// whose default branch sets the alarm sequence's run flag.
constexpr Layout kLayouts[] = {
    {DeviceCommands::kRemoteFunction, false, true, {Argument::Word, Argument::None, Argument::None}},
    {DeviceCommands::kExtendedRemoteFunction, false, true, {Argument::Long, Argument::Word, Argument::None}},
    {DeviceCommands::kCameraLock, false, true, {Argument::User, Argument::None, Argument::None}},
    {DeviceCommands::kCameraPosition, false, true, {Argument::Long, Argument::Long, Argument::Long}},
    {DeviceCommands::kMonitorCamera, true, true, {Argument::Camera, Argument::None, Argument::None}},
    {DeviceCommands::kMonitorSequence, true, true, {Argument::Sequence, Argument::None, Argument::None}},
    {DeviceCommands::kSequenceForward, true, true, kOneByte},
    {DeviceCommands::kSequenceRun, true, true, kOneByte},
    {DeviceCommands::kAdvanceSequence, true, true, kNoArguments},
    {DeviceCommands::kMonitorLock, true, true, {Argument::User, Argument::None, Argument::None}},
    {DeviceCommands::kAlarmSequenceForward, true, true, kOneByte},
    {DeviceCommands::kAlarmSequenceRun, true, true, kOneByte},
    {DeviceCommands::kAdvanceAlarmSequence, true, true, kNoArguments},
    {DeviceCommands::kAcknowledgeAlarm, true, true, kNoArguments},
    {DeviceCommands::kClearBroadcast, true, false, kNoArguments},
};

// Commands outside the table of layouts: the extra message and the video-loss response.
bool SpecialCode(std::uint8_t code)
{
    return code == DeviceCommands::kExtendedEscape || code == DeviceCommands::kConfigureVideoLoss;
}

const Layout* LayoutOf(std::uint8_t code)
{
    const auto hit = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                  [&](const Layout& l) { return l.code == code; });
    return hit == std::end(kLayouts) ? nullptr : hit;
}

struct Widths {
    std::size_t camera;
    std::size_t user;
    std::size_t sequence;
};

// Argument::None reads nothing and leaves the value at its initial 0. Running out of bytes is not
// reported here; Apply checks for it once, after the last field.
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
    case Argument::Sequence:
        reader.Number(value, widths.sequence);
        return;
    case Argument::Byte:
        reader.Unsigned(value, 1);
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

// One decoded message. The user stays 0 for a layout without one, and unused arguments stay 0.
struct DeviceCommands::Command {
    std::uint32_t device = 0;
    std::uint32_t user = 0;
    std::array<std::uint32_t, 3> arguments{};
};

// The widths are not recomputed later, so the tables need their final counts and limits before
// this runs. The user width comes from the monitor table's limit and is used for camera commands
// too.
DeviceCommands::DeviceCommands(MonitorTable& monitors, CameraTable& cameras)
    : monitors_(monitors), cameras_(cameras), monitorWidth_(NumberWidth(monitors.Count())),
      cameraWidth_(NumberWidth(cameras.Count())), userWidth_(NumberWidth(monitors.Limits().userLimit)),
      sequenceWidth_(NumberWidth(monitors.Limits().sequenceLimit)),
      keyboardWidth_(NumberWidth(monitors.Limits().keyboardLimit))
{
}

bool DeviceCommands::Handles(std::uint8_t messageCode) const
{
    return LayoutOf(messageCode) != nullptr || SpecialCode(messageCode);
}

DeviceCommands::Outcome DeviceCommands::Apply(std::span<const std::uint8_t> message)
{
    // Reading the first byte relies on the message not being empty. These two codes must be taken
    // out first: Handles accepts them, yet they have no layout, so the dereference of LayoutOf
    // below would hit a null pointer.
    if (message[0] == kExtendedEscape) {
        return ShowExtraMessage(message);
    }
    if (message[0] == kConfigureVideoLoss) {
        return ConfigureVideoLoss(message);
    }
    if (!Handles(message[0])) {
        return {kFailure, {}};
    }
    const Layout& layout = *LayoutOf(message[0]);
    Command command;
    WireReader reader(message.subspan(1));
    reader.Number(command.device, layout.onMonitor ? monitorWidth_ : cameraWidth_);
    if (layout.byUser) {
        reader.Number(command.user, userWidth_);
    }
    for (std::size_t i = 0; i < layout.arguments.size(); ++i) {
        ReadArgument(reader, layout.arguments[i], {cameraWidth_, userWidth_, sequenceWidth_}, command.arguments[i]);
    }
    // The message must fit its layout exactly; both missing and surplus bytes fail. A remote
    // function, for instance, is 1 byte of code, the camera and user widths, and 2 bytes of
    // argument.
    if (reader.Short() || !reader.AtEnd()) {
        return {kFailure, {}};
    }
    // Device numbers start at 1 and must be checked before any handler looks up an entry. A bad
    // monitor is a general failure, while a bad camera gets a refusal with a reason, 0x10001.
    if (layout.onMonitor && (command.device < 1 || command.device > monitors_.Count())) {
        return {kFailure, {}};
    }
    if (!layout.onMonitor && (command.device < 1 || command.device > cameras_.Count())) {
        return {Refusal(kInvalidCamera), {}};
    }
    // These commands do their own permission checks, so they leave before the shared monitor check
    // below. Clearing a broadcast carries no user and is not checked against the lock at all.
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
    case kMonitorLock:
        return LockMonitor(command);
    case kClearBroadcast:
        return ClearBroadcast(command);
    default:
        break;
    }
    // From here on only monitor commands that carry a user remain, and they share this check.
    if (const std::int32_t refusal = MonitorRefusal(command.device, command.user)) {
        return {refusal, {}};
    }
    MonitorState& monitor = monitors_.State(command.device);
    switch (layout.code) {
    case kMonitorSequence:
        return RunSequence(command);
    case kAdvanceSequence:
        // Steps are counted, so repeated ones stay distinguishable; like the two cases below, this
        // yields no status record.
        ++monitor.sequenceAdvances;
        return {0, {}};
    case kAdvanceAlarmSequence:
        ++monitor.alarmSequenceAdvances;
        return {0, {}};
    case kAcknowledgeAlarm:
        ++monitor.alarmAcknowledgements;
        return {0, {}};
    default:
        // Exactly four codes get this far: 0x43, 0x44, 0x4B and 0x4C.
        return SetFlag(layout.code, command);
    }
}

// The lock is tested before the monitor's own list of excluded users. Being on that list refuses
// even the user who holds the lock, with 0x10006.
std::int32_t DeviceCommands::MonitorRefusal(std::uint32_t n, std::uint32_t user) const
{
    const std::uint32_t holder = monitors_.State(n).lockUser;
    if (LockedByOther(holder, user)) {
        return LockRefusal(kMonitorLocked, holder);
    }
    if (InSet(monitors_.At(n).lockedUsers, user)) {
        return Refusal(kUserLockedOutOfMonitor);
    }
    return 0;
}

// Appends to the caller's writer, so several records can travel in one status. The type byte
// equals the code of the command that sets the flag.
void DeviceCommands::FlagRecord(std::uint8_t type, std::uint32_t n, std::uint32_t value, WireWriter& status) const
{
    status.Unsigned(kStatusRecord, 1);
    status.Unsigned(type, 1);
    status.Number(n, monitorWidth_);
    status.Unsigned(value, 1);
}

DeviceCommands::Outcome DeviceCommands::RunSequence(const Command& command)
{
    const std::uint32_t sequence = command.arguments[0];
    // Only the upper limit is tested, and 0 passes because it means stop.
    if (sequence > monitors_.Limits().sequenceLimit) {
        return {Refusal(kInvalidSequence), {}};
    }
    MonitorState& monitor = monitors_.State(command.device);
    // Starting sequence 7 on a held, backward monitor yields three records: sequence, direction,
    // run. If it was already forward and running, only the first goes out. Stopping leaves the
    // direction untouched.
    const std::uint32_t running = sequence != 0 ? 1 : 0;
    monitor.sequence = sequence;
    monitor.sequenceFirstMonitor = sequence != 0 ? command.device : 0;
    monitor.sequenceUser = sequence != 0 ? command.user : 0;
    monitor.sequenceKeyboard = 0;  // given from a host, not a keyboard
    WireWriter status;
    status.Unsigned(kStatusRecord, 1);
    status.Unsigned(kMonitorSequence, 1);
    status.Number(command.device, monitorWidth_);
    status.Number(sequence, sequenceWidth_);
    status.Number(monitor.sequenceFirstMonitor, monitorWidth_);
    status.Number(monitor.sequenceUser, userWidth_);
    status.Number(monitor.sequenceKeyboard, keyboardWidth_);
    // A sequence starts forward and running; stopping one holds it.
    if (running != 0 && monitor.sequenceForward != 1) {
        monitor.sequenceForward = 1;
        FlagRecord(kSequenceForward, command.device, 1, status);
    }
    if (monitor.sequenceRun != running) {
        monitor.sequenceRun = running;
        FlagRecord(kSequenceRun, command.device, running, status);
    }
    return {0, status.Take()};
}

// The value must be 0 or 1. Unlike RunSequence, this sends the record even when the flag already
// had that value.
DeviceCommands::Outcome DeviceCommands::SetFlag(std::uint8_t code, const Command& command)
{
    const std::uint32_t value = command.arguments[0];
    if (value > 1) {
        return {kFailure, {}};
    }
    MonitorState& monitor = monitors_.State(command.device);
    switch (code) {
    case kSequenceForward:
        monitor.sequenceForward = value;
        break;
    case kSequenceRun:
        monitor.sequenceRun = value;
        break;
    case kAlarmSequenceForward:
        monitor.alarmSequenceForward = value;
        break;
    // Stands for kAlarmSequenceRun, the one code left.
    default:
        monitor.alarmSequenceRun = value;
        break;
    }
    WireWriter status;
    FlagRecord(code, command.device, value, status);
    return {0, status.Take()};
}

DeviceCommands::Outcome DeviceCommands::ClearBroadcast(const Command& command)
{
    // The record follows whether or not a broadcast was showing.
    monitors_.State(command.device).broadcasting = false;
    WireWriter status;
    status.Unsigned(kStatusRecord, 1);
    status.Unsigned(kClearBroadcast, 1);
    status.Number(command.device, monitorWidth_);
    return {0, status.Take()};
}

DeviceCommands::Outcome DeviceCommands::ShowExtraMessage(std::span<const std::uint8_t> message)
{
    constexpr std::size_t kCodeBytes = 2;
    // The size test comes first because the others index into the message. It also guarantees that
    // the subtraction for the text length below cannot wrap. The shortest valid message has an
    // empty text, which clears the stored one.
    if (message.size() < kCodeBytes + monitorWidth_ + 1 || message[1] != kExtraMessage || message.back() != 0) {
        return {kFailure, {}};
    }
    std::uint32_t n = 0;
    WireReader reader(message.subspan(kCodeBytes, monitorWidth_));
    reader.Number(n, monitorWidth_);
    if (n < 1 || n > monitors_.Count()) {
        return {kFailure, {}};
    }
    // Drops the two code bytes, the monitor number and the closing 0: with a one-byte monitor
    // number, a 6-byte message holds 2 characters.
    const auto text = message.subspan(kCodeBytes + monitorWidth_, message.size() - kCodeBytes - monitorWidth_ - 1);
    // A 0 inside the text would look like its end, so it is refused.
    if (std::find(text.begin(), text.end(), 0) != text.end()) {
        return {kFailure, {}};
    }
    monitors_.State(n).extraMessage.assign(text.begin(), text.end());
    // The record is the message itself behind the status route code.
    std::vector<std::uint8_t> status = {kStatusRecord};
    status.insert(status.end(), message.begin(), message.end());
    return {0, std::move(status)};
}

DeviceCommands::Outcome DeviceCommands::ConfigureVideoLoss(std::span<const std::uint8_t> message)
{
    if (message.size() != 1) {
        return {kFailure, {}};
    }
    const std::uint32_t last = std::min(cameras_.Count(), cameras_.Limits().localCameraLimit);
    // With no local camera there is no range to report, so the command succeeds without a status
    // record.
    if (last == 0) {
        return {0, {}};
    }
    // Only local cameras have a response; one bit each, the first camera's lowest.
    std::vector<std::uint8_t> bits((last + 7) / 8);
    // Ten cameras need (10 + 7) / 8 = 2 bytes, and camera 10 sets bit 1 of the second: the same
    // bit order that InSet reads.
    for (std::uint32_t n = 1; n <= last; ++n) {
        const bool active = cameras_.At(n).enableVideoLossResponse != 0;
        cameras_.State(n).videoLossResponseActive = active;
        bits[(n - 1) / 8] |= static_cast<std::uint8_t>((active ? 1 : 0) << ((n - 1) % 8));
    }
    WireWriter status;
    status.Unsigned(kStatusRecord, 1);
    status.Unsigned(kBitRange, 1);
    status.Unsigned(kVideoLossResponseActive, 1);
    // The range is sent as its first and last camera, both inclusive, followed by the bit bytes.
    status.Number(1, cameraWidth_);
    status.Number(last, cameraWidth_);
    for (const std::uint8_t b : bits) {
        status.Unsigned(b, 1);
    }
    return {0, status.Take()};
}

DeviceCommands::Outcome DeviceCommands::SwitchCamera(const Command& command)
{
    MonitorState& monitor = monitors_.State(command.device);
    const std::uint32_t camera = command.arguments[0];
    // Needed here because Apply dispatches this command before its shared check. A monitor refusal
    // therefore wins over a camera one.
    if (const std::int32_t refusal = MonitorRefusal(command.device, command.user)) {
        return {refusal, {}};
    }
    if (camera > cameras_.Count()) {
        return {Refusal(kInvalidCamera), {}};
    }
    // Camera 0 is accepted and stored, but it has no record to look up, so the test for 0 must
    // come first.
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

// The user to lock for is an argument, separate from the user giving the command, so a holder can
// pass the lock on or release it with 0. If user 3 holds it, user 5 gets 0x18204. The monitor's
// list of excluded users is not consulted.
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

// Works like LockMonitor, but on the lock that guards the camera's remote functions; RemoteRefusal
// reads the value stored here.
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

// Uses the list for remote functions, not the one SwitchCamera tests, though both refuse with
// reason 5. A user may thus be allowed to view a camera but not to control it, or the reverse.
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
    // Only the latest call is kept. The false marks it as the plain form, whose last field is
    // always 0.
    cameras_.State(command.device).lastRemoteFunction = RemoteFunctionCall{command.user, false, command.arguments[0],
                                                                           0};
    return {0, {}};
}

DeviceCommands::Outcome DeviceCommands::ExtendedRemoteFunction(const Command& command)
{
    if (const std::int32_t refusal = RemoteRefusal(command.device, command.user)) {
        return {refusal, {}};
    }
    // Overwrites the same field as the plain form; the true tells them apart, and the last field
    // carries the extra word.
    cameras_.State(command.device).lastRemoteFunction = RemoteFunctionCall{command.user, true, command.arguments[0],
                                                                           command.arguments[1]};
    return {0, {}};
}

DeviceCommands::Outcome DeviceCommands::Position(const Command& command)
{
    // Tested before the lock, so an older version answers with the general failure even when the
    // camera is locked by another user.
    if (cameras_.Limits().specificationVersion < kFirstVersionWithPositions) {
        return {kFailure, {}};  // an older switcher knows no such message
    }
    if (const std::int32_t refusal = RemoteRefusal(command.device, command.user)) {
        return {refusal, {}};
    }
    // The three values are stored as received, without a range check, in the wire order pan, tilt,
    // lens.
    CameraState& camera = cameras_.State(command.device);
    camera.pan = command.arguments[0];
    camera.tilt = command.arguments[1];
    camera.lens = command.arguments[2];
    return {0, {}};
}

}  // namespace switchersim
