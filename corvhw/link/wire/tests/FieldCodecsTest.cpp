/*
 * Pins the byte layout of the link's record fields and what the codecs do when a span is too
 * short. Most tests are tables whose rows are encoded into a buffer prefilled with kUntouched,
 * compared byte for byte and then decoded again. The buffer is usually larger than the field, so a
 * write past the end shows. A FieldResult pairs a byte count with an error: a refused encoder
 * reports 0 and leaves its destination alone, while a decoder short of input reports how many
 * bytes there were.
 */
#include "corvhw/link/wire/FieldCodecs.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <vector>

namespace corvane::corvhw {

// Found by gtest through argument-dependent lookup, so it lives beside FieldResult.
void PrintTo(const FieldResult& result, std::ostream* out)
{
    *out << "{" << result.count << ", " << FieldErrorText(result.error) << "}";
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::uint16_t>;

// Destinations start out as this, so a refused encoder can be seen to have written nothing.
constexpr std::uint8_t kUntouched = 0xAA;

// The expected result of a call that succeeded, where count is the number of bytes written or
// read.
FieldResult Ok(std::size_t count)
{
    return {count, FieldError::None};
}

TEST(FieldCodecs, LongBigEndianRoundTrips)
{
    // INT32_MIN and -1 check that the sign bit survives the trip through unsigned bytes.
    const struct {
        std::int32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00, 0x00, 0x00, 0x00}},  {1, {0x00, 0x00, 0x00, 0x01}},         {0x12345678, {0x12, 0x34, 0x56, 0x78}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}}, {INT32_MAX, {0x7F, 0xFF, 0xFF, 0xFF}}, {INT32_MIN, {0x80, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Bytes dst(6, kUntouched);
        EXPECT_EQ(PutLongBE(dst, c.value), Ok(4));
        EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 4), c.bytes);
        EXPECT_EQ(dst[4], kUntouched);
        std::int32_t value = 0;
        EXPECT_EQ(GetLongBE(c.bytes, value), Ok(4));
        EXPECT_EQ(value, c.value);
    }
}

TEST(FieldCodecs, LongBigEndianOnShortSpans)
{
    for (std::size_t available = 0; available < 4; ++available) {
        SCOPED_TRACE(available);
        const Bytes src(available, 0x12);
        std::int32_t value = 0;
        EXPECT_EQ(GetLongBE(src, value), (FieldResult{available, FieldError::ShortInput}));
        // A short read overwrites the value with -1. It started as 0, so the change is visible;
        // note that -1 is also a valid decoded value, and only the error tells the two apart.
        EXPECT_EQ(value, -1);

        Bytes dst(available, kUntouched);
        EXPECT_EQ(PutLongBE(dst, 5), (FieldResult{0, FieldError::ShortOutput}));
        EXPECT_EQ(dst, Bytes(available, kUntouched));
    }
}

// One row serves both directions: number must encode to bytes, and bytes must decode to number.
struct EntryCase {
    std::size_t width;
    std::uint32_t number;
    Bytes bytes;
};

TEST(FieldCodecs, EntryNumbersTravelAsNumberMinusOne)
{
    // 0x1234 travels as 0x1233, so two bytes 0x12 0x33. Number 0 wraps around to all ones in any
    // width, which leaves 255 (sent as 0xFE) as the largest number one byte can carry without
    // being read back as 0.
    const EntryCase cases[] = {
        {0, 0, {}},
        {1, 0, {0xFF}},
        {1, 1, {0x00}},
        {1, 255, {0xFE}},
        {2, 0, {0xFF, 0xFF}},
        {2, 7, {0x00, 0x06}},
        {2, 0x1234, {0x12, 0x33}},
        {2, 65535, {0xFF, 0xFE}},
        {3, 0, {0xFF, 0xFF, 0xFF}},
        {3, 0x010000, {0x00, 0xFF, 0xFF}},
        {3, 0xFFFFFF, {0xFF, 0xFF, 0xFE}},
        {4, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {4, 1, {0x00, 0x00, 0x00, 0x00}},
        {4, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFE}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " number " << c.number);
        Bytes dst(5, kUntouched);
        EXPECT_EQ(PutEntryNumber(dst, c.number, c.width), Ok(c.width));
        EXPECT_EQ(Bytes(dst.begin(), dst.begin() + c.width), c.bytes);
        EXPECT_EQ(dst[c.width], kUntouched);
        // Starts at 99 so that the width 0 row proves the decoder stores 0 instead of leaving the
        // variable as it was.
        std::uint32_t number = 99;
        EXPECT_EQ(GetEntryNumber(c.bytes, number, c.width), Ok(c.width));
        EXPECT_EQ(number, c.number);
    }
}

