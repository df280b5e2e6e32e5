// The start script's name in the switcher's messages.
#include "corvhw/core/records/StarScriptNameWire.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Name = std::optional<std::string>;

// The two-byte count, high byte first, includes the closing zero, so "AB" counts 3. U+0141 loses
// its high byte and goes out as 0x41. An empty name is a count of 1 and its zero, while a null
// name is a count of 0 with nothing after it.
TEST(StarScriptNameWireTest, TheCommandCarriesTheLowBytesOfTheCharactersAndTheirEnd)
{
    const struct {
        const char* name;
        std::u16string text;
        bool null;
        Bytes command;
    } cases[] = {
        {"TwoCharacters", u"AB", false, {0xB1, 0x00, 0x03, 0x41, 0x42, 0x00}},
        {"AboveByteRange", u"\u0141\u00E9", false, {0xB1, 0x00, 0x03, 0x41, 0xE9, 0x00}},
        {"Empty", u"", false, {0xB1, 0x00, 0x01, 0x00}},
        {"Null", u"", true, {0xB1, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        const std::u16string& t = c.text;
        // The null row needs a real null pointer, since an allocated empty string is a different
        // case. SysFreeString accepts null, so both kinds are freed alike.
        BSTR name = c.null ? nullptr : SysAllocStringLen(reinterpret_cast<const OLECHAR*>(t.data()), UINT(t.size()));
        EXPECT_EQ(CStarScriptNameWire::BuildCommand(name), c.command) << c.name;
        SysFreeString(name);
    }
}

TEST(StarScriptNameWireTest, ANameTooLongForItsCountIsNotSent)
{
    // With its closing zero this name counts 0xFFFF, the most two bytes can hold. One character
    // more would make 0x10000, whose low two bytes are zero and would read as no name.
    const std::u16string longest(0xFFFE, u'x');
    BSTR name = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(longest.data()), UINT(longest.size()));
    const auto command = CStarScriptNameWire::BuildCommand(name);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->size(), 3u + 0xFFFF);
    SysFreeString(name);

    const std::u16string tooLong(0xFFFF, u'x');
    name = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(tooLong.data()), UINT(tooLong.size()));
    EXPECT_FALSE(CStarScriptNameWire::BuildCommand(name));
    SysFreeString(name);
}

TEST(StarScriptNameWireTest, TheSnapshotCarriesTheNameOrNone)
{
    // Both names go into one buffer, so the second must follow the first without overwriting it.
    Bytes out;
    CStarScriptNameWire::AppendName(out, Name("ABC"));
    CStarScriptNameWire::AppendName(out, std::nullopt);
    EXPECT_EQ(out, (Bytes{0xB1, 0x00, 0x04, 'A', 'B', 'C', 0x00, 0xB1, 0x00, 0x00}));
}

// The result is the number of bytes used, from which the next record is found. A whole record uses
// its count plus two, even if the name ends at an earlier zero, and leaves the following 0x77. A
// broken one uses all that is left, because its end can't be known, and keeps the old name.
TEST(StarScriptNameWireTest, AStatusRecordSetsOrClearsTheNameOnlyWhenWhole)
{
    const struct {
        const char* name;
        Bytes record;  // after the type byte
        Name after;
        std::size_t used;
    } cases[] = {
        {"Set", {0x00, 0x04, 'A', 'B', 'C', 0x00, 0x77}, Name("ABC"), 6},
        {"SetUpToTheFirstZero", {0x00, 0x04, 'A', 0x00, 'C', 0x00}, Name("A"), 6},
        {"Cleared", {0x00, 0x00, 0x77}, std::nullopt, 2},
        {"LastByteNotZero", {0x00, 0x04, 'A', 'B', 'C', 'D', 0x00}, Name("old"), 7},
        {"CountBeyondTheRecord", {0x00, 0x09, 'A', 0x00}, Name("old"), 4},
        {"CountCutShort", {0x00}, Name("old"), 1},
        {"Empty", {}, Name("old"), 0},
    };
    for (const auto& c : cases) {
        Name name("old");
        EXPECT_EQ(CStarScriptNameWire::DecodeRecord(c.record, name), c.used) << c.name;
        EXPECT_EQ(name, c.after) << c.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
