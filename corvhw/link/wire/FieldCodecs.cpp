/*
 * Encodes and decodes single fields of switcher records, with no state kept between calls. Each
 * codec works out its field's length, returns early if the span is too short, and only then moves
 * bytes, so the packing helpers index without checks of their own. Results go through Done,
 * Refused and RanOut, which settle what the caller's cursor does: advance by the field, stay put,
 * or jump to the end.
 */
#include "corvhw/link/wire/FieldCodecs.h"

#include "corvhw/link/wire/BigEndian.h"
#include "corvhw/link/wire/WireConstants.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

struct FieldErrorEntry {
    FieldError error;
    const char* text;
};

constexpr FieldErrorEntry kFieldErrorTexts[] = {
    {FieldError::None, "no error"},
    {FieldError::ShortInput, "record ends inside a field"},
    {FieldError::ShortOutput, "no room for the field"},
};

FieldResult Done(std::size_t count)
{
    return {count, FieldError::None};
}

FieldResult Refused(FieldError error)
{
    return {0, error};
}

// Counting the whole remainder leaves the cursor at the end, so later non-empty fields run out too
// instead of decoding from the middle of this one.
FieldResult RanOut(std::span<const std::uint8_t> src)
{
    return {src.size(), FieldError::ShortInput};
}

// Width 2 gives 0xFFFF and width 0 gives 0. Full width has its own case because shifting a 32-bit
// value by 32 is undefined.
std::uint32_t EntryMask(std::size_t width)
{
    return width == kMaxEntryWidth ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

// Has to run before EntryMask, whose shift is only defined for widths up to 4.
void CheckEntryWidth(std::size_t width)
{
    if (width > kMaxEntryWidth)
        throw std::invalid_argument("entry number width above 4 bytes");
}

bool SmallSet(std::size_t setSize)
{
    return setSize <= kMaxByteCharacterSet;
}

// The + 1 rounds up for an odd slot count: 3 slots take 5 bytes, 4 slots take 6.
std::size_t TitleLength(std::size_t slots, std::size_t setSize)
{
    return SmallSet(setSize) ? slots : (slots * 3 + 1) / 2;
}

// Reading past the end yields a blank, which both pads short titles and lets PackWideTitle ask for
// slot + 1 freely.
std::uint16_t SlotCode(std::span<const std::uint16_t> characters, std::size_t slot)
{
    return slot < characters.size() ? characters[slot] : kBlankCode;
}

void PackByteTitle(std::span<std::uint8_t> dst, std::span<const std::uint16_t> characters)
{
    for (std::size_t slot = 0; slot < dst.size(); ++slot)
        dst[slot] = static_cast<std::uint8_t>(SlotCode(characters, slot));
}

// Slots 2k and 2k + 1 share byte 3k + 1 for their high nibbles; an odd last slot leaves the
// third byte out.
void PackWideTitle(std::span<std::uint8_t> dst, std::span<const std::uint16_t> characters, std::size_t slots)
{
    for (std::size_t slot = 0; slot < slots; slot += 2) {
        const std::uint16_t first = SlotCode(characters, slot);
        const std::uint16_t second = SlotCode(characters, slot + 1);
        const std::size_t at = slot / 2 * 3;
        dst[at] = static_cast<std::uint8_t>(first);
        // Codes 0x123 and 0x456 become 0x23, 0x14, 0x56.
        dst[at + 1] = static_cast<std::uint8_t>(((first >> 8) & 0x0F) << 4 | ((second >> 8) & 0x0F));
        if (slot + 1 < slots)
            dst[at + 2] = static_cast<std::uint8_t>(second);
    }
}

void UnpackByteTitle(std::span<const std::uint8_t> src, std::span<std::uint16_t> characters)
{
    std::ranges::copy(src, characters.begin());
}

void UnpackWideTitle(std::span<const std::uint8_t> src, std::span<std::uint16_t> characters)
{
    for (std::size_t slot = 0; slot < characters.size(); slot += 2) {
        const std::size_t at = slot / 2 * 3;
        characters[slot] = static_cast<std::uint16_t>((src[at + 1] >> 4) << 8 | src[at]);
        // With 3 slots the last pair starts at byte 3 of 5, so at + 2 would lie past the end.
        if (slot + 1 < characters.size())
            characters[slot + 1] = static_cast<std::uint16_t>((src[at + 1] & 0x0F) << 8 | src[at + 2]);
    }
}

}  // namespace

