// The example script of the hardware server, run by the autoctl program against the real corvhw and the
// switcher simulator on COM1 as scripts/run starts them, and scripts that fail at a step of that server.
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tools/autoctl/tests/examples/ExampleRunSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane::autoctl {

namespace {

using namespace example_test;

const std::string kExample = std::string(CORVANE_EXAMPLES) + "/hardware-online.autoctl";

// Registers the hardware server and names serial port 1 after a socket path in the test's root,
// but leaves the simulator to the tests: one that never calls StartSimulator runs against a line
// that does not exist.
class HardwareExampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/RegServer"}), 0);
        testkit::NameSerialPort(1, m_line);
    }

    // The simulator goes first.
    void TearDown() override
    {
        if (m_simulator)
            m_simulator->Kill();
        testkit::KillAll(kHardwareServer, m_root.Path());
    }

    // The qualified name reaches the shared function, which this member of the same name hides.
    void StartSimulator() { m_simulator = example_test::StartSimulator(m_line); }

    SRun RunScript(const std::string& script) { return example_test::RunScript(m_root.Path(), script); }

    // A script of text in the test's root.
    std::string WriteScript(const std::string& text)
    {
        const fs::path path = m_root.Path() / "test.autoctl";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before autoctl opens it.
        std::ofstream(path) << text;
        return path.string();
    }

    // Declared first because m_line's initialiser reads its path.
    ScopedCorvaneRoot m_root{"autoctl-example"};
    fs::path m_line = m_root.Path() / "switcher" / "COM1.sock";
    std::unique_ptr<testkit::CProcess> m_simulator;
};

TEST_F(HardwareExampleTest, GoesOnLineReadsTheSwitcherAndGoesOffLine)
{
    StartSimulator();
    const SRun run = RunScript(kExample);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    // The simulator's clock starts at midnight of the first of January 2026, when it starts.
    const std::string clock = "clock hw.SystemTime i4:2 error:0x00000000 date:2026-01-01 00:";
    // SystemTime first reads as the zero OLE date; the clock comes in the line after it, at index
    // 11.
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
    // Must stop the test on a short output, since index 11 is read next.
    ASSERT_EQ(lines.size(), expected.size()) << run.out;
    EXPECT_EQ(lines[11].substr(0, clock.size()), clock);
    // Minutes and seconds differ between runs, so only the prefix is checked; putting it in place
    // of the line lets the whole list be compared at once.
    lines[11] = clock;
    EXPECT_EQ(lines, expected);
}

TEST_F(HardwareExampleTest, WithoutASwitcherTheWaitForTheGoOnLineFails)
{
    const SRun run = RunScript(kExample);
    EXPECT_EQ(run.status, 1);
    // The GoOnLine call itself returns without error and is printed; the failure, file not found
    // as an HRESULT, arrives with the event the script waits for.
    EXPECT_EQ(run.out, "doc.Advise empty\ndoc.GoOnLine empty\n");
    // The line's socket does not exist.
    EXPECT_EQ(run.err, "autoctl: " + kExample + ":17: events heard doc.GoOnLine fail: 0x80070002\n");
}

struct SServerFailure {
    const char* step;
    const char* error;  // after "autoctl: <script>:2: "
};

// GoogleTest finds this overload through the parameter's namespace and shows the step in its
// messages instead of the struct's raw bytes.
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

// The first step reaches the server and is refused with an exception (0x80020009); the two unknown
// names give 0x80020006. In the last, BackUpController resolves and only the member after it
// fails, so the message names the object reached so far.
INSTANTIATE_TEST_SUITE_P(
    Steps, HardwareScriptFailureTest,
    ::testing::Values(SServerFailure{"put doc.SystemModel i2:1",
                                     "doc.SystemModel failed: 0x80020009 Set not supported."},
                      SServerFailure{"get doc.NoSuchMember", "unknown member NoSuchMember of doc: 0x80020006"},
                      SServerFailure{"wait doc doc.GoOnLine 0", "doc is no sink"},
                      SServerFailure{"get doc.BackUpController.Nothing.Baud",
                                     "unknown member Nothing of doc.BackUpController: 0x80020006"}));

}  // namespace

}  // namespace corvane::autoctl
