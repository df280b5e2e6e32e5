// The login server as the configuration server reaches it: registered by running logserver, created by ProgID
// in its own process.
#include "outside/login/UserStore.h"
#include "outside/login/tests/LoginTestSupport.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using login_test::LoginCall;
using login_test::PrivateRoot;
using login_test::ServerRunning;

namespace {

const std::string kServer = std::string(CORVANE_BINARY_DIR) + "/outside/login/logserver";

int RunProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LogServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunProgram({kServer, "/RegServer"}), 0);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    CComPtr<IDispatch> Create()
    {
        CLSID clsid;
        EXPECT_EQ(CLSIDFromProgID(Utf16FromUtf8("Log.Document.1").c_str(), &clsid), S_OK);
        CComPtr<IDispatch> object;
        EXPECT_EQ(
            CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
            S_OK);
        return object;
    }

    // Serves the apartment, so that released references go back, until the servers have ended; false when
    // they did not in time.
    bool AwaitServersEnded()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ServerRunning(m_root.Path())) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            ole::CurrentApartment()->Dispatch();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    PrivateRoot m_root;
};

TEST_F(LogServerTest, FirstRunInstallerLogsInAcrossProcessesAndTheServerEndsWithItsObject)
{
    setenv(CUserStore::kInstallerSetting, "setup:Fresh start", 1);
    CComPtr<IDispatch> login = Create();
    unsetenv(CUserStore::kInstallerSetting);
    ASSERT_TRUE(login);

    LoginCall wrong{"setup", "fresh start"};
    ASSERT_EQ(login_test::Login(login, wrong), S_OK);
    EXPECT_EQ(wrong.result, E_ACCESSDENIED);
    EXPECT_EQ(wrong.level, 4);

    LoginCall right{"setup", "Fresh start"};
    ASSERT_EQ(login_test::Login(login, right), S_OK);
    EXPECT_EQ(right.result, S_OK);
    EXPECT_EQ(right.level, 1);
    EXPECT_EQ(right.userName, "setup");
    EXPECT_EQ(right.password, "Fresh start");

    EXPECT_TRUE(ServerRunning(m_root.Path()));
    login.Release();
    EXPECT_TRUE(AwaitServersEnded());
}

}  // namespace
