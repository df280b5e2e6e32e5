/*
 * Checks how the VARIANT conversions treat optional arguments, through one table of cases. Each
 * case names a conversion, builds its input and gives the expected return value and output text.
 * Convert runs the chosen routine and turns the output into a string, so that the four output
 * types fit one comparison.
 */
#include "shared/automation/tests/TestObjects.h"

#include "shared/automation/VariantConversion.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace corvane {

namespace {

enum class Routine { String, Bool, Long, Short };

// The output starts at the caller's default ("default", or 99) and is shown as text.
std::pair<BOOL, std::string> Convert(Routine routine, const VARIANT& value)
{
    switch (routine) {
    case Routine::String: {
        CString text("default");
        const BOOL ok = VariantToString(value, text);
        return {ok, static_cast<LPCTSTR>(text)};
    }
    case Routine::Bool: {
        // BOOL is an int, so 99 fits and cannot be mistaken for a converted 0, 1 or -1.
        BOOL flag = 99;
        const BOOL ok = VariantToBool(value, flag);
        return {ok, std::to_string(flag)};
    }
    case Routine::Long: {
        LONG number = 99;
        const BOOL ok = VariantToLong(value, number);
        return {ok, std::to_string(number)};
    }
    case Routine::Short: {
        SHORT number = 99;
        const BOOL ok = VariantToShort(value, number);
        return {ok, std::to_string(number)};
    }
    }
    return {FALSE, "unknown routine"};
}

VARIANT VBool(VARIANT_BOOL value)
{
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value;
    return v;
}

struct ConversionCase {
    const char* name;
    Routine routine;
    // A factory rather than a VARIANT: parameters are copied, and copies of a raw VARIANT would
    // share one BSTR. Each run builds its own and clears it.
    std::function<VARIANT()> value;
    BOOL converted;
    std::string out;
};

// GoogleTest picks this up by argument lookup and prints the case name instead of the object's
// bytes.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class OptionalArgument : public testing::TestWithParam<ConversionCase> {};

TEST_P(OptionalArgument, ConvertsOrKeepsTheDefault)
{
    VARIANT value = GetParam().value();
    const auto [converted, out] = Convert(GetParam().routine, value);
    EXPECT_EQ(converted, GetParam().converted);
    EXPECT_EQ(out, GetParam().out);
    // Reached after a mismatch too, as EXPECT_EQ does not leave the test.
    VariantClear(&value);
}

// An omitted argument, VT_ERROR with DISP_E_PARAMNOTFOUND, counts as success and leaves the
// default; an empty VARIANT or another error code fails and leaves it too. 70000 is beyond the
// 32767 a SHORT holds. VARIANT_TRUE is -1 and must arrive as -1, not 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionalArgument,
    testing::Values(
        ConversionCase{"LongOmitted", Routine::Long, [] { return Error(DISP_E_PARAMNOTFOUND); }, TRUE, "99"},
        ConversionCase{"LongOtherError", Routine::Long, [] { return Error(E_FAIL); }, FALSE, "99"},
        ConversionCase{"LongEmpty", Routine::Long, [] { return VARIANT{}; }, FALSE, "99"},
        ConversionCase{"LongDirect", Routine::Long, [] { return Long(-70000); }, TRUE, "-70000"},
        ConversionCase{"LongFromText", Routine::Long, [] { return Bstr("12"); }, TRUE, "12"},
        ConversionCase{"LongFromLetters", Routine::Long, [] { return Bstr("twelve"); }, FALSE, "99"},
        ConversionCase{"ShortOutOfRange", Routine::Short, [] { return Long(70000); }, FALSE, "99"},
        ConversionCase{"ShortFromLong", Routine::Short, [] { return Long(-3); }, TRUE, "-3"},
        ConversionCase{"BoolKeepsItsSign", Routine::Bool, [] { return VBool(VARIANT_TRUE); }, TRUE, "-1"},
        ConversionCase{"BoolFromText", Routine::Bool, [] { return Bstr("False"); }, TRUE, "0"},
        ConversionCase{"StringOmitted", Routine::String, [] { return Error(DISP_E_PARAMNOTFOUND); }, TRUE, "default"},
        ConversionCase{"StringDirect", Routine::String, [] { return Bstr("Kamera \xc3\xa4"); }, TRUE,
                       "Kamera \xc3\xa4"},
        ConversionCase{"StringFromNumber", Routine::String, [] { return Short(42); }, TRUE, "42"}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

}  // namespace

}  // namespace corvane
