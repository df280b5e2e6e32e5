/*
 * Checks _clearfp against the standard floating-point environment: each case raises flags with
 * std::feraiseexcept, expects the matching _SW_ bits as the result, and then finds all flags
 * cleared.
 */
#include "platform/win32/StructuredExceptions.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace {

struct FpCase {
    const char* name;
    int raised;
    unsigned int status;
};

class ClearFpTest : public testing::TestWithParam<FpCase> {};

TEST_P(ClearFpTest, ReportsAndClearsTheRaisedFlags)
{
    // Flags are sticky, so one left by earlier arithmetic would show up in the status.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(GetParam().raised);
    EXPECT_EQ(_clearfp(), GetParam().status);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    // A second call has nothing left to report.
    EXPECT_EQ(_clearfp(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ClearFpTest,
    testing::Values(FpCase{"Inexact", FE_INEXACT, _SW_INEXACT}, FpCase{"Underflow", FE_UNDERFLOW, _SW_UNDERFLOW},
                    FpCase{"Overflow", FE_OVERFLOW, _SW_OVERFLOW}, FpCase{"ZeroDivide", FE_DIVBYZERO, _SW_ZERODIVIDE},
                    FpCase{"Invalid", FE_INVALID, _SW_INVALID},
                    FpCase{"ZeroDivideAndInexact", FE_DIVBYZERO | FE_INEXACT, _SW_ZERODIVIDE | _SW_INEXACT}),
    [](const testing::TestParamInfo<FpCase>& info) { return info.param.name; });

}  // namespace
