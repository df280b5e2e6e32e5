/*
 * Converts numbers, bit sets and titles to and from the switcher's byte order. The writer appends
 * to a growing buffer; the reader takes its bytes through `Take`, which moves the position or
 * marks the reader short for good. Each reader method must therefore mirror its writer twin in
 * order, width and packing.
 */
#include "tools/switchersim/WireFields.h"

namespace switchersim {
namespace {

// Character sets above this size send 12-bit characters.
constexpr std::uint32_t kByteCharacterSetSize = 256;

std::uint32_t Mask(std::size_t width)
{
    // Four bytes need their own case, since shifting a 32-bit value by 32 is undefined.
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

}  // namespace

std::size_t NumberWidth(std::uint32_t count)
{
    // Each comparison adds one byte: 255 entries give 1, 256 give 2, and an empty table gives 0.
    return (count >= 1) + (count >= 0x100) + (count >= 0x10000) + (count >= 0x1000000);
}

void WireWriter::Unsigned(std::uint32_t value, std::size_t width)
{
    for (std::size_t i = width; i-- > 0;) {
        bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void WireWriter::Number(std::uint32_t n, std::size_t width)
{
    // In one byte, entry 1 is sent as 0x00 and 0 wraps to 0xFF.
    Unsigned((n - 1) & Mask(width), width);
}

void WireWriter::Bits(const std::vector<std::uint8_t>& set)
{
    bytes_.insert(bytes_.end(), set.rbegin(), set.rend());
}

void WireWriter::Title(const std::vector<std::uint16_t>& title, std::uint32_t characterSetSize)
{
    if (characterSetSize <= kByteCharacterSetSize) {
        for (const std::uint16_t c : title) {
            bytes_.push_back(static_cast<std::uint8_t>(c));
        }
        return;
    }
    for (std::size_t i = 0; i < title.size(); i += 2) {
        const std::uint16_t even = title[i];
        // A title of odd length is padded with a zero half-byte, and its third byte is left out.
        const std::uint16_t odd = i + 1 < title.size() ? title[i + 1] : 0;
        bytes_.push_back(static_cast<std::uint8_t>(even));
        // The middle byte holds both high nibbles, the even slot's on top: 0x123 and 0x456 become
        // 23 14 56.
        bytes_.push_back(static_cast<std::uint8_t>((even >> 8 & 0x0F) << 4 | (odd >> 8 & 0x0F)));
        if (i + 1 < title.size()) {
            bytes_.push_back(static_cast<std::uint8_t>(odd));
        }
    }
}

std::span<const std::uint8_t> WireReader::Take(std::size_t count)
{
    // The position never passes the end, so the subtraction cannot wrap.
    if (short_ || data_.size() - position_ < count) {
        short_ = true;
        return {};
    }
    const auto taken = data_.subspan(position_, count);
    position_ += count;
    return taken;
}

void WireReader::Unsigned(std::uint32_t& value, std::size_t width)
{
    const auto bytes = Take(width);
    if (short_) {
        return;
    }
    value = 0;
    for (const std::uint8_t b : bytes) {
        value = value << 8 | b;
    }
}

void WireReader::Number(std::uint32_t& n, std::size_t width)
{
    std::uint32_t wire = 0;
    Unsigned(wire, width);
    if (!short_) {
        // The mask turns all ones back into 0: 0xFF + 1 is 0x100, cut to 0x00. At width 0 the
        // result is 0.
        n = (wire + 1) & Mask(width);
    }
}

void WireReader::Bits(std::vector<std::uint8_t>& set)
{
    const auto bytes = Take(set.size());
    if (!short_) {
        set.assign(bytes.rbegin(), bytes.rend());
    }
}

void WireReader::Title(std::vector<std::uint16_t>& title, std::uint32_t characterSetSize)
{
    if (characterSetSize <= kByteCharacterSetSize) {
        const auto bytes = Take(title.size());
        if (!short_) {
            title.assign(bytes.begin(), bytes.end());
        }
        return;
    }
    // Rounds up for an odd count: 2 slots take 3 bytes, 3 slots take 5.
    const auto bytes = Take((3 * title.size() + 1) / 2);
    if (short_) {
        return;
    }
    for (std::size_t i = 0, at = 0; i < title.size(); i += 2, at += 3) {
        title[i] = static_cast<std::uint16_t>((bytes[at + 1] >> 4) << 8 | bytes[at]);
        if (i + 1 < title.size()) {
            title[i + 1] = static_cast<std::uint16_t>((bytes[at + 1] & 0x0F) << 8 | bytes[at + 2]);
        }
    }
}

void WireReader::Check(bool valid)
{
    // One failed check sticks, whatever later checks say.
    invalid_ = invalid_ || !valid;
}

}  // namespace switchersim
