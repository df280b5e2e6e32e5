// What the configuration server makes of its command line.
#include "corv/core/CorvCommandLineInfo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace corvane::corv {

namespace {

// Puts short argument lists through AfxParseCommandLine into a CCorvCommandLineInfo and compares
// three outcomes: the register-only flag, the embedding flag and the shell command. A case holds
// the arguments without the program name, which the test puts in front before parsing. Checking
// the three together shows that a switch which sets one outcome leaves the others as they should
// be.
struct CommandLineCase {
    std::vector<const char*> arguments;
    bool registerOnly;
    bool embedded;
    int shellCommand;
};

std::ostream& operator<<(std::ostream& out, const CommandLineCase& c)
{
    for (const char* argument : c.arguments)
        out << argument << ' ';
    return out;
}

class CorvCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CorvCommandLineTest, RegisterSwitchesAskOnlyForRegistration)
{
    // Parsing starts at the second entry, so "corv" fills the program's place. The case without
    // arguments shows this: it expects FileNew, where a parsed "corv" would have been a file to
    // open.
    std::vector<const char*> argv{"corv"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    CCorvCommandLineInfo info;
    AfxParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
    // Comparing with FALSE turns the BOOL into a bool, so a non-zero value other than 1 still
    // counts as true.
    EXPECT_EQ(info.m_bRegisterOnly != FALSE, GetParam().registerOnly);
    EXPECT_EQ(info.RunEmbedded() != FALSE, GetParam().embedded);
    EXPECT_EQ(info.m_nShellCommand, GetParam().shellCommand);
}

// A register word needs its prefix and must match whole: "regserver" alone becomes a file to open,
// and "/RegServerX" is ignored, which leaves the default FileNew. "/UnregServer" sets its own
// shell command but not the register-only flag.
INSTANTIATE_TEST_SUITE_P(Switches, CorvCommandLineTest,
                         ::testing::Values(CommandLineCase{{"/regserver"}, true, false, CCommandLineInfo::AppRegister},
                                           CommandLineCase{{"-REGISTER"}, true, false, CCommandLineInfo::AppRegister},
                                           CommandLineCase{{"/Register"}, true, false, CCommandLineInfo::AppRegister},
                                           CommandLineCase{{"regserver"}, false, false, CCommandLineInfo::FileOpen},
                                           CommandLineCase{{"/RegServerX"}, false, false, CCommandLineInfo::FileNew},
                                           CommandLineCase{
                                               {"/UnregServer"}, false, false, CCommandLineInfo::AppUnregister},
                                           CommandLineCase{{"-Embedding"}, false, true, CCommandLineInfo::FileNew},
                                           CommandLineCase{{}, false, false, CCommandLineInfo::FileNew}));

}  // namespace

}  // namespace corvane::corv
