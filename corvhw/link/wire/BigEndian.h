// The one place that knows the switcher's byte order: numbers on the wire are big-endian.
#pragma once

#include <cstdint>
#include <span>

namespace corvane::corvhw {

// Writes the low dst.size() bytes of value (at most 4), most significant first.
inline void StoreBigEndian(std::span<std::uint8_t> dst, std::uint32_t value)
{
    for (auto byte = dst.rbegin(); byte != dst.rend(); ++byte) {
        *byte = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// Reads src.size() bytes (at most 4), most significant first.
inline std::uint32_t LoadBigEndian(std::span<const std::uint8_t> src)
{
    std::uint32_t value = 0;
    for (std::uint8_t byte : src)
        value = (value << 8) | byte;
    return value;
}

}  // namespace corvane::corvhw
