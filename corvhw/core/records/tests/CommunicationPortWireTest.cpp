// The communication-port set-up's record on the wire.
#include "corvhw/core/records/CommunicationPortWire.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Port p: baud 0x0100 * (p + 1) + p, then 7 + p, 1, p % 3, p % 2.
void FillSixPorts(CCommunicationPortRecord& record)
{
    for (std::size_t p = 0; p < record.slots.size(); ++p) {
        const LONG n = static_cast<LONG>(p);
        // Port 2 gets 0x302, 9, 1, 2, 0. The baud's two low bytes differ, so a wrong byte order
        // would show.
        record.slots[p] = SSlot{0x100 * (n + 1) + n, static_cast<SHORT>(7 + n), 1, n % 3, n % 2};
    }
}

// Each port is its first member in four bytes, high byte first, followed by the other four in one
// byte each.
const Bytes kSixPorts = {
    0, 0, 0x01, 0x00, 7,  1, 0, 0,  // keyboard
    0, 0, 0x02, 0x01, 8,  1, 1, 1,  // console
    0, 0, 0x03, 0x02, 9,  1, 2, 0,  // printer
    0, 0, 0x04, 0x03, 10, 1, 0, 1,  // alarm
    0, 0, 0x05, 0x04, 11, 1, 1, 0,  // Comm1
    0, 0, 0x06, 0x05, 12, 1, 2, 1,  // Comm2
};

TEST(CommunicationPortWireTest, TheSixPortsTravelInEightBytesEach)
{
    CCommunicationPortRecord sent;
    FillSixPorts(sent);
    Bytes wire;
    CWireWriter out(wire);
    CCommunicationPortWire::Encode(sent, out);
    EXPECT_EQ(wire, kSixPorts);
    // The decoding below relies on a complete record, so a wrong size ends the test here.
    ASSERT_EQ(wire.size(), CCommunicationPortWire::kRecordSize);

    CCommunicationPortRecord back;
    CWireReader in(wire);
    CCommunicationPortWire::Decode(in, back);
    EXPECT_FALSE(in.IsShort());
    for (std::size_t p = 0; p < back.slots.size(); ++p) {
        const SSlot& want = sent.slots[p];
        EXPECT_EQ(back.slots[p].first, want.first) << p;
        EXPECT_EQ(back.slots[p].second, want.second) << p;
        EXPECT_EQ(back.slots[p].third, want.third) << p;
        EXPECT_EQ(back.slots[p].fourth, want.fourth) << p;
        EXPECT_EQ(back.slots[p].fifth, want.fifth) << p;
    }
}

TEST(CommunicationPortWireTest, PortsAfterTheDataEndsReadAsFillers)
{
    // Cut after the third port's baud rate.
    const Bytes cut(kSixPorts.begin(), kSixPorts.begin() + 2 * 8 + 4);
    // The cut keeps 2 * 8 + 4 = 20 bytes: two whole ports and the four baud bytes of the third.
    CCommunicationPortRecord back;
    CWireReader in(cut);
    CCommunicationPortWire::Decode(in, back);
    EXPECT_TRUE(in.IsShort());
    EXPECT_EQ(back.slots[2].first, 0x302);
    // Port 2 is included because its one-byte members are already missing and read as 0xFF.
    for (std::size_t p = 2; p < back.slots.size(); ++p) {
        EXPECT_EQ(back.slots[p].second, 0xFF) << p;
        EXPECT_EQ(back.slots[p].fifth, 0xFF) << p;
        // Port 2's baud arrived whole; from port 3 on the four missing bytes read as all ones,
        // which is -1 in a LONG.
        if (p > 2) {
            EXPECT_EQ(back.slots[p].first, -1) << p;
        }
    }
}

}  // namespace

}  // namespace corvane::corvhw
