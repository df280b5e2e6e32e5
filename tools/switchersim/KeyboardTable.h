#pragma once
// The switcher's keyboard table: each keyboard's configuration record, moved whole (0x69)
// or in two parts (0x61 the locked users, 0x68 the rest), and who is logged on at each
// keyboard and which monitor it controls. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

struct KeyboardRecord {
    std::vector<std::uint8_t> lockedUsers;  // user u at bit (u - 1) % 8 of byte (u - 1) / 8
    std::uint32_t logicalNumber = 0;        // 16 bits; 0 for none
    std::vector<std::uint16_t> title;       // sent from specification version 404 on
    std::uint32_t enabled = 0;
    std::uint32_t defaultMonitor = 0;
    std::uint32_t enableVideoLossResponse = 0;  // sent from specification version 563 on
    std::uint32_t enableAudioControl = 0;       // and from 564 on

    bool operator==(const KeyboardRecord&) const = default;
};

// What a keyboard does now.
struct KeyboardState {
    std::uint32_t user = 0;     // logged on; 0 for nobody
    std::uint32_t monitor = 0;  // controlled; 0 for none

    bool operator==(const KeyboardState&) const = default;
};

class KeyboardTable : public RecordTable<KeyboardRecord> {
public:
    static constexpr std::uint8_t kDigit = 0x6;
    static constexpr std::uint8_t kLockoutCode = 0x61;
    static constexpr std::uint8_t kGeneralCode = 0x68;
    static constexpr std::uint8_t kWholeCode = 0x69;

    // `KeyboardLimit` blank keyboards: no bits set, blank titles, numbers 0.
    explicit KeyboardTable(const TableLimits& limits);

    // Keyboard n, 1 to Count().
    KeyboardState& State(std::uint32_t n) { return states_.at(n - 1); }
    const KeyboardState& State(std::uint32_t n) const { return states_.at(n - 1); }

private:
    std::vector<KeyboardState> states_;
};

}  // namespace switchersim
