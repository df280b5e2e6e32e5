/*
 * Computes the CRC a byte at a time from a table built at compile time, one entry per byte value.
 */
#include "tools/switchersim/Crc8.h"

#include <array>

namespace switchersim {
namespace {

constexpr std::uint8_t kPolynomial = 0x25;

constexpr std::array<std::uint8_t, 256> MakeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            // Bits above the low eight pile up unread and the cast drops them: entry 1 shifts to
            // 0x80, then becomes 0x125 and is stored as 0x25.
            crc = (crc & 0x80) ? ((crc << 1) ^ kPolynomial) : (crc << 1);
        }
        table[i] = static_cast<std::uint8_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

}  // namespace

std::uint8_t Crc8(std::span<const std::uint8_t> data, std::uint8_t initial)
{
    std::uint8_t crc = initial;
    for (std::uint8_t byte : data) {
        crc = kTable[crc ^ byte];
    }
    return crc;
}

}  // namespace switchersim
