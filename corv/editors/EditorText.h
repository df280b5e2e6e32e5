// What the table editors' stores share in reading a cell's text as a number.
#pragma once

#include "platform/mfc/String.h"

#include <cstdlib>

namespace corvane::corv::editor_text {

// Every character a digit, and at least one.
inline bool IsDigits(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Digits, or a minus sign followed by digits.
inline bool IsSignedDigits(const CString& text)
{
    return IsDigits(text) || (text.GetLength() > 1 && text[0] == '-' && IsDigits(text.Mid(1)));
}

// The decimal value of the text's leading number, 0 when it has none; far too large numbers
// come out as LONG's extremes rather than wrapping.
inline LONG DecimalValue(const CString& text)
{
    const long long value = std::strtoll(text.GetString(), nullptr, 10);
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : value < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<LONG>(value);
}

inline CString Decimal(LONG value)
{
    CString text;
    text.Format("%ld", static_cast<long>(value));
    return text;
}

}  // namespace corvane::corv::editor_text
