// A monitor group's record on the wire.
#include "corvhw/core/records/MonitorGroupWire.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The flags are LONG so that a case can hand in a value such as 5, which has to travel as a single
// set bit.
struct SGroup {
    LONG armed;
    LONG acknowledge;
    LONG relay;
    Bytes keyboards;
};

// Capture time 0x0203, dwell time 9.
void Fill(CMonitorGroupRecord& record, const SGroup& group)
{
    record.groupArmed = group.armed;
    record.userAcknowledgePermitted = group.acknowledge;
    record.relayResponse = group.relay;
    // The two bytes differ, so a capture time written low byte first would show.
    record.alarmCaptureTime = 0x0203;
    record.respondingKeyboards = group.keyboards;
    record.alarmVideoDwellTime = 9;
}

// In the first byte armed is 0x80, acknowledge is 0x40 and relay is 0x01, so armed with relay
// gives 0x81 and all three give 0xC1. The keyboard set fills three bytes whatever its length: of
// four bytes the last, 0x04, is dropped, and the single byte 0x01 travels as 00 00 01.
TEST(MonitorGroupWireTest, TheFlagsShareOneByteAndTheKeyboardsTravelLastByteFirst)
{
    const CMonitorGroupWire codec(20);
    const struct {
        const char* name;
        SGroup group;
        Bytes wire;
    } cases[] = {
        {"ArmedWithRelay", {1, 0, 1, {0x01, 0x02, 0x03}}, {0x81, 0x02, 0x03, 0x03, 0x02, 0x01, 9}},
        {"AnyNonZeroIsSet", {0, 5, 0, {0x01, 0x02, 0x03}}, {0x40, 0x02, 0x03, 0x03, 0x02, 0x01, 9}},
        {"SetTooLong", {0, 0, 0, {0x01, 0x02, 0x03, 0x04}}, {0x00, 0x02, 0x03, 0x03, 0x02, 0x01, 9}},
        {"SetTooShort", {1, 1, 1, {0x01}}, {0xC1, 0x02, 0x03, 0x00, 0x00, 0x01, 9}},
    };
    for (const auto& c : cases) {
        CMonitorGroupRecord record;
        Fill(record, c.group);
        Bytes wire;
        CWireWriter out(wire);
        codec.Encode(record, out);
        EXPECT_EQ(wire, c.wire) << c.name;
        EXPECT_EQ(codec.GetRecordSize(), c.wire.size()) << c.name;
    }
}

TEST(MonitorGroupWireTest, AnUploadReadsTheRecordBack)
{
    const CMonitorGroupWire codec(20);
    // 0x41 is 0x40 | 0x01, so armed alone is clear. 0xFF 0xFE is read as a signed value and gives
    // -2, not 65534.
    const Bytes wire = {0x41, 0xFF, 0xFE, 0x03, 0x02, 0x01, 0x20};
    CWireReader in(wire);
    CMonitorGroupRecord record;
    codec.Decode(in, record);
    EXPECT_FALSE(in.IsShort());
    EXPECT_EQ(record.groupArmed, 0);
    EXPECT_EQ(record.userAcknowledgePermitted, 1);
    EXPECT_EQ(record.relayResponse, 1);
    EXPECT_EQ(record.alarmCaptureTime, -2);
    EXPECT_EQ(record.respondingKeyboards, (Bytes{0x01, 0x02, 0x03}));
    EXPECT_EQ(record.alarmVideoDwellTime, 0x20);
}

TEST(MonitorGroupWireTest, ARecordCutShortReadsFillers)
{
    const CMonitorGroupWire codec(20);
    const struct {
        const char* name;
        Bytes wire;
        LONG flags;  // the three flags read
        // Half a capture time is not used: the lone 0x00 gives -1, the same as no byte at all.
        SHORT captureTime;
    } cases[] = {
        {"AfterCaptureTime", {0x80, 0x00, 0x05}, 1, 5},
        {"InCaptureTime", {0x80, 0x00}, 1, -1},
        {"Empty", {}, 1, -1},
    };
    for (const auto& c : cases) {
        CWireReader in(c.wire);
        CMonitorGroupRecord record;
        // The record starts with values of its own, which tells a kept field from a filled one.
        // The keyboards stay as they were, while the dwell time 9 is overwritten with 0xFF.
        Fill(record, {0, 0, 0, {0x0A, 0x0B, 0x0C}});
        codec.Decode(in, record);
        EXPECT_TRUE(in.IsShort()) << c.name;
        EXPECT_EQ(record.groupArmed, c.flags) << c.name;
        EXPECT_EQ(record.alarmCaptureTime, c.captureTime) << c.name;
        EXPECT_EQ(record.respondingKeyboards, (Bytes{0x0A, 0x0B, 0x0C})) << c.name;
        EXPECT_EQ(record.alarmVideoDwellTime, 0xFF) << c.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
