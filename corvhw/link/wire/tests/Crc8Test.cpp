/*
 * Checks Crc8 against known results, the start of its table and input cut in two. The second
 * argument is the running CRC, so the result over one part can seed the call for the next; the
 * last test depends on that.
 */
#include "corvhw/link/wire/Crc8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace corvane::corvhw {

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

struct Crc8Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::uint8_t initial;
    std::uint8_t crc;
};

TEST(Crc8, KnownVectors)
{
    // Empty input returns its seed, so a frame without payload ends in its header CRC repeated.
    const Crc8Case cases[] = {
        {"abc", Bytes("abc"), 0x00, 0x78},
        {"check string", Bytes("123456789"), 0x00, 0x83},
        {"abc from a seed", Bytes("abc"), 0x5A, 0x44},
        {"empty keeps the seed", {}, 0x5A, 0x5A},
        {"zero byte", {0x00}, 0x00, 0x00},
        {"all ones", {0xFF}, 0x00, 0x60},
        {"empty acknowledgement 3", {0x83, 0x00}, 0x00, 0x08},
    };
    for (const Crc8Case& c : cases)
        EXPECT_EQ(Crc8(c.data, c.initial), c.crc) << c.name;
}

// A single byte from 0 reads its table entry, so this pins the table's derivation.
TEST(Crc8, TableStartsAsThePolynomialGives)
{
    // Entry 1 is the polynomial, entry 2 that value shifted left, and entry 3 the XOR of both:
    // 0x25 ^ 0x4A = 0x6F. Entry 8 shifts a bit out of entry 4 (0x94), leaving 0x28, and 0x28 ^
    // 0x25 = 0x0D.
    const std::uint8_t expected[] = {0x00, 0x25, 0x4A, 0x6F, 0x94, 0xB1, 0xDE, 0xFB,
                                     0x0D, 0x28, 0x47, 0x62, 0x99, 0xBC, 0xD3, 0xF6};
    for (std::uint8_t index = 0; index < std::size(expected); ++index)
        EXPECT_EQ(Crc8(std::vector<std::uint8_t>{index}, 0), expected[index]) << int(index);
}

// The payload CRC is seeded with the header CRC; splitting anywhere must not matter.
TEST(Crc8, ChainsAcrossAnySplit)
{
    const std::vector<std::uint8_t> data = Bytes("switcher data link");
    const std::uint8_t whole = Crc8(data, 0x11);
    // Runs up to and including data.size(), so an empty first part and an empty second part are
    // both covered.
    for (std::size_t split = 0; split <= data.size(); ++split) {
        const std::span<const std::uint8_t> all(data);
        EXPECT_EQ(Crc8(all.subspan(split), Crc8(all.first(split), 0x11)), whole) << split;
    }
}

}  // namespace

}  // namespace corvane::corvhw
