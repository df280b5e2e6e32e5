// A primary and back-up pair of simulated controllers from a client in another process: both
// brought on line with one answer, a controller that does not come up or is lost retried
// until its switcher answers again, and what the controllers' sinks hear meanwhile.
#include "corvhw/core/document/tests/server/SwitcherClient.h"

#include "shared/ControllerDispids.h"

#include <cstdlib>

namespace corvane::corvhw {

namespace {

using namespace switcher_client;
namespace D = HardwareDocumentDispid;
namespace Diagnostic = DiagnosticInformationDispid;

constexpr LONG kRequester = 9;
// The tests often pass one sink both to Advise with this number and to GoOnLine with kRequester,
// so such a sink hears property changes as well as the answer to its request.
constexpr LONG kAdvised = 5;
// Retries come this soon instead of after seconds.
constexpr const char* kRetryMs = "100";

class DualOnLineProgramTest : public SwitcherClientTest {
protected:
    void SetUp() override
    {
        // The server started by the first document inherits it.
        setenv("CORVANE_LINK_RETRY_MS", kRetryMs, 1);
        SwitcherClientTest::SetUp();
    }
    void TearDown() override
    {
        SwitcherClientTest::TearDown();
        // Removed again so that a later test in this process does not hand the short retry to a
        // server of its own.
        unsetenv("CORVANE_LINK_RETRY_MS");
    }

    // Goes on line with the pair (the back-up on backUpPort); the result the client heard,
    // once.
    HRESULT GoOnLinePair(SHORT backUpPort = kBackUpPort)
    {
        // The sink is not advised on anything here. It is only the requester, and its GoOnLine
        // calls are the answers to this one request.
        LPDISPATCH client = NewDocument(kPrimaryPort, backUpPort);
        EXPECT_NE(client, nullptr);
        CRecordingSink& sink = NewSink();
        EXPECT_EQ(GoOnLine(client, sink, kRequester), S_OK);
        const HRESULT result = AwaitGoOnLine(sink);
        // Only calls under GoOnLine are counted, so a call under another dispid would not upset
        // the check.
        int answers = 0;
        for (const SCall& call : sink.calls)
            answers += call.dispid == D::GoOnLine ? 1 : 0;
        EXPECT_EQ(answers, 1) << "the client hears one result";
        client->Release();
        return result;
    }

    // The diagnostic information of the document's primary (backUp false) or back-up
    // controller, with a reference.
    LPDISPATCH Diagnostics(LPDISPATCH document, bool backUp)
    {
        // The primary has no controller object of its own here: its diagnostics hang on the
        // document, while the back-up's are reached through the document's BackUpController. A
        // missing back-up gives null, which the callers assert on.
        if (!backUp)
            return GetObject(document, D::DiagnosticInformation);
        LPDISPATCH controller = GetObject(document, D::BackUpController);
        if (!controller)
            return nullptr;
        LPDISPATCH diagnostics = GetObject(controller, D::DiagnosticInformation);
        // Only the way to the diagnostics; the caller gets, and must release, just the reference
        // to the diagnostics.
        controller->Release();
        return diagnostics;
    }

