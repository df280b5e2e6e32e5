#pragma once
// What the switcher's tables lay their records out from: sizes from the capacity block,
// the specification version and the software revision.

#include "tools/switchersim/SimulatorConfig.h"

#include <cstddef>
#include <cstdint>

namespace switchersim {

// Positions of the values the tables use in the capacity block.
enum CapacityIndex : std::size_t {
    kCharacterSetSize = 0,
    kBroadcastMessageLength = 8,
    kCameraLimit = 33,
    kLocalCameraLimit = 34,
    kTitledCameraLimit = 35,
    kCameraTitleLength = 37,
    kSatelliteMaster = 39,
    kMonitorLimit = 44,
    kMonitorTitleLength = 46,
    kSequenceLimit = 51,
    kSequenceTitleLength = 53,
    kSequenceStepTotalLimit = 54,
    kSequenceStepDwellTimeLimit = 55,
    kKeyboardLimit = 56,
    kKeyboardTitleLength = 58,
    kUserLimit = 59,
    kMonitorGroupLimit = 64,
    kScriptLengthLimit = 32,
    kUserNameLength = 61,
    kUserPasswordLength = 62,
    kAudioGroupLimit = 76,
    kAudioGroupTitleLength = 78,
    kAudioGroupCameraLimit = 79,
    kAlarmLimit = 68,
    kAlarmTitleLength = 70,
    kAlarmCameraLimit = 71,
    kAlarmActionLength = 72,
    kTimeEventLimit = 73,
    kTimeEventMessageLength = 75,
    kServiceRequestLimit = 80,
    kServiceRequestActionLimit = 81,
    kServiceRequestTextLength = 82,
};

struct TableLimits {
    std::uint32_t characterSetSize = 256;
    std::uint32_t broadcastMessageLength = 0;
    std::uint32_t cameraLimit = 0;
    std::uint32_t localCameraLimit = 0;
    std::uint32_t titledCameraLimit = 0;
    std::uint32_t cameraTitleLength = 0;
    bool satelliteMaster = false;
    std::uint32_t monitorLimit = 0;
    std::uint32_t monitorTitleLength = 0;
    std::uint32_t sequenceLimit = 0;
    std::uint32_t sequenceTitleLength = 0;
    std::uint32_t sequenceStepTotalLimit = 0;
    std::uint32_t sequenceStepDwellTimeLimit = 0;
    std::uint32_t keyboardLimit = 0;
    std::uint32_t keyboardTitleLength = 0;
    std::uint32_t userLimit = 0;
    std::uint32_t userNameLength = 0;
    std::uint32_t userPasswordLength = 0;
    std::uint32_t monitorGroupLimit = 0;
    std::uint32_t audioGroupLimit = 0;
    std::uint32_t audioGroupTitleLength = 0;
    std::uint32_t audioGroupCameraLimit = 0;
    std::uint32_t scriptLengthLimit = 0;  // bytes of the command-language script
    std::uint32_t alarmLimit = 0;
    std::uint32_t alarmTitleLength = 0;
    std::uint32_t alarmCameraLimit = 0;
    std::uint32_t alarmActionLength = 0;  // the two action texts of a custom alarm together
    std::uint32_t timeEventLimit = 0;
    std::uint32_t timeEventMessageLength = 0;
    std::uint32_t serviceRequestLimit = 0;
    std::uint32_t serviceRequestActionLimit = 0;
    std::uint32_t serviceRequestTextLength = 0;  // the characters of all of a request's texts
    std::uint16_t specificationVersion = 0;
    std::uint16_t systemVersion = 0;  // the software revision, major * 256 + minor

    // Bytes of a bit set of one bit per user, keyboard or monitor group.
    std::size_t UserSetSize() const { return (userLimit + 7) / 8; }
    std::size_t KeyboardSetSize() const { return (keyboardLimit + 7) / 8; }
    std::size_t MonitorGroupSetSize() const { return (monitorGroupLimit + 7) / 8; }
    // Bytes of an audio group's camera set, one bit per camera.
    std::size_t AudioGroupSetSize() const { return (audioGroupCameraLimit + 7) / 8; }
};

// Negative capacity values count as 0.
TableLimits LimitsOf(const SimulatorConfig& config);

}  // namespace switchersim
