// The configuration server's example script, run by the autoctl program against the real corv with no status
// server registered, on the configuration kept with the script.
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tools/autoctl/tests/examples/ExampleRunSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::autoctl {

namespace {

using namespace example_test;

// Each configuration document makes a document of the hardware server, kHardwareServer.
const std::string kExample = std::string(CORVANE_EXAMPLES) + "/configuration.autoctl";
const std::string kConfiguration = std::string(CORVANE_EXAMPLES) + "/site.cvn";

class ConfigurationExampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(testkit::RunProgram(kCorvProgram, {"/RegServer"}), 0);
        ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/RegServer"}), 0);
    }

    void TearDown() override
    {
        testkit::KillAll(kCorvProgram, m_root.Path());
        testkit::KillAll(kHardwareServer, m_root.Path());
    }

    ScopedCorvaneRoot m_root{"autoctl-configuration-example"};
};

// The tables of the configuration (system model 7) copied into a new document, saved, and read back from the
// file: the same bytes both times.
TEST_F(ConfigurationExampleTest, CopiesTablesThroughAFileAndReadsTheSameBytesBack)
{
    const fs::path copy = m_root.Path() / "copy.cvn";
    const SRun run = RunScript(m_root.Path(), kExample, {kConfiguration, copy.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::vector<std::string> tables = {
        "cameras bytes:29312:026b2b9b2482f1cd", "monitors bytes:208:f689fb7ba0cc2b4e",
        "users bytes:1576:a768fc0573c482b9",    "ports bytes:96:1f2eaf6d9c432cb0",
        "setup bytes:98:f42b409db97b4c25",      "script bytes:8196:0e2d83beba7cf28b",
    };
    std::vector<std::string> expected = {"copy.#0x1800841 empty", "copy.SaveAs empty", "site.SystemModel i2:7"};
    expected.insert(expected.end(), tables.begin(), tables.end());
    expected.insert(expected.end(), {"docs.Remove empty", "docs.Count i4:1", "again.SystemModel i2:7"});
    expected.insert(expected.end(), tables.begin(), tables.end());
    EXPECT_EQ(Lines(run.out), expected);
}

}  // namespace

}  // namespace corvane::autoctl