// With width 0 the number 12 is dropped without an error, and the decoder consumes nothing even
// though a byte is waiting.
TEST(FieldCodecs, WidthZeroCarriesNoNumber)
{
    Bytes dst(1, kUntouched);
    EXPECT_EQ(PutEntryNumber(dst, 12, 0), Ok(0));
    EXPECT_EQ(dst[0], kUntouched);
    std::uint32_t number = 99;
    EXPECT_EQ(GetEntryNumber(Bytes{0x05}, number, 0), Ok(0));
    EXPECT_EQ(number, 0u);
}

// Only the field's own bytes of number - 1 travel: the switcher's fields are fixed.
TEST(FieldCodecs, EntryNumberIsCutToItsWidth)
{
    // 258 - 1 is 0x101, of which one byte keeps 0x01. There is no decoding here because the number
    // is lost: 0x01 would read back as 2, and the 0xFF sent for 256 would read back as 0.
    const struct {
        std::size_t width;
        std::uint32_t number;
        Bytes bytes;
    } cases[] = {{1, 256, {0xFF}}, {1, 258, {0x01}}, {2, 65537, {0x00, 0x00}}, {3, 0x1000001, {0x00, 0x00, 0x00}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " number " << c.number);
        Bytes dst(4, kUntouched);
        EXPECT_EQ(PutEntryNumber(dst, c.number, c.width), Ok(c.width));
        EXPECT_EQ(Bytes(dst.begin(), dst.begin() + static_cast<std::ptrdiff_t>(c.width)), c.bytes);
        EXPECT_EQ(dst[c.width], kUntouched);
    }
}

TEST(FieldCodecs, EntryNumberOnShortSpans)
{
    // Tries each length too short for its width. The decoder resets the number to 0, unlike
    // GetLongBE with its -1, and the encoder must not leave a partial field behind.
    for (std::size_t width = 1; width <= 4; ++width) {
        for (std::size_t available = 0; available < width; ++available) {
            SCOPED_TRACE(testing::Message() << "width " << width << " available " << available);
            std::uint32_t number = 99;
            EXPECT_EQ(GetEntryNumber(Bytes(available, 0x01), number, width),
                      (FieldResult{available, FieldError::ShortInput}));
            EXPECT_EQ(number, 0u);

            Bytes dst(available, kUntouched);
            EXPECT_EQ(PutEntryNumber(dst, 1, width), (FieldResult{0, FieldError::ShortOutput}));
            EXPECT_EQ(dst, Bytes(available, kUntouched));
        }
    }
}

TEST(FieldCodecs, EntryWidthAboveFourIsACallerError)
{
    // Eight bytes are room enough for a width of 5, so the exception can only come from the width
    // itself. A bad width is thrown, whereas a short span is returned as a FieldError.
    Bytes bytes(8);
    std::uint32_t number = 0;
    EXPECT_THROW((void)PutEntryNumber(bytes, 1, 5), std::invalid_argument);
    EXPECT_THROW((void)GetEntryNumber(bytes, number, 5), std::invalid_argument);
}