    // Both simulators work under the same root and differ by port. Constructing them starts
    // nothing: each test calls Start itself, which lets a test leave one down. m_root belongs to
    // the base class and so exists before them and outlives them.
    CSimulatedSwitcher m_primary{m_root.Path(), kPrimaryPort};
    CSimulatedSwitcher m_backUp{m_root.Path(), kBackUpPort};
};

// The on-line document that sink heard under Hardware; null when none came.
LPDISPATCH HardwareOf(const CRecordingSink& sink)
{
    // The pointer is borrowed from the recorded call: the tests use it without releasing it, and
    // it is good only as long as the sink's record is.
    const SCall* call = sink.Find(D::Hardware);
    return call ? call->object : nullptr;
}

// Serves until sink heard value under dispid (as the last change of it).
bool AwaitChange(CRecordingSink& sink, DISPID dispid, const std::string& value)
{
    return WaitFor([&] {
        // Searched from the newest call back, and the first match decides. After "BOOL 0" and then
        // "BOOL -1", waiting for "BOOL -1" succeeds at once, while waiting for "BOOL 0" goes on
        // until another change comes.
        for (auto call = sink.calls.rbegin(); call != sink.calls.rend(); ++call)
            if (call->dispid == dispid)
                return call->value == value;
        return false;
    });
}

TEST_F(DualOnLineProgramTest, BothControllersComeOnLineWithOneAnswer)
{
    m_primary.Start();
    m_backUp.Start();
    LPDISPATCH client = NewDocument(kPrimaryPort, kBackUpPort);
    ASSERT_NE(client, nullptr);
    CRecordingSink& sink = NewSink();
    Advise(client, sink, kAdvised);
    ASSERT_EQ(GoOnLine(client, sink, kRequester), S_OK);
    ASSERT_EQ(AwaitGoOnLine(sink), S_OK);
    client->Release();

    // The sink is both advised and requester, so the exact count also shows that the second
    // controller brought neither another Hardware change nor another result.
    ASSERT_EQ(sink.calls.size(), 2U) << "Hardware to the advised sink, then one result";
    EXPECT_EQ(sink.calls[0].dispid, D::Hardware);
    EXPECT_EQ(sink.calls[0].status, kPropertyChanged);
    LPDISPATCH document = HardwareOf(sink);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Get(document, D::CorvaneID), "BSTR Site 7");
    for (const bool backUp : {false, true}) {
        LPDISPATCH diagnostics = Diagnostics(document, backUp);
        ASSERT_NE(diagnostics, nullptr) << backUp;
        // Get gives the type and then the number. A true VARIANT_BOOL is -1, hence "BOOL -1" for
        // on line and "BOOL 0" for off line.
        EXPECT_EQ(Get(diagnostics, Diagnostic::ControllerOnLine), "BOOL -1") << backUp;
        EXPECT_EQ(Get(diagnostics, Diagnostic::ControllerGoOnLineResult), "ERROR 0x0") << backUp;
        diagnostics->Release();
    }
    LPDISPATCH backUp = GetObject(document, D::BackUpController);
    ASSERT_NE(backUp, nullptr);
    EXPECT_EQ(Get(backUp, D::ComPort), "I2 " + std::to_string(kBackUpPort));
    EXPECT_EQ(Get(backUp, D::SystemSpecificationVersion), "I2 640");
    backUp->Release();

