// The date and time texts of the table editors, in the formats of the miscellaneous set-up.
// Date formats: 0 month/day/year, 1 day/month/year, 2 year/month/day (the separator may be
// '/' or '-'). Time formats: 0 12-hour with AM/PM, 1 24-hour. Years are written with two
// digits; two-digit years 0-35 mean 2000-2035 and 70-99 mean 1970-1999. Any thread.
#pragma once

#include "platform/mfc/String.h"
#include "platform/mfc/Time.h"

namespace corvane::corv {

// "%d/%m/%y" (1), "%y/%m/%d" (2), else "%m/%d/%y".
CString FormatDateText(SHORT dateFormat, const CTime& time);
// "%H:%M" (1), else "%I:%M %p".
CString FormatTimeText(SHORT timeFormat, const CTime& time);

// TRUE when text is a valid date of 1970-2035 in dateFormat with nothing but blanks after it;
// time then becomes that date at its own hour, minute and second (local time). FALSE leaves
// time as it was.
BOOL ParseDateText(SHORT dateFormat, LPCTSTR text, CTime& time);
// TRUE when text is a valid time in timeFormat ("h:mm am", "hh:mm"); time then keeps its date
// and gets that hour and minute, second 0. FALSE leaves time as it was.
BOOL ParseTimeText(SHORT timeFormat, LPCTSTR text, CTime& time);

}  // namespace corvane::corv
