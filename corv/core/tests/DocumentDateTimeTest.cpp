// The editors' date and time texts: what parses in each format, what the parse makes of it,
// and how times are written.
#include "corv/core/DocumentDateTime.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane::corv {

namespace {

// The time the parses start from: its hour, minute and second must survive a date parse.
const CTime kStart(2010, 6, 15, 14, 25, 36);

// One text to parse under one format. The date fields are read only when parses is true, so
// refused rows fill them with zeros.
struct DateCase {
    SHORT format;
    const char* text;
    bool parses;
    int year, month, day;
};

std::ostream& operator<<(std::ostream& out, const DateCase& c)
{
    return out << "format " << c.format << " \"" << c.text << '"';
}

class ParseDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ParseDateTest, AcceptsOnlyRealDatesOfItsFormatAndKeepsTheTimeOfDay)
{
    const DateCase& c = GetParam();
    CTime time = kStart;
    // An assertion rather than an expectation: if the parse goes the other way than the row says,
    // the checks below would compare the wrong things.
    ASSERT_EQ(ParseDateText(c.format, c.text, time) != FALSE, c.parses);
    if (!c.parses) {
        // A refused text leaves the caller's time untouched, even when a good date comes first:
        // "7/4/05 x" must not leave 4 July 2005 behind.
        EXPECT_EQ(time, kStart);
        return;
    }
    EXPECT_EQ(time.GetYear(), c.year);
    EXPECT_EQ(time.GetMonth(), c.month);
    EXPECT_EQ(time.GetDay(), c.day);
    // The time of day comes from kStart, not from the text: "2/29/00" gives 29 February 2000,
    // 14:25:36.
    EXPECT_EQ(time.GetHour(), 14);
    EXPECT_EQ(time.GetMinute(), 25);
    EXPECT_EQ(time.GetSecond(), 36);
}

// Format 0 reads month, day, year; format 1 day, month, year; format 2 year, month, day. Two-digit
// years from 70 belong to the 1900s and those up to 35 to the 2000s, so "1/1/70" is 1970, while
// "12/31/69" and "1/1/36" fall outside and are refused. Slashes and dashes may be mixed and blanks
// may surround the numbers, but dots, a missing year or trailing text fail. Formats 3 and -1 are
// refused even with a good date.
INSTANTIATE_TEST_SUITE_P(
    Dates, ParseDateTest,
    ::testing::Values(DateCase{0, "2/29/01", false, 0, 0, 0},     // 2001 is no leap year
                      DateCase{0, "2/29/00", true, 2000, 2, 29},  // 2000 is divisible by 400
                      DateCase{0, "2/29/1900", false, 0, 0, 0},   // outside the years kept
                      DateCase{0, "2/29/2004", true, 2004, 2, 29}, DateCase{0, "1/1/36", false, 0, 0, 0},
                      DateCase{0, "12/31/69", false, 0, 0, 0}, DateCase{0, "1/1/2035", true, 2035, 1, 1},
                      DateCase{0, "1/1/2036", false, 0, 0, 0}, DateCase{0, "1/1/70", true, 1970, 1, 1},
                      DateCase{0, "12-31-99", true, 1999, 12, 31}, DateCase{0, "1/2-03", true, 2003, 1, 2},
                      DateCase{0, " 7 / 4 / 05  ", true, 2005, 7, 4}, DateCase{0, "7/4/05 x", false, 0, 0, 0},
                      DateCase{0, "7.4.05", false, 0, 0, 0}, DateCase{0, "7/4", false, 0, 0, 0},
                      DateCase{0, "", false, 0, 0, 0}, DateCase{0, "13/1/05", false, 0, 0, 0},
                      DateCase{0, "4/31/05", false, 0, 0, 0}, DateCase{0, "4/0/05", false, 0, 0, 0},
                      DateCase{1, "31/12/99", true, 1999, 12, 31}, DateCase{1, "12/31/99", false, 0, 0, 0},
                      DateCase{2, "99/12/31", true, 1999, 12, 31}, DateCase{2, "2035-1-2", true, 2035, 1, 2},
                      DateCase{3, "1/1/05", false, 0, 0, 0}, DateCase{-1, "1/1/05", false, 0, 0, 0}));