    // A second client of the same pair shares the document.
    LPDISPATCH same = NewDocument(kPrimaryPort, kBackUpPort);
    CRecordingSink& sameSink = NewSink();
    Advise(same, sameSink, kAdvised);
    ASSERT_EQ(GoOnLine(same, sameSink, kRequester), S_OK);
    EXPECT_EQ(AwaitGoOnLine(sameSink), S_OK);
    ASSERT_NE(HardwareOf(sameSink), nullptr);
    // Cookies are compared because they are the document's own value: the same one through both
    // pointers shows that the second client was given the existing document.
    EXPECT_EQ(Get(HardwareOf(sameSink), D::Cookie), Get(document, D::Cookie));
    same->Release();
}

TEST_F(DualOnLineProgramTest, APrimaryThatDoesNotComeUpIsRetriedUntilItsSwitcherAnswers)
{
    // m_primary is left down on purpose. One controller that comes up is enough for S_OK, so the
    // primary's failure shows only in its own diagnostics.
    m_backUp.Start();
    LPDISPATCH client = NewDocument(kPrimaryPort, kBackUpPort);
    CRecordingSink& sink = NewSink();
    Advise(client, sink, kAdvised);
    ASSERT_EQ(GoOnLine(client, sink, kRequester), S_OK);
    ASSERT_EQ(AwaitGoOnLine(sink), S_OK) << "the back-up came up";
    client->Release();
    LPDISPATCH document = HardwareOf(sink);
    ASSERT_NE(document, nullptr);
    LPDISPATCH primary = Diagnostics(document, false);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(Get(primary, Diagnostic::ControllerOnLine), "BOOL 0");
    EXPECT_NE(Get(primary, Diagnostic::ControllerGoOnLineResult), "ERROR 0x0");
    // Advised before the primary's switcher starts, so that the change to on line cannot slip by
    // before anyone listens.
    CRecordingSink& listener = NewSink();
    Advise(primary, listener, kAdvised);

    m_primary.Start();
    // Nothing asks the server to go on line again, and the client's document is already released.
    // The change can come only from the server's own retry.
    EXPECT_TRUE(AwaitChange(listener, Diagnostic::ControllerOnLine, "BOOL -1"));
    EXPECT_EQ(Get(primary, Diagnostic::ControllerGoOnLineResult), "ERROR 0x0");
    primary->Release();
}

TEST_F(DualOnLineProgramTest, ALostControllerIsRetriedUntilItsRestartedSwitcherAnswers)
{
    m_primary.Start();
    m_backUp.Start();
    LPDISPATCH client = NewDocument(kPrimaryPort, kBackUpPort);
    CRecordingSink& sink = NewSink();
    Advise(client, sink, kAdvised);
    ASSERT_EQ(GoOnLine(client, sink, kRequester), S_OK);
    ASSERT_EQ(AwaitGoOnLine(sink), S_OK);
    client->Release();
    LPDISPATCH document = HardwareOf(sink);
    ASSERT_NE(document, nullptr);
    LPDISPATCH primary = Diagnostics(document, false);
    LPDISPATCH backUp = Diagnostics(document, true);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(backUp, nullptr);
    // A sink for each controller, since both report under the same dispids and one shared sink
    // could not tell whose change it heard.
    CRecordingSink& primaryListener = NewSink();
    CRecordingSink& backUpListener = NewSink();
    Advise(primary, primaryListener, kAdvised);
    Advise(backUp, backUpListener, kAdvised);

    m_primary.Kill();
    // Waiting for the loss first matters: the restart below then begins from a controller that the
    // server already knows to be gone.
    ASSERT_TRUE(AwaitChange(primaryListener, Diagnostic::ControllerOnLine, "BOOL 0"));
    EXPECT_NE(Get(primary, Diagnostic::ControllerGoOnLineResult), "ERROR 0x0");
    EXPECT_NE(Get(document, D::Cookie), "I4 0") << "the document stays valid";

    // The same simulator object on the same port, so the retry finds it where the lost one was.
    m_primary.Start();
    ASSERT_TRUE(AwaitChange(primaryListener, Diagnostic::ControllerOnLine, "BOOL -1"));
    EXPECT_EQ(Get(primary, Diagnostic::ControllerGoOnLineResult), "ERROR 0x0");
    // This listener was advised before the kill, so any drop or return of the back-up would be in
    // its record. Finding no call at all proves more than reading the value now, which would miss
    // a short drop.
    EXPECT_EQ(backUpListener.Find(Diagnostic::ControllerOnLine), nullptr) << "the back-up stayed on line";
    primary->Release();
    backUp->Release();
}

// What the pair's switchers do and the result the client hears.
struct SPairCase {
    const char* name;
    std::vector<std::string> primaryOptions;
    // When false the switcher is never started and its options are not used.
    bool primaryRuns;
    std::vector<std::string> backUpOptions;
    bool backUpRuns;
    // Usually kBackUpPort; one case gives the primary's port to make the pair's settings invalid.
    SHORT backUpPort;
    HRESULT result;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const SPairCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface is added beside the existing fixture, so the cases keep its retry setting,
// both simulators and GoOnLinePair.
class DualGoOnLineResultTest : public DualOnLineProgramTest, public ::testing::WithParamInterface<SPairCase> {};

TEST_P(DualGoOnLineResultTest, TheClientHearsOneResult)
{
    const SPairCase& c = GetParam();
    if (c.primaryRuns)
        m_primary.Start(c.primaryOptions);
    if (c.backUpRuns)
        m_backUp.Start(c.backUpOptions);
    // GoOnLinePair also checks that just one answer came, so every case tests the count as well as
    // the result.
    EXPECT_EQ(GoOnLinePair(c.backUpPort), c.result);
}

// One controller on line outweighs the other's failure. When both fail, the back-up's result is
// the one heard: its bad capacity block, not the primary's silence. The lambda's names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Results, DualGoOnLineResultTest,
    ::testing::Values(
        SPairCase{"BackUpFailsPrimaryComesUp", {}, true, {"--wrong-capacity-crc"}, true, kBackUpPort, S_OK},
        SPairCase{
            "BothFailTheBackUpsResult", {}, false, {"--wrong-capacity-crc"}, true, kBackUpPort, kLinkBadCapacityBlock},
        SPairCase{"BackUpOnThePrimarysPort", {}, true, {}, false, kPrimaryPort, kLinkBadSettings},
        SPairCase{"SwitchersTooOldForAPair",
                  {"--spec-version", "544"},
                  true,
                  {"--spec-version", "544"},
                  true,
                  kBackUpPort,
                  kLinkDualNeedsNewerVersion}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
