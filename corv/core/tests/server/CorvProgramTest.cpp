// The corv program as installers and automation clients meet it: registering itself when
// started with a register switch, and serving clients without a window or a login when COM
// starts it, until their last reference goes.
#include "corv/core/tests/support/StandInStatusServer.h"
#include "shared/reslib/ServerResourceLibrary.h"
#include "tests/kit/Process.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace corvane::corv {

using testkit::kCorvProgram;
using testkit::kHardwareServer;
using testkit::kLoginServer;
using testkit::RunProgram;

namespace {

constexpr char kDocumentClass[] = "{27CB0FAB-0DAA-11CE-B766-08000960C570}";
constexpr char kApplicationClass[] = "{A6B61503-CE3F-101B-9FA9-04021C009402}";
constexpr char kStatusClass[] = "{D34F2A01-6DEA-11CF-93A2-080009C7118A}";
constexpr char kTypeLibrary[] = "TypeLib\\{B1E789D0-02E0-11CE-B766-08000960C570}\\0.0";

std::string Default(const std::string& key)
{
    char text[512] = "";
    LONG size = sizeof text;
    return RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), text, &size) == ERROR_SUCCESS ? text : "<none>";
}

class CorvProgramTest : public ::testing::Test {
protected:
    ScopedCorvaneRoot m_root{"corv-program"};
};

class RegisterSwitchTest : public CorvProgramTest, public ::testing::WithParamInterface<const char*> {};

// The program ends by itself: a window or a login would wait for an operator who never comes.
TEST_P(RegisterSwitchTest, RegistersTheServerAndTheTypeLibraryAndEnds)
{
    // No operator logs in, so the last one is still the one to offer next time.
    const std::string lastLogin = std::string("CLSID\\") + kApplicationClass + "\\LastLogin";
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, lastLogin.c_str(), REG_SZ, "operator", 0), ERROR_SUCCESS);

    ASSERT_EQ(RunProgram(kCorvProgram, {GetParam()}), 0);

    EXPECT_EQ(Default("Corvane.Document.1\\CLSID"), kDocumentClass);
    EXPECT_EQ(Default(std::string("CLSID\\") + kDocumentClass + "\\LocalServer32"), kCorvProgram);
    EXPECT_EQ(Default("Corvane.Application.1\\CLSID"), kApplicationClass);
    EXPECT_EQ(Default(std::string("CLSID\\") + kApplicationClass + "\\LocalServer32"), kCorvProgram);
    EXPECT_EQ(Default(std::string("CLSID\\") + kStatusClass + "\\LocalServer32"), kCorvProgram);
    EXPECT_EQ(Default(std::string(kTypeLibrary) + "\\0\\win32"), kCorvProgram);
    EXPECT_TRUE(testkit::ProcessesOf(kLoginServer, m_root.Path()).empty());
    EXPECT_EQ(Default(lastLogin), "operator");
}

INSTANTIATE_TEST_SUITE_P(Spellings, RegisterSwitchTest, ::testing::Values("/regserver", "-REGISTER", "/Register"));

TEST_F(CorvProgramTest, UnregServerRemovesWhatRegistrationWrote)
{
    ASSERT_EQ(RunProgram(kCorvProgram, {"/regserver"}), 0);
    ASSERT_EQ(RunProgram(kCorvProgram, {"/UnregServer"}), 0);

    EXPECT_EQ(Default("Corvane.Document.1"), "<none>");
    EXPECT_EQ(Default("Corvane.Application.1"), "<none>");
    EXPECT_EQ(Default(std::string("CLSID\\") + kDocumentClass + "\\LocalServer32"), "<none>");
    EXPECT_EQ(Default(kTypeLibrary), "<none>");
    EXPECT_TRUE(FindResourceLibraryOfClass(kApplicationClass).IsEmpty());
}

