// The DATE and MS-DOS date-and-time conversions: both directions of valid moments, the pairs
// and DATEs outside the range, the rounding to seconds, and their independence of the zone.
#include "platform/ole/DosDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace {

// One moment in both encodings. In dosDate the bits from 9 up hold the years since 1980, bits 5 to
// 8 the month and bits 0 to 4 the day. In dosTime the hour starts at bit 11, the minute at bit 5,
// and the low five bits hold the seconds halved.
struct Moment {
    const char* name;
    USHORT dosDate;
    USHORT dosTime;
    DATE date;
};

// 0x5D93 splits into 46, 12 and 19, so 19 December 2026, and 0x5460 into 10, 35 and 0, so
// 10:35:00. NoZoneOfTheProcessShiftsTheFields takes the row at index 4, so new rows belong after
// it.
const Moment kMoments[] = {
    {"FirstDay", 0x0021, 0x0000, 29221.0},
    {"MorningInDecember", 0x5D93, 0x5460, 46375.44097222222},
    {"LeapDayNoon", 0x585D, 0x6000, 45351.5},
    {"LastEvenSecond", 0xEF9F, 0xBF7D, 73050.99997685185},
    {"HourThatDaylightSavingSkips", 0x5C68, 0x13C0, 46089.104166666664},
};

class Moments : public testing::TestWithParam<Moment> {};

TEST_P(Moments, ConvertBothWays)
{
    const Moment& m = GetParam();
    DATE date = 0;
    ASSERT_TRUE(DosDateTimeToVariantTime(m.dosDate, m.dosTime, &date));
    // 1e-9 of a day is about 0.09 ms, far below the two-second step of the DOS time.
    EXPECT_NEAR(date, m.date, 1e-9);
    USHORT dosDate = 0;
    USHORT dosTime = 0;
    ASSERT_TRUE(VariantTimeToDosDateTime(m.date, &dosDate, &dosTime));
    EXPECT_EQ(dosDate, m.dosDate);
    EXPECT_EQ(dosTime, m.dosTime);
}

INSTANTIATE_TEST_SUITE_P(Range, Moments, testing::ValuesIn(kMoments), [](const auto& info) { return info.param.name; });

struct BadPair {
    const char* name;
    USHORT dosDate;
    USHORT dosTime;
};

// Each pair breaks one field and keeps the others valid: 0x01A1 is day 1 of month 13, and 0x001E
// is 30 units of two seconds, so second 60.
const BadPair kBadPairs[] = {
    {"MonthZero", 0x0001, 0x0000}, {"MonthThirteen", 0x01A1, 0x0000},
    {"DayZero", 0x0020, 0x0000},   {"ThirtiethOfFebruary", 0x585E, 0x0000},
    {"Hour24", 0x0021, 0xC000},    {"Minute60", 0x0021, 0x0780},
    {"Second60", 0x0021, 0x001E},  {"Year2100", 0xF021, 0x0000},
};

class BadPairs : public testing::TestWithParam<BadPair> {};

TEST_P(BadPairs, AreRefusedAndLeaveTheDate)
{
    DATE date = 7.0;
    EXPECT_FALSE(DosDateTimeToVariantTime(GetParam().dosDate, GetParam().dosTime, &date));
    EXPECT_EQ(date, 7.0);
}

INSTANTIATE_TEST_SUITE_P(Fields, BadPairs, testing::ValuesIn(kBadPairs),
                         [](const auto& info) { return info.param.name; });

TEST(VariantTimeToDosDateTime, RefusesDatesOutsideTheRangeAndLeavesTheOutputs)
{
    // 29220.999 falls just before 1 January 1980, and 73051.0 is 1 January 2100, the first day
    // past the range. NaN makes every ordered comparison false, so a range check must be written
    // to refuse it.
    for (const DATE date : {29220.999, 73051.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        USHORT dosDate = 1;
        USHORT dosTime = 2;
        EXPECT_FALSE(VariantTimeToDosDateTime(date, &dosDate, &dosTime)) << date;
        EXPECT_EQ(dosDate, 1);
        EXPECT_EQ(dosTime, 2);
    }
}

TEST(VariantTimeToDosDateTime, RoundsToTheSecondThenDropsTheOddOne)
{
    struct Case {
        double seconds;  // after 10:35:00 on 19 December 2026
        USHORT dosDate;
        USHORT dosTime;
    };
    const Case cases[] = {
        {1.6, 0x5D93, 0x5461},   // 10:35:02
        {3.2, 0x5D93, 0x5461},   // 10:35:03, stored as 10:35:02
        {-0.4, 0x5D93, 0x5460},  // 10:35:00
    };
    for (const Case& c : cases) {
        USHORT dosDate = 0;
        USHORT dosTime = 0;
        // The offset is turned from seconds into days. With -0.4 the moment is 10:34:59.6, which
        // has to round up to 10:35:00 before the odd second is dropped.
        ASSERT_TRUE(VariantTimeToDosDateTime(46375.44097222222 + c.seconds / 86400.0, &dosDate, &dosTime));
        EXPECT_EQ(dosDate, c.dosDate) << c.seconds;
        EXPECT_EQ(dosTime, c.dosTime) << c.seconds;
    }
    // The last half second of a day belongs to the next day.
    USHORT dosDate = 0;
    USHORT dosTime = 0;
    ASSERT_TRUE(VariantTimeToDosDateTime(46376.0 - 0.3 / 86400.0, &dosDate, &dosTime));
    EXPECT_EQ(dosDate, 0x5D94);
    EXPECT_EQ(dosTime, 0x0000);
}

TEST(DosDateTime, NoZoneOfTheProcessShiftsTheFields)
{
    const char* saved = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string before = saved == nullptr ? "" : saved;
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    // 02:30 on 8 March 2026 does not exist in the zone set above, so a conversion that went
    // through local time would move it.
    const Moment& skipped = kMoments[4];
    DATE date = 0;
    USHORT dosDate = 0;
    USHORT dosTime = 0;
    const bool toDate = DosDateTimeToVariantTime(skipped.dosDate, skipped.dosTime, &date);
    const bool toDos = VariantTimeToDosDateTime(skipped.date, &dosDate, &dosTime);
    // The zone is put back before the first ASSERT, which would otherwise leave the test early
    // with the changed zone still set.
    if (saved == nullptr)
        unsetenv("TZ");
    else
        setenv("TZ", before.c_str(), 1);
    tzset();
    ASSERT_TRUE(toDate);
    ASSERT_TRUE(toDos);
    EXPECT_NEAR(date, skipped.date, 1e-9);
    EXPECT_EQ(dosTime, skipped.dosTime);
}

}  // namespace
