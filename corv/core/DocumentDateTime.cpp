#include "corv/core/DocumentDateTime.h"

#include <cstdio>
#include <string>

namespace corvane::corv {

namespace {

// Appended to a text before it is scanned: the scan must end on it, so that nothing but
// blanks may follow the last field.
constexpr char kEndMark = 0x7F;

constexpr SHORT kDateMonthDayYear = 0;
constexpr SHORT kDateDayMonthYear = 1;
constexpr SHORT kDateYearMonthDay = 2;
constexpr SHORT kTime12Hour = 0;
constexpr SHORT kTime24Hour = 1;

constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string Marked(LPCTSTR text)
{
    return std::string(text != nullptr ? text : "") + kEndMark;
}

bool IsLeapYear(int year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// The four-digit year of a written one; 0 when it lies outside 1970-2035.
int FullYear(int year)
{
    if (year >= 0 && year <= 35)
        return year + 2000;
    if (year >= 70 && year <= 99)
        return year + 1900;
    return year >= 1970 && year <= 2035 ? year : 0;
}

bool IsValidDay(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1)
        return false;
    const int length = kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= length;
}

struct DateFields {
    int year;
    int month;
    int day;
};

// The three numbers in the order of the format; false for an unknown format.
bool Arrange(SHORT dateFormat, int first, int second, int third, DateFields& date)
{
    switch (dateFormat) {
    case kDateMonthDayYear:
        date = {third, first, second};
        return true;
    case kDateDayMonthYear:
        date = {third, second, first};
        return true;
    case kDateYearMonthDay:
        date = {first, second, third};
        return true;
    default:
        return false;
    }
}

// The hour of a 12-hour text: 12 am is 0, pm adds 12 except to 12; -1 for a bad hour or letter.
int HourOf12(int hour, char letter)
{
    if (hour < 1 || hour > 12)
        return -1;
    switch (letter) {
    case 'A':
    case 'a':
        return hour == 12 ? 0 : hour;
    case 'P':
    case 'p':
        return hour == 12 ? hour : hour + 12;
    default:
        return -1;
    }
}

// The hour of the text in timeFormat, its minute in minute; -1 when it does not scan.
int ScanHour(SHORT timeFormat, const std::string& text, int& minute)
{
    int hour = 0;
    char end = 0;
    if (timeFormat != kTime12Hour) {
        if (std::sscanf(text.c_str(), "%d :%d %1c", &hour, &minute, &end) != 3 || end != kEndMark)
            return -1;
        return timeFormat == kTime24Hour && hour >= 0 && hour <= 23 ? hour : -1;
    }
    char letter[2] = "";
    if (std::sscanf(text.c_str(), "%d :%d %1[AaPp]%*1[Mm] %1c", &hour, &minute, letter, &end) != 4 || end != kEndMark)
        return -1;
    return HourOf12(hour, letter[0]);
}

}  // namespace

CString FormatDateText(SHORT dateFormat, const CTime& time)
{
    switch (dateFormat) {
    case kDateDayMonthYear:
        return time.Format("%d/%m/%y");
    case kDateYearMonthDay:
        return time.Format("%y/%m/%d");
    default:
        return time.Format("%m/%d/%y");
    }
}

CString FormatTimeText(SHORT timeFormat, const CTime& time)
{
    return time.Format(timeFormat == kTime24Hour ? "%H:%M" : "%I:%M %p");
}

BOOL ParseDateText(SHORT dateFormat, LPCTSTR text, CTime& time)
{
    int first = 0;
    int second = 0;
    int third = 0;
    char end = 0;
    const std::string marked = Marked(text);
    if (std::sscanf(marked.c_str(), "%d %*1[/-]%d %*1[/-]%d %1c", &first, &second, &third, &end) != 4 ||
        end != kEndMark)
        return FALSE;
    DateFields date{};
    if (!Arrange(dateFormat, first, second, third, date))
        return FALSE;
    date.year = FullYear(date.year);
    if (date.year == 0 || !IsValidDay(date.year, date.month, date.day))
        return FALSE;
    time = CTime(date.year, date.month, date.day, time.GetHour(), time.GetMinute(), time.GetSecond());
    return TRUE;
}

BOOL ParseTimeText(SHORT timeFormat, LPCTSTR text, CTime& time)
{
    int minute = 0;
    const int hour = ScanHour(timeFormat, Marked(text), minute);
    if (hour < 0 || minute < 0 || minute > 59)
        return FALSE;
    time = CTime(time.GetYear(), time.GetMonth(), time.GetDay(), hour, minute, 0);
    return TRUE;
}

}  // namespace corvane::corv
