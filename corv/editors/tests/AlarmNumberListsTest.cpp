// The number-list and capture-time texts of the normal alarm editors: what a set shows as,
// which texts read back into which sets, and the times of an hour or more.
#include "corv/editors/AlarmNumberLists.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace corvane::corv {

namespace {

// Number n is bit (n - 1) % 8 of byte (n - 1) / 8, so 9 is the lowest bit of the second byte.
// Numbers must lie between 1 and 8 * bytes, as nothing here checks the index.
std::vector<BYTE> SetOf(std::initializer_list<int> numbers, size_t bytes = 2)
{
    std::vector<BYTE> bits(bytes, 0);
    for (int n : numbers)
        bits[static_cast<size_t>(n - 1) / 8] = static_cast<BYTE>(bits[static_cast<size_t>(n - 1) / 8] |
                                                                 (1 << ((n - 1) % 8)));
    return bits;
}

TEST(AlarmNumberLists, FormatCompactsRunsOfThreeOrMore)
{
    const struct {
        std::vector<BYTE> set;
        const char* text;
    } cases[] = {
        {SetOf({1, 2, 3, 5}), "1-3,5"},
        {SetOf({1, 2, 5}), "1,2,5"},
        {SetOf({1, 2, 3, 5, 6, 7, 9}), "1-3,5-7,9"},
        {SetOf({4}), "4"},
        {SetOf({8, 9, 10, 16}), "8-10,16"},
        {SetOf({}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumberList(c.set), c.text) << c.text;
}

TEST(AlarmNumberLists, ParseAcceptsListsAndRefusesTheRest)
{
    const struct {
        const char* text;
        BOOL accepted;
        std::vector<BYTE> set;
    } cases[] = {
        {"1-3,5", TRUE, SetOf({1, 2, 3, 5})},
        {"3,1", TRUE, SetOf({1, 3})},
        {"1 - 3", TRUE, SetOf({1, 2, 3})},
        {"None", TRUE, SetOf({})},
        {"none", TRUE, SetOf({})},
        {"", TRUE, SetOf({})},
        {"0,2", TRUE, SetOf({2})},
        {"12", TRUE, SetOf({12})},
        {"1,,2", FALSE, SetOf({})},
        {",1", FALSE, SetOf({})},
        {"1,", FALSE, SetOf({})},
        {"1-", FALSE, SetOf({})},
        {"5-3", FALSE, SetOf({})},
        {"1-2-3", FALSE, SetOf({})},
        {"1000", FALSE, SetOf({})},
        {"13", FALSE, SetOf({})},
        {"1;2", FALSE, SetOf({})},
    };
    for (const auto& c : cases) {
        // Two bytes could hold 16 numbers, but the limit passed is 12, so "13" is refused although
        // it would fit. A 0 is skipped without refusing the list.
        std::vector<BYTE> bits(2, 0);
        EXPECT_EQ(ParseNumberList(12, bits, c.text), c.accepted) << c.text;
        // After a refusal the content of the set is left open, so callers should not rely on it.
        if (c.accepted) {
            EXPECT_EQ(bits, c.set) << c.text;
        }
    }
}

TEST(AlarmNumberLists, CaptureTimeParsesMinutesAndSeconds)
{
    // A bare number is taken as seconds, so "60" passes and "90" does not. With a colon it is
    // minutes and seconds: "99:30" is 99 * 60 + 30 = 5970.
    const struct {
        const char* text;
        BOOL accepted;
        int seconds;
    } cases[] = {
        {"1:30", TRUE, 90},    {"90", FALSE, 0},     {"60", TRUE, 60},   {"-1", TRUE, -1},
        {"99:30", TRUE, 5970}, {"100:30", FALSE, 0}, {"1:61", FALSE, 0}, {"1:2:3", FALSE, 0},
        {"1-2", FALSE, 0},     {"1:3x", FALSE, 0},   {"00:05", TRUE, 5}, {"", TRUE, 7},
    };
    for (const auto& c : cases) {
        // Starts at a value that no other text yields, which shows that an empty text is accepted
        // and leaves the time untouched.
        int seconds = 7;
        EXPECT_EQ(ParseCaptureTime(c.text, seconds), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
        }
    }
}

TEST(AlarmNumberLists, CaptureTimeShowsWholeMinutes)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{90, "01:30"}, {0, "00:00"}, {3600, "60:00"}, {3725, "62:05"}, {5940, "99:00"}, {-1, "Forever"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatCaptureTime(c.seconds, "Forever"), c.text) << c.seconds;
}

}  // namespace

}  // namespace corvane::corv
