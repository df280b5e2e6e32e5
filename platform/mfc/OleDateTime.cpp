/*
 * Calendar fields are turned into a DATE, a day count from 30 December 1899 with the time as a
 * fraction, and back again. SetDateTime does the packing for the constructors that take fields or
 * system times, and SplitDate does the unpacking for the getters, GetAsSystemTime and Format. Both
 * go through AbsoluteDay, so the two directions agree on the calendar. A status kept beside the
 * DATE decides whether the fields may be read at all.
 */
#include "platform/mfc/OleDateTime.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long kDaysTo1899 = 693959;  // from 1 January of year 0 to 30 December 1899
// Days before each month in a common year. The thirteenth entry lets DaysInMonth subtract
// neighbours for December too.
constexpr int kCumulativeDays[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kFieldError = -1;

// A DATE on a line: negative DATEs hold the time of day as a positive fraction.
double Linear(DATE date)
{
    // For -1.25 the day is -1 and the fraction -0.25, giving -0.75: six in the morning of 29
    // December 1899, a quarter day after that day began.
    const double day = std::trunc(date);
    return date >= 0 ? date : day - (date - day);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    return kCumulativeDays[month] - kCumulativeDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Days since 1 January of year 0 in the proleptic Gregorian calendar (that day being 1).
long AbsoluteDay(int year, int month, int day)
{
    // The leap terms already include the leap day of year itself, so January and February of a
    // leap year take it off again below. For 1 January 2000 this gives 730486, then 730485, which
    // is DATE 36526 once kDaysTo1899 is subtracted.
    long days = year * 365L + year / 4 - year / 100 + year / 400 + kCumulativeDays[month - 1] + day;
    if (month <= 2 && IsLeapYear(year))
        --days;
    return days;
}

}  // namespace

COleDateTime::COleDateTime(DATE date) : m_dt(date)
{
    struct tm fields;
    m_status = SplitDate(date, fields) ? valid : invalid;
}

COleDateTime::COleDateTime(std::time_t time)
{
    struct tm fields;
    if (!localtime_r(&time, &fields)) {
        m_status = invalid;
        return;
    }
    // tm_sec may be 60 for a leap second, which SetDateTime would reject, so it is held at 59.
    SetDateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                std::min(fields.tm_sec, 59));
}

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::time(nullptr));
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The order matters: month is checked before DaysInMonth uses it as an index into the table.
    const bool fieldsValid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                             day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
                             minute <= 59 && second >= 0 && second <= 59;
    if (!fieldsValid) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const long days = AbsoluteDay(year, month, day) - kDaysTo1899;
    const double time = (hour * 3600L + minute * 60L + second) / 86400.0;
    // Before the epoch the time is subtracted, so 06:00 on 29 December 1899 is stored as -1.25,
    // the form Linear undoes.
    m_dt = days + (days >= 0 ? time : -time);
    m_status = valid;
    return 0;
}

bool COleDateTime::SplitDate(DATE date, struct tm& fields)
{
    // A NaN would pass both range comparisons below, as each is false for it, and reach the
    // integer casts.
    if (!std::isfinite(date))
        return false;
    // Rounded on the time line: a negative DATE counts its time of day forwards, so rounding
    // its fraction alone would carry a time just before midnight into the wrong day.
    const double totalSeconds = std::floor(Linear(date) * 86400.0 + 0.5);
    // floor, unlike truncation, keeps the seconds from going negative: -0.75 days is -64800
    // seconds, so the day is -1 and 21600 seconds remain, which is 06:00.
    const double dayNumber = std::floor(totalSeconds / 86400.0);
    if (dayNumber < kMinDate || dayNumber > kMaxDate)
        return false;
    const long seconds = static_cast<long>(totalSeconds - dayNumber * 86400.0);
    const long day = static_cast<long>(dayNumber) + kDaysTo1899;

    // These fields hold the full year and count months, week days and year days from 1, unlike the
    // usual struct tm. Code passing them to the C library must convert them first, as Format does.
    fields = {};
    fields.tm_wday = static_cast<int>((day - 1) % 7) + 1;  // day 1 (1 January of year 0) is a Saturday
    fields.tm_hour = static_cast<int>(seconds / 3600);
    fields.tm_min = static_cast<int>(seconds / 60 % 60);
    fields.tm_sec = static_cast<int>(seconds % 60);

    // The year whose 1 January lies on or before the day.
    int year = static_cast<int>(day / 366);
    // No year is longer than 366 days, so the division can only guess too early and the loop need
    // only step forward. Day 730485 starts at 1995 and stops at 2000.
    while (AbsoluteDay(year + 1, 1, 1) <= day)
        ++year;
    fields.tm_year = year;
    fields.tm_yday = static_cast<int>(day - AbsoluteDay(year, 1, 1)) + 1;
    int month = 1;
    while (month < 12 && AbsoluteDay(year, month + 1, 1) <= day)
        ++month;
    fields.tm_mon = month;
    fields.tm_mday = static_cast<int>(day - AbsoluteDay(year, month, 1)) + 1;
    return true;
}

