/*
 * Checks COleDateTime, which stores a moment as a DATE: whole days counted from 30 December 1899
 * plus a fraction for the time of day. The tests convert in both directions, from number to
 * calendar fields and back, and probe both ends of the valid range. They also cover status,
 * formatting, ordering and construction from a time_t. Negative values need special care, because
 * their fraction still counts forward from midnight.
 */
#include "platform/mfc/OleDateTime.h"

#include <gtest/gtest.h>

namespace {

struct Fields {
    int year, month, day, hour, minute, second;
};

TEST(COleDateTimeSplit, RoundsToTheNearestSecond)
{
    constexpr double kSecond = 1.0 / 86400.0;
    struct Case {
        const char* name;
        DATE date;
        Fields expected;
        int dayOfWeek;
    };
    // In -1.25 the whole part -1 gives 29 December and the fraction 0.25 gives 06:00 on that day,
    // not 18:00 on the 28th. Rounding can carry into the date: -2 with 86399.7 seconds is 28
    // December at almost 24:00, which becomes 29 December 00:00. Weekdays run from 1 for Sunday to
    // 7 for Saturday.
    const Case cases[] = {
        {"epoch", 0.0, {1899, 12, 30, 0, 0, 0}, 7},
        {"noon", 0.5, {1899, 12, 30, 12, 0, 0}, 7},
        {"negative keeps the time positive", -1.25, {1899, 12, 29, 6, 0, 0}, 6},
        {"just below half a second", 36526.0 + 0.49 * kSecond, {2000, 1, 1, 0, 0, 0}, 7},
        {"half a second rounds up", 36526.0 + 0.5001 * kSecond, {2000, 1, 1, 0, 0, 1}, 7},
        {"end of day rounds to the next day", 36526.0 + 86399.6 * kSecond, {2000, 1, 2, 0, 0, 0}, 1},
        {"leap day", 36585.0, {2000, 2, 29, 0, 0, 0}, 3},
        {"first valid day", -657434.0, {100, 1, 1, 0, 0, 0}, 6},
        {"last valid day", 2958465.0, {9999, 12, 31, 0, 0, 0}, 6},
        {"last valid second", 2958465.0 + 86399.0 * kSecond, {9999, 12, 31, 23, 59, 59}, 6},
        {"first day, negative time", -657434.5, {100, 1, 1, 12, 0, 0}, 6},
        {"negative, rounding up the day", -2.0 - 86399.7 * kSecond, {1899, 12, 29, 0, 0, 0}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COleDateTime date(c.date);
        ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(date.GetYear(), c.expected.year);
        EXPECT_EQ(date.GetMonth(), c.expected.month);
        EXPECT_EQ(date.GetDay(), c.expected.day);
        EXPECT_EQ(date.GetHour(), c.expected.hour);
        EXPECT_EQ(date.GetMinute(), c.expected.minute);
        EXPECT_EQ(date.GetSecond(), c.expected.second);
        EXPECT_EQ(date.GetDayOfWeek(), c.dayOfWeek);
    }
}

TEST(COleDateTimeSet, ValidFieldsRoundTripAndInvalidOnesMarkTheStatus)
{
    struct Case {
        Fields fields;
        bool valid;
        DATE date;
    };
    // 29 December 1899 18:00 is day -1 with 0.75 taken away, so -1.75. Fields out of range are
    // rejected and not carried over, and 29 February 1900 fails because 1900 was no leap year.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0}, true, 0.0},    {{1899, 12, 29, 18, 0, 0}, true, -1.75},
        {{2000, 1, 1, 12, 0, 0}, true, 36526.5}, {{1980, 1, 1, 0, 0, 0}, true, 29221.0},
        {{100, 1, 1, 0, 0, 0}, true, -657434.0}, {{9999, 12, 31, 23, 59, 59}, true, 2958465.0 + 86399.0 / 86400.0},
        {{99, 12, 31, 0, 0, 0}, false, 0.0},     {{10000, 1, 1, 0, 0, 0}, false, 0.0},
        {{1900, 2, 29, 0, 0, 0}, false, 0.0},    {{2000, 13, 1, 0, 0, 0}, false, 0.0},
        {{2000, 1, 0, 0, 0, 0}, false, 0.0},     {{2000, 1, 1, 24, 0, 0}, false, 0.0},
        {{2000, 1, 1, 0, 60, 0}, false, 0.0},    {{2000, 1, 1, 0, 0, 60}, false, 0.0},
    };
    for (const Case& c : cases) {
        const Fields& f = c.fields;
        SCOPED_TRACE(testing::Message() << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute
                                        << ":" << f.second);
        COleDateTime date;
        // SetDateTime returns 0 on success and 1 on failure, and a failure leaves m_dt at 0.0, so
        // the status has to tell it from the real date 0.0.
        EXPECT_EQ(date.SetDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second), c.valid ? 0 : 1);
        EXPECT_EQ(date.GetStatus(), c.valid ? COleDateTime::valid : COleDateTime::invalid);
        EXPECT_DOUBLE_EQ(date.m_dt, c.date);
        if (!c.valid) {
            // On an invalid date the getters return -1, so the field comparisons below do not
            // apply.
            EXPECT_EQ(date.GetYear(), -1);
            continue;
        }
        EXPECT_EQ(date.GetYear(), f.year);
        EXPECT_EQ(date.GetSecond(), f.second);
    }
}

