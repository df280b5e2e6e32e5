/*
 * Sizes, writes and reads table numbers: FromCount picks the width from the record limit, and
 * Encode and Decode both take it from there, so both ends must start from the same limit.
 */
#include "corvhw/core/records/NumberFormat.h"

#include "corvhw/link/wire/BigEndian.h"

#include <stdexcept>

namespace corvane::corvhw {

CNumberFormat CNumberFormat::FromCount(DWORD count)
{
    CNumberFormat format;
    // Each comparison that holds adds one byte: a count of 300 gives 1 + 1 + 0 + 0 = 2.
    format.m_nCode = (count >= 1) + (count >= 0x100) + (count >= 0x10000) + (count >= 0x1000000);
    format.m_nCount = count;
    return format;
}

std::size_t CNumberFormat::Encode(std::span<std::uint8_t> buffer, LONG n) const
{
    const std::size_t width = GetWidth();
    if (buffer.size() < width)
        throw std::length_error("number does not fit the buffer");
    // In two bytes, number 300 goes out as 299, which is 01 2B.
    StoreBigEndian(buffer.first(width), static_cast<std::uint32_t>(n) - 1);
    return width;
}

std::size_t CNumberFormat::Decode(std::span<const std::uint8_t> data, LONG& n) const
{
    // Cleared first, so that each early return leaves 0, which is no record's number.
    n = 0;
    const std::size_t width = GetWidth();
    if (width == 0)
        return 0;
    if (data.size() < width)
        return width == kLongestWidth ? data.size() : 0;
    n = static_cast<LONG>(LoadBigEndian(data.first(width)) + 1);
    return width;
}

}  // namespace corvane::corvhw