// What the map program reads to offer the server in its "&Server" menu and to build its seeds.
TEST_F(CorvProgramTest, RegistrationNamesTheResourceLibraryBesideTheProgram)
{
    ASSERT_EQ(RunProgram(kCorvProgram, {"/regserver"}), 0);

    const CString path = FindResourceLibraryOfProgId("Corvane.Application.1");
    EXPECT_EQ(std::string(path.GetString()),
              (std::filesystem::path(kCorvProgram).parent_path() / "corv.reslib").string());
    CString error;
    const std::unique_ptr<CServerResourceLibrary> library = CServerResourceLibrary::Load(path, error);
    ASSERT_TRUE(library) << error.GetString();
    for (const UINT id : {1u, 2u}) {
        CString text;
        EXPECT_TRUE(library->LoadString(id, text) && !text.IsEmpty()) << id;
    }
    const struct {
        UINT id;
        const char* text;
    } strings[] = {{3, "Corvane.Application.1"}, {4, "{33811777-310D-11CE-8F82-080009723BFC}"}, {5, "0"}, {8, "1"}};
    for (const auto& expected : strings) {
        CString text;
        EXPECT_TRUE(library->LoadString(expected.id, text)) << expected.id;
        EXPECT_STREQ(text.GetString(), expected.text) << expected.id;
    }
    for (const UINT id : {6u, 7u}) {
        CString text;
        ASSERT_TRUE(library->LoadString(id, text)) << id;
        EXPECT_TRUE(ParseResourceDecimal(text.GetString())) << id << ": " << text.GetString();
    }
}

// Started by COM for a creator that never asks (it gave up, or another server served it).
TEST_F(CorvProgramTest, StartedByComWithoutACreatorItEndsByItself)
{
    EXPECT_EQ(RunProgram(kCorvProgram, {"-Embedding"}), 0);
}

// A client of the program: the test's thread with its own apartment. The login server's
// entry names a script that leaves a mark, so that a login attempt would show.
class CorvClientTest : public CorvProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunProgram(kCorvProgram, {"/regserver"}), 0);
        ASSERT_EQ(RunProgram(kHardwareServer, {"/RegServer"}), 0);
        ASSERT_EQ(RunProgram(kLoginServer, {"/RegServer"}), 0);
        const std::filesystem::path script = m_root.Path() / "login-attempt.sh";
        ASSERT_TRUE(corv_test::RegisterStandInStatusServer());
        std::ofstream(script) << "#!/bin/sh\ntouch '" << LoginMark().string() << "'\n";
        chmod(script.c_str(), 0755);
        const std::string loginClass = Default("Log.Document.1\\CLSID");
        ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ("CLSID\\" + loginClass + "\\LocalServer32").c_str(), REG_SZ,
                              script.c_str(), 0),
                  ERROR_SUCCESS);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }

    void TearDown() override
    {
        CoUninitialize();
        testkit::KillAll(kCorvProgram, m_root.Path());
        testkit::KillAll(kHardwareServer, m_root.Path());
    }

    std::filesystem::path LoginMark() const { return m_root.Path() / "login-attempted"; }

    size_t Running(const std::string& program) const { return testkit::ProcessesOf(program, m_root.Path()).size(); }
};

TEST_F(CorvClientTest, DocumentAndApplicationLiveInOneServerThatEndsWithTheLastReference)
{
    COleDispatchDriver document;
    COleDispatchDriver application;
    COleException error;
    ASSERT_TRUE(document.CreateDispatch("Corvane.Document.1", &error)) << std::hex << error.m_sc;
    ASSERT_TRUE(application.CreateDispatch("Corvane.Application.1", &error)) << std::hex << error.m_sc;
    EXPECT_EQ(Running(kCorvProgram), 1U);
    EXPECT_EQ(Running(kHardwareServer), 1U);

    // The hardware document is the configuration document's alone.
    document.ReleaseDispatch();
    EXPECT_TRUE(testkit::AllEnd(kHardwareServer, m_root.Path()));
    EXPECT_EQ(Running(kCorvProgram), 1U);

    application.ReleaseDispatch();
    EXPECT_TRUE(testkit::AllEnd(kCorvProgram, m_root.Path()));
    EXPECT_FALSE(std::filesystem::exists(LoginMark()));
}

TEST_F(CorvClientTest, WithoutAHardwareServerTheDocumentIsRefusedAndTheServerEnds)
{
    ASSERT_EQ(RunProgram(kHardwareServer, {"/UnregServer"}), 0);
    COleDispatchDriver document;
    COleException error;
    EXPECT_FALSE(document.CreateDispatch("Corvane.Document.1", &error));
    EXPECT_NE(error.m_sc, S_OK);

    EXPECT_TRUE(testkit::AllEnd(kCorvProgram, m_root.Path()));
    EXPECT_FALSE(std::filesystem::exists(LoginMark()));
}

