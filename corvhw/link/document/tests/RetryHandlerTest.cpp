/*
 * Drives retry handlers against a fake document and checks when a go-on-line starts, which token
 * is held meanwhile and how a handler ends. A new handler sits in the document's slot for its
 * controller; serving the dispatcher lets it run until the document records a start, and the test
 * then answers that start in the link's place. A failure leads to another start, a success empties
 * the slot. The tokens come from free functions and outlast a fixture, so a test that takes one
 * gives it back.
 */
#include "corvhw/link/document/RetryHandler.h"
#include "corvhw/link/document/tests/DispatchingServices.h"
#include "corvhw/link/document/tests/FakeDocument.h"
#include "corvhw/link/document/tests/FakeGoOnLineDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace corvane::corvhw {

namespace {

using Result = std::pair<LONG, HRESULT>;

constexpr LONG kPrimary = CGoOnLineWorker::kPrimaryMode;
constexpr LONG kBackUp = CGoOnLineWorker::kBackUpMode;

// Periods short enough that a test never waits for one.
constexpr SRetryPeriods kQuick{1, 1, 1, 1, 30000};

// A lost link whose line closes when the test says so.
class CLostLink final : public CControllerLink {
public:
    explicit CLostLink(CStubLinkDocument& document) : CControllerLink(document, kPrimaryController, nullptr) {}
    HRESULT GoOnLine(LONG, const std::string&, LONG, const CSystemCapacityRecord*) override { return E_FAIL; }
    HRESULT Attach(ILinkDocument*& document) override
    {
        document = nullptr;
        return E_FAIL;
    }
    // Nothing goes out here, so the request is failed at once instead of being left without an
    // outcome.
    void Send(CRequestNode* request) override { request->Fail(); }
    void Close() override {}
    void SetResetOnClose() override {}
    void Flush() override {}
    void SubmitOperation(CTransferOperation*) override {}
    void OperationDone() override {}
    void EndSequentialOperations() override {}
    HANDLE GetWaitHandle() override { return closed.Get(); }

    CEventHandle closed{TRUE, FALSE};
};

class RetryHandlerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Stopping comes first so that no handler goes on to another retry while the wait below
        // serves the dispatcher. A count of 1 is the fixture's own reference to the link.
        StopRetryHandlers(m_document);
        // A stopped handler ends at its next step; the document must outlive that.
        m_services.ServeUntil([&] { return m_lost.GetRefCount() == 1; });
    }

    // The tests never delete a handler: it enters the document's slot while it is built and ends
    // by itself, so the returned pointer may be dropped.
    CRetryHandler* NewHandler(LONG controller, const SRetryPeriods& periods = kQuick, CControllerLink* lost = nullptr)
    {
        return new CRetryHandler(m_document, controller, lost, periods);
    }
    bool AwaitStarts(std::size_t count)
    {
        return m_services.ServeUntil([&] { return m_document.starts.size() >= count; });
    }
    // An empty slot marks the end only of a handler that was not stopped. StopRetryHandlers
    // empties the slot at once, while the handler still holds its lost link, so the test for
    // stopping watches the reference count instead.
    bool AwaitEnd(LONG controller)
    {
        return m_services.ServeUntil([&] { return m_document.RetryHandlerSlot(controller) == nullptr; });
    }

    CDispatchingServices m_services;
    CFakeGoOnLineDocument m_document{3, 4};
    CStubLinkDocument m_stub;
    // Constructed from m_stub, so it has to stay declared after it.
    CLostLink m_lost{m_stub};
};

TEST_F(RetryHandlerTest, RetriesUntilTheControllerComesBack)
{
    CRetryHandler* handler = NewHandler(kBackUp);
    EXPECT_EQ(m_document.RetryHandlerSlot(kBackUp), handler);
    EXPECT_EQ(m_document.RetryHandlerSlot(kPrimary), nullptr);
    ASSERT_TRUE(AwaitStarts(1));
    // Used only before the second start is awaited, since another entry in starts may move the
    // existing ones.
    const CFakeGoOnLineDocument::SStart& first = m_document.starts[0];
    EXPECT_EQ(first.id, kBackUp);
    EXPECT_EQ(first.model, CFakeGoOnLineDocument::kModel);
    EXPECT_TRUE(first.force) << "the retry joins the document itself";
    m_document.Answer(0, nullptr, kLinkNoReply);
    EXPECT_EQ(m_document.results, (std::vector<Result>{{kBackUp, kLinkNoReply}}));

    ASSERT_TRUE(AwaitStarts(2)) << "a failure is tried again";
    m_document.Answer(1, &m_document, S_OK);
    EXPECT_TRUE(AwaitEnd(kBackUp)) << "a success ends the handler";
    EXPECT_EQ(m_document.results.size(), 1U) << "a success records nothing";
    // Succeeds only if the ended handler gave the token back. It is released again so that later
    // tests find it free.
    EXPECT_TRUE(GoOnLineToken().TryAcquire());
    GoOnLineToken().Release();
}

