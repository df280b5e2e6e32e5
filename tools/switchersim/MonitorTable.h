#pragma once
// The switcher's monitor table: each monitor's configuration record, moved whole (0x4D) or
// in three parts (0x41 lockouts, 0x44 alarm response, 0x48 the rest), and what each monitor
// shows, who locked it, the sequences on it and the messages it shows. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

struct MonitorRecord {
    std::vector<std::uint8_t> lockedUsers;      // user u at bit (u - 1) % 8 of byte (u - 1) / 8
    std::vector<std::uint8_t> lockedKeyboards;  // the same, one bit per keyboard
    std::uint32_t monitorGroup = 0;
    std::uint32_t alarmFlags = 0;     // bit 0 alarm response mode, bit 7 armed
    std::uint32_t logicalNumber = 0;  // 16 bits; 0 for none
    std::vector<std::uint16_t> title;
    std::uint32_t defaultCamera = 0;
    std::uint32_t overlayEnableDate = 0;
    std::uint32_t overlayEnableTitles = 0;
    std::uint32_t overlayDisplayStatus = 0;
    std::uint32_t overlayBrightness = 0;
    std::uint32_t overlayXPosition = 0;
    std::uint32_t overlayYPosition = 0;
    std::uint32_t enableVideoLossResponse = 0;  // sent from specification version 563 on

    bool operator==(const MonitorRecord&) const = default;
};

// What a monitor does now.
struct MonitorState {
    std::uint32_t camera = 0;    // the camera it shows; 0 for none
    std::uint32_t lockUser = 0;  // who locked it; 0 for nobody
    std::uint32_t sequence = 0;  // the sequence it runs; 0 for none
    std::uint32_t sequenceFirstMonitor = 0;
    std::uint32_t sequenceUser = 0;      // who started it
    std::uint32_t sequenceKeyboard = 0;  // where; 0 for a host
    std::uint32_t sequenceForward = 0;   // 1 forward, 0 backward
    std::uint32_t sequenceRun = 0;       // 1 running, 0 held
    std::uint32_t sequenceAdvances = 0;  // steps taken by hand
    std::uint32_t alarmSequenceForward = 0;
    std::uint32_t alarmSequenceRun = 0;
    std::uint32_t alarmSequenceAdvances = 0;
    std::uint32_t alarmAcknowledgements = 0;
    bool broadcasting = false;               // a broadcast message is on it
    std::vector<std::uint8_t> extraMessage;  // one byte a character, without the closing 0

    bool operator==(const MonitorState&) const = default;
};

class MonitorTable : public RecordTable<MonitorRecord> {
public:
    static constexpr std::uint8_t kDigit = 0x4;
    static constexpr std::uint8_t kLockoutCode = 0x41;
    static constexpr std::uint8_t kAlarmCode = 0x44;
    static constexpr std::uint8_t kGeneralCode = 0x48;
    static constexpr std::uint8_t kWholeCode = 0x4D;

    // `MonitorLimit` blank monitors: no bits set, blank titles, numbers 0.
    explicit MonitorTable(const TableLimits& limits);

    // Monitor n, 1 to Count().
    MonitorState& State(std::uint32_t n) { return states_.at(n - 1); }
    const MonitorState& State(std::uint32_t n) const { return states_.at(n - 1); }

private:
    std::vector<MonitorState> states_;
};

}  // namespace switchersim