// The program started by hand. The login server's entry names a script that leaves a mark
// and starts the real server without a screen in its environment, so that it checks the name
// and password it is given instead of asking in a dialog; no account exists, so it refuses.
class InteractiveStartTest : public CorvProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunProgram(kLoginServer, {"/RegServer"}), 0);
        const std::filesystem::path script = m_root.Path() / "login-server.sh";
        std::ofstream(script) << "#!/bin/sh\ntouch '" << LoginMark().string()
                              << "'\nunset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY\nexec '" << kLoginServer
                              << "' \"$@\"\n";
        chmod(script.c_str(), 0755);
        const std::string loginClass = Default("Log.Document.1\\CLSID");
        ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ("CLSID\\" + loginClass + "\\LocalServer32").c_str(), REG_SZ,
                              script.c_str(), 0),
                  ERROR_SUCCESS);
    }

    void TearDown() override
    {
        testkit::KillAll(kCorvProgram, m_root.Path());
        testkit::KillAll(kLoginServer, m_root.Path());
    }

    std::filesystem::path LoginMark() const { return m_root.Path() / "login-asked"; }
};

TEST_F(InteractiveStartTest, ARefusedLoginEndsTheProgramQuietly)
{
    EXPECT_EQ(RunProgram(kCorvProgram), 0);
    EXPECT_TRUE(std::filesystem::exists(LoginMark()));
}

TEST_F(InteractiveStartTest, RegserverWithoutASwitchSignIsNoRegisterSwitch)
{
    EXPECT_EQ(RunProgram(kCorvProgram, {"regserver"}), 0);
    // An ordinary start: the operator was asked to log in, and the type library, which only the
    // register switch registers, is not.
    EXPECT_TRUE(std::filesystem::exists(LoginMark()));
    EXPECT_EQ(Default(kTypeLibrary), "<none>");
}

// On a real X server the operator logs in (the remembered installer, whose password is empty)
// and meets the main frame painted, toolbar and status bar included. The screen is kept in
// the build's artefacts for a person to look at.
TEST_F(InteractiveStartTest, OnARealXServerTheMainFrameIsPaintedAfterLogin)
{
    if (RunProgram("/bin/sh", {"-c", "command -v xvfb-run && command -v xdotool && command -v import"}) != 0)
        GTEST_SKIP() << "xvfb-run, xdotool or import is missing (scripts/setup installs them)";
    setenv("CORVANE_LOGIN_INSTALLER", "installer:", 1);
    const std::string lastLogin = std::string("CLSID\\") + kApplicationClass + "\\LastLogin";
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, lastLogin.c_str(), REG_SZ, "installer", 0), ERROR_SUCCESS);
    const std::filesystem::path folder = std::filesystem::path(CORVANE_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(folder);
    const std::filesystem::path shot = folder / "corv-on-x-server.png";
    std::filesystem::remove(shot);
    const std::filesystem::path script = m_root.Path() / "screenshot.sh";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "unset QT_QPA_PLATFORM WAYLAND_DISPLAY\n'" << kCorvProgram << "' & corv=$!\n"
                          << "timeout 60 xdotool search --sync --onlyvisible --name '^Corvane$' >/dev/null\n"
                          << "sleep 2\nimport -window root '" << shot.string() << "'\n"
                          << "kill $corv\nwait $corv\n";
    chmod(script.c_str(), 0755);

    ASSERT_TRUE(RunProgram("/usr/bin/xvfb-run", {"-a", "-s", "-screen 0 1024x768x24", script.string()}).has_value());

    const QImage screen(QString::fromLocal8Bit(shot.c_str()));
    ASSERT_FALSE(screen.isNull()) << "no screenshot was taken";
    // The main window sits at the top left; a window that was never painted stays black.
    int painted = 0;
    int looked = 0;
    for (int y = 0; y < 300; y += 10) {
        for (int x = 0; x < 400; x += 10) {
            ++looked;
            painted += screen.pixelColor(x, y) != QColor(Qt::black) ? 1 : 0;
        }
    }
    EXPECT_GT(painted, looked * 9 / 10);
}

}  // namespace

}  // namespace corvane::corv
