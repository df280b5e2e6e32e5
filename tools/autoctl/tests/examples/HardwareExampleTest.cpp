// The example script of the hardware server, run by the autoctl program against the real corvhw and the
// switcher simulator on COM1 as scripts/run starts them, and scripts that fail at a step of that server.
#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tools/autoctl/tests/examples/ExampleRunSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace example_test;

const std::string kServer = std::string(CORVANE_BINARY_DIR) + "/corvhw/core/corvhw";
const std::string kSimulator = std::string(CORVANE_BINARY_DIR) + "/tools/switchersim/switchersim";
const std::string kExample = std::string(CORVANE_EXAMPLES) + "/hardware-online.autoctl";

class HardwareExampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Finish(Spawn({kServer, "/RegServer"})), 0);
        // COM1 is the simulator's line, as scripts/run names it.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key), ERROR_SUCCESS);
        const std::string device = std::string(win32::kVirtualPrefix) + m_line.string();
        EXPECT_EQ(RegSetValueEx(key, "COM1", 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                static_cast<DWORD>(device.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The simulator goes first.
    void TearDown() override
    {
        if (m_simulator > 0) {
            kill(m_simulator, SIGKILL);
            Finish(m_simulator);
        }
        KillServers(kServer, m_root.Path());
    }

    // The simulator at its default line rate, as scripts/run starts it; returns once its line listens.
    void StartSimulator()
    {
        fs::create_directories(m_line.parent_path());
        m_simulator = Spawn({kSimulator, "--line", m_line.string()});
        ASSERT_GT(m_simulator, 0);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(m_line)) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "no line at " << m_line;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    SRun RunScript(const std::string& script) { return example_test::RunScript(m_root.Path(), script); }

    // A script of text in the test's root.
    std::string WriteScript(const std::string& text)
    {
        const fs::path path = m_root.Path() / "test.autoctl";
        std::ofstream(path) << text;
        return path.string();
    }

    ScopedCorvaneRoot m_root{"autoctl-example"};
    fs::path m_line = m_root.Path() / "switcher" / "COM1.sock";
    pid_t m_simulator = 0;
};

TEST_F(HardwareExampleTest, GoesOnLineReadsTheSwitcherAndGoesOffLine)
{
    StartSimulator();
    const SRun run = RunScript(kExample);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    // The simulator's clock starts at midnight of the first of January 2026, when it starts.
    const std::string clock = "clock hw.SystemTime i4:2 error:0x00000000 date:2026-01-01 00:";
    const std::vector<std::string> expected = {
        "doc.Advise empty",
        "doc.GoOnLine empty",
        "events doc.GoOnLine i4:1 error:0x00000000",
        "hw.SystemModel i2:2",
        "hw.SystemVersion i2:1664",
        "hw.SystemSpecificationVersion i2:640",
        "hw.SystemCapacity.CameraLimit i4:1152",
        "hw.SystemCapacity.MonitorLimit i4:16",
        "hw.DiagnosticInformation.ControllerOnLine bool:true",
        "hw.DiagnosticInformation.ControllerGoOnLineResult error:0x00000000",
        "hw.SystemTime date:1899-12-30 00:00:00",
        clock,
        "hw.GoOffLineAndResetSystem empty",
        "hw.OnLine bool:false",
    };
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), expected.size()) << run.out;
    EXPECT_EQ(lines[11].substr(0, clock.size()), clock);
    lines[11] = clock;
    EXPECT_EQ(lines, expected);
}

TEST_F(HardwareExampleTest, WithoutASwitcherTheWaitForTheGoOnLineFails)
{
    const SRun run = RunScript(kExample);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "doc.Advise empty\ndoc.GoOnLine empty\n");
    // The line's socket does not exist.
    EXPECT_EQ(run.err, "autoctl: " + kExample + ":17: events heard doc.GoOnLine fail: 0x80070002\n");
}

struct SServerFailure {
    const char* step;
    const char* error;  // after "autoctl: <script>:2: "
};

void PrintTo(const SServerFailure& failure, std::ostream* os)
{
    *os << failure.step;
}

class HardwareScriptFailureTest : public HardwareExampleTest, public ::testing::WithParamInterface<SServerFailure> {};

TEST_P(HardwareScriptFailureTest, StopsAtTheStepTheServerRefused)
{
    const std::string script = WriteScript(std::string("doc = create CorvaneHardware.Document.1\n") + GetParam().step +
                                           "\nget doc.OnLine\n");
    const SRun run = RunScript(script);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "autoctl: " + script + ":2: " + GetParam().error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, HardwareScriptFailureTest,
    ::testing::Values(SServerFailure{"put doc.SystemModel i2:1",
                                     "doc.SystemModel failed: 0x80020009 Set not supported."},
                      SServerFailure{"get doc.NoSuchMember", "unknown member NoSuchMember of doc: 0x80020006"},
                      SServerFailure{"wait doc doc.GoOnLine 0", "doc is no sink"},
                      SServerFailure{"get doc.BackUpController.Nothing.Baud",
                                     "unknown member Nothing of doc.BackUpController: 0x80020006"}));

}  // namespace
