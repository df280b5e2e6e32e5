#pragma once
// The switcher's CRC-8 (polynomial 0x25, most significant bit first, no reflection,
// no final XOR). Written here from the wire description so that the simulator checks
// the host's frames independently of the host's own implementation.

#include <cstdint>
#include <span>

namespace switchersim {

// CRC of `data`, continuing from `initial` (0 for a fresh CRC; a frame's payload CRC
// continues from its header CRC). Pure; any thread.
std::uint8_t Crc8(std::span<const std::uint8_t> data, std::uint8_t initial);

}  // namespace switchersim
