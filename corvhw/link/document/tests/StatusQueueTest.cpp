/*
 * Exercises the document's status queue: nodes are posted through the document, a request or a
 * channel, and ProcessQueued then hands them on. What comes out depends on the document's link
 * state. On line, table messages reach their handlers and requests keep their status; off line,
 * requests fail and table messages are dropped, though a controller-status block ahead of them is
 * still applied. The outcome is read from what the fake document records, such as handler calls,
 * diagnostics, notifications and the pending count.
 */
#include "corvhw/link/document/tests/FakeDocument.h"

#include "corvhw/link/channel/LinkChannel.h"
#include "corvhw/link/requests/RequestKinds.h"
#include "shared/ThreadExitCode.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

// Selects what the test posts. The two message kinds carry the same parts in opposite order, which
// shows how far processing gets before a table message is dropped.
enum class Node { Incoming, ControllerStatusFirst, Request, LinkFailed };

struct PostCase {
    const char* name;
    bool activeLink;
    bool changing;
    bool changingAwayLink;
    bool enabled;
    Node node;
    // What processing the queue showed.
    bool routed;          // the table message reached its handler
    bool carrierApplied;  // the controller-status block was applied
    std::vector<std::pair<LONG, HRESULT>> notifications;
    int failures;
};

void PrintTo(const PostCase& c, std::ostream* os)
{
    *os << c.name;
}

// A channel that posts to the document's queue, owned by the link the test names.
class CDocumentChannel final : private ILinkOwner {
public:
    // Entering the channel in channelLinks lets the document tell which link a completion came
    // from. The document has to exist first, as its queue is passed to the channel.
    CDocumentChannel(CFakeDocument& document, CControllerLink* owner) : m_channel(*this, document.queue)
    {
        document.channelLinks[&m_channel] = owner;
    }
    CLinkChannel& operator*() { return m_channel; }

private:
    BOOL IsMirroring() override { return FALSE; }

    CLinkChannel m_channel;
};

// An incoming message: a controller-status block (LAN carrier seen), then a table message.
const Bytes kStatusThenTable = {0xFB, 0x00, 0x02, 0x01, 0x00, 0x00, 0x21, 0xAA};
// The same two parts the other way round. With no link, processing stops at the table message, so
// the status block behind it is not applied either.
const Bytes kTableThenStatus = {0x00, 0x21, 0xAA, 0xFB, 0x00, 0x02, 0x01, 0x00};

class StatusQueuePost : public ::testing::TestWithParam<PostCase> {};

TEST_P(StatusQueuePost, DeliversByTheDocumentsLinkState)
{
    const PostCase& c = GetParam();
    CFakeDocument document;
    document.primary = &document.link1;
    document.active = c.activeLink ? &document.link1 : nullptr;
    document.changing = c.changing;
    document.changingAway = c.changingAwayLink ? &document.link2 : nullptr;
    document.enabled = c.enabled;
    // The second byte of the table message, 0x21, selects handler 2 by its high nibble. That
    // handler takes one byte, 0xAA, so reading goes on at the 0xFB that begins the status block.
    document.handlers[2]->consume = 1;

    switch (c.node) {
    case Node::Incoming:
        document.PostIncoming(kTableThenStatus);
        break;
    case Node::ControllerStatusFirst:
        document.PostIncoming(kStatusThenTable);
        break;
    case Node::Request: {
        auto* request = new CCommandRequest(nullptr, 7, document, 1);
        // On line this status is what the document is notified of, {7, S_OK}; off line the queue
        // reports E_FAIL in its place.
        request->SetStatus(S_OK);
        document.queue.PostRequest(request);
        break;
    }
    case Node::LinkFailed:
        document.queue.PostLinkFailed(&document.link1, E_FAIL);
        break;
    }
    document.queue.ProcessQueued();

    EXPECT_EQ(!document.calls.empty(), c.routed);
    EXPECT_EQ(!document.primaryDiagnostics.calls.empty(), c.carrierApplied);
    EXPECT_EQ(document.notifications, c.notifications);
    EXPECT_EQ(static_cast<int>(document.failures.size()), c.failures);
    // Whether the node was delivered, dropped or failed, both counters must come back to zero.
    EXPECT_EQ(document.pending, 0);
    EXPECT_EQ(document.references, 0);
}

