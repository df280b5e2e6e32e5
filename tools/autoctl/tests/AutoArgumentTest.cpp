/*
 * Checks how CAutoArgument reads typed text and hands its value on, and how FormatBytes prints the
 * bytes of a BSTR. Tables of cases drive two parameterised tests; two single tests cover writing
 * through a reference and refusing a value that is no BSTR.
 */
#include "tools/autoctl/AutoArgument.h"

#include "platform/ole/Bstr.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::autoctl {

namespace {

struct ArgumentCase {
    const char* text;
    const char* parsed;  // FormatVariant of the value; null when the text is refused
    bool byRef;
};

class AutoArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(AutoArgumentTest, ParsesTypedValues)
{
    const ArgumentCase& c = GetParam();
    std::optional<CAutoArgument> argument = CAutoArgument::Parse(c.text);
    // Refused text ends the test here, as the checks below would dereference an empty optional.
    if (c.parsed == nullptr) {
        EXPECT_FALSE(argument) << c.text;
        return;
    }
    ASSERT_TRUE(argument) << c.text;
    EXPECT_EQ(FormatVariant(argument->Value()), c.parsed);
    EXPECT_EQ(argument->IsByRef(), c.byRef);
    // By reference, VT_BYREF is added to the value's own type: &i2:0 gives VT_BYREF | VT_I2.
    const VARIANT passed = argument->AsArgument();
    EXPECT_EQ(passed.vt, c.byRef ? (VT_BYREF | argument->Value().vt) : argument->Value().vt);
}

// 32768 is one past the largest i2 and is refused, while -32768 still fits. In "bstr:a:b c" only
// the first colon ends the type, and the rest is text.
INSTANTIATE_TEST_SUITE_P(
    Values, AutoArgumentTest,
    ::testing::Values(ArgumentCase{"i2:5", "i2:5", false}, ArgumentCase{"i2:-32768", "i2:-32768", false},
                      ArgumentCase{"i2:32768", nullptr, false}, ArgumentCase{"i4:7", "i4:7", false},
                      ArgumentCase{"i4:7x", nullptr, false}, ArgumentCase{"i4:", nullptr, false},
                      ArgumentCase{"r8:1.5", "r8:1.5", false}, ArgumentCase{"bool:true", "bool:true", false},
                      ArgumentCase{"bool:false", "bool:false", false}, ArgumentCase{"bool:yes", nullptr, false},
                      ArgumentCase{"bstr:a:b c", "bstr:a:b c", false}, ArgumentCase{"bstr:", "bstr:", false},
                      ArgumentCase{"&bstr:x", "bstr:x", true}, ArgumentCase{"&i2:0", "i2:0", true},
                      ArgumentCase{"i8:1", nullptr, false}, ArgumentCase{"5", nullptr, false},
                      ArgumentCase{"&", nullptr, false}));

TEST(AutoArgumentReference, WritesThroughToTheValue)
{
    // piVal points at the value inside number, so storing 1 through it must turn i2:4 into i2:1.
    std::optional<CAutoArgument> number = CAutoArgument::Parse("&i2:4");
    ASSERT_TRUE(number);
    *number->AsArgument().piVal = 1;
    EXPECT_EQ(FormatVariant(number->Value()), "i2:1");
}

struct BytesCase {
    std::string bytes;
    const char* formatted;
};

class FormatBytesTest : public ::testing::TestWithParam<BytesCase> {};

// Digests of the hash's published test vectors; the odd length and the zero bytes are a BSTR's own.
TEST_P(FormatBytesTest, GivesTheLengthAndTheDigestOfEveryByte)
{
    VARIANT value;
    value.vt = VT_BSTR;
    // The length is given in bytes, so odd lengths and zero bytes survive. value owns the BSTR
    // until VariantClear.
    value.bstrVal = SysAllocStringByteLen(GetParam().bytes.data(), static_cast<UINT>(GetParam().bytes.size()));
    EXPECT_EQ(FormatBytes(value), GetParam().formatted);
    VariantClear(&value);
}

// The zero byte needs an explicit length of 1, since a string built from the bare literal would
// stop before it.
INSTANTIATE_TEST_SUITE_P(Bytes, FormatBytesTest,
                         ::testing::Values(BytesCase{"", "bytes:0:cbf29ce484222325"},
                                           BytesCase{"a", "bytes:1:af63dc4c8601ec8c"},
                                           BytesCase{"foobar", "bytes:6:85944171f73967e8"},
                                           BytesCase{std::string("\0", 1), "bytes:1:af63bd4c8601b7df"}));

TEST(FormatBytes, RefusesValuesOtherThanABstr)
{
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 1;
    EXPECT_EQ(FormatBytes(number), std::nullopt);
}

}  // namespace

}  // namespace corvane::autoctl
