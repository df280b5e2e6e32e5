// COleDateTime: an automation DATE (days since 30 December 1899; the fraction is the time
// of day, also for negative dates) with a status.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <ctime>

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // The days the class accepts: 1 January 100 to 31 December 9999 (every time of day of
    // both; a DATE that rounds to a second beyond them is invalid).
    static constexpr DATE kMinDate = -657434.0;
    static constexpr DATE kMaxDate = 2958465.0;

    // 30 December 1899, midnight; valid.
    COleDateTime() = default;
    // Valid when the DATE lies inside the range (and is a number), invalid otherwise.
    COleDateTime(DATE date);
    // The local time of the moment; invalid when it cannot be broken down.
    COleDateTime(std::time_t time);
    COleDateTime(const SYSTEMTIME& time);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    static COleDateTime GetCurrentTime();

    // 0 when the fields make a date of the range (year 100 to 9999, month 1 to 12, day
    // inside the month, hour 0 to 23, minute and second 0 to 59) and the object is valid;
    // 1 otherwise, with the status invalid and the DATE 0.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    // The fields of the moment rounded to the nearest second (half a second rounds to the
    // later one). -1 when the object is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = 1 January
    // FALSE when the object is not valid.
    BOOL GetAsSystemTime(SYSTEMTIME& time) const;

    // strftime of the fields; "" for a null object, "Invalid DateTime" for an invalid one.
    CString Format(LPCTSTR format) const;

    // Compare the moments (negative DATEs count backwards by day, forwards within a day).
    friend bool operator==(const COleDateTime& left, const COleDateTime& right);
    friend bool operator<(const COleDateTime& left, const COleDateTime& right);

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    // Calendar fields as struct tm counts them (tm_year the full year, tm_mon 1 to 12,
    // tm_wday 1 = Sunday, tm_yday 1-based); FALSE for a date outside the range.
    static bool SplitDate(DATE date, struct tm& fields);
    int Field(int tm::*field) const;
};
