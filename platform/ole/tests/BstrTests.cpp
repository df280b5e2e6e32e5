/*
 * Checks the BSTR functions through what a caller can observe: the length stored in front of the
 * characters, the terminator behind them, and the conversions between UTF-8 and UTF-16. The tests
 * share no state, and each frees the strings it allocates. Tables of cases cover the conversions,
 * malformed input included.
 */
#include "platform/ole/Bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

DWORD PrefixOf(BSTR bstr)
{
    DWORD prefix = 0;
    // The BSTR points at its first character, so the four-byte length lies just before it. memcpy
    // reads it without treating characters as a DWORD.
    std::memcpy(&prefix, reinterpret_cast<BYTE*>(bstr) - sizeof prefix, sizeof prefix);
    return prefix;
}

TEST(Bstr, CarriesItsByteLengthBeforeTheCharactersAndEndsWithNul)
{
    BSTR text = SysAllocString(u"abc");
    ASSERT_NE(text, nullptr);
    // Three UTF-16 units of two bytes each; the terminator is not counted.
    EXPECT_EQ(PrefixOf(text), 6u);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    EXPECT_EQ(text[3], 0);
    SysFreeString(text);

    BSTR zeros = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeros, nullptr);
    // Index 4 is the terminator, one past the four characters asked for.
    for (UINT i = 0; i <= 4; ++i)
        EXPECT_EQ(zeros[i], 0);
    SysFreeString(zeros);
}

TEST(Bstr, ByteStringsKeepAnyBytesAndAnOddLength)
{
    const char record[] = {'\x01', '\0', '\xFF', '\x80', '\x7F'};
    BSTR bytes = SysAllocStringByteLen(record, sizeof record);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SysStringByteLen(bytes), 5u);
    // Five bytes hold two whole characters, 5 / 2 = 2; the odd byte shows only in the byte length.
    EXPECT_EQ(SysStringLen(bytes), 2u);
    EXPECT_EQ(std::memcmp(bytes, record, sizeof record), 0);
    const auto* raw = reinterpret_cast<const BYTE*>(bytes);
    EXPECT_EQ(raw[5], 0);
    EXPECT_EQ(raw[6], 0);
    SysFreeString(bytes);
}

TEST(Bstr, NullIsTheEmptyString)
{
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(Utf8FromBstr(nullptr), "");
    SysFreeString(nullptr);
}

TEST(Bstr, ReAllocReplacesTheOldString)
{
    BSTR text = SysAllocString(u"old");
    ASSERT_TRUE(SysReAllocString(&text, u"longer text"));
    EXPECT_EQ(Utf8FromBstr(text), "longer text");
    SysFreeString(text);
}

TEST(Bstr, Utf8RoundTripsThroughUtf16)
{
    const struct {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"Camera 1", u"Camera 1"},
        {"K\xC3\xA4mera \xE2\x82\xAC", u"K\u00E4mera \u20AC"},
        {"\xF0\x9F\x8E\xA5", u"\U0001F3A5"},  // beyond the BMP: a surrogate pair
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
        BSTR bstr = BstrFromUtf8(c.utf8);
        EXPECT_EQ(SysStringLen(bstr), c.utf16.size());
        EXPECT_EQ(Utf8FromBstr(bstr), c.utf8);
        SysFreeString(bstr);
    }
}

TEST(Bstr, MalformedTextBecomesReplacementCharacters)
{
    // The "b" is a literal of its own because "\xFFb" would be read as one hex escape. In the last
    // two cases each rejected byte yields its own U+FFFD.
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},                      // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(Utf8FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate
    EXPECT_EQ(Utf8FromBstr(nullptr), "");
}

TEST(Bstr, EmbeddedNulsSurviveTheConversion)
{
    // The explicit length 3 carries the text past the NUL, where SysAllocString would stop.
    BSTR bstr = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(Utf8FromBstr(bstr), std::string("a\0b", 3));
    SysFreeString(bstr);
}

}  // namespace
