/*
 * Tests the concrete request kinds: the message bytes they build and what their completion does.
 * Submitted requests go to the fake owner, whose CompleteSent completes and then disposes of them,
 * so they are made with new and not touched afterwards. Requests examined only for their contents
 * live on the stack.
 */
#include "corvhw/link/requests/RequestKinds.h"

#include "corvhw/link/requests/tests/FakeRequestOwner.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Notes = std::vector<CFakeRequestOwner::SNotification>;

Bytes MessageOf(const CRequestNode& node)
{
    return Bytes(node.GetMessage().begin(), node.GetMessage().end());
}

class RequestKindsTest : public ::testing::Test {
protected:
    CFakeRequestOwner owner;
};

TEST_F(RequestKindsTest, CommandCompletionTellsTheSink)
{
    auto* command = new CCommandRequest(nullptr, 12, owner, 3);
    command->Submit();
    owner.CompleteSent(kSwitcherErrorBase | 3);
    // The sink passed is null; the fake owner records the id and status without calling it.
    EXPECT_EQ(owner.notifications, (Notes{{12, kSwitcherErrorBase | 3}}));
    EXPECT_EQ(owner.pending, 0);
}

TEST_F(RequestKindsTest, KeepAliveIsEmpty)
{
    CKeepAliveRequest keepAlive(owner);
    EXPECT_TRUE(keepAlive.GetMessage().empty());
    EXPECT_FALSE(keepAlive.IsLong());
}

TEST_F(RequestKindsTest, OffLineMessageHoldsItsEventUntilItCompletes)
{
    const struct {
        BOOL reset;
        Bytes message;
    } cases[] = {{TRUE, {0x0F, 'R', 'S', 'T'}}, {FALSE, {0x0F}}};
    for (const auto& c : cases) {
        auto* event = new CCountedEvent;
        auto* offLine = new COffLineRequest(owner, c.reset, *event);
        EXPECT_EQ(MessageOf(*offLine), c.message);
        EXPECT_TRUE(offLine->DeliverWhenOffLine());
        offLine->Submit();
        // Drops the test's own reference. The handle stays usable only because the request holds
        // another, until it is completed.
        event->Release();
        EXPECT_EQ(WaitForSingleObject(event->GetHandle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
        owner.CompleteSent(S_OK);
    }
}

TEST_F(RequestKindsTest, OffLineCompletionSetsTheEvent)
{
    CComPtr<CCountedEvent> event;
    // Attach takes over the creator's reference without adding one, so the event outlives the
    // request and can still be waited on.
    event.Attach(new CCountedEvent);
    auto* offLine = new COffLineRequest(owner, FALSE, *event);
    offLine->Submit();
    owner.CompleteSent(S_OK);
    EXPECT_EQ(WaitForSingleObject(event->GetHandle(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST_F(RequestKindsTest, MirroredDataCarriesIdAndLengthBigEndian)
{
    const Bytes data = {0xAA, 0xBB, 0xCC};
    CMirroredDataRequest mirrored(owner, 0x1234, data);
    // After 0xFC come the id 0x1234 and the length 0x0003, high byte first, then the data.
    EXPECT_EQ(MessageOf(mirrored), (Bytes{0xFC, 0x12, 0x34, 0x00, 0x03, 0xAA, 0xBB, 0xCC}));
    EXPECT_TRUE(mirrored.IsLong());

    // One byte more than the 16-bit length field can express, 0xFFFF.
    const Bytes tooLong(0x10000);
    EXPECT_THROW(CMirroredDataRequest(owner, 1, tooLong), std::length_error);
    // Only the first request still counts; the failed construction must have taken back its own
    // pending count.
    EXPECT_EQ(owner.pending, 1);
}

}  // namespace

}  // namespace corvane::corvhw
