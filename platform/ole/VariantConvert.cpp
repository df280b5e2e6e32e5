// VariantChangeType: the conversions between the scalar types, text, and the two interface types.
#include "platform/ole/Dispatch.h"
#include "platform/ole/Variant.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The DATE range: 0100-01-01 to 9999-12-31 23:59:59.
constexpr double kMinDate = -657434.0;
// Exclusive bound: day 2958465 is 9999-12-31, so 2958465.5 is in range and 2958466.0 is not.
constexpr double kMaxDate = 2958466.0;
constexpr long kSecondsPerDay = 86400;

bool IsNumericType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BOOL:
    case VT_UI1:
        return true;
    default:
        return false;
    }
}

// VT_CY is not among the targets, so asking for it gives DISP_E_BADVARTYPE even from a VT_CY
// source. Array and by-reference types fail too, as their extra bits match no entry.
bool IsTargetType(VARTYPE vt)
{
    return IsNumericType(vt) || vt == VT_NULL || vt == VT_BSTR || vt == VT_ERROR || vt == VT_DISPATCH ||
           vt == VT_UNKNOWN;
}

// A double holds every SHORT, LONG and BYTE exactly, so integers lose nothing on the way through.
// VT_EMPTY falls to the default and counts as 0.
double NumberOf(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_R4:
        return v.fltVal;
    case VT_R8:
        return v.dblVal;
    case VT_DATE:
        return v.date;
    case VT_BOOL:
        return v.boolVal != 0 ? -1.0 : 0.0;
    case VT_UI1:
        return v.bVal;
    default:
        return 0.0;
    }
}

// Rounds half to even, as automation does, and checks the range of the integer type.
bool RoundToInteger(double x, double low, double high, long& out)
{
    // NaN compares false with both bounds and would reach the cast below, which is undefined for
    // it.
    if (std::isnan(x))
        return false;
    // Halfway values go to the even neighbour: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 *
    // round(1.75) = 4.
    const double rounded = x - std::floor(x) == 0.5 ? 2.0 * std::round(x / 2.0) : std::round(x);
    // The range applies after rounding: for VT_UI1, 255.4 becomes 255 and passes, while 255.5
    // becomes 256 and fails.
    if (rounded < low || rounded > high)
        return false;
    out = static_cast<long>(rounded);
    return true;
}

