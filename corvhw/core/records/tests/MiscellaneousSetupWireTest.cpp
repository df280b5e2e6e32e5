// The miscellaneous set-up's record on the wire, by the controller's specification version.
#include "corvhw/core/records/MiscellaneousSetupWire.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Value i is 0x10 + i; the broadcast duration 0x1234.
void Number(CMiscellaneousSetupRecord& record)
{
    // A byte on the wire thus names its index: 0x1B is value 11.
    for (std::size_t i = 0; i < record.values.size(); ++i)
        record.values[i] = static_cast<LONG>(0x10 + i);
    record.shortValue = 0x1234;
}

// wire is the exact record for the version; absent pairs an index with the fixed value that
// decoding gives it.
struct VersionCase {
    LONG version;
    Bytes wire;
    // Values the version leaves out and what an upload gives them.
    std::vector<std::pair<std::size_t, LONG>> absent;
};

// The short value travels between values 1 and 2, so in the later versions the first 0x12 is its
// high byte and the second is value 2. Version 404 adds values 9 and 13 to those of 400, 560 adds
// 2 and 3, and 561 adds 11, so the record grows from 21 to 23, 25 and 26 bytes.
const VersionCase kVersions[] = {
    {400,
     {0x10, 0x11, 0x12, 0x34, 0x14, 0x15, 0x16, 0x17, 0x18, 0x1A, 0x1C,
      0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
     {{2, 1}, {3, 1}, {9, 0}, {11, 0}, {13, 0}}},
    {404,
     {0x10, 0x11, 0x12, 0x34, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1C,
      0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
     {{2, 1}, {3, 1}, {11, 0}}},
    {560,
     {0x10, 0x11, 0x12, 0x34, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
      0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
     {{11, 0}}},
    {561,
     {0x10, 0x11, 0x12, 0x34, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
      0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
     {}},
};

TEST(MiscellaneousSetupWireTest, TheVersionDecidesWhichSwitchesTravel)
{
    for (const VersionCase& c : kVersions) {
        const CMiscellaneousSetupWire codec(c.version);
        CMiscellaneousSetupRecord sent;
        Number(sent);
        Bytes wire;
        CWireWriter out(wire);
        codec.Encode(sent, out);
        EXPECT_EQ(wire, c.wire) << c.version;
        EXPECT_EQ(codec.GetRecordSize(), c.wire.size()) << c.version;

        CMiscellaneousSetupRecord back;
        CWireReader in(wire);
        codec.Decode(in, back);
        EXPECT_FALSE(in.IsShort()) << c.version;
        EXPECT_TRUE(in.GetRest().empty()) << c.version;
        EXPECT_EQ(back.shortValue, 0x1234) << c.version;
        // The sent record becomes the expected one: what the version leaves out takes its fixed
        // value, 1 for values 2 and 3 and 0 for the others. Comparing the whole array then also
        // catches a value that landed at the wrong index.
        for (const auto& [index, value] : c.absent)
            sent.values[index] = value;
        EXPECT_EQ(back.values, sent.values) << c.version;
    }
}

TEST(MiscellaneousSetupWireTest, DataThatEndsEarlyReadsAsFillers)
{
    const CMiscellaneousSetupWire codec(561);
    CMiscellaneousSetupRecord back;
    // Two whole values and half of the short one. The stray 0x03 is not kept: the short value
    // reads as all ones, -1, and the one-byte values checked after it as 0xFF.
    const Bytes cut = {0x01, 0x02, 0x03};
    CWireReader in(cut);
    codec.Decode(in, back);
    EXPECT_TRUE(in.IsShort());
    EXPECT_EQ(back.values[1], 0x02);
    EXPECT_EQ(back.shortValue, -1);
    EXPECT_EQ(back.values[2], 0xFF);
    EXPECT_EQ(back.values[23], 0xFF);
}

}  // namespace

}  // namespace corvane::corvhw
