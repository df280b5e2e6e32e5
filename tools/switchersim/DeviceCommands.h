#pragma once
// The switcher's device commands. On a camera: its remote functions locked (0x33), a remote
// function (0x31), an extended remote function (0x32), an absolute position (0x38). On a
// monitor: a camera switched to it (0x41), a sequence run on it (0x42), the sequence's
// direction (0x43) and run or hold (0x44), a step by hand (0x45), the monitor locked
// (0x46), the same three for the alarm sequence (0x4B, 0x4C, 0x4D), the alarm acknowledged
// (0x4E), the broadcast message cleared (0x4F, no user) and an extra message shown (0xF7
// 0x41, the text one byte a character and a closing 0, no user). And for the whole
// switcher: the cameras' video-loss response applied from their records (0x30 alone).
// Each names its device in its table's number format and the user who gives it in the
// user format. A command applies to the tables or is refused, and yields the status
// records that tell every host of the change, each led by the status route code as a
// switcher sends it. Single-threaded.

#include "tools/switchersim/CameraTable.h"
#include "tools/switchersim/MonitorTable.h"
#include "tools/switchersim/WireFields.h"

#include <cstdint>
#include <span>
#include <vector>

namespace switchersim {

class DeviceCommands {
public:
    static constexpr std::uint8_t kConfigureVideoLoss = 0x30;
    static constexpr std::uint8_t kRemoteFunction = 0x31;
    static constexpr std::uint8_t kExtendedRemoteFunction = 0x32;
    static constexpr std::uint8_t kCameraLock = 0x33;
    static constexpr std::uint8_t kCameraPosition = 0x38;
    static constexpr std::uint8_t kMonitorCamera = 0x41;
    static constexpr std::uint8_t kMonitorSequence = 0x42;
    static constexpr std::uint8_t kSequenceForward = 0x43;
    static constexpr std::uint8_t kSequenceRun = 0x44;
    static constexpr std::uint8_t kAdvanceSequence = 0x45;
    static constexpr std::uint8_t kMonitorLock = 0x46;
    static constexpr std::uint8_t kAlarmSequenceForward = 0x4B;
    static constexpr std::uint8_t kAlarmSequenceRun = 0x4C;
    static constexpr std::uint8_t kAdvanceAlarmSequence = 0x4D;
    static constexpr std::uint8_t kAcknowledgeAlarm = 0x4E;
    static constexpr std::uint8_t kClearBroadcast = 0x4F;
    // The escape and the extended monitor code of the extra message.
    static constexpr std::uint8_t kExtendedEscape = 0xF7;
    static constexpr std::uint8_t kExtraMessage = 0x41;
    // The camera records of the video-loss response: active (0x36) and video present (0x37).
    static constexpr std::uint8_t kVideoLossResponseActive = 0x36;
    static constexpr std::uint8_t kVideoPresent = 0x37;
    // Before a type byte: the records of a range of entries follow, one bit each.
    static constexpr std::uint8_t kBitRange = 0xF1;
    // Refusal codes: this bit and a reason in the low byte; with kHolderGiven also set,
    // bits 8 to 14 hold the lock holder's number minus 1.
    static constexpr std::int32_t kRefusal = 0x10000;
    static constexpr std::int32_t kHolderGiven = 0x8000;
    static constexpr std::int32_t kInvalidCamera = 1;
    static constexpr std::int32_t kInvalidSequence = 1;  // the same reason: no such device
    static constexpr std::int32_t kCameraLocked = 3;
    static constexpr std::int32_t kMonitorLocked = 4;
    static constexpr std::int32_t kUserLockedOutOfCamera = 5;
    static constexpr std::int32_t kUserLockedOutOfMonitor = 6;
    // Absolute positions are known from this specification version on.
    static constexpr std::uint16_t kFirstVersionWithPositions = 409;

    struct Outcome {
        std::int32_t result = 0;           // 0, a switcher code, or negative for a general failure
        std::vector<std::uint8_t> status;  // the status records of the change; empty for none
    };

    // The tables must outlive the commands.
    DeviceCommands(MonitorTable& monitors, CameraTable& cameras);

    bool Handles(std::uint8_t messageCode) const;
    // A non-empty message; one whose code Handles does not take is refused.
    Outcome Apply(std::span<const std::uint8_t> message);

private:
    struct Command;
    Outcome SwitchCamera(const Command& command);
    Outcome LockMonitor(const Command& command);
    Outcome LockCamera(const Command& command);
    Outcome RemoteFunction(const Command& command);
    Outcome ExtendedRemoteFunction(const Command& command);
    Outcome Position(const Command& command);
    Outcome RunSequence(const Command& command);
    // 0x43, 0x44, 0x4B and 0x4C: one flag of the monitor set to the byte given.
    Outcome SetFlag(std::uint8_t code, const Command& command);
    Outcome ClearBroadcast(const Command& command);
    Outcome ShowExtraMessage(std::span<const std::uint8_t> message);
    Outcome ConfigureVideoLoss(std::span<const std::uint8_t> message);
    // Why `user` may not command monitor `n`; 0 when it may.
    std::int32_t MonitorRefusal(std::uint32_t n, std::uint32_t user) const;
    // A status record of monitor `n`: its type and one byte.
    void FlagRecord(std::uint8_t type, std::uint32_t n, std::uint32_t value, WireWriter& status) const;
    // Why `user` may not use camera `n`'s remote functions; 0 when it may.
    std::int32_t RemoteRefusal(std::uint32_t n, std::uint32_t user) const;

    MonitorTable& monitors_;
    CameraTable& cameras_;
    std::size_t monitorWidth_;
    std::size_t cameraWidth_;
    std::size_t userWidth_;
    std::size_t sequenceWidth_;
    std::size_t keyboardWidth_;
};

}  // namespace switchersim