// There is no field for seconds, because a parsed time has them set to zero whatever the row.
struct TimeCase {
    SHORT format;
    const char* text;
    bool parses;
    int hour, minute;
};

std::ostream& operator<<(std::ostream& out, const TimeCase& c)
{
    return out << "format " << c.format << " \"" << c.text << '"';
}

class ParseTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ParseTimeTest, AcceptsOnlyRealTimesOfItsFormatAndKeepsTheDate)
{
    const TimeCase& c = GetParam();
    CTime time = kStart;
    ASSERT_EQ(ParseTimeText(c.format, c.text, time) != FALSE, c.parses);
    if (!c.parses) {
        // As with dates, a refused text must not change the time, not even its seconds.
        EXPECT_EQ(time, kStart);
        return;
    }
    EXPECT_EQ(time.GetYear(), 2010);
    EXPECT_EQ(time.GetMonth(), 6);
    EXPECT_EQ(time.GetDay(), 15);
    EXPECT_EQ(time.GetHour(), c.hour);
    EXPECT_EQ(time.GetMinute(), c.minute);
    // The seconds are cleared, not kept: kStart's 36 becomes 0, whereas a date parse carries it
    // over.
    EXPECT_EQ(time.GetSecond(), 0);
}

// Format 0 needs an hour from 1 to 12 and a full am or pm in either letter case: "12:30 am" is
// 0:30, "12:30 PM" stays 12:30 and "1:05 pm" is 13:05. Format 1 runs from 0:00 to 23:59 and
// refuses a suffix. Format 2 has no time parse, although times can be written in it.
INSTANTIATE_TEST_SUITE_P(Times, ParseTimeTest,
                         ::testing::Values(TimeCase{0, "12:30 am", true, 0, 30}, TimeCase{0, "12:30 PM", true, 12, 30},
                                           TimeCase{0, "1:05 pm", true, 13, 5}, TimeCase{0, "11:59Am", true, 11, 59},
                                           TimeCase{0, "13:00 pm", false, 0, 0}, TimeCase{0, "0:30 am", false, 0, 0},
                                           TimeCase{0, "10:60 am", false, 0, 0}, TimeCase{0, "10:30", false, 0, 0},
                                           TimeCase{0, "10:30 a", false, 0, 0}, TimeCase{0, "10:30 xm", false, 0, 0},
                                           TimeCase{0, "10:30 am later", false, 0, 0}, TimeCase{1, "0:00", true, 0, 0},
                                           TimeCase{1, "23:59  ", true, 23, 59}, TimeCase{1, "24:00", false, 0, 0},
                                           TimeCase{1, "12:30 pm", false, 0, 0}, TimeCase{1, "-1:30", false, 0, 0},
                                           TimeCase{2, "10:30", false, 0, 0}));

struct FormatCase {
    SHORT format;
    const char* date;
    const char* time;
};

class DateTimeFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateTimeFormatTest, WritesTheFormatsFields)
{
    // The month, day and minute have one digit so that the leading zeros show, and 18 hours tells
    // the 12-hour clock from the 24-hour one.
    const CTime evening(2009, 3, 7, 18, 5, 0);
    EXPECT_STREQ(FormatDateText(GetParam().format, evening), GetParam().date);
    EXPECT_STREQ(FormatTimeText(GetParam().format, evening), GetParam().time);
}

// Writing is more lenient than parsing: the unknown format 7 falls back to the texts of format 0
// instead of failing. Format 2 changes the order of the date but shares the 12-hour time of format
// 0.
INSTANTIATE_TEST_SUITE_P(Formats, DateTimeFormatTest,
                         ::testing::Values(FormatCase{0, "03/07/09", "06:05 PM"}, FormatCase{1, "07/03/09", "18:05"},
                                           FormatCase{2, "09/03/07", "06:05 PM"},
                                           FormatCase{7, "03/07/09", "06:05 PM"}));

}  // namespace

}  // namespace corvane::corv
