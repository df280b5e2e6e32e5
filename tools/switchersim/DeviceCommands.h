#pragma once
// The switcher's device commands: a camera switched to a monitor (0x41), a monitor locked
// (0x46), a camera's remote functions locked (0x33), a remote function (0x31), an extended
// remote function (0x32) and an absolute position (0x38). Each names its device in its
// table's number format and the user who gives it in the user format. A command applies to
// the tables or is refused, and yields the status records that tell every host of the
// change, each led by the status route code as a switcher sends it. Single-threaded.

#include "tools/switchersim/CameraTable.h"
#include "tools/switchersim/MonitorTable.h"

#include <cstdint>
#include <span>
#include <vector>

namespace switchersim {

class DeviceCommands {
public:
    static constexpr std::uint8_t kRemoteFunction = 0x31;
    static constexpr std::uint8_t kExtendedRemoteFunction = 0x32;
    static constexpr std::uint8_t kCameraLock = 0x33;
    static constexpr std::uint8_t kCameraPosition = 0x38;
    static constexpr std::uint8_t kMonitorCamera = 0x41;
    static constexpr std::uint8_t kMonitorLock = 0x46;
    // Refusal codes: this bit and a reason in the low byte; with kHolderGiven also set,
    // bits 8 to 14 hold the lock holder's number minus 1.
    static constexpr std::int32_t kRefusal = 0x10000;
    static constexpr std::int32_t kHolderGiven = 0x8000;
    static constexpr std::int32_t kInvalidCamera = 1;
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
    // Why `user` may not use camera `n`'s remote functions; 0 when it may.
    std::int32_t RemoteRefusal(std::uint32_t n, std::uint32_t user) const;

    MonitorTable& monitors_;
    CameraTable& cameras_;
    std::size_t monitorWidth_;
    std::size_t cameraWidth_;
    std::size_t userWidth_;
};

}  // namespace switchersim
