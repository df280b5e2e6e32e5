// The raster operations of the blits (CDC::BitBlt, StretchBlt, PatBlt) and the hatch patterns
// of the brushes, as pure functions on pixels, so that what a blit leaves is exact bit by bit.
#pragma once

#include "platform/win32/Types.h"

#include <array>
#include <cstdint>

// Ternary raster operations (the Windows codes). Bits 16-23 of a code are its truth table: bit
// (P << 2 | S << 1 | D) is the result for the pattern, source and destination bits P, S, D.
inline constexpr DWORD SRCCOPY = 0x00CC0020;    // S
inline constexpr DWORD SRCPAINT = 0x00EE0086;   // D or S
inline constexpr DWORD SRCAND = 0x008800C6;     // D and S
inline constexpr DWORD SRCINVERT = 0x00660046;  // D xor S
inline constexpr DWORD PATCOPY = 0x00F00021;    // P
inline constexpr DWORD DSTINVERT = 0x00550009;  // not D
inline constexpr DWORD WHITENESS = 0x00FF0062;  // 1

// f(D, S, P) of rop, bit by bit, on the low 24 bits of each value (a pixel's red, green and
// blue); the answer's upper byte is 0.
std::uint32_t ApplyRop3(DWORD rop, std::uint32_t destination, std::uint32_t source, std::uint32_t pattern);

// Whether rop's result depends on the source, on the pattern, on the destination.
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);
bool RopUsesDestination(DWORD rop);

// Hatch styles (the Windows numbers).
inline constexpr int HS_HORIZONTAL = 0;  // -----
inline constexpr int HS_VERTICAL = 1;    // |||||
inline constexpr int HS_FDIAGONAL = 2;   // \\\\\ (down from left to right)
inline constexpr int HS_BDIAGONAL = 3;   // ///// (up from left to right)
inline constexpr int HS_CROSS = 4;       // +++++
inline constexpr int HS_DIAGCROSS = 5;   // xxxxx

// An 8 by 8 pattern, one byte a row from the top, the leftmost pixel in the high bit.
using PatternRows = std::array<BYTE, 8>;

// The rows of hatch style, a set bit where the hatch's line runs; false for a style that is
// none of the six.
bool GetHatchRows(int style, PatternRows& rows);

// The bit of rows under the device pixel (x, y) for a pattern whose top-left corner lies on
// the brush origin (originX, originY), repeated in every direction.
bool PatternBit(const PatternRows& rows, int x, int y, int originX, int originY);