int COleDateTime::Field(int tm::*field) const
{
    struct tm fields;
    // Both null and invalid values give -1, and so does a DATE that cannot be split.
    if (m_status != valid || !SplitDate(m_dt, fields))
        return kFieldError;
    return fields.*field;
}

int COleDateTime::GetYear() const
{
    return Field(&tm::tm_year);
}

int COleDateTime::GetMonth() const
{
    return Field(&tm::tm_mon);
}

int COleDateTime::GetDay() const
{
    return Field(&tm::tm_mday);
}

int COleDateTime::GetHour() const
{
    return Field(&tm::tm_hour);
}

int COleDateTime::GetMinute() const
{
    return Field(&tm::tm_min);
}

int COleDateTime::GetSecond() const
{
    return Field(&tm::tm_sec);
}

int COleDateTime::GetDayOfWeek() const
{
    return Field(&tm::tm_wday);
}

int COleDateTime::GetDayOfYear() const
{
    return Field(&tm::tm_yday);
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    struct tm fields;
    if (m_status != valid || !SplitDate(m_dt, fields))
        return FALSE;
    time.wYear = static_cast<WORD>(fields.tm_year);
    time.wMonth = static_cast<WORD>(fields.tm_mon);
    // SYSTEMTIME counts Sunday as 0, while SplitDate counts it as 1.
    time.wDayOfWeek = static_cast<WORD>(fields.tm_wday - 1);
    time.wDay = static_cast<WORD>(fields.tm_mday);
    time.wHour = static_cast<WORD>(fields.tm_hour);
    time.wMinute = static_cast<WORD>(fields.tm_min);
    time.wSecond = static_cast<WORD>(fields.tm_sec);
    time.wMilliseconds = 0;
    return TRUE;
}

CString COleDateTime::Format(LPCTSTR format) const
{
    // A null value formats as an empty string, which keeps it distinct from an invalid one.
    if (m_status == null)
        return CString();
    struct tm fields;
    if (m_status != valid || !SplitDate(m_dt, fields))
        return CString("Invalid DateTime");
    // strftime counts years from 1900, months from 0 and week days from Sunday = 0.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    fields.tm_wday -= 1;
    fields.tm_yday -= 1;
    char text[256];
    // strftime returns 0 when the text does not fit, and the buffer is then unspecified; passing
    // the length on gives an empty string in that case.
    const size_t length = std::strftime(text, sizeof text, format ? format : "", &fields);
    return CString(text, static_cast<int>(length));
}

bool operator==(const COleDateTime& left, const COleDateTime& right)
{
    return left.m_status == right.m_status && left.m_dt == right.m_dt;
}

bool operator<(const COleDateTime& left, const COleDateTime& right)
{
    // Raw DATEs sort wrongly within a day before the epoch: -1.75 is less than -1.25 but is the
    // later time, 18:00 against 06:00. Linear turns them into -0.25 and -0.75.
    return Linear(left.m_dt) < Linear(right.m_dt);
}
