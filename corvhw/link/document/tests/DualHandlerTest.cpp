/*
 * Runs the go-on-line of a document with two controllers, with the test playing the controllers.
 * StartDualGoOnLine records its starts in m_owner, and the test ends one by calling Answer with a
 * document and a status. The primary goes first, and the back-up starts from the primary's answer.
 * m_hardware is the document that comes up, and it takes the retry of a controller that failed.
 * Work for the main thread runs only while m_services serves, so a test must serve before it looks
 * for the first start or a retry.
 */
#include "corvhw/link/document/DualHandler.h"
#include "corvhw/link/document/tests/DispatchingServices.h"
#include "corvhw/link/document/tests/FakeGoOnLineDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace corvane::corvhw {

namespace {

using SNotice = CFakeGoOnLineDocument::SNotice;
using Result = std::pair<LONG, HRESULT>;

// Must come back in the client's notice; it differs from the mode numbers that serve as ids of the
// two starts.
constexpr LONG kClientId = 7;
constexpr short kPrimaryPort = 3;
constexpr short kBackUpPort = 4;
// The modes serve as the ids of the starts, as the keys of the retry slots and as the first half
// of a recorded result.
constexpr LONG kPrimary = CGoOnLineWorker::kPrimaryMode;
constexpr LONG kBackUp = CGoOnLineWorker::kBackUpMode;

class DualHandlerTest : public ::testing::Test {
protected:
    // The retries that a pair starts come at once; each test answers them, so that they end.
    void SetUp() override { setenv("CORVANE_LINK_RETRY_MS", "1", 1); }
    // Retry handlers work on m_hardware, so both slots must be empty before the fixture's members
    // are destroyed. The variable goes last, when no handler is left that could read it.
    void TearDown() override
    {
        EXPECT_TRUE(m_services.ServeUntil(
            [&] { return !m_hardware.RetryHandlerSlot(kPrimary) && !m_hardware.RetryHandlerSlot(kBackUp); }));
        unsetenv("CORVANE_LINK_RETRY_MS");
    }
    // Serves until the hardware document saw retry index, while a handler remains.
    bool ServeRetry(std::size_t index)
    {
        // Waiting also ends when both slots are empty, so a retry that does not come fails
        // quickly. The size is checked again afterwards to tell the two endings apart.
        return m_services.ServeUntil([&] {
            return m_hardware.starts.size() > index ||
                   (!m_hardware.RetryHandlerSlot(kPrimary) && !m_hardware.RetryHandlerSlot(kBackUp));
        }) && m_hardware.starts.size() > index;
    }

    // The port only selects the fake: any value but kBackUpPort starts m_samePorts, whose two
    // ports are both kPrimaryPort.
    void Start(short backUpPort = kBackUpPort)
    {
        m_owner.Name(m_hardware);
        m_owner.admitted = 1;
        m_samePorts.admitted = 1;
        SGoOnLineArguments arguments;
        arguments.model = -1;
        arguments.sink = &m_client;
        arguments.id = kClientId;
        StartDualGoOnLine(backUpPort == kBackUpPort ? m_owner : m_samePorts, std::move(arguments));
    }
    // Counts the starts of the pair itself; retries are recorded in m_hardware and need
    // ServeRetry.
    bool AwaitStarts(std::size_t count)
    {
        return m_services.ServeUntil([&] { return m_owner.starts.size() >= count; });
    }

