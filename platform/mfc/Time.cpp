/*
 * Converts between calendar fields and m_time through the C run time. Constructors go through
 * mktime; getters and formatting break m_time down afresh on each call. A failed breakdown travels
 * on as a null pointer, which Field turns into 0 and FormatTm into an empty string.
 */
#include "platform/mfc/Time.h"

namespace {

CString FormatTm(const struct tm* fields, LPCTSTR format)
{
    if (!fields || !format || !*format)
        return CString();
    char text[256];
    // strftime returns 0 when the text and its terminator exceed the buffer, so an overlong result
    // comes out empty, not cut off.
    const size_t length = std::strftime(text, sizeof text, format, fields);
    return CString(text, static_cast<int>(length));
}

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = dst;
    m_time = std::mktime(&fields);
}

// Date 0x5A21 splits into 45, 1, 1 and gives 2025-01-01; time 0x6BC5 splits into 13, 30, 5 and
// gives 13:30:10.
CTime::CTime(WORD dosDate, WORD dosTime, int dst)
    : CTime((dosDate >> 9) + 1980, (dosDate >> 5) & 0x0F, dosDate & 0x1F, dosTime >> 11, (dosTime >> 5) & 0x3F,
            (dosTime & 0x1F) * 2, dst)
{
}

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(nullptr));
}

struct tm* CTime::GetLocalTm(struct tm* tm) const
{
    // The next call with a null tm on this thread overwrites it.
    thread_local struct tm shared;
    return localtime_r(&m_time, tm ? tm : &shared);
}

struct tm* CTime::GetGmtTm(struct tm* tm) const
{
    thread_local struct tm shared;
    return gmtime_r(&m_time, tm ? tm : &shared);
}

int CTime::Field(int tm::*field, int offset) const
{
    struct tm fields;
    return GetLocalTm(&fields) ? fields.*field + offset : 0;
}

int CTime::GetYear() const
{
    return Field(&tm::tm_year, 1900);
}

int CTime::GetMonth() const
{
    return Field(&tm::tm_mon, 1);
}

int CTime::GetDay() const
{
    return Field(&tm::tm_mday, 0);
}

int CTime::GetHour() const
{
    return Field(&tm::tm_hour, 0);
}

int CTime::GetMinute() const
{
    return Field(&tm::tm_min, 0);
}

int CTime::GetSecond() const
{
    return Field(&tm::tm_sec, 0);
}

int CTime::GetDayOfWeek() const
{
    return Field(&tm::tm_wday, 1);
}

CString CTime::Format(LPCTSTR format) const
{
    struct tm fields;
    return FormatTm(GetLocalTm(&fields), format);
}

CString CTime::FormatGmt(LPCTSTR format) const
{
    struct tm fields;
    return FormatTm(GetGmtTm(&fields), format);
}
