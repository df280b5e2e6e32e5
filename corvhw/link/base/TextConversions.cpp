/*
 * Turns 16-bit character codes into text of one byte per code, and converts dates to and from
 * separate fields, leaving the range checks to COleDateTime.
 */
#include "corvhw/link/base/TextConversions.h"

#include "platform/mfc/OleDateTime.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

// The printable test of a Latin-1 C library: the control ranges are not printable.
bool IsPrintable(std::uint16_t code)
{
    return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF);
}

}  // namespace

std::string WideToPrintable(std::span<const std::uint16_t> text)
{
    std::string out;
    out.reserve(text.size());
    // 0x41 gives 'A', while 0x0A, 0x85 and 0x20AC each give '.', so the text is as long as the
    // input.
    for (std::uint16_t code : text)
        out.push_back(IsPrintable(code) ? static_cast<char>(code) : '.');
    return out;
}

std::string WordsToText(std::span<const std::uint16_t> values)
{
    // This holds for an empty span too. One nonzero value keeps them all: 0x41, 0 gives "A.".
    if (std::all_of(values.begin(), values.end(), [](std::uint16_t value) { return value == 0; }))
        return {};
    return WideToPrintable(values);
}

BOOL SplitOleDate(DATE date, SDateFields& fields)
{
    const COleDateTime moment(date);
    if (moment.GetStatus() != COleDateTime::valid)
        return FALSE;
    fields.year = static_cast<WORD>(moment.GetYear());
    fields.month = static_cast<BYTE>(moment.GetMonth());
    fields.day = static_cast<BYTE>(moment.GetDay());
    fields.hour = static_cast<BYTE>(moment.GetHour());
    fields.minute = static_cast<BYTE>(moment.GetMinute());
    fields.second = static_cast<BYTE>(moment.GetSecond());
    return TRUE;
}

BOOL MakeOleDate(const SDateFields& fields, DATE& date)
{
    COleDateTime moment;
    // SetDateTime returns the status, in which 0 means valid; date is assigned only after this
    // check.
    if (moment.SetDateTime(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second) != 0)
        return FALSE;
    date = moment;
    return TRUE;
}

}  // namespace corvane::corvhw
