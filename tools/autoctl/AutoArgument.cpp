/*
 * Converts between the typed text of command lines and scripts and the VARIANTs that automation
 * calls take. Parse builds a CAutoArgument that owns its VARIANT, and AsArgument lends that value
 * out, either as a plain copy of the structure or as a reference into the object. After a call,
 * FormatVariant turns results and written-back values into text again, while FormatBytes sums up
 * binary content by length and digest.
 */
#include "tools/autoctl/AutoArgument.h"

#include "platform/ole/Bstr.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace corvane::autoctl {

namespace {

template <class T>
std::optional<T> Number(const std::string& text)
{
    T number{};
    const char* end = text.data() + text.size();
    // from_chars reports a number outside T's range as an error, skips no leading spaces and takes
    // no plus sign. Comparing stop with end also rejects trailing text: "5x" stops at the x.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

std::optional<VARIANT_BOOL> Boolean(const std::string& text)
{
    if (text == "true")
        return VARIANT_TRUE;
    if (text == "false")
        return VARIANT_FALSE;
    return std::nullopt;
}

// "YYYY-MM-DD HH:MM:SS", or the number of days when the date is out of the calendar's range.
std::string DateText(const VARIANT& date)
{
    VARIANT text;
    VariantInit(&text);
    // The conversion allocates a new BSTR in text, which is cleared below once its UTF-8 copy is
    // made.
    if (FAILED(VariantChangeType(&text, &date, 0, VT_BSTR)))
        return std::to_string(date.date);
    std::string converted = Utf8FromBstr(text.bstrVal);
    VariantClear(&text);
    return converted;
}

}  // namespace

std::optional<CAutoArgument> CAutoArgument::Parse(const std::string& text)
{
    CAutoArgument argument;
    argument.m_byRef = !text.empty() && text[0] == '&';
    const std::string body = text.substr(argument.m_byRef ? 1 : 0);
    // Only the first colon separates, so "&bstr:a:b" is a by-reference bstr with the value "a:b".
    const std::size_t colon = body.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string type = body.substr(0, colon);
    const std::string value = body.substr(colon + 1);
    VARIANT& v = argument.m_value;
    if (type == "bstr") {
        v.vt = VT_BSTR;
        v.bstrVal = BstrFromUtf8(value);
    } else if (const auto i2 = type == "i2" ? Number<SHORT>(value) : std::nullopt) {
        v.vt = VT_I2;
        v.iVal = *i2;
    } else if (const auto i4 = type == "i4" ? Number<LONG>(value) : std::nullopt) {
        v.vt = VT_I4;
        v.lVal = *i4;
    } else if (const auto r8 = type == "r8" ? Number<DOUBLE>(value) : std::nullopt) {
        v.vt = VT_R8;
        v.dblVal = *r8;
    } else if (const auto flag = type == "bool" ? Boolean(value) : std::nullopt) {
        v.vt = VT_BOOL;
        v.boolVal = *flag;
    } else {
        return std::nullopt;
    }
    return argument;
}

CAutoArgument::CAutoArgument(CAutoArgument&& other) noexcept : m_value(other.m_value), m_byRef(other.m_byRef)
{
    // The BSTR now belongs to the new object; emptying the source keeps its destructor from
    // freeing the same string.
    VariantInit(&other.m_value);
}

CAutoArgument::~CAutoArgument()
{
    VariantClear(&m_value);
}

VARIANT CAutoArgument::AsArgument()
{
    if (!m_byRef)
        return m_value;
    VARIANT reference;
    VariantInit(&reference);
    // For "&i2:0" this gives VT_BYREF | VT_I2 pointing at m_value's number. The address lies
    // inside this object, so the object must not be moved while the reference is in use.
    reference.vt = VT_BYREF | m_value.vt;
    reference.byref = &m_value.llVal;  // every member of the union starts where it starts
    return reference;
}

std::string FormatVariant(const VARIANT& value)
{
    std::ostringstream text;
    switch (value.vt) {
    case VT_EMPTY:
        return "empty";
    case VT_I2:
        text << "i2:" << value.iVal;
        break;
    case VT_I4:
        text << "i4:" << value.lVal;
        break;
    case VT_R8:
        // The stream's default precision applies: 1.5 prints as "r8:1.5", a third as
        // "r8:0.333333".
        text << "r8:" << value.dblVal;
        break;
    case VT_BOOL:
        text << "bool:" << (value.boolVal ? "true" : "false");
        break;
    case VT_BSTR:
        text << "bstr:" << Utf8FromBstr(value.bstrVal);
        break;
    case VT_DATE:
        text << "date:" << DateText(value);
        break;
    case VT_DISPATCH:
        text << "dispatch:" << (value.pdispVal ? "object" : "null");
        break;
    case VT_ERROR: {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(value.scode));
        text << "error:" << hex;
        break;
    }
    default:
        // Prints the bare type number, so a VT_CY value gives "vt6".
        text << "vt" << value.vt;
    }
    return text.str();
}

std::optional<std::string> FormatBytes(const VARIANT& value)
{
    if (value.vt != VT_BSTR)
        return std::nullopt;
    constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325;
    constexpr std::uint64_t kPrime = 0x100000001b3;
    const auto* bytes = reinterpret_cast<const unsigned char*>(value.bstrVal);
    // Counts bytes rather than characters, so embedded zeros and an odd last byte are included. A
    // null BSTR has length 0, which skips the loop and leaves the digest at kOffsetBasis.
    const UINT length = SysStringByteLen(value.bstrVal);
    std::uint64_t digest = kOffsetBasis;
    for (UINT i = 0; i < length; ++i)
        digest = (digest ^ bytes[i]) * kPrime;
    char text[48];
    std::snprintf(text, sizeof text, "bytes:%u:%016llx", length, static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace corvane::autoctl