// Which token another go-on-line or retry holds while the handler's time comes.
struct STokenCase {
    const char* name;
    CBackoffSemaphore& (*token)();
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of raw bytes.
void PrintTo(const STokenCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RetryTokens : public RetryHandlerTest, public ::testing::WithParamInterface<STokenCase> {};

TEST_P(RetryTokens, ARetryWaitsWhileTheTokenIsHeld)
{
    CBackoffSemaphore& token = GetParam().token();
    ASSERT_TRUE(token.TryAcquire());
    NewHandler(kPrimary);
    // With retry periods of 1 ms, ten dispatching waits give the handler plenty of turns, so an
    // empty starts afterwards means it was held back and not merely slow.
    for (int round = 0; round < 10; ++round)
        m_services.WaitWithDispatch(10);
    EXPECT_TRUE(m_document.starts.empty());
    token.Release();
    ASSERT_TRUE(AwaitStarts(1));
    EXPECT_FALSE(GoOnLineToken().TryAcquire()) << "held until the result comes";
    EXPECT_TRUE(RetryToken().TryAcquire()) << "given back before the go-on-line";
    RetryToken().Release();
    // The document pointer is null here, yet the handler ends: the S_OK result is enough.
    m_document.Answer(0, nullptr, S_OK);
    EXPECT_TRUE(AwaitEnd(kPrimary));
}

// The last argument turns each case's name into the test's suffix, such as
// Tokens/RetryTokens.ARetryWaitsWhileTheTokenIsHeld/Retry. GoogleTest needs these names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Tokens, RetryTokens,
                         ::testing::Values(STokenCase{"GoOnLine", &GoOnLineToken}, STokenCase{"Retry", &RetryToken}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RetryHandlerTest, AStoppedHandlerEndsAtItsNextStepWithoutRetrying)
{
    NewHandler(kPrimary, kQuick, &m_lost);
    EXPECT_EQ(m_lost.GetRefCount(), 2) << "the handler holds the lost link";
    StopRetryHandlers(m_document);
    EXPECT_EQ(m_document.RetryHandlerSlot(kPrimary), nullptr);
    // The handler is still waiting on the lost link; closing the line brings on the next step,
    // where it finds itself stopped.
    SetEvent(m_lost.closed.Get());
    EXPECT_TRUE(m_services.ServeUntil([&] { return m_lost.GetRefCount() == 1; })) << "the handler ended";
    EXPECT_TRUE(m_document.starts.empty());
}

TEST_F(RetryHandlerTest, ASecondHandlerForTheSameControllerStopsTheFirst)
{
    NewHandler(kPrimary);
    CRetryHandler* second = NewHandler(kPrimary);
    EXPECT_EQ(m_document.RetryHandlerSlot(kPrimary), second);
    ASSERT_TRUE(AwaitStarts(1));
    m_document.Answer(0, nullptr, S_OK);
    EXPECT_TRUE(AwaitEnd(kPrimary));
    EXPECT_EQ(m_document.starts.size(), 1U) << "only the second one retried";
}

// Whether the lost link's line closes, and how long the handler waits for it.
struct SLostLinkCase {
    const char* name;
    bool lineCloses;
    DWORD linkEndWaitMs;
};

void PrintTo(const SLostLinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class LostLinkRetry : public RetryHandlerTest, public ::testing::WithParamInterface<SLostLinkCase> {};

// Two ways lead to the same retry: the line closes well within the 30000 ms limit, or it stays
// open and the 1 ms limit runs out. In both, the count is back at 1 by the time the start is
// recorded.
TEST_P(LostLinkRetry, TheRetryComesOnceTheLostLinkIsLetGoOf)
{
    const SLostLinkCase& c = GetParam();
    SRetryPeriods periods = kQuick;
    periods.linkEndWaitMs = c.linkEndWaitMs;
    NewHandler(kPrimary, periods, &m_lost);
    if (c.lineCloses)
        SetEvent(m_lost.closed.Get());
    ASSERT_TRUE(AwaitStarts(1));
    EXPECT_EQ(m_lost.GetRefCount(), 1) << "let go of before the retry";
    m_document.Answer(0, nullptr, S_OK);
    EXPECT_TRUE(AwaitEnd(kPrimary));
}

INSTANTIATE_TEST_SUITE_P(Lines, LostLinkRetry,
                         ::testing::Values(SLostLinkCase{"LineCloses", true, 30000},
                                           SLostLinkCase{"LineNeverCloses", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SPeriodCase {
    const char* value;  // null: unset
    DWORD retryMs;
};

// Only 250 is taken over as it stands. Zero, negative and partly numeric values give the default
// of 5000, and so does 9000, so a larger number does not lengthen the period.
TEST(RetryPeriods, TheRetryPeriodComesFromTheEnvironmentWhenItIsANumberAboveZero)
{
    const SPeriodCase cases[] = {
        {nullptr, 5000}, {"250", 250}, {"0", 5000}, {"-3", 5000}, {"12x", 5000}, {"", 5000}, {"9000", 5000},
    };
    for (const SPeriodCase& c : cases) {
        if (c.value)
            setenv("CORVANE_LINK_RETRY_MS", c.value, 1);
        else
            unsetenv("CORVANE_LINK_RETRY_MS");
        const SRetryPeriods periods = ConfiguredRetryPeriods();
        EXPECT_EQ(periods.retryMs, c.retryMs) << (c.value ? c.value : "unset");
        EXPECT_EQ(periods.goOnLineBusyMs, 300U);
        EXPECT_EQ(periods.retryBusyMs, 120U);
        EXPECT_EQ(periods.pauseMs, 500U);
    }
    // The environment belongs to the whole process, so the last case's value must not reach later
    // tests.
    unsetenv("CORVANE_LINK_RETRY_MS");
}

}  // namespace

}  // namespace corvane::corvhw
