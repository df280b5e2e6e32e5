/*
 * Converts between a DATE, a count of days with the time as fraction, and the packed fields of an
 * MS-DOS date and time. Both directions go through Unix seconds and the C library's UTC calendar
 * functions, and write their outputs only after every check has passed.
 */
#include "platform/ole/DosDateTime.h"

#include <cmath>
#include <ctime>

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;
constexpr double kSecondsPerDay = 86400.0;
// Days from 30 December 1899 (DATE 0) to 1 January 1970 (time_t 0).
constexpr double kUnixEpochDate = 25569.0;
// 1 January 1980 and 1 January 2100, as DATEs.
constexpr double kFirstDate = 29221.0;
constexpr double kEndDate = 73051.0;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table; the caller's range checks come first in its
// condition.
int DaysInMonth(int year, int month)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

INT DosDateTimeToVariantTime(USHORT dosDate, USHORT dosTime, DATE* date)
{
    // For example, 0x5821 and 0x6000 unpack to 1 January 2024, 12:00, which gives DATE 45292.5.
    // The seven year bits reach 2107 and the seconds field reaches 62, hence the upper limits
    // below.
    const int year = kFirstYear + (dosDate >> 9);
    const int month = (dosDate >> 5) & 0x0F;
    const int day = dosDate & 0x1F;
    const int hour = dosTime >> 11;
    const int minute = (dosTime >> 5) & 0x3F;
    const int second = (dosTime & 0x1F) * 2;
    if (year > kLastYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return FALSE;
    // The calendar arithmetic of UTC is plain Gregorian: no zone shifts the fields.
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    const double days = static_cast<double>(timegm(&fields)) / kSecondsPerDay + kUnixEpochDate;
    *date = days + (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    return TRUE;
}

INT VariantTimeToDosDateTime(DATE date, USHORT* dosDate, USHORT* dosTime)
{
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(date >= kFirstDate && date < kEndDate))
        return FALSE;
    const double seconds = std::floor((date - kUnixEpochDate) * kSecondsPerDay + 0.5);
    const auto moment = static_cast<std::time_t>(seconds);
    struct tm fields {};
    // Rounding can carry the last half second of 2099 into 2100, which the range check above let
    // through.
    if (gmtime_r(&moment, &fields) == nullptr || fields.tm_year + 1900 > kLastYear)
        return FALSE;
    *dosDate = static_cast<USHORT>((fields.tm_year + 1900 - kFirstYear) << 9 | (fields.tm_mon + 1) << 5 |
                                   fields.tm_mday);
    *dosTime = static_cast<USHORT>(fields.tm_hour << 11 | fields.tm_min << 5 | fields.tm_sec / 2);
    return TRUE;
}
