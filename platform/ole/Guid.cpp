/*
 * Converts GUIDs to and from their 38-character braced text. GuidToString and GuidFromString hold
 * the layout; the wide-character functions only widen or narrow text around them, so the format is
 * defined once for writing and once for reading. CLSIDFromString and IIDFromString share ParseWide
 * and differ in the error they give for bad text.
 */
#include "platform/ole/Guid.h"

#include "platform/ole/OleErrors.h"

#include <cstdio>

namespace {

constexpr size_t kTextLength = 38;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false on any other character.
bool ReadHex(std::string_view text, size_t pos, int digits, ULONGLONG& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = HexValue(text[pos + i]);
        if (v < 0)
            return false;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 0x1F.
        value = (value << 4) | static_cast<ULONGLONG>(v);
    }
    return true;
}

bool ParseWide(LPCOLESTR text, GUID* guid)
{
    if (text == nullptr)
        return false;
    std::string narrow;
    // Copying stops at 39 characters, one more than a valid text has, so longer input fails the
    // length test without being read to its end. Characters above 0x7F are refused before the
    // cast, which would otherwise turn 0x0130 into '0'.
    for (; *text != 0 && narrow.size() <= kTextLength; ++text) {
        if (*text > 0x7F)
            return false;
        narrow += static_cast<char>(*text);
    }
    return GuidFromString(narrow, guid);
}

}  // namespace

std::string GuidToString(REFGUID guid)
{
    char text[kTextLength + 1];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

bool GuidFromString(std::string_view text, GUID* guid)
{
    // The length test must come first: the fixed indexes here and the unchecked reads in ReadHex
    // rely on it.
    if (text.size() != kTextLength || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-')
        return false;
    GUID parsed{};
    ULONGLONG v = 0;
    if (!ReadHex(text, 1, 8, v))
        return false;
    parsed.Data1 = static_cast<DWORD>(v);
    if (!ReadHex(text, 10, 4, v))
        return false;
    parsed.Data2 = static_cast<WORD>(v);
    if (!ReadHex(text, 15, 4, v))
        return false;
    parsed.Data3 = static_cast<WORD>(v);
    // The two pairs at 20 and 22 stand before the dash at 24; the other six run on from 25.
    constexpr size_t kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePositions[i], 2, v))
            return false;
        parsed.Data4[i] = static_cast<BYTE>(v);
    }
    *guid = parsed;
    return true;
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax)
{
    if (text == nullptr || cchMax < static_cast<int>(kTextLength + 1))
        return 0;
    const std::string narrow = GuidToString(guid);
    for (size_t i = 0; i < kTextLength; ++i)
        text[i] = static_cast<OLECHAR>(narrow[i]);
    text[kTextLength] = 0;
    return static_cast<int>(kTextLength + 1);
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (clsid == nullptr)
        return E_INVALIDARG;
    return ParseWide(text, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid)
{
    if (iid == nullptr)
        return E_INVALIDARG;
    return ParseWide(text, iid) ? S_OK : E_INVALIDARG;
}
