#pragma once
// The switcher's alarm table: each alarm's configuration record (0x9F, group 0x82), whose
// layout follows the alarm's type, and whether each alarm is active and shows video.
// Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

struct AlarmCamera {
    std::uint32_t camera = 0;   // 0 for none
    std::uint32_t command = 0;  // the receiver command; sent only with a camera

    bool operator==(const AlarmCamera&) const = default;
};

struct AlarmRecord {
    std::uint32_t typeByte = 0;           // the type in bits 0-1, bit 7 its enable flag
    std::vector<AlarmCamera> cameras;     // `AlarmCameraLimit` of them
    std::vector<std::uint16_t> title;     // a normal alarm's
    std::vector<std::uint8_t> armAlarm;   // a normal alarm's, one bit per monitor group
    std::vector<std::uint8_t> armSwitch;  // a switch alarm's
    std::vector<std::uint8_t> actions;    // a custom alarm's text field, L + 2 bytes

    bool operator==(const AlarmRecord&) const = default;
};

// What an alarm does now.
struct AlarmState {
    bool active = false;
    bool displayingVideo = false;

    bool operator==(const AlarmState&) const = default;
};

class AlarmTable : public RecordTable<AlarmRecord> {
public:
    static constexpr std::uint8_t kDigit = 0x9;
    static constexpr std::uint8_t kRecordCode = 0x9F;
    static constexpr std::uint32_t kTypeMask = 0x03;
    static constexpr std::uint32_t kNormal = 0;
    static constexpr std::uint32_t kSwitch = 1;
    static constexpr std::uint32_t kCustom = 2;

    // `AlarmLimit` blank alarms: normal, no cameras, blank titles, no bits set.
    explicit AlarmTable(const TableLimits& limits);

    // Alarm n, 1 to Count().
    AlarmState& State(std::uint32_t n) { return states_.at(n - 1); }
    const AlarmState& State(std::uint32_t n) const { return states_.at(n - 1); }

private:
    std::vector<AlarmState> states_;
};

}  // namespace switchersim
