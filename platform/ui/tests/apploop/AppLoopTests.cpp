// CWinApp::Run in a program with windows: what reaches the thread arrives inside Qt's loop.
#include "platform/mfc/WinApp.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/testhelper/MarshalTestObjects.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WinMain.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tests/kit/Process.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>

#include <string>
#include <vector>

namespace {

constexpr UINT kProbeMessage = WM_APP + 7;
// Far beyond any delivery under load; only ends a test that would otherwise hang.
constexpr int kGiveUpMilliseconds = 60000;
// Differs from the exit codes the tests expect, so running out of time shows up as a failed
// comparison.
constexpr int kGaveUp = -1;

bool InsideQtLoop()
{
    // The level counts the thread's running Qt event loops and is 0 outside them.
    return QThread::currentThread()->loopLevel() > 0;
}

// Whether each thing arrived inside the loop; the first arrival ends Run with its code.
struct Arrivals {
    bool inside = false;
    int count = 0;

    void Note(int exitCode)
    {
        // Later arrivals are only counted, so they cannot change the exit code or the place
        // recorded for the first.
        if (count++ == 0) {
            inside = InsideQtLoop();
            PostQuitMessage(exitCode);
        }
    }
};

// Global because the timer callback gets no pointer to a test object; each test that uses it
// resets it before Run.
Arrivals g_arrivals;

class CProbeApp : public CWinApp {
public:
    CProbeApp() : CWinApp("ProbeApp") {}

    BOOL PumpMessage() override
    {
        // The base does the pumping first; its FALSE is passed on untouched, since it ends the
        // loop. Afterwards m_msgCur still holds the message just handled, whose wParam is the exit
        // code PostProbe sent.
        if (!CWinApp::PumpMessage())
            return FALSE;
        if (m_msgCur.message == kProbeMessage)
            g_arrivals.Note(static_cast<int>(m_msgCur.wParam));
        return TRUE;
    }
};

class CIdleApp : public CProbeApp {
public:
    // Asks for more idle time at counts 0 and 1 and declines at 2. The third call ends Run with
    // code 2, but only if its count is 2, so a count that restarted early is not taken for
    // success.
    BOOL OnIdle(LONG count) override
    {
        m_idleCounts.push_back(count);
        if (m_idleCounts.size() == 3 && m_idleCounts.back() == 2)
            g_arrivals.Note(static_cast<int>(count));
        return count < 2;
    }

    std::vector<LONG> m_idleCounts;
};

// A root object that notes the first call a peer makes on it while the loop runs.
class CRecordingRoot final : public marshal_test::SimpleDispatch {
public:
    explicit CRecordingRoot(int exitCode) : SimpleDispatch({}), m_nExitCode(exitCode) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // Calls made while the object is being published, before Run, are not noted; only one
        // served by the loop counts.
        if (InsideQtLoop())
            g_arrivals.Note(m_nExitCode);
        return SimpleDispatch::QueryInterface(riid, ppv);
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    int m_nExitCode;
};

// The marshal test helper as a client of this process: it takes our root object and holds it.
const std::string kMarshalHelper = std::string(CORVANE_BINARY_DIR) + "/platform/ole/platform_ole_marshal_helper";

void PostProbe(int exitCode)
{
    // With no window given the message goes to the thread's own queue, where it waits until Run
    // starts pumping.
    ASSERT_TRUE(PostMessage(nullptr, kProbeMessage, exitCode, 0));
}

void TimerProbe(HWND, UINT, UINT_PTR id, DWORD)
{
    // A thread timer repeats until it is killed, so the first firing ends it.
    KillTimer(nullptr, id);
    // Has to equal the exit code in the ThreadTimer row of kCases, as the callback is not given
    // one.
    g_arrivals.Note(23);
}

void StartTimer(int)
{
    // With a null window the id passed is ignored and the system picks one, which TimerProbe
    // receives back.
    ASSERT_NE(SetTimer(nullptr, 0, 10, &TimerProbe), 0u);
}

// One way of reaching the thread: arrange sets it up before Run, and exitCode is what Run must
// then return.
struct LoopCase {
    const char* name;
    void (*arrange)(int exitCode);
    int exitCode;
};

const LoopCase kCases[] = {
    {"PostedThreadMessage", &PostProbe, 11},
    {"ThreadTimer", &StartTimer, 23},
};

class AppLoopTest : public ::testing::TestWithParam<LoopCase> {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        g_arrivals = Arrivals{};
        // Ends Run with kGaveUp if nothing arrives, so a lost delivery fails the test and does not
        // hang it.
        QTimer::singleShot(kGiveUpMilliseconds, [] { PostQuitMessage(kGaveUp); });
    }
};

