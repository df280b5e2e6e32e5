#pragma once
// The switcher's alarm commands: set an alarm active or inactive (0x91, alarm, one byte),
// reset one alarm (0x93, alarm) and reset every alarm (0x90). Alarm numbers travel in the
// alarm table's number format. Each change yields the status message that tells every host
// of it: one status record (route code, 0x91, alarm, the new state byte) per alarm whose state
// changed. Single-threaded.

#include "tools/switchersim/AlarmTable.h"

#include <cstdint>
#include <span>
#include <vector>

namespace switchersim {

class AlarmCommands {
public:
    static constexpr std::uint8_t kResetAll = 0x90;
    static constexpr std::uint8_t kSetActive = 0x91;
    static constexpr std::uint8_t kReset = 0x93;

    struct Outcome {
        std::int32_t result = 0;           // 0, or negative for a general failure
        std::vector<std::uint8_t> status;  // the status records of the change; empty for none
    };

    // The table must outlive the commands.
    explicit AlarmCommands(AlarmTable& alarms);

    bool Handles(std::uint8_t messageCode) const;
    // `message` starts with a code that Handles takes.
    Outcome Apply(std::span<const std::uint8_t> message);

private:
    // Sets alarm n's state, appending its status record when it changed.
    void SetActive(std::uint32_t n, bool active, WireWriter& status);

    AlarmTable& alarms_;
    std::size_t alarmWidth_;
};

}  // namespace switchersim
