#include "corvhw/link/console/SystemCapacity.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LengthCase {
    std::int16_t version;
    std::size_t length;
};

class DataLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(DataLengthTest, FollowsTheVersion)
{
    EXPECT_EQ(CSystemCapacity::GetDataLength(GetParam().version), GetParam().length);
}

// Both ends of every range.
INSTANTIATE_TEST_SUITE_P(Versions, DataLengthTest,
                         ::testing::Values(LengthCase{-1, 156}, LengthCase{119, 156}, LengthCase{120, 158},
                                           LengthCase{121, 160}, LengthCase{403, 160}, LengthCase{404, 164},
                                           LengthCase{406, 164}, LengthCase{407, 165}, LengthCase{408, 167},
                                           LengthCase{560, 167}, LengthCase{561, 168}, LengthCase{562, 168},
                                           LengthCase{563, 169}, LengthCase{564, 193}, LengthCase{576, 193},
                                           LengthCase{577, 196}, LengthCase{639, 196}, LengthCase{640, 198},
                                           LengthCase{32767, 198}));

std::vector<std::uint8_t> Data(std::size_t length, std::uint8_t fill = 1)
{
    return std::vector<std::uint8_t>(length, fill);
}

TEST(SystemCapacityIsEqual, ComparesTheVersionsDataLengthOnly)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> mine;
        std::vector<std::uint8_t> other;
        BOOL equal;
    } cases[] = {
        {"Same", Data(198), Data(198), TRUE},
        {"BytesPastTheLengthDiffer", Data(200, 1),
         [] {
             auto d = Data(200, 1);
             d[199] = 9;
             return d;
         }(),
         TRUE},
        {"LastByteDiffers", Data(198),
         [] {
             auto d = Data(198);
             d[197] = 9;
             return d;
         }(),
         FALSE},
        {"OtherTooShort", Data(198), Data(197), FALSE},
        {"MineTooShort", Data(197), Data(198), FALSE},
    };
    for (const auto& c : cases) {
        const CSystemCapacity mine(nullptr, c.mine, 1, 640);
        const CSystemCapacity other(nullptr, c.other, 1, 640);
        EXPECT_EQ(mine.IsEqual(other), c.equal) << c.name;
    }
}

}  // namespace
