// The conversions between an automation DATE and an MS-DOS date and time, as the automation
// run time offers them. Neither consults a time zone: both sides are the same wall-clock
// time. An MS-DOS date packs (year - 1980) << 9 | month << 5 | day, an MS-DOS time
// hour << 11 | minute << 5 | seconds / 2; the dates run from 1 January 1980 to 31 December
// 2099.
#pragma once

#include "platform/win32/Types.h"

// The DATE of dosDate and dosTime in *date: TRUE, or FALSE and *date untouched when the pair
// names no moment of the range (month 0 or above 12, a day beyond its month, an hour above 23,
// a minute or second above 59, a year after 2099).
INT DosDateTimeToVariantTime(USHORT dosDate, USHORT dosTime, DATE* date);
// The MS-DOS date and time of date, rounded to the nearest second first (half a second to the
// later one), its odd second then dropped: TRUE, or FALSE and both outputs untouched when the
// DATE lies outside the range (or is not a number).
INT VariantTimeToDosDateTime(DATE date, USHORT* dosDate, USHORT* dosTime);
