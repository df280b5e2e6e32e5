/*
 * Checks how Win32 error codes become HRESULTs and that ThrowLastError throws the thread's last
 * error as a long.
 */
#include "shared/ErrorCodes.h"

#include "platform/win32/Kernel.h"

#include <gtest/gtest.h>

namespace corvane {

namespace {

struct Win32Case {
    DWORD error;
    DWORD hr;
};

class HResultFromWin32Test : public testing::TestWithParam<Win32Case> {};

TEST_P(HResultFromWin32Test, MapsError)
{
    EXPECT_EQ(static_cast<DWORD>(HResultFromWin32(GetParam().error)), GetParam().hr);
}

// Error 0 still yields a failure, E_FAIL. Otherwise the low 16 bits go under 0x80070000: 1460 is
// 0x5B4 and gives 0x800705B4, while 0x12345 loses its top digit.
INSTANTIATE_TEST_SUITE_P(Errors, HResultFromWin32Test,
                         testing::Values(Win32Case{0, 0x80004005}, Win32Case{1460, 0x800705B4},
                                         Win32Case{2, 0x80070002}, Win32Case{0x12345, 0x80072345}));

TEST(ThrowLastError, ThrowsTheLastErrorAsLong)
{
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        ThrowLastError();
        // Reached only if nothing was thrown.
        FAIL() << "nothing thrown";
    } catch (long hr) {
        EXPECT_EQ(hr, static_cast<long>(E_ACCESSDENIED));
    }
}

}  // namespace

}  // namespace corvane