    // Declared first and so destroyed last, after the documents.
    CDispatchingServices m_services;
    CInertDispatch m_client;
    CFakeGoOnLineDocument m_owner{kPrimaryPort, kBackUpPort};
    CFakeGoOnLineDocument m_samePorts{kPrimaryPort, kPrimaryPort};
    CFakeGoOnLineDocument m_hardware{kPrimaryPort, kBackUpPort};
    std::size_t m_answeredRetries = 0;
};

// How each controller's go-on-line ends, and what the pair's client and document see.
struct SDualCase {
    // backUp matters even when backUpStarted is false, because it also decides whether m_hardware
    // has a back-up link.
    const char* name;
    HRESULT primary;
    // The primary joined a document already on line.
    bool joinedListed;
    bool backUpStarted;
    HRESULT backUp;
    HRESULT answer;
    bool handedOver;
    std::vector<Result> retried;
};

void PrintTo(const SDualCase& c, std::ostream* os)
{
    *os << c.name;
}

class DualOutcome : public DualHandlerTest, public ::testing::WithParamInterface<SDualCase> {};

// One controller up is enough for the client to hear S_OK and get the document. The failed one is
// then retried behind its back; with both down nothing is retried.
TEST_P(DualOutcome, TheClientHearsOnceAndAControllerThatDidNotComeUpIsRetried)
{
    const SDualCase& c = GetParam();
    m_hardware.listed = c.joinedListed;
    m_hardware.hasPrimaryLink = SUCCEEDED(c.primary);
    m_hardware.hasBackUpLink = SUCCEEDED(c.backUp);
    Start();
    ASSERT_TRUE(AwaitStarts(1));
    EXPECT_EQ(m_owner.starts[0].id, kPrimary);
    EXPECT_FALSE(m_owner.starts[0].force);
    m_owner.Answer(0, SUCCEEDED(c.primary) ? &m_hardware : nullptr, c.primary);
    // Nothing is served since the answer, so the back-up's start must have happened inside Answer.
    ASSERT_EQ(m_owner.starts.size(), c.backUpStarted ? 2U : 1U);
    if (c.backUpStarted) {
        EXPECT_EQ(m_owner.starts[1].id, kBackUp);
        m_owner.Answer(1, SUCCEEDED(c.backUp) ? &m_hardware : nullptr, c.backUp);
    }

    EXPECT_EQ(m_owner.notices, (std::vector<SNotice>{{kClientId, GoOnLineSinkDispid::GoOnLine, c.answer}}));
    EXPECT_EQ(m_owner.handedOver,
              c.handedOver ? std::vector<IDispatch*>{m_hardware.GetDispatch()} : std::vector<IDispatch*>{});
    EXPECT_EQ(m_hardware.listed, c.handedOver);
    EXPECT_EQ(m_hardware.results, c.retried);
    for (const Result& retry : c.retried) {
        ASSERT_TRUE(ServeRetry(m_answeredRetries)) << retry.first;
        EXPECT_TRUE(m_hardware.starts[m_answeredRetries].force) << "the retry joins its document";
        EXPECT_EQ(m_hardware.starts[m_answeredRetries].model, CFakeGoOnLineDocument::kModel);
        // Ends the retry, so that its slot empties and TearDown does not wait in vain.
        m_hardware.Answer(m_answeredRetries++, nullptr, S_OK);
    }
    EXPECT_TRUE(m_services.ServeUntil([&] { return m_owner.references == 0 && m_hardware.references == 0; }))
        << "the handler ended";
}

// When both fail the client hears the back-up's status, kLinkBadUser, and not the primary's. A
// primary that joined a pair already on line starts no back-up, as that pair has its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, DualOutcome,
    ::testing::Values(SDualCase{"BothComeUp", S_OK, false, true, S_OK, S_OK, true, {}},
                      SDualCase{
                          "PrimaryFails", kLinkNoReply, false, true, S_OK, S_OK, true, {{kPrimary, kLinkNoReply}}},
                      SDualCase{"BackUpFails", S_OK, false, true, kLinkBadUser, S_OK, true, {{kBackUp, kLinkBadUser}}},
                      SDualCase{"BothFail", kLinkNoReply, false, true, kLinkBadUser, kLinkBadUser, false, {}},
                      SDualCase{"PrimaryJoinsAPairOnLine", S_OK, true, false, S_OK, S_OK, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The test holds the token first, so the pair has to poll for it. Both answers are failures, which
// leaves no retry running.
TEST_F(DualHandlerTest, WaitsForTheGoOnLineTokenWithoutBlockingTheMainThread)
{
    ASSERT_TRUE(GoOnLineToken().TryAcquire());
    Start();
    // Lets five polling intervals go by, with the main thread's work still served.
    for (int round = 0; round < 5; ++round)
        m_services.WaitWithDispatch(CDualHandler::kTokenPollMs);
    EXPECT_TRUE(m_owner.starts.empty()) << "nothing starts while another go-on-line runs";
    GoOnLineToken().Release();
    ASSERT_TRUE(AwaitStarts(1));
    EXPECT_FALSE(GoOnLineToken().TryAcquire()) << "the pair holds the token until it is answered";
    m_owner.Answer(0, nullptr, kLinkNoReply);
    m_owner.Answer(1, nullptr, kLinkNoReply);
    // Taking the token proves that the last answer gave it back. It is released again at once, as
    // later tests need it.
    ASSERT_TRUE(GoOnLineToken().TryAcquire());
    GoOnLineToken().Release();
}

// Checked without serving, so the refusal must come from within StartDualGoOnLine itself.
TEST_F(DualHandlerTest, ABackUpOnThePrimarysPortIsRefusedBeforeAnythingStarts)
{
    Start(kPrimaryPort);
    EXPECT_EQ(m_samePorts.notices, (std::vector<SNotice>{{kClientId, GoOnLineSinkDispid::GoOnLine, kLinkBadSettings}}));
    EXPECT_TRUE(m_samePorts.starts.empty());
}

}  // namespace

}  // namespace corvane::corvhw
