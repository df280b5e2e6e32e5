/*
 * Evaluates ternary raster operations on pixel values and answers which inputs an operation needs,
 * then supplies 8 by 8 hatch patterns and samples them. The evaluation and the dependency tests
 * read the same eight-bit truth table out of the operation code. All functions are pure and share
 * only constant data.
 */
#include "platform/ui/RasterOps.h"

namespace {

constexpr std::uint32_t kPixelBits = 0x00FFFFFF;

unsigned TruthTable(DWORD rop)
{
    return (rop >> 16) & 0xFF;
}

// Whether the truth table differs between the two halves that the input of weight splits.
bool DependsOn(DWORD rop, unsigned weight)
{
    // Compares each pair of table entries that differ only in the input of weight. For SRCCOPY
    // (table 0xCC) and weight 2, entry 0 is 0 and entry 2 is 1, so the source matters; with weight
    // 4 all four pairs agree.
    const unsigned table = TruthTable(rop);
    for (unsigned index = 0; index < 8; ++index) {
        if ((index & weight) == 0 && ((table >> index) & 1) != ((table >> (index | weight)) & 1))
            return true;
    }
    return false;
}

constexpr PatternRows kHatches[] = {
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

int Wrap8(int value)
{
    // The remainder of a negative value is negative in C++, hence the second step: -3 gives -3,
    // then 5.
    return ((value % 8) + 8) % 8;
}

}  // namespace

std::uint32_t ApplyRop3(DWORD rop, std::uint32_t destination, std::uint32_t source, std::uint32_t pattern)
{
    const unsigned table = TruthTable(rop);
    std::uint32_t result = 0;
    // One minterm for each set bit of the truth table.
    for (unsigned index = 0; index < 8; ++index) {
        if (((table >> index) & 1) == 0)
            continue;
        // SRCAND (table 0x88) sets entries 3 and 7, whose terms differ only in the pattern and so
        // combine to source and destination.
        const std::uint32_t p = (index & 4) ? pattern : ~pattern;
        const std::uint32_t s = (index & 2) ? source : ~source;
        const std::uint32_t d = (index & 1) ? destination : ~destination;
        result |= p & s & d;
    }
    // The complements above set bits in the upper byte too, which must not reach the result.
    return result & kPixelBits;
}

bool RopUsesSource(DWORD rop)
{
    return DependsOn(rop, 2);
}

bool RopUsesPattern(DWORD rop)
{
    return DependsOn(rop, 4);
}

bool RopUsesDestination(DWORD rop)
{
    return DependsOn(rop, 1);
}

bool GetHatchRows(int style, PatternRows& rows)
{
    if (style < HS_HORIZONTAL || style > HS_DIAGCROSS)
        return false;
    rows = kHatches[style];
    return true;
}

bool PatternBit(const PatternRows& rows, int x, int y, int originX, int originY)
{
    return ((rows[std::size_t(Wrap8(y - originY))] >> (7 - Wrap8(x - originX))) & 1) != 0;
}
