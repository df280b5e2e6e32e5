// The whole road as a script: the road example run by the autoctl program against the real corv and corvhw and the
// switcher simulator on COM1 as scripts/run starts them, on the configuration kept with the script.
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tools/autoctl/tests/examples/ExampleRunSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::autoctl {

namespace {

using namespace example_test;

const std::string kExample = std::string(CORVANE_EXAMPLES) + "/road.autoctl";
const std::string kConfiguration = std::string(CORVANE_EXAMPLES) + "/road-site.cvn";

// The tables the road takes, in the script's order, each by its property, the variable the script prints its
// bytes under, and the members its transfers answer under. A table the script takes along gets a row here.
struct SRoadTable {
    const char* property;
    const char* variable;
    const char* download;
    const char* upload;
};

constexpr SRoadTable kRoadTables[] = {
    {"CommunicationPortSetup", "ports", "Download", "Upload"},
    {"MiscellaneousSetup", "setup", "Download", "Upload"},
    {"Cameras", "cameras", "DownloadOther", "UploadOther"},
    {"Monitors", "monitors", "DownloadOther", "UploadOther"},
    {"Sequences", "sequences", "Download", "Upload"},
    {"Keyboards", "keyboards", "DownloadOther", "UploadOther"},
    {"Users", "users", "Download", "Upload"},
    {"MonitorGroups", "groups", "Download", "Upload"},
    {"Alarms", "alarms", "Download", "Upload"},
    {"TimeEvents", "events", "Download", "Upload"},
    {"QSLScript", "script", "Download", "Upload"},
    {"AudioGroups", "audio", "Download", "Upload"},
    {"ServiceRequests", "requests", "Download", "Upload"},
};

class RoadExampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(testkit::RunProgram(kCorvProgram, {"/RegServer"}), 0);
        ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/RegServer"}), 0);
        testkit::NameSerialPort(1, m_line);
        m_simulator = StartSimulator(m_line);
    }

    // The simulator goes first.
    void TearDown() override
    {
        if (m_simulator)
            m_simulator->Kill();
        testkit::KillAll(kCorvProgram, m_root.Path());
        testkit::KillAll(kHardwareServer, m_root.Path());
    }

    ScopedCorvaneRoot m_root{"autoctl-road-example"};
    fs::path m_line = m_root.Path() / "switcher" / "COM1.sock";
    std::unique_ptr<testkit::CProcess> m_simulator;
};

// The transfers' results in the order the script runs them, then each table's bytes from the configuration and
// from the fresh document, then both documents off line and the copy saved.
std::vector<std::string> ExpectedLines(const std::vector<std::string>& bytes)
{
    std::vector<std::string> lines = {"site.GoOnLine empty", "online site.GoOnLine i4:1 error:0x00000000"};
    // The script numbers its transfers from 10 on, in the order of the tables.
    LONG id = 10;
    for (const SRoadTable& table : kRoadTables) {
        lines.push_back(std::string("site.") + table.property + ".Download empty");
        lines.push_back("down site." + std::string(table.property) + "." + table.download +
                        " i4:" + std::to_string(id++) + " error:0x00000000");
    }
    lines.insert(lines.end(),
                 {"copy.#0x1800841 empty", "copy.GoOnLine empty", "online copy.GoOnLine i4:2 error:0x00000000"});
    id = 10;
    for (const SRoadTable& table : kRoadTables) {
        lines.push_back(std::string("copy.") + table.property + ".Upload empty");
        lines.push_back("up copy." + std::string(table.property) + "." + table.upload + " i4:" + std::to_string(id++) +
                        " error:0x00000000");
    }
    lines.insert(lines.end(), bytes.begin(), bytes.end());
    lines.insert(lines.end(), {"site.GoOffLine empty", "copy.GoOffLine empty", "site.OnLine bool:false",
                               "copy.OnLine bool:false", "copy.SaveAs empty"});
    return lines;
}

// Every table comes back from the switcher into the fresh document with the bytes it went down with.
TEST_F(RoadExampleTest, EveryTableComesBackWithTheBytesItWentDownWith)
{
    const fs::path copy = m_root.Path() / "road-copy.cvn";
    const SRun run = RunScript(m_root.Path(), kExample, {kConfiguration, copy.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    std::vector<std::string> bytes;
    for (const SRoadTable& table : kRoadTables) {
        const std::string prefix = std::string(table.variable) + " bytes:";
        std::vector<std::string> printed;
        for (const std::string& line : lines)
            if (line.starts_with(prefix))
                printed.push_back(line);
        ASSERT_EQ(printed.size(), 2U) << table.property << "\n" << run.out;
        EXPECT_EQ(printed[1], printed[0]) << table.property;
        bytes.insert(bytes.end(), printed.begin(), printed.end());
    }
    EXPECT_EQ(lines, ExpectedLines(bytes));
    EXPECT_TRUE(fs::exists(copy));
}

}  // namespace

}  // namespace corvane::autoctl
