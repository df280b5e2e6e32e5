// Every program of the suite keeps its log file under the root it runs in, from its start.
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tests/kit/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ProgramCase {
    const char* name;
    // A pointer, because taking the address does not need the string to be constructed yet; it is
    // defined in another translation unit, and the order of static initialisation between units is
    // not fixed.
    const std::string* program;
    std::vector<std::string> arguments;  // a leading "ROOT" stands for the test's root folder
    bool serves;                         // runs until it is ended
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const ProgramCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProgramLogTest : public ::testing::TestWithParam<ProgramCase> {
protected:
    // The started program inherits this, so a Qt program needs no display.
    void SetUp() override { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    // As a fixture member it outlives the process object in the test body, so the program is ended
    // before its root goes.
    ScopedCorvaneRoot m_root{"program-logs"};
};

TEST_P(ProgramLogTest, TheProgramsLogFileIsThereFromItsStart)
{
    const ProgramCase& c = GetParam();
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        // Only the first four characters are replaced: "ROOT/line.sock" becomes the root's path
        // followed by "/line.sock".
        if (argument.starts_with("ROOT"))
            argument.replace(0, 4, m_root.Path().string());
    }
    const std::filesystem::path log = m_root.Path() / "log" / (std::string(c.name) + ".log");
    testkit::CProcess process(*c.program, arguments, {m_root.Path() / "out", m_root.Path() / "err"});
    // A serving program does not end by itself, so its file is awaited while it runs.
    if (c.serves)
        EXPECT_TRUE(process.WaitUntil([&] { return std::filesystem::exists(log); })) << log;
    else
        EXPECT_EQ(process.Wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(log)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramLogTest,
    ::testing::Values(ProgramCase{"corv", &testkit::kCorvProgram, {"/RegServer"}, false},
                      ProgramCase{"corvhw", &testkit::kHardwareServer, {"/RegServer"}, false},
                      ProgramCase{"logserver", &testkit::kLoginServer, {"/RegServer"}, false},
                      ProgramCase{"switchersim", &testkit::kSwitcherSimulator, {"--line", "ROOT/line.sock"}, true},
                      ProgramCase{"autoctl", &testkit::kAutoCtl, {"--help"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
