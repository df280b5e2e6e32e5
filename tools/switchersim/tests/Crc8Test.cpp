#include "tools/switchersim/Crc8.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace switchersim {
namespace {

struct CrcCase {
    std::vector<std::uint8_t> data;
    std::uint8_t initial;
    std::uint8_t expected;
};

TEST(Crc8, KnownValues)
{
    const CrcCase cases[] = {
        {{'a', 'b', 'c'}, 0x00, 0x78},
        {{}, 0x5A, 0x5A},
        // Single bytes from 0 give the table itself: the polynomial shows in entry 1.
        {{0x01}, 0x00, 0x25},
        {{0x02}, 0x00, 0x4A},
        {{0x07}, 0x00, 0xFB},
        {{0x0F}, 0x00, 0xF6},
        // An empty acknowledgement for 3, and a status request in data frame 1.
        {{0x83, 0x00}, 0x00, 0x08},
        {{0x01, 0x01}, 0x00, 0xA0},
        {{0x02}, 0xA0, 0xAE},
    };
    for (const CrcCase& c : cases) {
        EXPECT_EQ(Crc8(c.data, c.initial), c.expected) << "initial " << int(c.initial);
    }
}

TEST(Crc8, AppendingTheCrcGivesZero)
{
    std::vector<std::uint8_t> data = {0x10, 0x20, 0xFF, 0x00, 0x7E};
    data.push_back(Crc8(data, 0));
    EXPECT_EQ(Crc8(data, 0), 0);
}

}  // namespace
}  // namespace switchersim
