/*
 * Checks CTime and CTimeSpan in a fixed time zone: construction from fields, DOS words and time_t,
 * then formatting and arithmetic. The expected time_t values hold because the fixture sets the
 * zone before each test body builds its times.
 */
#include "platform/mfc/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Fixed zone ten hours east of UTC without daylight saving, so the results do not depend on
// the machine.
class CTimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // POSIX counts TZ offsets westward, so -10 means east of UTC; tzset makes the C library
        // adopt the new value.
        setenv("TZ", "GST-10", 1);
        tzset();
    }
};

TEST_F(CTimeTest, FieldsConstructorsAndFormat)
{
    struct Case {
        const char* name;
        CTime time;
        std::time_t expected;
        const char* text;
    };
    // The DOS words hold years since 1980 and seconds halved: 10 gives 1990 and 11 gives 22
    // seconds. 30 February 2024 runs one day past the 29th and becomes 1 March.
    const Case cases[] = {
        {"fields", CTime(1980, 1, 1, 1, 1, 1), 315500461, "1980-01-01 01:01:01"},
        {"DOS date and time",
         CTime(static_cast<WORD>((10 << 9) | (6 << 5) | 15), static_cast<WORD>((13 << 11) | (45 << 5) | 11)), 645421522,
         "1990-06-15 13:45:22"},
        {"normalised day", CTime(2024, 2, 30, 0, 0, 0), 1709215200, "2024-03-01 00:00:00"},
        {"from time_t", CTime(std::time_t{0}), 0, "1970-01-01 10:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.time.GetTime(), c.expected);
        EXPECT_STREQ(c.time.Format("%Y-%m-%d %H:%M:%S"), c.text);
    }
    const CTime time(1990, 6, 15, 13, 45, 22);
    EXPECT_EQ(time.GetYear(), 1990);
    EXPECT_EQ(time.GetMonth(), 6);
    EXPECT_EQ(time.GetDay(), 15);
    EXPECT_EQ(time.GetHour(), 13);
    EXPECT_EQ(time.GetMinute(), 45);
    EXPECT_EQ(time.GetSecond(), 22);
    EXPECT_EQ(time.GetDayOfWeek(), 6);  // a Friday
    // 13:45 local time less ten hours is 03:45 UTC.
    EXPECT_STREQ(time.FormatGmt("%H"), "03");
}

TEST_F(CTimeTest, SpansAndArithmetic)
{
    const CTime start(2000, 1, 1, 0, 0, 0);
    const CTimeSpan span(1, 2, 3, 4);
    const CTime later = start + span;
    EXPECT_EQ(later - start, span);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    // Total minutes include days and hours, 1440 + 120 + 3 = 1563, and drop the 4 seconds.
    EXPECT_EQ(span.GetTotalMinutes(), 24 * 60 + 2 * 60 + 3);
    EXPECT_TRUE(start < later);
    EXPECT_EQ(later - span, start);
}

}  // namespace
