// The time events' wall-clock times: CTimes that carry the switcher's calendar fields as their
// UTC fields (as CTimeEvent::GetBeginCTime gives them), which no time zone or daylight-saving
// rule of the process shifts, and the local instants through which a date alone or a time of
// day alone goes to the document's local-time formatting and parsing. Pure functions; any
// thread.
#pragma once

#include "platform/mfc/Time.h"

#include <ctime>

namespace corvane::corv {

// Fields outside their ranges carry over into the next ones, as timegm does.
CTime WallClockTime(int year, int month, int day, int hour, int minute, int second);
struct tm WallClockFields(const CTime& wall);
// Noon of the wall-clock date, local time.
CTime LocalNoonOf(const struct tm& wall);
// The wall-clock time of day on a January day, local time.
CTime LocalTimeOfDay(const struct tm& wall);
// The PC's local time now as a wall-clock time.
CTime WallClockNow();
// The time rounded down to a multiple of five minutes, without seconds.
CTime RoundedToFiveMinutes(const CTime& wall);
// The next full hour after now, on the date of wall.
CTime NextFullHourOn(const CTime& wall, const CTime& now);

}  // namespace corvane::corv
