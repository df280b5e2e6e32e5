/*
 * Runs AfxParseCommandLine on one argument list per case and checks what the CCommandLineInfo
 * holds afterwards: the two start flags, the shell command and the file name. The cases share a
 * single test body, so a new switch needs just another row in the table.
 */
#include "platform/mfc/CommandLineInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CommandLine {
    std::vector<const char*> arguments;
    BOOL embedded;
    BOOL automated;
    int shellCommand;
    const char* fileName;
};

class CommandLineInfoTest : public ::testing::TestWithParam<CommandLine> {};

TEST_P(CommandLineInfoTest, ParsesTheStartSwitches)
{
    // The first entry stands for the program name, which the parser skips; without it the first
    // real argument would be lost.
    std::vector<const char*> argv{"program"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // A fresh object per case, so the row without arguments shows the defaults: no flags, FileNew
    // and an empty name.
    CCommandLineInfo info;
    AfxParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(info.RunEmbedded(), GetParam().embedded);
    EXPECT_EQ(info.RunAutomated(), GetParam().automated);
    EXPECT_EQ(info.m_nShellCommand, GetParam().shellCommand);
    EXPECT_STREQ(static_cast<LPCTSTR>(info.m_strFileName), GetParam().fileName);
}

constexpr int kNew = CCommandLineInfo::FileNew;
constexpr int kOpen = CCommandLineInfo::FileOpen;
constexpr int kRegister = CCommandLineInfo::AppRegister;
constexpr int kUnregister = CCommandLineInfo::AppUnregister;

// Switches start with '-' or '/' and ignore case. A word without a prefix is a file name, even
// "Embedding", and selects FileOpen; of two names the first is kept. An unknown switch is skipped
// and does not stop the parsing, so "-Embedding" after it still counts.
INSTANTIATE_TEST_SUITE_P(Switches, CommandLineInfoTest,
                         ::testing::Values(CommandLine{{}, FALSE, FALSE, kNew, ""},
                                           CommandLine{{"-Embedding"}, TRUE, FALSE, kNew, ""},
                                           CommandLine{{"/embedding"}, TRUE, FALSE, kNew, ""},
                                           CommandLine{{"-AUTOMATION"}, FALSE, TRUE, kNew, ""},
                                           CommandLine{{"/RegServer"}, FALSE, FALSE, kRegister, ""},
                                           CommandLine{{"-regserver"}, FALSE, FALSE, kRegister, ""},
                                           CommandLine{{"/Register"}, FALSE, FALSE, kRegister, ""},
                                           CommandLine{{"/UnregServer"}, FALSE, FALSE, kUnregister, ""},
                                           CommandLine{{"-UNREGISTER"}, FALSE, FALSE, kUnregister, ""},
                                           CommandLine{{"plant.cvn"}, FALSE, FALSE, kOpen, "plant.cvn"},
                                           CommandLine{{"first.cvn", "second.cvn"}, FALSE, FALSE, kOpen, "first.cvn"},
                                           CommandLine{{"Embedding"}, FALSE, FALSE, kOpen, "Embedding"},
                                           CommandLine{{"/Unknown", "-Embedding"}, TRUE, FALSE, kNew, ""}));

}  // namespace
