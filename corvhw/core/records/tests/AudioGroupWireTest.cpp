// An audio group's record on the wire, by the capacity's title length, character set and
// camera limit.
#include "corvhw/core/records/AudioGroupWire.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The parts of a record that travel, in a form that the test tables can write as a brace list.
struct SGroup {
    LONG logicalNumber;
    std::u16string title;
    Bytes cameras;
};

void Fill(CAudioGroupRecord& record, const SGroup& group)
{
    record.name.block.value = group.logicalNumber;
    record.name.title = group.title;
    record.set = group.cameras;
}

Bytes Encoded(const CAudioGroupWire& codec, const SGroup& group)
{
    CAudioGroupRecord record;
    Fill(record, group);
    Bytes wire;
    CWireWriter out(wire);
    codec.Encode(record, out);
    return wire;
}

TEST(AudioGroupWireTest, TheRecordSizeFollowsTheCapacity)
{
    // Two bytes of number, then the title, then one bit per camera, each rounded up to whole
    // bytes: 15 characters of 12 bits are 180 bits, so 23 bytes, and 9 cameras take 2.
    const struct {
        std::size_t titleLength, characterSetSize, cameraLimit, size;
    } cases[] = {
        {16, 256, 64, 2 + 16 + 8},
        {16, 4096, 64, 2 + 24 + 8},
        {15, 4096, 64, 2 + 23 + 8},
        {4, 256, 9, 2 + 4 + 2},
    };
    for (const auto& c : cases) {
        const CAudioGroupWire codec(c.titleLength, c.characterSetSize, c.cameraLimit);
        EXPECT_EQ(codec.GetRecordSize(), c.size) << c.titleLength << " " << c.characterSetSize;
        // A one-character title and an empty set must still fill the whole record, since the size
        // depends on the codec and not on the content.
        EXPECT_EQ(Encoded(codec, {1, u"A", {}}).size(), c.size) << c.titleLength << " " << c.characterSetSize;
    }
}

struct EncodeCase {
    const char* name;
    SGroup group;
    Bytes wire;
};

TEST(AudioGroupWireTest, EveryRecordHasTheWholeLayout)
{
    const CAudioGroupWire codec(4, 256, 16);
    // The camera set travels with its last byte first: {0x01, 0x80} goes out as 0x80, 0x01. In
    // SetCut, 16 cameras leave room for two bytes, so the third, 0x03, is dropped before the order
    // is turned.
    const EncodeCase cases[] = {
        {"Numbered", {0x0102, u"AB", {0x01, 0x80}}, {0x01, 0x02, 'A', 'B', ' ', ' ', 0x80, 0x01}},
        {"TitleCut", {7, u"ABCDEF", {}}, {0x00, 0x07, 'A', 'B', 'C', 'D', 0x00, 0x00}},
        {"SetCut", {7, u"", {0x01, 0x02, 0x03}}, {0x00, 0x07, ' ', ' ', ' ', ' ', 0x02, 0x01}},
        // Numbers of 0 and none both travel as 0 with their title and cameras, so that the
        // switcher can find the next record in either case.
        {"NumberZero", {0, u"Z", {0x04}}, {0x00, 0x00, 'Z', ' ', ' ', ' ', 0x00, 0x04}},
        {"NoNumber", {-1, u"N", {0x04}}, {0x00, 0x00, 'N', ' ', ' ', ' ', 0x00, 0x04}},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(Encoded(codec, c.group), c.wire) << c.name;
}

TEST(AudioGroupWireTest, TwelveBitTitlesPackTwoCharactersInThreeBytes)
{
    const CAudioGroupWire codec(3, 4096, 8);
    // A pair packs as low byte, both high nibbles, low byte: 0x123 and 0x456 give 0x23, 0x14,
    // 0x56. The odd third character, 0x789, takes two bytes, 0x89 and 0x70, with the spare nibble
    // 0.
    EXPECT_EQ(Encoded(codec, {1, u"\u0123\u0456\u0789", {0x05}}),
              (Bytes{0x00, 0x01, 0x23, 0x14, 0x56, 0x89, 0x70, 0x05}));
}

TEST(AudioGroupWireTest, AnUploadReadsTheRecordsBack)
{
    const CAudioGroupWire codec(4, 256, 16);
    // Two records of 8 bytes back to back; the second decodes correctly only if the first consumes
    // exactly its own length.
    const Bytes wire = {0x00, 0x00, 'N', ' ', ' ', ' ', 0x00, 0x04, 0x01, 0x02, 'A', 'B', ' ', ' ', 0x80, 0x01};
    CWireReader in(wire);
    CAudioGroupRecord none;
    // Old values are put in first, to show that decoding replaces the number with -1 and the title
    // with the blank-filled one.
    Fill(none, {5, u"old", {}});
    CAudioGroupRecord numbered;
    codec.Decode(in, none);
    codec.Decode(in, numbered);
    EXPECT_FALSE(in.IsShort());
    EXPECT_TRUE(in.GetRest().empty());
    EXPECT_EQ(none.name.block.value, -1);
    EXPECT_EQ(none.name.title, u"N   ");
    EXPECT_EQ(none.set, (Bytes{0x04, 0x00}));
    EXPECT_EQ(numbered.name.block.value, 0x0102);
    EXPECT_EQ(numbered.name.title, u"AB  ");
    EXPECT_EQ(numbered.set, (Bytes{0x01, 0x80}));
}

TEST(AudioGroupWireTest, ARecordCutShortMarksTheReader)
{
    const CAudioGroupWire codec(2, 256, 16);
    // InCameras loses one of its two set bytes after a complete number, which stays 3. InNumber
    // has half a number: the lone 0x07 is used up but not kept, and the field reads as the filler
    // 0xFFFF.
    const struct {
        const char* name;
        Bytes wire;
        LONG number;
    } cases[] = {
        {"InCameras", {0x00, 0x03, 'A', 'B', 0x01}, 3},
        {"InNumber", {0x07}, 0xFFFF},
    };
    for (const auto& c : cases) {
        CWireReader in(c.wire);
        CAudioGroupRecord record;
        codec.Decode(in, record);
        EXPECT_TRUE(in.IsShort()) << c.name;
        EXPECT_TRUE(in.GetRest().empty()) << c.name;
        EXPECT_EQ(record.name.block.value, c.number) << c.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
