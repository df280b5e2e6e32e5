// The width of record numbers on the wire and their encoding as n - 1, big-endian.
#include "corvhw/core/records/NumberFormat.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(NumberFormatTest, TheWidthGrowsAtEachPowerOf256Records)
{
    // The code is the number of bytes in a number. It follows from the count and not from the
    // largest n - 1: 256 records already take two bytes, although 255 would fit in one.
    const struct {
        DWORD count;
        LONG code;
    } cases[] = {{0, 0},     {1, 1},        {255, 1},      {256, 2},       {65535, 2},
                 {65536, 3}, {16777215, 3}, {16777216, 4}, {0xFFFFFFFF, 4}};
    for (const auto& c : cases) {
        const CNumberFormat format = CNumberFormat::FromCount(c.count);
        EXPECT_EQ(format.GetCode(), c.code) << c.count;
        EXPECT_EQ(format.GetCount(), c.count);
    }
    EXPECT_EQ(CNumberFormat().GetCode(), CNumberFormat::kNone);
}

// The wire bytes hold number - 1, high byte first: 0x10203 becomes 0x010202 in three bytes. The
// number is not held against the format's count, so a format for 255 records still writes 256 as
// 0xFF. A width of zero and a missing format both write nothing.
struct CodecCase {
    const char* name;
    CNumberFormat format;
    LONG number;
    Bytes wire;
};

const CodecCase kCodecCases[] = {
    {"OneByteFirst", CNumberFormat::FromCount(255), 1, {0x00}},
    {"OneByteLast", CNumberFormat::FromCount(255), 256, {0xFF}},
    {"TwoBytes", CNumberFormat::FromCount(256), 256, {0x00, 0xFF}},
    {"ThreeBytes", CNumberFormat::FromCount(70000), 0x10203, {0x01, 0x02, 0x02}},
    {"FourBytes", CNumberFormat::FromCount(16777216), 0x01020305, {0x01, 0x02, 0x03, 0x04}},
    {"WidthZero", CNumberFormat::FromCount(0), 0, {}},
    {"NoFormat", CNumberFormat(), 0, {}},
};

class NumberCodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(NumberCodecTest, EncodesAndDecodesTheNumber)
{
    const CodecCase& c = GetParam();
    // One marker byte more than the width shows whether Encode writes too far.
    Bytes buffer(c.wire.size() + 1, 0xEE);
    EXPECT_EQ(c.format.Encode(buffer, c.number), c.wire.size());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end() - 1), c.wire);
    EXPECT_EQ(buffer.back(), 0xEE) << "nothing beyond the width";

    Bytes input = c.wire;
    // The extra byte checks that Decode takes its own width and no more.
    input.push_back(0x77);
    // Decode has to set the number even when it uses no bytes, so this starts at a value that no
    // case expects.
    LONG decoded = -1;
    EXPECT_EQ(c.format.Decode(input, decoded), c.wire.size());
    EXPECT_EQ(decoded, c.number);
}

INSTANTIATE_TEST_SUITE_P(Widths, NumberCodecTest, ::testing::ValuesIn(kCodecCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberFormatTest, ACutShortNumberReadsAsZero)
{
    const struct {
        DWORD count;
        Bytes data;
        // The two- and three-byte forms leave a partial number unused and report 0, whereas the
        // four-byte form reports the 3 bytes it took. The number is 0 in either case.
        std::size_t used;
    } cases[] = {
        {256, {0x01}, 0},
        {70000, {0x01, 0x02}, 0},
        {16777216, {0x01, 0x02, 0x03}, 3},  // the four-byte form uses up what is left
        {16777216, {}, 0},
    };
    for (const auto& c : cases) {
        LONG number = -1;
        EXPECT_EQ(CNumberFormat::FromCount(c.count).Decode(c.data, number), c.used) << c.count;
        EXPECT_EQ(number, 0);
    }
}

TEST(NumberFormatTest, ABufferShorterThanTheWidthIsRefused)
{
    // One byte is too small for the two-byte width of 256 records, and Encode throws instead of
    // writing a part.
    Bytes buffer(1);
    EXPECT_THROW(CNumberFormat::FromCount(256).Encode(buffer, 5), std::length_error);
}

}  // namespace

}  // namespace corvane::corvhw
