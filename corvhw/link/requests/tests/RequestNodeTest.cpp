/*
 * Tests the life of a request node from construction to disposal. A probe request writes each
 * completion status and its own destruction into variables of the fixture, which stay readable
 * after the node has deleted itself. Submit, Fail and OnReply are the ways in; the fake owner
 * keeps what was sent, posted or replied until the test delivers it. Results are therefore checked
 * through the fixture once a node has been handed on.
 */
#include "corvhw/link/requests/RequestNode.h"

#include "corvhw/link/requests/tests/FakeRequestOwner.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::corvhw {

namespace {

// Records every completion; counts its own destruction.
class CProbeRequest final : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    CProbeRequest(CFakeRequestOwner& owner, DWORD size, std::vector<HRESULT>& completions, int& destroyed)
        : CRequestNode(nullptr, 7, owner, size), m_completions(completions), m_destroyed(destroyed)
    {
    }
    ~CProbeRequest() override { ++m_destroyed; }

    void Process() override
    {
        // Recorded before the throw, so that a failing completion still counts as one that ran.
        m_completions.push_back(GetStatus());
        if (throwOnProcess)
            throw std::runtime_error("sink failed");
    }

    bool throwOnProcess = false;

private:
    std::vector<HRESULT>& m_completions;
    int& m_destroyed;
};

IMPLEMENT_BLOCK_POOL(CProbeRequest)

class RequestNodeTest : public ::testing::Test {
protected:
    CProbeRequest* MakeNode(DWORD size = 4) { return new CProbeRequest(owner, size, completions, destroyed); }

    CFakeRequestOwner owner;
    std::vector<HRESULT> completions;
    int destroyed = 0;
};

struct ReplyCase {
    std::vector<std::uint8_t> payload;
    HRESULT status;
};

class ReplyStatusTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyStatusTest, DecodesTheAcknowledgementsResult)
{
    EXPECT_EQ(CRequestNode::ReplyStatus(GetParam().payload), GetParam().status);
}

// An empty acknowledgement means success. Otherwise four result bytes follow the leading 0x00:
// zero is success, 0x01801201 the unknown table type, and 0xFFFFFFFF a plain failure. The last
// case has only three bytes after the 0x00 and must fail, not be read as result 5.
INSTANTIATE_TEST_SUITE_P(Results, ReplyStatusTest,
                         ::testing::Values(ReplyCase{{}, S_OK}, ReplyCase{{0x00, 0x00, 0x00, 0x00, 0x00}, S_OK},
                                           ReplyCase{{0x00, 0x01, 0x80, 0x12, 0x01}, kUnknownTableType},
                                           ReplyCase{{0x00, 0xFF, 0xFF, 0xFF, 0xFF}, E_FAIL},
                                           ReplyCase{{0x00, 0x00, 0x00, 0x05}, E_FAIL}));

TEST_F(RequestNodeTest, PayloadIsInlineUpToSixteenBytes)
{
    for (DWORD size : {16u, 20u}) {
        CProbeRequest* node = MakeNode(size);
        const auto* begin = reinterpret_cast<const BYTE*>(node);
        // An inline payload lies within the object's own bytes. 16 bytes must do so, while 20 need
        // memory outside it.
        const bool inside = node->GetPayload() >= begin && node->GetPayload() < begin + sizeof(CProbeRequest);
        EXPECT_EQ(inside, size <= CRequestNode::kInlineSize) << size;
        node->SetLength(size);
        // The length may reach the size but not pass it, wherever the payload is kept.
        EXPECT_THROW(node->SetLength(size + 1), std::length_error);
        delete node;
    }
}

TEST_F(RequestNodeTest, StartsFailedAndCountsAsPendingWhileItLives)
{
    CProbeRequest* node = MakeNode();
    // A node that is lost before completion thus reads as failed without anyone having to set a
    // status.
    EXPECT_EQ(node->GetStatus(), E_FAIL);
    EXPECT_FALSE(node->IsCompleted());
    EXPECT_EQ(owner.pending, 1);
    delete node;
    EXPECT_EQ(owner.pending, 0);
}

