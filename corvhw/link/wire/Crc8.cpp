/*
 * Computes CRC-8 one byte at a time through a 256-entry table built at compile time, so no set-up
 * call has to come first.
 */
#include "corvhw/link/wire/Crc8.h"

#include "corvhw/link/wire/WireConstants.h"

#include <array>

namespace corvane::corvhw {

namespace {

constexpr std::array<std::uint8_t, 256> MakeCrc8Table()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned index = 0; index < table.size(); ++index) {
        unsigned crc = index;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? (crc << 1) ^ kCrc8Polynomial : crc << 1;
        // Bits shifted out pile up above bit 7; the 0x80 test ignores them and this cast drops
        // them.
        table[index] = static_cast<std::uint8_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kCrc8Table = MakeCrc8Table();

}  // namespace

std::uint8_t Crc8(std::span<const std::uint8_t> data, std::uint8_t initial)
{
    std::uint8_t crc = initial;
    for (std::uint8_t byte : data)
        crc = kCrc8Table[crc ^ byte];
    return crc;
}

}  // namespace corvane::corvhw
