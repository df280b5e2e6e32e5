#include "platform/ui/CursorFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void Put(std::vector<unsigned char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A 32 x 32 cursor with its hot spot at (3, 5), white at (0, 0), black at (1, 0), the screen
// inverted at (2, 0) and everything else clear. The colours are written as blue, green, red:
// the palette's first entry dark red, its second white.
std::vector<unsigned char> CursorFile()
{
    std::vector<unsigned char> bytes;
    Put(bytes, 0, 2);
    Put(bytes, 2, 2);
    Put(bytes, 1, 2);
    bytes.insert(bytes.end(), {32, 32, 2, 0});
    Put(bytes, 3, 2);
    Put(bytes, 5, 2);
    Put(bytes, 40 + 8 + 2 * 128, 4);
    Put(bytes, 22, 4);
    for (std::uint32_t field : {40u, 32u, 64u})
        Put(bytes, field, 4);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    for (int i = 0; i < 6; ++i)
        Put(bytes, 0, 4);
    Put(bytes, 0x00800000, 4);
    Put(bytes, 0x00FFFFFF, 4);
    // Rows bottom-up: the top row is the last of each mask.
    std::vector<unsigned char> pictured(128, 0);
    std::vector<unsigned char> clear(128, 0xFF);
    pictured[124] = 0b1010'0000;
    clear[124] = 0b0011'1111;
    bytes.insert(bytes.end(), pictured.begin(), pictured.end());
    bytes.insert(bytes.end(), clear.begin(), clear.end());
    return bytes;
}

TEST(CursorFileTest, ReadsThePictureTheMaskAndTheHotSpot)
{
    CursorPicture picture;
    ASSERT_TRUE(ReadCursorFile(CursorFile(), picture));
    EXPECT_EQ(picture.image.width(), 32);
    EXPECT_EQ(picture.image.height(), 32);
    EXPECT_EQ(picture.hotX, 3);
    EXPECT_EQ(picture.hotY, 5);
    EXPECT_EQ(picture.image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.image.pixel(1, 0), qRgb(128, 0, 0));
    EXPECT_EQ(picture.image.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(picture.image.pixel(3, 0)), 0);
    EXPECT_EQ(qAlpha(picture.image.pixel(0, 31)), 0);
}

TEST(CursorFileTest, RefusesWhatIsNoOneBitCursorOrCutShort)
{
    const std::vector<unsigned char> good = CursorFile();
    const struct {
        const char* what;
        std::size_t at;  // the byte changed, or the length kept when value is negative
        int value;
    } cases[] = {
        {"an icon file", 2, 1},
        {"no picture", 4, 0},
        {"the picture past the end", 18, 0xFF},
        {"another header size", 22, 12},
        {"four bits per pixel", 36, 4},
        {"no height", 30, 0},
        {"the masks cut short", good.size() - 1, -1},
        {"the directory cut short", 10, -1},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes = good;
        if (c.value < 0)
            bytes.resize(c.at);
        else
            bytes[c.at] = static_cast<unsigned char>(c.value);
        CursorPicture picture;
        EXPECT_FALSE(ReadCursorFile(bytes, picture)) << c.what;
    }
}

}  // namespace