// The tag is set last, so out is still VT_EMPTY after a failure.
HRESULT NumberToType(double x, VARTYPE vt, VARIANT* out)
{
    long n = 0;
    switch (vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
        if (!RoundToInteger(x, -32768.0, 32767.0, n))
            return DISP_E_OVERFLOW;
        out->iVal = static_cast<SHORT>(n);
        break;
    case VT_I4:
        if (!RoundToInteger(x, -2147483648.0, 2147483647.0, n))
            return DISP_E_OVERFLOW;
        out->lVal = static_cast<LONG>(n);
        break;
    case VT_UI1:
        if (!RoundToInteger(x, 0.0, 255.0, n))
            return DISP_E_OVERFLOW;
        out->bVal = static_cast<BYTE>(n);
        break;
    case VT_R4:
        // Tested before the cast, since converting a double beyond the range of float is
        // undefined.
        if (std::fabs(x) > FLT_MAX)
            return DISP_E_OVERFLOW;
        out->fltVal = static_cast<float>(x);
        break;
    case VT_R8:
        out->dblVal = x;
        break;
    case VT_DATE:
        // The negated range test also refuses NaN.
        if (!(x >= kMinDate && x < kMaxDate))
            return DISP_E_OVERFLOW;
        out->date = x;
        break;
    case VT_BOOL:
        out->boolVal = x != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    out->vt = vt;
    return S_OK;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    // Years run from March here, so the leap day comes last and January and February belong to the
    // year before.
    y -= m <= 2;
    // Division truncates toward zero; the -399 turns it into a floor for negative years and keeps
    // yoe within 0 to 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Months counted from March start on days 0, 31, 61, 92 and so on; 1 January gives (153 * 10 +
    // 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For
    // 1970-01-01 the sum is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras.
void CivilFromDays(long z, long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365: doe 135080 gives (135080 - 92 + 3 - 0) / 365
    // = 369, which in era 4 is the March-based year 1969.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long>(yoe) + era * 400 + (m <= 2);
}

// This is -25569. Adding it turns DATE days into days from 1970, and subtracting it goes back.
const long kDateEpoch = DaysFromCivil(1899, 12, 30);

// A DATE counts days from 1899-12-30; the fraction is the time of day, also for negative dates (-1.25 is
// 1899-12-29 06:00).
std::string FormatDate(double date)
{
    // Truncating splits -1.25 into day -1 and 0.25, or 06:00; a floor would give day -2 and 18:00.
    double whole = std::trunc(date);
    long seconds = std::lround(std::fabs(date - whole) * kSecondsPerDay);
    // Rounding can reach 24:00:00. The carry is +1 for negative dates too: -1.999999 becomes day 0
    // at 00:00:00.
    if (seconds == kSecondsPerDay) {
        seconds = 0;
        whole += 1;
    }
    long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(static_cast<long>(whole) + kDateEpoch, y, m, d);
    char text[80];
    std::snprintf(text, sizeof text, "%04ld-%02u-%02u %02ld:%02ld:%02ld", y, m, d, seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Takes exactly `digits` characters as one number, or fails and leaves text as it was. In
// "2024-1-05" the month field is "1-", where from_chars stops early, so the date is refused.
bool ReadField(std::string_view& text, size_t digits, long& value)
{
    if (text.size() < digits)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + digits, value);
    if (ec != std::errc() || end != text.data() + digits)
        return false;
    text.remove_prefix(digits);
    return true;
}

bool Expect(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

bool IsLeapYear(long y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m indexes the table and must be 1 to 12; ParseDate tests the month before it calls this.
unsigned DaysInMonth(long y, long m)
{
    constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool ParseDate(std::string_view text, double& date)
{
    long y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadField(text, 4, y) || !Expect(text, '-') || !ReadField(text, 2, mo) || !Expect(text, '-') ||
        !ReadField(text, 2, d))
        return false;
    // The time is optional but, once begun, must be complete and end the text.
    if (!text.empty() && (!Expect(text, ' ') || !ReadField(text, 2, h) || !Expect(text, ':') ||
                          !ReadField(text, 2, mi) || !Expect(text, ':') || !ReadField(text, 2, s) || !text.empty()))
        return false;
    if (y < 100 || mo < 1 || mo > 12 || d < 1 || d > static_cast<long>(DaysInMonth(y, mo)) || h > 23 || mi > 59 ||
        s > 59)
        return false;
    const double day = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) -
                                           kDateEpoch);
    const double time = static_cast<double>(h * 3600 + mi * 60 + s) / kSecondsPerDay;
    // Before day 0 the time is subtracted, matching FormatDate: 1899-12-29 06:00:00 is day -1 and
    // time 0.25, giving -1.25.
    date = day >= 0 ? day + time : day - time;
    return true;
}

// std::to_chars ignores the locale, so the decimal point stays '.'. Its lower-case exponent is
// then raised: 1e20 gives "1E+20".
std::string FormatNumber(double x, int precision)
{
    char text[40];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::general, precision);
    std::string out(text, ec == std::errc() ? end : text);
    for (char& c : out) {
        if (c == 'e')
            c = 'E';
    }
    return out;
}

// VT_EMPTY reaches the default and becomes empty text.
std::string TextOf(const VARIANT& v, USHORT flags)
{
    switch (v.vt) {
    case VT_I2:
    case VT_I4:
    case VT_UI1:
        return std::to_string(static_cast<long>(NumberOf(v)));
    case VT_R4:
        return FormatNumber(v.fltVal, 7);
    case VT_R8:
        return FormatNumber(v.dblVal, 15);
    case VT_DATE:
        return FormatDate(v.date);
    case VT_BOOL:
        if ((flags & VARIANT_ALPHABOOL) != 0)
            return v.boolVal != 0 ? "True" : "False";
        return v.boolVal != 0 ? "-1" : "0";
    default:
        return {};
    }
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative for non-ASCII bytes.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// S_OK, DISP_E_TYPEMISMATCH for anything but a whole number, DISP_E_OVERFLOW beyond the range of a double.
HRESULT ParseNumber(std::string_view text, double& x)
{
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return DISP_E_TYPEMISMATCH;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // Checked before the range error, so "1e999x" is a mismatch and "1e999" an overflow.
    if (end != text.data() + text.size())
        return DISP_E_TYPEMISMATCH;
    if (ec == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // from_chars also reads "inf" and "nan", which are no numbers to automation.
    return ec == std::errc() && std::isfinite(x) ? S_OK : DISP_E_TYPEMISMATCH;
}

HRESULT TextToType(BSTR bstr, VARTYPE vt, VARIANT* out)
{
    const std::string utf8 = Utf8FromBstr(bstr);
    const std::string_view text = Trim(utf8);
    double x = 0;
    // A date target takes date text only; "45000" is a mismatch.
    if (vt == VT_DATE) {
        if (!ParseDate(text, x))
            return DISP_E_TYPEMISMATCH;
        return NumberToType(x, vt, out);
    }
    // Other text is tried as a number, where "2" gives VARIANT_TRUE and "yes" a mismatch.
    if (vt == VT_BOOL && (EqualsNoCase(text, "True") || EqualsNoCase(text, "False"))) {
        out->vt = VT_BOOL;
        out->boolVal = EqualsNoCase(text, "True") ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    const HRESULT parsed = ParseNumber(text, x);
    if (FAILED(parsed))
        return parsed;
    return NumberToType(x, vt, out);
}

// Asks the object itself for the other interface; the reference that QueryInterface adds belongs
// to out. A null object converts to a null of the target type.
HRESULT InterfaceToType(const VARIANT& v, VARTYPE vt, VARIANT* out)
{
    const bool fromObject = v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN;
    if (!fromObject || (vt != VT_DISPATCH && vt != VT_UNKNOWN))
        return DISP_E_TYPEMISMATCH;
    out->vt = vt;
    out->punkVal = nullptr;
    if (v.punkVal == nullptr)
        return S_OK;
    const HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                                 reinterpret_cast<void**>(&out->punkVal));
    // Resetting the tag keeps out from looking like an object it does not hold.
    if (FAILED(hr))
        VariantInit(out);
    return hr;
}

// src is a value of its own (no VT_BYREF); out is empty.
HRESULT Convert(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT* out)
{
    if (!IsTargetType(vt))
        return DISP_E_BADVARTYPE;
    // Must precede the refusals below, so that VT_NULL and VT_ERROR can still be copied to their
    // own type.
    if (src.vt == vt)
        return VariantCopy(out, &src);
    // out is already empty, so nothing remains to be done, whatever the source holds.
    if (vt == VT_EMPTY)
        return S_OK;
    if ((src.vt & VT_ARRAY) != 0 || src.vt == VT_NULL || src.vt == VT_ERROR || vt == VT_NULL || vt == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN || src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN)
        return InterfaceToType(src, vt, out);
    if (src.vt == VT_BSTR)
        return TextToType(src.bstrVal, vt, out);
    if (!IsNumericType(src.vt))
        return DISP_E_TYPEMISMATCH;
    if (vt != VT_BSTR)
        return NumberToType(NumberOf(src), vt, out);
    // A VT_DATE source can hold any double, and FormatDate's cast to long is undefined for huge
    // values and NaN.
    if (src.vt == VT_DATE && !(src.date >= kMinDate && src.date < kMaxDate))
        return DISP_E_OVERFLOW;
    out->bstrVal = BstrFromUtf8(TextOf(src, flags));
    if (out->bstrVal == nullptr)
        return E_OUTOFMEMORY;
    out->vt = VT_BSTR;
    return S_OK;
}

}  // namespace

// Converts an owned, dereferenced copy of src into a local result and clears dest only after that
// succeeds. A failed conversion therefore leaves dest as it was, and dest may be src.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt)
{
    if (dest == nullptr || src == nullptr)
        return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = VariantCopyInd(&value, src);
    if (FAILED(hr))
        return hr;
    VARIANT result;
    VariantInit(&result);
    hr = Convert(value, flags, vt, &result);
    // result holds its own copy or reference, so it outlives value.
    VariantClear(&value);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        // dest has not taken result over, so it is freed here.
        VariantClear(&result);
        return hr;
    }
    *dest = result;
    return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID, USHORT flags, VARTYPE vt)
{
    return VariantChangeType(dest, src, flags, vt);
}
