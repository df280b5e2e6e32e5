// The transfer record fields: fillers for fields the data cuts short, and length fields
// that count more than the data holds.
#include "corvhw/core/records/TransferRecordCodec.h"

#include "shared/StatusCodes.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Numbers are read high byte first. The second one finds a single byte, 0x56, for its two: it
// gives 0xFFFF and drops that byte instead of leaving it for the next field. A bit set is filled
// with zeros, not 0xFF, and is resized from 3 bytes to the 2 asked for.
TEST(TransferRecordCodecTest, FieldsCutShortTakeTheirFillersAndUseUpTheRest)
{
    const Bytes data = {0x12, 0x34, 0x56};
    CRecordReader in(data);
    EXPECT_EQ(in.GetNumber(2), 0x1234u);
    EXPECT_EQ(in.GetNumber(2), 0xFFFFu);
    EXPECT_EQ(in.GetRemaining(), 0u);
    std::vector<BYTE> set = {9, 9, 9};
    in.GetBitSet(set, 2);
    EXPECT_EQ(set, (std::vector<BYTE>{0, 0}));
}

struct LengthCase {
    const char* name;
    Bytes data;
    std::size_t width;
    std::size_t unitSize;
    std::optional<std::size_t> length;  // none: illegal data
};

class LengthFields : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthFields, AreBoundedByTheBytesAfterThem)
{
    const LengthCase& c = GetParam();
    CRecordReader in(c.data);
    if (c.length) {
        // The length comes back in units, not bytes: 2 units of 2 bytes cover the 4 bytes that
        // follow the field.
        EXPECT_EQ(in.GetLength(c.width, c.unitSize), *c.length);
        return;
    }
    try {
        in.GetLength(c.width, c.unitSize);
        ADD_FAILURE() << "no illegal data";
    } catch (HRESULT code) {
        EXPECT_EQ(code, kIllegalData);
    }
}

// Three units of 2 bytes need 6 where 4 are left, so the count is refused. A length field that is
// itself cut short is illegal too, unlike a plain number, which takes its filler.
INSTANTIATE_TEST_SUITE_P(Cases, LengthFields,
                         ::testing::Values(LengthCase{"AllThatIsLeft", {0, 2, 7, 7, 8, 8}, 2, 2, 2},
                                           LengthCase{"OneUnitTooMany", {0, 3, 7, 7, 8, 8}, 2, 2, std::nullopt},
                                           LengthCase{"AHugeCount", {0xFF, 0xFF, 0xFF, 0xFF, 1}, 4, 1, std::nullopt},
                                           LengthCase{"TheFieldCutShort", {0}, 2, 1, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