TEST_P(AppLoopTest, ArrivesInsideQtLoopAndQuitEndsRunWithItsCode)
{
    CProbeApp app;
    GetParam().arrange(GetParam().exitCode);
    EXPECT_EQ(app.Run(), GetParam().exitCode);
    EXPECT_TRUE(g_arrivals.inside);
}

INSTANTIATE_TEST_SUITE_P(Deliveries, AppLoopTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppLoopIdleTest, IdleCountsRunUpUntilOnIdleDeclines)
{
    EnsureUiApplication();
    g_arrivals = Arrivals{};
    CIdleApp app;
    EXPECT_EQ(app.Run(), 2);
    ASSERT_GE(app.m_idleCounts.size(), 3u);
    // Only the first three counts are compared, as ASSERT_GE lets further idle calls follow before
    // the quit takes effect.
    EXPECT_EQ(std::vector<LONG>(app.m_idleCounts.begin(), app.m_idleCounts.begin() + 3), (std::vector<LONG>{0, 1, 2}));
}

TEST(AppLoopAutomationTest, IncomingCallIsServedInsideQtLoop)
{
    ScopedCorvaneRoot root("ui-apploop");
    EnsureUiApplication();
    g_arrivals = Arrivals{};
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        // The inner scope ends the application and the client process before CoUninitialize.
        CProbeApp app;
        auto* published = new CRecordingRoot(31);
        ole::CurrentApartment()->PublishRoot(published);
        // Gives up the test's own reference; PublishRoot(nullptr) below withdraws the object.
        published->Release();
        QTimer::singleShot(kGiveUpMilliseconds, [] { PostQuitMessage(kGaveUp); });
        // Started before Run, so that the client's call comes in while the loop is running.
        testkit::CProcess client(kMarshalHelper, {"client"});
        EXPECT_EQ(app.Run(), 31);
        EXPECT_TRUE(g_arrivals.inside);
        ole::CurrentApartment()->PublishRoot(nullptr);
        // The client goes on holding the object, so it is killed and not waited for.
        client.Kill();
    }
    CoUninitialize();
}

// A program's start as AfxWinMain drives it.
class CStartApp : public CWinApp {
public:
    explicit CStartApp(BOOL started) : m_bStarted(started) {}

    BOOL InitInstance() override
    {
        // Records the command line at this point to show that AfxWinInit ran before InitInstance.
        m_strCmdLineSeen = m_lpCmdLine;
        if (m_bStarted)
            PostQuitMessage(4);
        return m_bStarted;
    }
    int ExitInstance() override
    {
        m_bExited = TRUE;
        // After a successful start the base answers the quit code, 4. The 9 can come only from
        // here, which proves that a refused start takes its result from ExitInstance.
        return m_bStarted ? CWinApp::ExitInstance() : 9;
    }

    BOOL m_bStarted;
    BOOL m_bExited = FALSE;
    CString m_strCmdLineSeen;
};

struct StartCase {
    const char* name;
    BOOL started;
    int result;
};

class WinMainTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(WinMainTest, ResultIsTheCodeOfRunOrOfExitInstance)
{
    CStartApp app(GetParam().started);
    char program[] = "/usr/bin/corvtest";
    char first[] = "a.cvn";
    char second[] = "-x";
    // The count passed is 3: the closing null is not an argument. The program's path gives the
    // name "corvtest" and stays out of the command line, which becomes "a.cvn -x".
    char* argv[] = {program, first, second, nullptr};
    EXPECT_EQ(AfxWinMain(3, argv), GetParam().result);
    EXPECT_TRUE(app.m_bExited);
    EXPECT_EQ(app.m_strCmdLineSeen, "a.cvn -x");
    EXPECT_STREQ(app.m_pszExeName, "corvtest");
    EXPECT_STREQ(app.m_pszAppName, "corvtest");
}

INSTANTIATE_TEST_SUITE_P(Starts, WinMainTest,
                         ::testing::Values(StartCase{"Started", TRUE, 4}, StartCase{"Refused", FALSE, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
