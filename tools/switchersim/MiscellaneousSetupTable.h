#pragma once
// The switcher's miscellaneous set-up: date and time formats, the broadcast duration and a
// row of feature switches, one record moved whole without numbers or brackets (0x12).
// Switches that the specification version lacks are not sent and keep their value.
// Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <array>
#include <cstdint>

namespace switchersim {

struct MiscellaneousSetupRecord {
    std::uint32_t dateFormat = 0;
    std::uint32_t timeFormat = 0;
    std::uint32_t broadcastDuration = 0;  // 16 bits
    // In message order: keyboard and console password logins, administrator login at
    // several keyboards, ..., console and printer port expansion.
    std::array<std::uint32_t, 22> switches{};

    bool operator==(const MiscellaneousSetupRecord&) const = default;
};

class MiscellaneousSetupTable : public RecordTable<MiscellaneousSetupRecord> {
public:
    // The set-up's digest selector is 0x20, though its code is 0x12.
    static constexpr std::uint8_t kDigit = 0x2;
    static constexpr std::uint8_t kCode = 0x12;

    // One record with every value 0.
    explicit MiscellaneousSetupTable(const TableLimits& limits);

    std::size_t NumberBytes() const override { return 0; }
};

}  // namespace switchersim
