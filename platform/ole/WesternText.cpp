/*
 * Maps 8-bit text to 16-bit characters and back through one table for bytes 0x80-0x9F, with every
 * other byte equal to its character number. Both directions use the same table, so a byte
 * converted to wide and back is unchanged. The string and BSTR functions apply the
 * single-character ones element by element, so lengths match.
 */
#include "platform/ole/WesternText.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr unsigned kFirstOwn = 0x80;
constexpr unsigned kLastOwn = 0x9F;
constexpr unsigned char kMissing = '?';

// The characters of bytes 0x80-0x9F; an unassigned byte keeps its own number.
constexpr std::array<char16_t, kLastOwn - kFirstOwn + 1> kOwnCharacters{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

char16_t WideFromWestern(unsigned char byte)
{
    if (byte >= kFirstOwn && byte <= kLastOwn)
        return kOwnCharacters[byte - kFirstOwn];
    return byte;
}

unsigned char WesternFromWide(char16_t character)
{
    // The table is searched first, so U+20AC gives 0x80 and U+0081, which stands for itself there,
    // gives 0x81. U+0080 is not in it and ends as '?'.
    const auto own = std::ranges::find(kOwnCharacters, character);
    if (own != kOwnCharacters.end())
        return static_cast<unsigned char>(kFirstOwn + std::distance(kOwnCharacters.begin(), own));
    // The other C1 controls are not characters of the code page: their bytes are taken above.
    if (character <= 0xFF && (character < kFirstOwn || character > kLastOwn))
        return static_cast<unsigned char>(character);
    return kMissing;
}

std::u16string WideFromWestern(std::string_view text)
{
    std::u16string wide(text.size(), u'\0');
    std::ranges::transform(text, wide.begin(), [](char ch) { return WideFromWestern(static_cast<unsigned char>(ch)); });
    return wide;
}

std::string WesternFromWide(std::u16string_view text)
{
    std::string bytes(text.size(), '\0');
    std::ranges::transform(text, bytes.begin(), [](char16_t ch) { return static_cast<char>(WesternFromWide(ch)); });
    return bytes;
}

BSTR BstrFromWestern(std::string_view text)
{
    const std::u16string wide = WideFromWestern(text);
    // The explicit length keeps embedded zeros.
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string WesternFromBstr(BSTR bstr)
{
    if (bstr == nullptr)
        return {};
    return WesternFromWide(std::u16string_view(bstr, SysStringLen(bstr)));
}
