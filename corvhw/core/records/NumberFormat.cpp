#include "corvhw/core/records/NumberFormat.h"

#include <stdexcept>

namespace corvane::corvhw {

CNumberFormat CNumberFormat::FromCount(DWORD count)
{
    CNumberFormat format;
    format.m_nCode = (count >= 1) + (count >= 0x100) + (count >= 0x10000) + (count >= 0x1000000);
    format.m_nCount = count;
    return format;
}

std::size_t CNumberFormat::Encode(std::span<std::uint8_t> buffer, LONG n) const
{
    const std::size_t width = GetWidth();
    if (buffer.size() < width)
        throw std::length_error("number does not fit the buffer");
    const auto value = static_cast<std::uint32_t>(n) - 1;
    for (std::size_t i = 0; i < width; ++i)
        buffer[i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    return width;
}

std::size_t CNumberFormat::Decode(std::span<const std::uint8_t> data, LONG& n) const
{
    n = 0;
    const std::size_t width = GetWidth();
    if (width == 0)
        return 0;
    if (data.size() < width)
        return width == kLongestWidth ? data.size() : 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value << 8 | data[i];
    n = static_cast<LONG>(value + 1);
    return width;
}

}  // namespace corvane::corvhw
