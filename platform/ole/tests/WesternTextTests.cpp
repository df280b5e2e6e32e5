/*
 * Checks the conversion between single-byte western text and UTF-16, for one character, for whole
 * strings and for BSTRs. The expected character of a byte is its own number unless the table of
 * exceptions names another one, and all three forms are held to that rule. Going back from a
 * character must give the same byte, and characters with no byte become question marks.
 */
#include "platform/ole/WesternText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The characters of the code page that are not the byte's own number.
const std::map<unsigned, char16_t> kMovedCharacters{
    {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021},
    {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018},
    {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
    {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178},
};

// 0x80 is in the table and gives U+20AC. 0x81 is not, so it stays U+0081, as do the other gaps
// between 0x80 and 0x9F.
char16_t ExpectedCharacter(unsigned byte)
{
    const auto moved = kMovedCharacters.find(byte);
    return moved == kMovedCharacters.end() ? static_cast<char16_t>(byte) : moved->second;
}

std::string EveryByte()
{
    std::string bytes;
    // The counter is wider than a byte, because an unsigned char could never pass 0xFF and the
    // loop would not end.
    for (unsigned byte = 0; byte <= 0xFF; ++byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

TEST(WesternText, EveryByteHasItsCharacterAndComesBackFromIt)
{
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const char16_t character = WideFromWestern(static_cast<unsigned char>(byte));
        EXPECT_EQ(character, ExpectedCharacter(byte));
        EXPECT_EQ(WesternFromWide(character), byte);
    }
}

TEST(WesternText, WholeTextsAndBstrsKeepEveryByte)
{
    const std::string bytes = EveryByte();
    const std::u16string wide = WideFromWestern(bytes);
    ASSERT_EQ(wide.size(), 256u);
    for (unsigned byte = 0; byte <= 0xFF; ++byte)
        EXPECT_EQ(wide[byte], ExpectedCharacter(byte)) << byte;
    EXPECT_EQ(WesternFromWide(wide), bytes);

    BSTR bstr = BstrFromWestern(bytes);
    ASSERT_NE(bstr, nullptr);
    // The text begins with byte 0, so the length has to come from the BSTR. Reading up to the
    // first null would give an empty string.
    EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), wide);
    EXPECT_EQ(WesternFromBstr(bstr), bytes);
    SysFreeString(bstr);
    // A null BSTR counts as empty text.
    EXPECT_EQ(WesternFromBstr(nullptr), "");
}

TEST(WesternText, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // C1 controls whose bytes hold other characters, and characters the code page lacks.
    for (char16_t character : {u'\u0080', u'\u009F', u'\u0100', u'\u20AD', u'\uFFFD', u'\xD800'})
        EXPECT_EQ(WesternFromWide(character), '?') << static_cast<unsigned>(character);
}

}  // namespace