const char* FieldErrorText(FieldError error)
{
    for (const FieldErrorEntry& entry : kFieldErrorTexts) {
        if (entry.error == error)
            return entry.text;
    }
    return "unknown field error";
}

FieldResult PutLongBE(std::span<std::uint8_t> dst, std::int32_t value)
{
    if (dst.size() < kLongFieldLength)
        return Refused(FieldError::ShortOutput);
    StoreBigEndian(dst.first(kLongFieldLength), static_cast<std::uint32_t>(value));
    return Done(kLongFieldLength);
}

FieldResult GetLongBE(std::span<const std::uint8_t> src, std::int32_t& value)
{
    if (src.size() < kLongFieldLength) {
        // Four 0xFF bytes also decode to -1; only the error in the result tells the two apart.
        value = -1;
        return RanOut(src);
    }
    value = static_cast<std::int32_t>(LoadBigEndian(src.first(kLongFieldLength)));
    return Done(kLongFieldLength);
}

FieldResult PutEntryNumber(std::span<std::uint8_t> dst, std::uint32_t number, std::size_t width)
{
    CheckEntryWidth(width);
    if (width == 0)
        return Done(0);
    if (dst.size() < width)
        return Refused(FieldError::ShortOutput);
    // Number 0 wraps to 0xFFFFFFFF and is cut to the width, so at width 2 it is sent as 0xFF 0xFF.
    StoreBigEndian(dst.first(width), (number - 1) & EntryMask(width));
    return Done(width);
}

FieldResult GetEntryNumber(std::span<const std::uint8_t> src, std::uint32_t& number, std::size_t width)
{
    CheckEntryWidth(width);
    if (src.size() < width) {
        number = 0;
        return RanOut(src);
    }
    // The mask comes after the addition: at width 2, 0xFFFF + 1 is 0x10000, which is cut back to
    // 0.
    number = (LoadBigEndian(src.first(width)) + 1) & EntryMask(width);
    return Done(width);
}

FieldResult PutBytesReversed(std::span<std::uint8_t> dst, std::span<const std::uint8_t> set)
{
    if (dst.size() < set.size())
        return Refused(FieldError::ShortOutput);
    std::ranges::reverse_copy(set, dst.begin());
    return Done(set.size());
}

FieldResult GetBytesReversed(std::span<const std::uint8_t> src, std::span<std::uint8_t> set)
{
    if (src.size() < set.size())
        return RanOut(src);
    std::ranges::reverse_copy(src.first(set.size()), set.begin());
    return Done(set.size());
}

FieldResult PutPaddedText(std::span<std::uint8_t> dst, std::string_view text, std::size_t length)
{
    if (dst.size() < length)
        return Refused(FieldError::ShortOutput);
    // The substr cuts a long text and accepts a short one; the fill then starts where the copy
    // stopped. "AB" in 4 bytes gets two blanks, and a text that fills the field gets none.
    const auto end = std::ranges::copy(text.substr(0, length), dst.begin()).out;
    std::fill(end, dst.begin() + static_cast<std::ptrdiff_t>(length), kBlankByte);
    return Done(length);
}

FieldResult GetFixedText(std::span<const std::uint8_t> src, std::string& text, std::size_t length)
{
    if (src.size() < length)
        return RanOut(src);
    text.assign(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(length));
    return Done(length);
}

FieldResult PutTitleCodes(std::span<std::uint8_t> dst, std::span<const std::uint16_t> characters, std::size_t slots,
                          std::size_t setSize)
{
    // Besides dropping the excess, this keeps the neighbour of an odd last slot blank. With 5
    // characters in 3 slots, the high nibble of the fourth would otherwise end up in the last
    // shared byte.
    characters = characters.first(std::min(characters.size(), slots));
    const std::size_t length = TitleLength(slots, setSize);
    if (dst.size() < length)
        return Refused(FieldError::ShortOutput);
    if (SmallSet(setSize))
        PackByteTitle(dst.first(length), characters);
    else
        PackWideTitle(dst.first(length), characters, slots);
    return Done(length);
}

FieldResult GetTitleCodes(std::span<const std::uint8_t> src, std::span<std::uint16_t> characters, std::size_t setSize)
{
    const std::size_t length = TitleLength(characters.size(), setSize);
    if (src.size() < length)
        return RanOut(src);
    if (SmallSet(setSize))
        UnpackByteTitle(src.first(length), characters);
    else
        UnpackWideTitle(src.first(length), characters);
    return Done(length);
}

}  // namespace corvane::corvhw
