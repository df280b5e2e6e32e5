// The operator's login at start-up, against a login server that answers as a test says.
#include "corv/core/CorvApp.h"
#include "corv/core/LoginServerDriver.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "outside/login/LoginDocument.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchMap.h"
#include "platform/ole/Bstr.h"
#include "platform/ui/MessageBox.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

namespace {

// One answer of the server: its result and, when it accepts, the level it gives.
struct LoginAnswer {
    // S_OK alone does not log the operator in: after {S_OK, 3} the application shows its message
    // and asks the server again.
    SCODE result;
    SHORT level;
};

// A login server that gives its answers in turn and records what it was passed.
class CScriptedLoginServer : public CCmdTarget {
public:
    explicit CScriptedLoginServer(std::vector<LoginAnswer> answers) : m_answers(std::move(answers))
    {
        EnableAutomation();
    }

    // One entry per call of Login, in call order, so the front is what the application offered
    // first.
    std::vector<std::string> m_namesSeen;
    std::vector<SHORT> m_levelsSeen;
    std::string m_caption;

protected:
    LONG Login(LONG, BSTR* userName, BSTR* password, SHORT* level, LONG, LPCTSTR, LPCTSTR caption, LONG, LONG)
    {
        m_namesSeen.push_back(Utf8FromBstr(*userName));
        m_levelsSeen.push_back(*level);
        m_caption = caption;
        // A call beyond the scripted answers is still recorded, but fails here, before front()
        // would read an empty vector.
        if (m_answers.empty())
            return E_UNEXPECTED;
        const LoginAnswer answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        if (answer.result != S_OK)
            return answer.result;
        // Both strings go in and out: the old one is freed before its pointer is overwritten, and
        // the caller owns the new one. A failed answer has returned before this and leaves them
        // untouched.
        SysFreeString(*userName);
        *userName = BstrFromUtf8("installer");
        SysFreeString(*password);
        *password = BstrFromUtf8("secret");
        *level = answer.level;
        return S_OK;
    }

    DECLARE_DISPATCH_MAP()

private:
    std::vector<LoginAnswer> m_answers;
};

// Arguments are passed by this type list, so its order and count must match Login's parameters.
BEGIN_DISPATCH_MAP(CScriptedLoginServer, CCmdTarget)
    DISP_FUNCTION_ID(CScriptedLoginServer, "Login", CLoginServerDriver::kDispidLogin, Login, VT_ERROR,
                     VTS_BOOL VTS_PBSTR VTS_PBSTR VTS_PI2 VTS_I4 VTS_BSTR VTS_BSTR VTS_I4 VTS_I4)
END_DISPATCH_MAP()

struct LoginCase {
    const char* name;
    // Each refusal uses up one answer and the last answer ends the loop, so a case lists refusals
    // + 1 of them.
    std::vector<LoginAnswer> answers;
    bool loggedIn;
    std::size_t refusals;  // messages "Invalid Access Level ..."
};

std::ostream& operator<<(std::ostream& out, const LoginCase& c)
{
    return out << c.name;
}

class LoginLoopTest : public ::testing::TestWithParam<LoginCase> {
protected:
    static void SetUpTestSuite() { corv_test::StartUi(); }

    void SetUp() override
    {
        const char* argv[] = {"corv"};
        AfxWinInit(1, argv);
        m_app.m_strUserName = "last operator";
    }

    CCorvApp m_app;
};

TEST_P(LoginLoopTest, OnlyInstallersAndAdministratorsGetIn)
{
    const LoginCase& c = GetParam();
    // LogIn runs its whole loop inside one call, so the answers to its message boxes must be
    // queued beforehand.
    for (std::size_t refusal = 0; refusal < c.refusals; ++refusal)
        QueueMessageBoxAnswer(IDOK);
    // The server ends with the test's last reference.
    CScriptedLoginServer* server = new CScriptedLoginServer(c.answers);
    // GetIDispatch(FALSE) adds no reference; the one from new stays with the test until
    // InternalRelease.
    CLoginServerDriver driver(server->GetIDispatch(FALSE), FALSE);

    EXPECT_EQ(m_app.LogIn(driver) != FALSE, c.loggedIn);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), c.refusals);
    for (const ShownMessageBox& box : shown)
        EXPECT_STREQ(box.text, "Invalid Access Level - Installer or Administrator privileges required");
    ASSERT_FALSE(server->m_namesSeen.empty());
    EXPECT_EQ(server->m_namesSeen.front(), "last operator");
    EXPECT_EQ(server->m_levelsSeen.front(), 4);
    EXPECT_EQ(server->m_caption, "Tarvel GUI Corvane Server");
    if (c.loggedIn) {
        EXPECT_STREQ(m_app.m_strUserName, "installer");
        EXPECT_STREQ(m_app.m_strPassword, "secret");
        EXPECT_LE(m_app.m_nAccessLevel, CCorvApp::kHighestConfiguringLevel);
    } else {
        // In OperatorThenCancel the server had already handed out "installer" and "secret" with
        // level 5; neither may remain in the application once the login fails.
        EXPECT_STREQ(m_app.m_strUserName, "last operator");
        EXPECT_STREQ(m_app.m_strPassword, "");
    }
    // The driver drops its pointer before the server is deleted, so it never holds a dangling one.
    driver.ReleaseDispatch();
    server->InternalRelease();
}

// Lower numbers carry more rights, and only the upper bound counts, so -1 passes. TwoLesserLevels
// gets a message for 4 and for 3, then enters with 2. A cancel or an error ends the loop without a
// message.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginLoopTest,
    ::testing::Values(LoginCase{"Installer", {{S_OK, 1}}, true, 0}, LoginCase{"Administrator", {{S_OK, 2}}, true, 0},
                      LoginCase{"OperatorThenInstaller", {{S_OK, 3}, {S_OK, 1}}, true, 1},
                      LoginCase{"TwoLesserLevels", {{S_OK, 4}, {S_OK, 3}, {S_OK, 2}}, true, 2},
                      LoginCase{"NegativeLevelPasses", {{S_OK, -1}}, true, 0},
                      LoginCase{"Cancelled", {{kLoginCancelled, 0}}, false, 0},
                      LoginCase{"Refused", {{E_ACCESSDENIED, 0}}, false, 0},
                      LoginCase{"OperatorThenCancel", {{S_OK, 5}, {kLoginCancelled, 0}}, false, 1}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
