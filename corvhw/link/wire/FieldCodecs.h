// Field encodings of the records exchanged with the switcher: big-endian numbers, entry
// numbers of a table's width, bit sets sent last byte first, fixed-length texts and
// titles in the switcher's character set.
//
// Encoders write into dst and report the bytes written; decoders read from src and report
// the bytes consumed; callers advance their cursor by FieldResult::count. Nothing is read
// or written outside the spans. An encoder that reports an error (no room) has written
// nothing. Values wider than their field are cut to it, as the switcher's fields are fixed.
// A decoder given fewer bytes than its field consumes them all, leaves the output as each
// function says and reports ShortInput, so that a truncated record reads as "nothing more"
// and the caller can still tell it from real data.
//
// All functions are pure and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvane::corvhw {

enum class FieldError : std::uint8_t {
    None,
    ShortInput,   // src ends before the field does
    ShortOutput,  // dst is smaller than the field
};

// A short English text for the error; never null.
const char* FieldErrorText(FieldError error);

struct [[nodiscard]] FieldResult {
    std::size_t count = 0;
    FieldError error = FieldError::None;

    bool operator==(const FieldResult&) const = default;
};

// 4 bytes. Short input sets value to -1.
FieldResult PutLongBE(std::span<std::uint8_t> dst, std::int32_t value);
FieldResult GetLongBE(std::span<const std::uint8_t> src, std::int32_t& value);

// Entry numbers are sent as number - 1 in `width` bytes (0 to 4, chosen per table from
// the capacity), so 0 ("none") travels as all 0xFF bytes and reads back as 0. Only the
// low 8 x width bits of number - 1 are sent; width 0 sends nothing and reads 0. Short input
// sets number to 0. Throws std::invalid_argument for a width above 4.
FieldResult PutEntryNumber(std::span<std::uint8_t> dst, std::uint32_t number, std::size_t width);
FieldResult GetEntryNumber(std::span<const std::uint8_t> src, std::uint32_t& number, std::size_t width);

// A bit set's bytes, last byte first; the field is as long as the set. Short input leaves
// set unchanged.
FieldResult PutBytesReversed(std::span<std::uint8_t> dst, std::span<const std::uint8_t> set);
FieldResult GetBytesReversed(std::span<const std::uint8_t> src, std::span<std::uint8_t> set);

// A text in a field of `length` bytes, cut to it or filled with blanks (0x20); decoding
// keeps the blanks. Short input leaves text unchanged.
FieldResult PutPaddedText(std::span<std::uint8_t> dst, std::string_view text, std::size_t length);
FieldResult GetFixedText(std::span<const std::uint8_t> src, std::string& text, std::size_t length);

// A title of character codes in `slots` slots (characters beyond them are left out),
// unused slots blank (0x20). A character set of up to 256 characters takes one byte per
// slot (the code's low 8 bits, `slots` bytes); a larger one packs 12-bit codes two slots to
// three bytes: c0 & 0xFF, ((c0 >> 8) & 0x0F) << 4 | ((c1 >> 8) & 0x0F), c1 & 0xFF, in
// (slots x 3 + 1) / 2 bytes. Decoding fills
// every one of characters.size() slots; short input leaves characters unchanged.
FieldResult PutTitleCodes(std::span<std::uint8_t> dst, std::span<const std::uint16_t> characters, std::size_t slots,
                          std::size_t setSize);
FieldResult GetTitleCodes(std::span<const std::uint8_t> src, std::span<std::uint16_t> characters, std::size_t setSize);

}  // namespace corvane::corvhw
