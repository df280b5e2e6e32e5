/*
 * Checks the parser with a table of texts, then sends one real message through the log and looks
 * for it in this process's lines of the log file.
 */
#include "platform/log/Log.h"
#include "platform/log/LogSettings.h"
#include "platform/log/tests/LogLines.h"

#include <gtest/gtest.h>

namespace {

// The expected levels of two categories show both a category's own level and the default. They are
// not looked at when valid is false.
struct SettingsCase {
    const char* text;
    bool valid;
    LogLevel link;
    LogLevel ui;
};

class LogSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(LogSettingsTest, ReadsADefaultLevelAndCategoryLevels)
{
    const SettingsCase& c = GetParam();
    const std::optional<LogSettings> settings = ParseLogSettings(c.text);
    ASSERT_EQ(settings.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(settings->LevelOf(LogCategory::Link), c.link);
    EXPECT_EQ(settings->LevelOf(LogCategory::Ui), c.ui);
}

// In " error , ui = off " the blanks around items and around '=' are trimmed: error goes to all
// categories, then off to ui alone, so link stays at error.
INSTANTIATE_TEST_SUITE_P(Texts, LogSettingsTest,
                         ::testing::Values(SettingsCase{"", true, LogLevel::Info, LogLevel::Info},
                                           SettingsCase{"debug", true, LogLevel::Debug, LogLevel::Debug},
                                           SettingsCase{"warning,link=trace", true, LogLevel::Trace, LogLevel::Warning},
                                           SettingsCase{" error , ui = off ", true, LogLevel::Error, LogLevel::Off},
                                           SettingsCase{"link=debug,,", true, LogLevel::Debug, LogLevel::Info},
                                           SettingsCase{"loud", false, LogLevel::Info, LogLevel::Info},
                                           SettingsCase{"network=debug", false, LogLevel::Info, LogLevel::Info},
                                           SettingsCase{"link=", false, LogLevel::Info, LogLevel::Info}));

TEST(Log, AWarningReachesTheProgramsFileWithItsCategoryAndLevel)
{
    // Passes only while the settings in effect let storage warnings through, as the default of
    // info does.
    Log(LogCategory::Storage, LogLevel::Warning, "{} of {}", "a marker", 42);
    EXPECT_TRUE(LoggedByThisProcess({"warning [storage] a marker of 42"})) << LogFilePath();
    // The log file is named after the running program, so renaming the test program breaks this
    // check.
    EXPECT_NE(LogFilePath().find("/log/platform_log_tests.log"), std::string::npos);
}

}  // namespace
