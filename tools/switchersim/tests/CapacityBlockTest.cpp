/*
 * Checks the capacity block from the inside out: the length of its data, the packing of the
 * values, the defaults of a model, and the envelope with its CRC. The version decides which values
 * are present, so the same values give data of different lengths and offsets.
 */
#include "tools/switchersim/CapacityBlock.h"

#include "tools/switchersim/Crc8.h"

#include <gtest/gtest.h>

namespace switchersim {
namespace {

TEST(CapacityBlock, DataLengthPerSpecificationVersion)
{
    struct LengthCase {
        std::uint16_t version;
        std::size_t length;
    };
    // Versions stand on both sides of a change, as 119 and 120, where the length goes from 156 to
    // 158. 0x8000 yields no data at all.
    const LengthCase cases[] = {
        {0, 156},   {119, 156}, {120, 158}, {121, 160}, {403, 160},    {404, 164},  {406, 164},
        {407, 165}, {408, 167}, {560, 167}, {561, 168}, {562, 168},    {563, 169},  {564, 193},
        {576, 193}, {577, 196}, {639, 196}, {640, 198}, {0x7FFF, 198}, {0x8000, 0},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(CapacityDataLength(c.version), c.length) << c.version;
        EXPECT_EQ(CapacityData(ModelCapacity(2), c.version).size(), c.length) << c.version;
    }
}

TEST(CapacityBlock, ValuesArePackedBigEndianAndAbsentOnesLeftOut)
{
    // Value i holds i + 1, so a byte read back tells which value it came from: 84 is values[83].
    // Byte 4 is 2 with version 563 but 3 with 562, where values[1] is left out and values[2] moves
    // up.
    CapacityValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::int32_t>(i + 1);
    }
    values[0] = 0x01020304;
    const std::vector<std::uint8_t> v563 = CapacityData(values, 563);
    EXPECT_EQ(std::vector<std::uint8_t>(v563.begin(), v563.begin() + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(v563[4], 2);  // the printer port flag appears with 563
    const std::vector<std::uint8_t> v562 = CapacityData(values, 562);
    EXPECT_EQ(v562[4], 3);
    const std::vector<std::uint8_t> v640 = CapacityData(values, 640);
    EXPECT_EQ(v640[196], 84);
    EXPECT_EQ(v640[197], 85);
    EXPECT_EQ(v640[11], 0);  // a 2-byte value, high byte first
    EXPECT_EQ(v640[12], 9);
}

TEST(CapacityBlock, ModelDefaults)
{
    EXPECT_EQ(ModelCapacity(2)[0], 4096);
    EXPECT_EQ(ModelCapacity(1)[0], 256);
    EXPECT_EQ(ModelCapacity(0), CapacityValues{});
    EXPECT_EQ(ModelCapacity(9), CapacityValues{});
}

TEST(CapacityBlock, EnvelopeCarriesLengthsVersionRevisionsAndCrc)
{
    const std::vector<std::uint8_t> block = CapacityBlock(ModelCapacity(2), 570, 0x0280);
    const std::size_t data = CapacityDataLength(570);
    // The sum is the two bytes of header length, the header, the data (193 bytes for 570) and one
    // byte of CRC.
    ASSERT_EQ(block.size(), 2 + kCapacityHeaderLength + data + 1);
    EXPECT_EQ((block[0] << 8) | block[1], kCapacityHeaderLength);
    EXPECT_EQ(std::size_t((block[2] << 8) | block[3]), data);
    EXPECT_EQ((block[4] << 8) | block[5], 570);
    EXPECT_EQ((block[6] << 8) | block[7], 0x0280);
    EXPECT_EQ((block[10] << 8) | block[11], 0x0280);
    // The CRC covers the two leading length bytes as well, and starts from 0.
    EXPECT_EQ(Crc8(std::span(block).first(block.size() - 1), 0), block.back());
}

}  // namespace
}  // namespace switchersim