TEST_F(RequestNodeTest, SubmitHandsTheNodeToItsOwner)
{
    CProbeRequest* node = MakeNode();
    node->Submit();
    ASSERT_EQ(owner.sent.size(), 1u);
    EXPECT_TRUE(completions.empty());
    owner.CompleteSent(S_OK);
    EXPECT_EQ(completions, std::vector<HRESULT>{S_OK});
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RequestNodeTest, SubmitWithoutALinkFailsOnceAndDisposes)
{
    owner.onLine = FALSE;
    // The owner refuses the node by calling its Fail, which on the main thread completes and
    // disposes of it before Submit returns. The node must not be used after this line.
    MakeNode()->Submit();
    EXPECT_EQ(completions, std::vector<HRESULT>{E_FAIL});
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RequestNodeTest, SubmitOfACompletedNodeCompletesItAtOnce)
{
    CProbeRequest* node = MakeNode();
    node->Complete(S_FALSE);
    node->Submit();
    EXPECT_TRUE(owner.sent.empty());
    // Complete alone runs the completion without disposing of the node. Submit then runs it a
    // second time with the stored status, bypasses the link and disposes of the node, hence two
    // entries but one destruction.
    EXPECT_EQ(completions, (std::vector<HRESULT>{S_FALSE, S_FALSE}));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RequestNodeTest, FailOnTheMainThreadSwallowsTheCompletionsException)
{
    CProbeRequest* node = MakeNode();
    node->throwOnProcess = true;
    EXPECT_NO_THROW(node->Fail());
    EXPECT_EQ(completions, std::vector<HRESULT>{E_FAIL});
    // The exception must not stop the disposal, or the node would leak.
    EXPECT_EQ(destroyed, 1);
}

// Off the main thread a failed node still completes, later, on the main thread.
TEST_F(RequestNodeTest, FailOnAnotherThreadCompletesThroughTheStatusQueue)
{
    owner.mainThread = FALSE;
    MakeNode()->Fail();
    // Nothing may run on the failing thread; the node only waits in the posted queue, still
    // undisposed.
    EXPECT_TRUE(completions.empty());
    ASSERT_EQ(owner.posted.size(), 1u);
    owner.DeliverPosted();
    EXPECT_EQ(completions, std::vector<HRESULT>{E_FAIL});
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RequestNodeTest, AcknowledgementWithResultGoesToTheStatusQueue)
{
    CProbeRequest* node = MakeNode();
    // The leading 0x00 marks an acknowledgement, and the result 0x0000002A is joined to the
    // switcher error base.
    const std::uint8_t reply[] = {0x00, 0x00, 0x00, 0x00, 0x2A};
    node->OnReply(nullptr, reply);
    ASSERT_EQ(owner.posted.size(), 1u);
    EXPECT_TRUE(owner.replies.empty());
    owner.DeliverPosted();
    EXPECT_EQ(completions, std::vector<HRESULT>{kSwitcherErrorBase | 0x2A});
}

TEST_F(RequestNodeTest, ReplyMessagesAreRelayedExceptF9)
{
    const std::vector<std::uint8_t> relayed = {0x41, 0x01};
    const std::vector<std::uint8_t> unrelayed = {0xF9, 0x02};
    MakeNode()->OnReply(nullptr, relayed);
    MakeNode()->OnReply(nullptr, unrelayed);
    EXPECT_TRUE(owner.posted.empty());
    ASSERT_EQ(owner.replies.size(), 2u);
    EXPECT_EQ(owner.replies[0].second, relayed);
    // The reply starting with 0xF9 still reaches its requester through PostReply; only the
    // broadcast to the others is left out.
    EXPECT_EQ(owner.replies[1].second, unrelayed);
    // The node began as E_FAIL, so the reply itself has marked it as successful.
    EXPECT_EQ(owner.replies[0].first->GetStatus(), S_OK);
    EXPECT_EQ(owner.broadcasts, std::vector<std::vector<std::uint8_t>>{relayed});
}

}  // namespace

}  // namespace corvane::corvhw
