#pragma once
// The switcher's audio groups: a logical number, a title and a set of cameras each, moved
// whole (0xCF) inside bracket group 0x80. Every record has its title and cameras, whatever
// its number. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

struct AudioGroupRecord {
    std::uint32_t logicalNumber = 0;  // 16 bits; 0 for none
    std::vector<std::uint16_t> title;
    std::vector<std::uint8_t> cameras;  // camera c at bit (c - 1) % 8 of byte (c - 1) / 8

    bool operator==(const AudioGroupRecord&) const = default;
};

class AudioGroupTable : public RecordTable<AudioGroupRecord> {
public:
    static constexpr std::uint8_t kDigit = 0xC;
    static constexpr std::uint8_t kCode = 0xCF;

    // `AudioGroupLimit` blank groups: numbers 0, blank titles, no cameras.
    explicit AudioGroupTable(const TableLimits& limits);
};

}  // namespace switchersim