TEST(COleDateTimeRange, DatesOutsideTheRangeAreInvalid)
{
    EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);
    // 86399.6 seconds round up to midnight, which would be 1 January 10000, so the value is
    // invalid although its whole part is the last valid day.
    EXPECT_EQ(COleDateTime(2958465.0 + 86399.6 / 86400.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2958466.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2958466.0).GetMonth(), -1);
    EXPECT_STREQ(COleDateTime(2958466.0).Format("%Y"), "Invalid DateTime");
    COleDateTime null;
    // A null date formats as an empty string, an invalid one as a fixed text.
    null.SetStatus(COleDateTime::null);
    EXPECT_STREQ(null.Format("%Y"), "");
}

TEST(COleDateTimeFormat, UsesTheRoundedFields)
{
    const COleDateTime date(2026, 12, 19, 4, 5, 6);
    // 04:05:06 has no exact binary fraction of a day, so cutting off instead of rounding could
    // show second 05. Day 353 is 334 days up to the end of November plus 19.
    EXPECT_STREQ(date.Format("%Y-%m-%d %H:%M:%S %a %j"), "2026-12-19 04:05:06 Sat 353");
}

TEST(COleDateTimeCompare, NegativeDatesOrderByMoment)
{
    // As plain numbers -1.75 is less than -1.25, the reverse of the order in time, so the
    // comparison cannot use the raw values.
    const COleDateTime morning(-1.25);  // 29 December 1899, 06:00
    const COleDateTime evening(-1.75);  // 29 December 1899, 18:00
    EXPECT_TRUE(morning < evening);
    EXPECT_FALSE(evening < morning);
    EXPECT_TRUE(COleDateTime(-1.0) < morning);
    EXPECT_TRUE(morning == COleDateTime(-1.25));
}

TEST(COleDateTimeFromTime, LocalFieldsOfTheMoment)
{
    std::time_t moment = 1'000'000'000;
    struct tm local;
    // Taking the expected fields from localtime_r keeps the test independent of the machine's time
    // zone.
    localtime_r(&moment, &local);
    const COleDateTime date(moment);
    EXPECT_EQ(date.GetYear(), local.tm_year + 1900);
    EXPECT_EQ(date.GetHour(), local.tm_hour);
    EXPECT_EQ(date.GetSecond(), local.tm_sec);
}

}  // namespace