TEST(FieldCodecs, BitSetsTravelLastByteFirst)
{
    const Bytes set = {0x01, 0x02, 0x03};
    Bytes dst(4, kUntouched);
    EXPECT_EQ(PutBytesReversed(dst, set), Ok(3));
    EXPECT_EQ(dst, (Bytes{0x03, 0x02, 0x01, kUntouched}));

    // The size of the destination decides how much is read: three of the four bytes in dst are
    // consumed and the trailing kUntouched is ignored.
    Bytes decoded(3);
    EXPECT_EQ(GetBytesReversed(dst, decoded), Ok(3));
    EXPECT_EQ(decoded, set);

    Bytes small(2, kUntouched);
    EXPECT_EQ(PutBytesReversed(small, set), (FieldResult{0, FieldError::ShortOutput}));
    EXPECT_EQ(small, Bytes(2, kUntouched));

    // On short input the destination keeps its old contents, so a caller must look at the error
    // before using it.
    Bytes unchanged = {0x0A, 0x0B, 0x0C};
    EXPECT_EQ(GetBytesReversed(Bytes{0x01, 0x02}, unchanged), (FieldResult{2, FieldError::ShortInput}));
    EXPECT_EQ(unchanged, (Bytes{0x0A, 0x0B, 0x0C}));
}

