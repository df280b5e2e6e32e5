// CTime and CTimeSpan: seconds since 1970 (UTC) and differences between them. Calendar
// fields are local time, as the C run time's localtime gives them (TZ decides).
#pragma once

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <compare>
#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(std::time_t seconds) : m_timeSpan(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_timeSpan(((static_cast<std::time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
    {
    }

    LONGLONG GetDays() const { return m_timeSpan / 86400; }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    int GetHours() const { return static_cast<int>(GetTotalHours() % 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() % 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    int GetSeconds() const { return static_cast<int>(m_timeSpan % 60); }

    CTimeSpan operator+(CTimeSpan other) const { return m_timeSpan + other.m_timeSpan; }
    CTimeSpan operator-(CTimeSpan other) const { return m_timeSpan - other.m_timeSpan; }
    friend auto operator<=>(const CTimeSpan&, const CTimeSpan&) = default;

private:
    std::time_t m_timeSpan = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(std::time_t time) : m_time(time) {}
    // Local time; dst 1 or 0 says whether daylight saving is in force, -1 lets the C run
    // time decide. Fields outside their ranges are normalised as mktime does; a time that
    // cannot be represented gives GetTime() == -1.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    // From an MS-DOS date and time (local time, two-second resolution).
    CTime(WORD dosDate, WORD dosTime, int dst = -1);

    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    // The calendar fields in *tm (or in a thread-local one when tm is null), or null when
    // the time cannot be broken down.
    struct tm* GetLocalTm(struct tm* tm = nullptr) const;
    struct tm* GetGmtTm(struct tm* tm = nullptr) const;

    // Local calendar fields; 0 when the time cannot be broken down.
    int GetYear() const;
    int GetMonth() const;  // 1 to 12
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    // strftime of the local (FormatGmt: UTC) fields.
    CString Format(LPCTSTR format) const;
    CString FormatGmt(LPCTSTR format) const;

    CTimeSpan operator-(CTime other) const { return m_time - other.m_time; }
    CTime operator+(CTimeSpan span) const { return m_time + span.GetTotalSeconds(); }
    CTime operator-(CTimeSpan span) const { return m_time - span.GetTotalSeconds(); }
    friend auto operator<=>(const CTime&, const CTime&) = default;

private:
    int Field(int tm::*field, int offset) const;

    std::time_t m_time = 0;
};
