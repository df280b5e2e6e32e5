#pragma once
// The switcher's monitor groups: how each group answers alarms, moved whole (0x8F) inside
// bracket group 0x82. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

struct MonitorGroupRecord {
    std::uint32_t flags = 0;                        // bit 7 armed, bit 6 user acknowledge permitted, bit 0 relay
    std::uint32_t alarmCaptureTime = 0;             // 16 bits
    std::vector<std::uint8_t> respondingKeyboards;  // keyboard k at bit (k - 1) % 8 of byte (k - 1) / 8
    std::uint32_t alarmVideoDwellTime = 0;          // 8 bits

    bool operator==(const MonitorGroupRecord&) const = default;
};

class MonitorGroupTable : public RecordTable<MonitorGroupRecord> {
public:
    static constexpr std::uint8_t kDigit = 0x8;
    static constexpr std::uint8_t kCode = 0x8F;
    // Flag bits that the record may carry.
    static constexpr std::uint32_t kFlagBits = 0xC1;

    // `MonitorGroupLimit` blank groups.
    explicit MonitorGroupTable(const TableLimits& limits);
};

}  // namespace switchersim