// A table message is routed with an active link, or during a change if a link being changed away
// from is held or the document is enabled. Enabled alone is not enough, as NoLinkMessageDropped
// shows. A link failure is delivered even without an active link.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusQueuePost,
    ::testing::Values(
        PostCase{"OnLineMessage", true, false, false, true, Node::Incoming, true, true, {}, 0},
        PostCase{"NoLinkMessageDropped", false, false, false, true, Node::Incoming, false, false, {}, 0},
        PostCase{"ChangingAwayLinkHeld", false, true, true, false, Node::Incoming, true, true, {}, 0},
        PostCase{"ChangingWhileEnabled", false, true, false, true, Node::Incoming, true, true, {}, 0},
        PostCase{"ChangingNeitherHeldNorEnabled", false, true, false, false, Node::Incoming, false, false, {}, 0},
        PostCase{"NoLinkStatusBlockOnly", false, false, false, false, Node::ControllerStatusFirst, false, true, {}, 0},
        PostCase{"OnLineStatusBlockAndTable", true, false, false, true, Node::ControllerStatusFirst, true, true, {}, 0},
        PostCase{"OnLineRequest", true, false, false, true, Node::Request, false, false, {{7, S_OK}}, 0},
        PostCase{"NoLinkRequestFails", false, false, false, false, Node::Request, false, false, {{7, E_FAIL}}, 0},
        PostCase{"OnLineLinkFailure", true, false, false, true, Node::LinkFailed, false, false, {}, 1},
        PostCase{"NoActiveLinkLinkFailureDelivered", false, false, false, true, Node::LinkFailed, false, false, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// On line the reply only reaches a handler and leaves the request without a notification; off line
// no handler runs and the request is notified with E_FAIL.
TEST(StatusQueue, ReplyMessageGoesToItsRequestersHandlersOrFailsTheRequestOffLine)
{
    struct Case {
        bool onLine;
        size_t handlerCalls;
        std::vector<std::pair<LONG, HRESULT>> notifications;
    };
    const Case cases[] = {
        {true, 1, {}},
        {false, 0, {{9, E_FAIL}}},
    };
    for (const Case& c : cases) {
        CFakeDocument document;
        document.active = c.onLine ? &document.link1 : nullptr;
        document.enabled = c.onLine;
        auto* request = new CCommandRequest(nullptr, 9, document, 1);
        request->OnReply(nullptr, Bytes{0x01, 0x35, 0x01});
        document.queue.ProcessQueued();
        // Must be an ASSERT, since calls[0] is read next and would not exist if the handler had
        // not run.
        ASSERT_EQ(document.calls.size(), c.handlerCalls) << c.onLine;
        if (c.handlerCalls) {
            // The reply 01 35 01 is split so that 0x35 gives the nibbles 3 and 5 and the remaining
            // 01 is the payload; 9 and 1 are the values the request was built with.
            EXPECT_EQ(document.calls[0], (SHandlerCall{'T', 3, 5, {0x01}, 9, 1}));
        }
        EXPECT_EQ(document.notifications, c.notifications) << c.onLine;
        EXPECT_EQ(document.pending, 0);
    }
}

// A request that completes itself after its reply message was decoded.
class CSelfCompletingRequest final : public CCommandRequest {
public:
    using CCommandRequest::CCommandRequest;
    // Decoding runs first so that the handlers have seen the message before the request is
    // notified as complete.
    void OnReplyMessage(const std::function<void()>& decode) override
    {
        decode();
        Complete(S_OK);
    }
};

TEST(StatusQueue, ReplyMessageIsDecodedThroughItsRequestWhichCompletesOnce)
{
    struct Case {
        bool onLine;
        size_t handlerCalls;
        HRESULT notified;
    };
    const Case cases[] = {{true, 1, S_OK}, {false, 0, E_FAIL}};
    for (const Case& c : cases) {
        CFakeDocument document;
        document.active = c.onLine ? &document.link1 : nullptr;
        document.enabled = c.onLine;
        auto* request = new CSelfCompletingRequest(nullptr, 9, document, 1);
        request->OnReply(nullptr, Bytes{0x01, 0x35, 0x01});
        document.queue.ProcessQueued();
        EXPECT_EQ(document.calls.size(), c.handlerCalls) << c.onLine;
        // Comparing with a one-element list also catches a second completion, which would add
        // another entry for request 9.
        EXPECT_EQ(document.notifications, (std::vector<std::pair<LONG, HRESULT>>{{9, c.notified}})) << c.onLine;
        EXPECT_EQ(document.pending, 0);
    }
}

// A completion with an empty reply passes its status on unchanged. A reply can override a good
// status: 00 00 00 00 05 with S_OK is notified as kSwitcherErrorBase | 5.
TEST(StatusQueue, LinkCompletionsBecomeRequestCompletions)
{
    struct Case {
        HRESULT status;
        Bytes reply;
        HRESULT notified;
    };
    const Case cases[] = {
        {S_OK, {}, S_OK},
        {S_OK, {0x00, 0x00, 0x00, 0x00, 0x05}, kSwitcherErrorBase | 5},
        {E_FAIL, {}, E_FAIL},
    };
    for (const Case& c : cases) {
        CFakeDocument document;
        document.active = &document.link1;
        document.enabled = TRUE;
        CDocumentChannel channel(document, &document.link1);
        auto* request = new CCommandRequest(nullptr, 3, document, 1);
        document.queue.PostCompletion(*channel, *request, c.status, c.reply);
        document.queue.ProcessQueued();
        EXPECT_EQ(document.notifications, (std::vector<std::pair<LONG, HRESULT>>{{3, c.notified}}));
    }
}

// The values index the links array in the test, so both must keep the same order.
enum class From { Primary, BackUp, Mirror };

struct ReplyStatusCase {
    const char* name;
    From from;
    bool onLine;
    std::vector<std::pair<std::string, long>> primaryCalls;
    std::vector<std::pair<std::string, long>> backUpCalls;
};

void PrintTo(const ReplyStatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatusQueueReplyStatus : public ::testing::TestWithParam<ReplyStatusCase> {};

// The diagnostics of the controller whose link brought the reply take the block.
TEST_P(StatusQueueReplyStatus, AppliesToTheControllerOfTheLinkItCameFrom)
{
    const ReplyStatusCase& c = GetParam();
    CFakeDocument document;
    CFakeLink mirror{document.stub};
    document.primary = &document.link1;
    document.backUp = &document.link2;
    document.mirror = &mirror;
    document.active = c.onLine ? &document.link1 : nullptr;
    document.enabled = c.onLine;
    // In the order of From: a completion from From::Mirror takes index 2 and so belongs to the
    // mirror link, for which neither controller's diagnostics expect a call.
    CControllerLink* const links[] = {&document.link1, &document.link2, &mirror};
    CDocumentChannel channel(document, links[static_cast<int>(c.from)]);

    auto* request = new CCommandRequest(nullptr, 4, document, 1);
    // The reply holds a status block and no table message, so it is applied off line as well, as
    // the PrimaryOffLine case expects.
    document.queue.PostCompletion(*channel, *request, S_OK, Bytes{0xFB, 0x00, 0x02, 0x01, 0x00});
    document.queue.ProcessQueued();

    EXPECT_EQ(document.primaryDiagnostics.calls, c.primaryCalls);
    EXPECT_EQ(document.backUpDiagnostics.calls, c.backUpCalls);
    EXPECT_EQ(document.pending, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusQueueReplyStatus,
                         ::testing::Values(ReplyStatusCase{"Primary", From::Primary, true, {{"LanCarrier", 1}}, {}},
                                           ReplyStatusCase{"BackUp", From::BackUp, true, {}, {{"LanCarrier", 1}}},
                                           ReplyStatusCase{"Mirror", From::Mirror, true, {}, {}},
                                           ReplyStatusCase{
                                               "PrimaryOffLine", From::Primary, false, {{"LanCarrier", 1}}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An ordinary exception costs only the message whose handler threw, and the next one is still
// processed. CThreadExitCode has to leave ProcessQueued, or the thread could not be ended from
// inside a handler.
TEST(StatusQueue, ProcessingSwallowsFailuresButLetsTheThreadExitThrough)
{
    CFakeDocument document;
    document.active = &document.link1;
    document.handlers[2]->onCall = [] { throw std::runtime_error("handler failed"); };
    document.PostIncoming(Bytes{0x00, 0x21});
    document.PostIncoming(Bytes{0x00, 0x31});
    document.queue.ProcessQueued();
    // Both calls are recorded, the throwing one included; the size is asserted because calls[1] is
    // read next.
    ASSERT_EQ(document.calls.size(), 2u);
    EXPECT_EQ(document.calls[1].nibble, 3u);

    document.handlers[2]->onCall = [] { ThrowThreadExit(5); };
    auto* request = new CCommandRequest(nullptr, 1, document, 1);
    // Posted ahead of the request, so the request is still queued when the exception leaves
    // ProcessQueued.
    document.PostIncoming(Bytes{0x00, 0x21});
    document.queue.PostRequest(request);
    EXPECT_THROW(document.queue.ProcessQueued(), CThreadExitCode);
    // The exception must not leave a document reference behind.
    EXPECT_EQ(document.references, 0);
    // The node that ended the thread is gone; the one behind it waits for the next pass.
    EXPECT_EQ(document.pending, 1);
    // Handler 2 would still throw, so this pass gets through only because the message was taken
    // off the queue before its handler ran; just the request is left.
    document.queue.ProcessQueued();
    EXPECT_EQ(document.pending, 0);
}

}  // namespace

}  // namespace corvane::corvhw
