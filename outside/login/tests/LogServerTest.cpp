// The login server as the configuration server reaches it: registered by running logserver, created by ProgID
// in its own process.
#include "outside/login/UserStore.h"
#include "outside/login/tests/LoginTestSupport.h"
#include "platform/ole/Activation.h"
#include "tests/kit/Process.h"

using login_test::LoginCall;
using login_test::PrivateRoot;
using testkit::kLoginServer;

namespace {

// Each test gets a private root and registers the server there anew, so Create goes the whole way
// from ProgID to class id to a separate process.
class LogServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT ends SetUp at once: without the registry entries the ProgID could not be
        // resolved.
        ASSERT_EQ(testkit::RunProgram(kLoginServer, {"/RegServer"}), 0);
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

    PrivateRoot m_root;
};

TEST_F(LogServerTest, FirstRunInstallerLogsInAcrossProcessesAndTheServerEndsWithItsObject)
{
    // Set before Create because the server process takes its environment when it starts; it can be
    // removed once the object exists.
    setenv(CUserStore::kInstallerSetting, "setup:Fresh start", 1);
    CComPtr<IDispatch> login = Create();
    unsetenv(CUserStore::kInstallerSetting);
    ASSERT_TRUE(login);

    // Differs from the real password only in the case of its first letter, and must be refused.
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

    // Both logins went to one process.
    EXPECT_EQ(testkit::ProcessesOf(kLoginServer, m_root.Path()).size(), 1U);
    // This was the last reference; the object's destructor unlocks the server, which then ends.
    login.Release();
    // Served meanwhile, so that the released references go back.
    EXPECT_TRUE(testkit::AllEnd(kLoginServer, m_root.Path())) << testkit::LogOf(kLoginServer, m_root.Path());
}

}  // namespace
