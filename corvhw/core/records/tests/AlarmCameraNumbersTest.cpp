// Alarm cameras as single numbers: the pairs' numbers, the bytes on the wire, and the pairs
// that are refused on the way out and read as none on the way in.
#include "corvhw/core/records/AlarmCameraNumbers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(AlarmCameraNumbers, PairsTravelAsOneNumberAndComeBack)
{
    // 16 cameras of 64 alarms: 1024 numbers, two bytes.
    const CAlarmCameraNumbers numbers(16, 64);
    struct SCase {
        LONG alarm;
        LONG camera;
        Bytes wire;
    };
    const SCase cases[] = {
        {1, 1, {0x00, 0x00}},
        {1, 16, {0x00, 0x0F}},
        {2, 1, {0x00, 0x10}},
        {64, 16, {0x03, 0xFF}},
    };
    for (const SCase& c : cases) {
        Bytes buffer(2);
        ASSERT_EQ(numbers.Write(buffer, c.alarm, c.camera), 2u);
        EXPECT_EQ(buffer, c.wire) << c.alarm << "/" << c.camera;
        LONG alarm = -1;
        LONG camera = -1;
        EXPECT_EQ(numbers.Read(buffer, alarm, camera), 2u);
        EXPECT_EQ(alarm, c.alarm);
        EXPECT_EQ(camera, c.camera);
    }
}

TEST(AlarmCameraNumbers, NoAlarmTravelsAsZeroAndReadsAsNone)
{
    const CAlarmCameraNumbers numbers(16, 64);
    Bytes buffer(2);
    ASSERT_EQ(numbers.Write(buffer, 0, 5), 2u);
    LONG alarm = -1;
    LONG camera = -1;
    EXPECT_EQ(numbers.Read(buffer, alarm, camera), 2u);
    EXPECT_EQ(alarm, 0);
    EXPECT_EQ(camera, 0);
}

TEST(AlarmCameraNumbers, PairsOutOfRangeAreRefusedNotWrittenAsAnotherAlarmsCamera)
{
    const CAlarmCameraNumbers numbers(16, 64);
    const std::pair<LONG, LONG> refused[] = {{1, 17}, {1, 0}, {65, 1}, {-1, 1}, {2, -3}};
    for (const auto& [alarm, camera] : refused) {
        Bytes buffer(2, 0xAA);
        EXPECT_THROW(numbers.Write(buffer, alarm, camera), std::out_of_range) << alarm << "/" << camera;
        EXPECT_EQ(buffer, Bytes(2, 0xAA));
    }
    Bytes buffer(4);
    EXPECT_THROW(CAlarmCameraNumbers(0, 64).Write(buffer, 1, 1), std::out_of_range) << "no camera per alarm";
}

TEST(AlarmCameraNumbers, NumbersOfNoPairReadAsNone)
{
    struct SCase {
        LONG cameraLimit;
        LONG alarmLimit;
        Bytes wire;
    };
    const SCase cases[] = {
        {16, 64, {0x04, 0x00}},  // 1025 of 1024
        {16, 64, {0xFF, 0xFF}},
        {0, 64, {}},  // no camera per alarm: no width, no pair, no division
    };
    for (const SCase& c : cases) {
        const CAlarmCameraNumbers numbers(c.cameraLimit, c.alarmLimit);
        LONG alarm = -1;
        LONG camera = -1;
        EXPECT_EQ(numbers.Read(c.wire, alarm, camera), c.wire.size());
        EXPECT_EQ(alarm, 0);
        EXPECT_EQ(camera, 0);
    }
}

}  // namespace

}  // namespace corvane::corvhw