TEST(FieldCodecs, TextsFillTheirFieldWithBlanks)
{
    // The length belongs to the field and not to the text, so an empty text still sends three
    // blanks in a field of three.
    const struct {
        std::string text;
        std::size_t length;
        Bytes bytes;
    } cases[] = {
        {"AB", 4, {0x41, 0x42, 0x20, 0x20}},
        {"", 3, {0x20, 0x20, 0x20}},
        {"ABCD", 4, {0x41, 0x42, 0x43, 0x44}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Bytes dst(c.length + 1, kUntouched);
        EXPECT_EQ(PutPaddedText(dst, c.text, c.length), Ok(c.length));
        EXPECT_EQ(Bytes(dst.begin(), dst.begin() + c.length), c.bytes);
        EXPECT_EQ(dst[c.length], kUntouched);
        // Decoding does not trim: "AB" in a field of four comes back with its two blanks. The old
        // content must be replaced even when the length is 0.
        std::string text = "old";
        EXPECT_EQ(GetFixedText(c.bytes, text, c.length), Ok(c.length));
        EXPECT_EQ(text, std::string(c.bytes.begin(), c.bytes.end()));
    }
}

TEST(FieldCodecs, TextErrors)
{
    Bytes dst(8, kUntouched);
    // A text longer than its field is cut and still counts as success; a caller that cares about
    // the lost "E" has to compare lengths itself.
    EXPECT_EQ(PutPaddedText(dst, "ABCDE", 4), Ok(4));
    EXPECT_EQ(dst, (Bytes{0x41, 0x42, 0x43, 0x44, kUntouched, kUntouched, kUntouched, kUntouched}));
    dst.assign(8, kUntouched);
    // Room is judged by the field length: "AB" alone would fit in three bytes, but the field of
    // four does not.
    EXPECT_EQ(PutPaddedText(std::span(dst).first(3), "AB", 4), (FieldResult{0, FieldError::ShortOutput}));
    EXPECT_EQ(dst, Bytes(8, kUntouched));

    std::string text = "old";
    EXPECT_EQ(GetFixedText(Bytes{0x41, 0x42, 0x43}, text, 4), (FieldResult{3, FieldError::ShortInput}));
    EXPECT_EQ(text, "old");
}

// setSize picks the packing and slots fixes the encoded length, whatever the number of characters.
struct TitleCase {
    const char* name;
    Codes characters;
    std::size_t slots;
    std::size_t setSize;
    Bytes bytes;
    Codes decoded;  // every slot, blanks included
};

TEST(FieldCodecs, TitlesPackByTheSizeOfTheCharacterSet)
{
    // Two 12-bit codes share three bytes: 0x123 and 0x456 become 0x23 (low byte of the first),
    // 0x14 (top four bits of the first, then of the second) and 0x56 (low byte of the second). An
    // odd last slot takes two bytes, so a blank 0x020 is sent as 0x20 0x00. Sizes 256 and 257 sit
    // on either side of the switch from bytes to 12-bit codes.
    const TitleCase cases[] = {
        {"bytes", {'A', 'B'}, 4, 256, {0x41, 0x42, 0x20, 0x20}, {'A', 'B', ' ', ' '}},
        {"bytes, full", {0x00, 0xFF}, 2, 256, {0x00, 0xFF}, {0x00, 0xFF}},
        {"12-bit pair", {0x123, 0x456}, 2, 1024, {0x23, 0x14, 0x56}, {0x123, 0x456}},
        {"12-bit, odd slot blank", {0x123, 0x456}, 3, 1024, {0x23, 0x14, 0x56, 0x20, 0x00}, {0x123, 0x456, 0x020}},
        {"12-bit, largest codes",
         {0xFFF, 0xABC, 0x001},
         3,
         4096,
         {0xFF, 0xFA, 0xBC, 0x01, 0x00},
         {0xFFF, 0xABC, 0x001}},
        {"12-bit, empty", {}, 1, 257, {0x20, 0x00}, {0x020}},
        {"no slots", {}, 0, 1024, {}, {}},
        {"more characters than slots", {'A', 'B', 'C'}, 2, 256, {0x41, 0x42}, {'A', 'B'}},
        {"byte slots keep the low 8 bits", {0x141}, 1, 256, {0x41}, {0x41}},
        {"12-bit slots keep the low 12 bits", {0x1123, 0xF456}, 2, 1024, {0x23, 0x14, 0x56}, {0x123, 0x456}},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes dst(c.bytes.size() + 1, kUntouched);
        EXPECT_EQ(PutTitleCodes(dst, c.characters, c.slots, c.setSize), Ok(c.bytes.size()));
        EXPECT_EQ(Bytes(dst.begin(), dst.end() - 1), c.bytes);
        EXPECT_EQ(dst.back(), kUntouched);
        // 0xEEEE does not fit in 12 bits, so a slot the decoder skipped cannot pass for a decoded
        // one.
        Codes decoded(c.slots, 0xEEEE);
        EXPECT_EQ(GetTitleCodes(c.bytes, decoded, c.setSize), Ok(c.bytes.size()));
        EXPECT_EQ(decoded, c.decoded);
    }
}

// room is the size of the destination, one byte less than the slots need in each row.
struct TitleErrorCase {
    const char* name;
    Codes characters;
    std::size_t slots;
    std::size_t setSize;
    std::size_t room;
    FieldError error;
};

TEST(FieldCodecs, TitleErrors)
{
    // Three 12-bit slots need five bytes, three for the pair and two for the odd one, so four are
    // refused.
    const TitleErrorCase cases[] = {
        {"no room for byte slots", {'A'}, 4, 256, 3, FieldError::ShortOutput},
        {"no room for 12-bit slots", {0x123}, 3, 1024, 4, FieldError::ShortOutput},
    };
    for (const TitleErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes dst(c.room, kUntouched);
        EXPECT_EQ(PutTitleCodes(dst, c.characters, c.slots, c.setSize), (FieldResult{0, c.error}));
        EXPECT_EQ(dst, Bytes(c.room, kUntouched));
    }

    // The rows need 4, 3, 5 and 2 bytes in turn. In the third, the first pair could be decoded
    // from what is there, yet no slot may change.
    const struct {
        std::size_t slots;
        std::size_t setSize;
        std::size_t available;
    } shortCases[] = {{4, 256, 3}, {2, 1024, 2}, {3, 1024, 4}, {1, 1024, 0}};
    for (const auto& c : shortCases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots of a set of " << c.setSize);
        Codes characters(c.slots, 0xEEEE);
        EXPECT_EQ(GetTitleCodes(Bytes(c.available, 0x41), characters, c.setSize),
                  (FieldResult{c.available, FieldError::ShortInput}));
        EXPECT_EQ(characters, Codes(c.slots, 0xEEEE));
    }
}

TEST(FieldCodecs, EveryErrorHasItsOwnText)
{
    // A set drops duplicates, so a size of 3 proves the texts differ.
    std::set<std::string> texts;
    for (FieldError error : {FieldError::None, FieldError::ShortInput, FieldError::ShortOutput})
        texts.insert(FieldErrorText(error));
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.count("unknown field error"), 0u);
}

}  // namespace

}  // namespace corvane::corvhw
