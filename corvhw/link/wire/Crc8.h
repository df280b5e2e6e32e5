// CRC-8 of the switcher's data link and of the console's system capacity block.
#pragma once

#include <cstdint>
#include <span>

namespace corvane::corvhw {

// Polynomial 0x25, most significant bit first, no reflection, no final XOR. `initial`
// chains a calculation: a frame's payload CRC starts from its header CRC.
// Pure; any thread.
std::uint8_t Crc8(std::span<const std::uint8_t> data, std::uint8_t initial);

}  // namespace corvane::corvhw
