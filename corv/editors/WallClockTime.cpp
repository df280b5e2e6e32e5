#include "corv/editors/WallClockTime.h"

namespace corvane::corv {

CTime WallClockTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return CTime(timegm(&fields));
}

struct tm WallClockFields(const CTime& wall)
{
    struct tm fields {};
    wall.GetGmtTm(&fields);
    return fields;
}

// Local instants that carry only a date, or only a time of day, to the document's formatting
// and parsing: noon of the date, and the time of day on a January day, when no zone changes
// to or from daylight saving.
CTime LocalNoonOf(const struct tm& wall)
{
    return CTime(wall.tm_year + 1900, wall.tm_mon + 1, wall.tm_mday, 12, 0, 0);
}

CTime LocalTimeOfDay(const struct tm& wall)
{
    return CTime(2001, 1, 2, wall.tm_hour, wall.tm_min, 0);
}

CTime WallClockNow()
{
    struct tm local {};
    CTime::GetCurrentTime().GetLocalTm(&local);
    return WallClockTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec);
}

CTime RoundedToFiveMinutes(const CTime& wall)
{
    const struct tm fields = WallClockFields(wall);
    return WallClockTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                         fields.tm_min / 5 * 5, 0);
}

CTime NextFullHourOn(const CTime& wall, const CTime& now)
{
    const struct tm date = WallClockFields(wall);
    return WallClockTime(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, WallClockFields(now).tm_hour + 1, 0, 0);
}

}  // namespace corvane::corv
