/*
 * Allocates BSTRs and converts between UTF-8 and UTF-16. All allocation goes through AllocBytes,
 * which returns a pointer past the length prefix; BlockOf steps back to the start of the block for
 * freeing and for reading the length. The conversions work one code point at a time through
 * DecodeUtf8 and EncodeUtf8 and replace what is malformed, so that they report no errors.
 */
#include "platform/ole/Bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefixBytes = sizeof(DWORD);
constexpr size_t kTerminatorBytes = sizeof(OLECHAR);

// Lays out prefix, data and terminator in one block and returns the address of the data. For the
// two characters "ab", byteLength is 4 and the block is 4 + 4 + 2 = 10 bytes, with 4 in the
// prefix.
BSTR AllocBytes(const void* data, UINT byteLength)
{
    auto* block = static_cast<BYTE*>(std::malloc(kPrefixBytes + byteLength + kTerminatorBytes));
    if (block == nullptr)
        return nullptr;
    const DWORD prefix = byteLength;
    std::memcpy(block, &prefix, kPrefixBytes);
    BYTE* chars = block + kPrefixBytes;
    if (data != nullptr)
        std::memcpy(chars, data, byteLength);
    else
        std::memset(chars, 0, byteLength);
    std::memset(chars + byteLength, 0, kTerminatorBytes);
    return reinterpret_cast<BSTR>(chars);
}

// Valid only for a non-null pointer that AllocBytes returned; any other address would lead to
// memory that is not the start of a block.
BYTE* BlockOf(BSTR bstr)
{
    return reinterpret_cast<BYTE*>(bstr) - kPrefixBytes;
}

size_t Utf16Length(LPCOLESTR text)
{
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; malformed input yields U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return kReplacement;
    }
    // A sequence cut off by the end of the text. Only the lead byte has been consumed, here and at
    // the other failures, so the bytes after it are decoded afresh.
    if (i + extra > text.size())
        return kReplacement;
    for (int k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return kReplacement;
        // Each following byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and ends as
        // 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each number of extra bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong, which gives two U+FFFD, one for each byte.
    constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    i += extra;
    return cp;
}

// Expects a code point of at most 0x10FFFF and no surrogate, which both callers' paths ensure.
// U+1F600 takes the last branch and becomes F0 9F 98 80.
void EncodeUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

BSTR SysAllocString(LPCOLESTR text)
{
    if (text == nullptr)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(Utf16Length(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    return AllocBytes(text, length * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length)
{
    return AllocBytes(bytes, length);
}

BOOL SysReAllocString(BSTR* bstr, LPCOLESTR text)
{
    // Null text makes an empty string, not a null BSTR.
    const UINT length = text == nullptr ? 0 : static_cast<UINT>(Utf16Length(text));
    BSTR copy = SysAllocStringLen(text, length);
    if (copy == nullptr)
        return FALSE;
    // Freed only after the copy is made, so text may point into the old string.
    SysFreeString(*bstr);
    *bstr = copy;
    return TRUE;
}

void SysFreeString(BSTR bstr)
{
    if (bstr != nullptr)
        std::free(BlockOf(bstr));
}

UINT SysStringByteLen(BSTR bstr)
{
    if (bstr == nullptr)
        return 0;
    DWORD prefix = 0;
    // The prefix is the only source of the length; the characters are not scanned, so embedded
    // NULs count.
    std::memcpy(&prefix, BlockOf(bstr), kPrefixBytes);
    return prefix;
}

UINT SysStringLen(BSTR bstr)
{
    return SysStringByteLen(bstr) / static_cast<UINT>(sizeof(OLECHAR));
}

std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    // Enough for any input: no byte yields more than one unit, and a four-byte sequence yields
    // two.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 leaves 0xF600 after the subtraction; its upper ten bits give 0xD83D and its
            // lower ten 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    // A starting size only, since a unit can take up to three bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The reverse of the split in Utf16FromUtf8: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            EncodeUtf8(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
            // The low half has been used along with the high one.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form.
            EncodeUtf8(kReplacement, out);
        } else {
            EncodeUtf8(unit, out);
        }
    }
    return out;
}

BSTR BstrFromUtf8(std::string_view text)
{
    const std::u16string wide = Utf16FromUtf8(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string Utf8FromBstr(BSTR bstr)
{
    if (bstr == nullptr)
        return {};
    return Utf8FromUtf16(std::u16string_view(bstr, SysStringLen(bstr)));
}
