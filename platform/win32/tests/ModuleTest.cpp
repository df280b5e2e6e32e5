// The program's own file name, whole and cut to a short buffer.
#include "platform/win32/Module.h"
#include "platform/win32/Kernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The expected path comes from the /proc/self/exe link with symbolic links resolved, independent
// of how the program was started.
TEST(GetModuleFileName, GivesTheProgramsPathAndCutsItToTheBuffer)
{
    const std::string program = std::filesystem::canonical("/proc/self/exe").string();
    char whole[4096] = "";
    ASSERT_EQ(GetModuleFileName(nullptr, whole, sizeof whole), program.size());
    EXPECT_EQ(whole, program);

    char cut[5] = "xxxx";
    SetLastError(ERROR_SUCCESS);
    // A cut path returns the buffer size, 5, not the 4 characters kept. The fifth byte holds the
    // terminating 0.
    EXPECT_EQ(GetModuleFileName(nullptr, cut, sizeof cut), sizeof cut);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(cut), program.substr(0, 4));
}

}  // namespace
