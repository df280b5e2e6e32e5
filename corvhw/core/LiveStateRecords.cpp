/*
 * Builds live state records by appending to the caller's byte vector, numbers taking the width
 * their format encodes.
 */
#include "corvhw/core/LiveStateRecords.h"

namespace {

constexpr BYTE kBitRange = 0xF1;

}  // namespace

void AppendNumber(std::vector<std::uint8_t>& out, const CNumberFormat& format, LONG number)
{
    std::uint8_t bytes[sizeof(DWORD)];
    const std::size_t width = format.Encode(bytes, number);
    out.insert(out.end(), bytes, bytes + width);
}

void AppendBitRange(std::vector<std::uint8_t>& out, BYTE type, const CNumberFormat& format, LONG count,
                    const std::function<bool(LONG)>& isSet)
{
    out.push_back(kBitRange);
    out.push_back(type);
    AppendNumber(out, format, 1);
    AppendNumber(out, format, count);
    const std::size_t first = out.size();
    // The new bytes are zero, so only set entries need writing. For count 10, (10 + 7) / 8 gives 2
    // bytes, and entry 10 is bit 1 (0x02) of the second.
    out.resize(first + (static_cast<std::size_t>(count) + 7) / 8);
    for (LONG n = 1; n <= count; ++n) {
        if (isSet(n))
            out[first + static_cast<std::size_t>(n - 1) / 8] |= static_cast<std::uint8_t>(1u << ((n - 1) % 8));
    }
}
