/*
 * Converts text between UTF-16 and UTF-8 one code point at a time: each direction decodes a code
 * point from its input and passes it to the append helper of the other encoding. Input that cannot
 * be decoded does not stop a conversion, so converting there and back may not restore the
 * original. StorageTaskString stands apart and copies text for a caller that frees it.
 */
#include "platform/ole/StorageText.h"

#include "platform/ole/TaskMemory.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// c must not exceed 0x10FFFF, which the caller ensures. U+20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string* out, char32_t c)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string* out, char32_t c)
{
    if (c < 0x10000) {
        out->push_back(static_cast<char16_t>(c));
        return;
    }
    // U+1F600 leaves 0xF600, whose top bits 0x3D and low ten bits 0x200 give D83D DE00.
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
}

}  // namespace

std::string StorageUtf8FromWide(std::u16string_view wide)
{
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(&out, c);
    }
    return out;
}

std::u16string StorageWideFromUtf8(std::string_view utf8)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the length: 0xE2 >> 4 is 14, so three bytes. A
        // continuation byte in lead position gives 0 and is rejected.
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // Checking the length first keeps the loop from reading past the end when a sequence is
        // cut off.
        bool valid = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            AppendUtf16(&out, kReplacement);
            // Skipping one byte, not the whole length, keeps the good text that follows: E2 82 41
            // gives two replacements and then A.
            ++i;
            continue;
        }
        AppendUtf16(&out, c);
        i += length;
    }
    return out;
}

WCHAR* StorageTaskString(std::u16string_view text)
{
    auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
    // The view need not be terminated, so the null is added here.
    copy[text.size()] = 0;
    return copy;
}
