// autoctl driving the login server in its own process.
#include "tools/autoctl/AutoCtl.h"

#include "outside/login/UserStore.h"
#include "outside/login/tests/LoginTestSupport.h"

#include "tests/kit/Process.h"

#include <sstream>
#include <vector>

namespace corvane::autoctl {

using login_test::PrivateRoot;

namespace {

using testkit::kLoginServer;

// Runs autoctl's code in the test's own process against a login server that is registered anew for
// each test. The store gets the account admin with pw and 2, which the logins below rely on.
class AutoCtlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(testkit::RunProgram(kLoginServer, {"/RegServer"}), 0);
        CUserStore store(CUserStore::DefaultPath());
        store.SetAccount("admin", "pw", 2);
        store.Save();
    }

    int Run(std::vector<const char*> arguments)
    {
        // RunAutoCtl reads its arguments as main does, so the program name has to come first; the
        // count is taken after it went in.
        arguments.insert(arguments.begin(), "autoctl");
        m_out.str("");
        m_err.str("");
        return RunAutoCtl(static_cast<int>(arguments.size()), arguments.data(), m_out, m_err);
    }

    // Servers end by themselves once their clients let go; this only keeps one that failed to from outliving
    // its test.
    void TearDown() override { testkit::KillAll(kLoginServer, m_root.Path()); }

    PrivateRoot m_root;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

struct LoginRun {
    const char* member;
    const char* password;
    const char* printed;
};

TEST_F(AutoCtlTest, CallsByNameOrDispidAndPrintsByReferenceResults)
{
    // The second run reaches the same member by its DISPID and must print the same. The refused
    // login still exits with 0, because the call itself went through and the refusal is its
    // result; arg4 then keeps the 4 that was sent instead of the account's 2.
    const LoginRun runs[] = {
        {"Login", "pw", "result error:0x00000000\narg2 bstr:admin\narg3 bstr:pw\narg4 i2:2\n"},
        {"#0x2012", "pw", "result error:0x00000000\narg2 bstr:admin\narg3 bstr:pw\narg4 i2:2\n"},
        {"Login", "nope", "result error:0x80070005\narg2 bstr:admin\narg3 bstr:nope\narg4 i2:4\n"},
    };
    for (const LoginRun& run : runs) {
        // Named so that it outlives the Run call, which is given only a pointer into it.
        const std::string password = std::string("&bstr:") + run.password;
        ASSERT_EQ(Run({"Log.Document.1", "call", run.member, "bool:false", "&bstr:admin", password.c_str(), "&i2:4",
                       "i4:0", "bstr:", "bstr:autoctl", "i4:0", "i4:2"}),
                  0)
            << m_err.str();
        EXPECT_EQ(m_out.str(), run.printed) << run.member << " / " << run.password;
    }
}

struct Refusal {
    std::vector<const char*> arguments;
    int status;
};

TEST_F(AutoCtlTest, RefusesWhatItCannotDo)
{
    // Status 2 stands for a command line that is refused as written, such as i2:x or a missing
    // script file name; status 1 for one that fails when carried out, such as an unknown ProgID.
    const Refusal refusals[] = {
        {{"Log.Document.1", "call"}, 2},
        {{"Log.Document.1", "get", "Login", "i2:1"}, 2},
        {{"Log.Document.1", "put", "Login"}, 2},
        {{"Log.Document.1", "call", "Login", "i2:x"}, 2},
        {{"No.Such.1", "call", "Login"}, 1},
        {{"Log.Document.1", "call", "Logout"}, 1},
        {{"Log.Document.1", "call", "Login", "i2:1"}, 1},
        {{"--script"}, 2},
        {{"--script", "/nonexistent/script.autoctl"}, 1},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(Run(refusal.arguments), refusal.status) << refusal.arguments.size() << ' ' << m_err.str();
        EXPECT_TRUE(m_out.str().empty());
    }
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(m_out.str().find("usage: autoctl"), std::string::npos);
}

TEST_F(AutoCtlTest, TheServerEndsAfterTheProgramHasExited)
{
    // autoctl runs as a process of its own here, so its exit is what lets go of the server. The
    // server then has 20 seconds to end.
    ASSERT_EQ(testkit::RunProgram(testkit::kAutoCtl,
                                  {"Log.Document.1", "call", "Login", "bool:false", "&bstr:admin", "&bstr:pw", "&i2:4",
                                   "i4:0", "bstr:", "bstr:autoctl", "i4:0", "i4:2"},
                                  testkit::SOutput{"/dev/null", {}}),
              0);
    EXPECT_TRUE(testkit::AllEnd(kLoginServer, m_root.Path(), std::chrono::seconds(20)));
}

}  // namespace

}  // namespace corvane::autoctl
