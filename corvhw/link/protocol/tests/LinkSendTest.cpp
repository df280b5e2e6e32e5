// The sending side: window, acknowledgements of our frames, rejects, write failures, close.
#include "ScriptedPeer.h"

#include <gmock/gmock.h>

namespace corvane::corvhw {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using Kind = LinkAction::Kind;

// Checks how requests become numbered frames and how each one ends: acknowledged, failed, or
// written again. Requests go in through Send, frames come out through NextFrame, and FrameWritten
// must report each write before the next frame is let go. Drain does both steps for whole writes,
// while tests that need a write still in progress call NextFrame themselves and report it later.
// The switcher's answers arrive through Receive, and outcomes collect in the shared action list
// until TakeActions empties it. B is the oldest request still waiting for its acknowledgement.
class LinkSendTest : public ScriptedPeer {};

TEST_F(LinkSendTest, WindowHoldsFourFramesAndOpensOnAcknowledgementOfB)
{
    // Five requests against a window of four: the fifth is held back, not refused, and goes out
    // once the acknowledgement of 1 makes room.
    for (LinkRequestToken token = 1; token <= 5; ++token)
        Send(token);

    EXPECT_THAT(Drain(), ElementsAre(Data(1, {1}), Data(2, {2}), Data(3, {3}), Data(4, {4})));
    EXPECT_FALSE(link.FrameReady());

    // The payload of an acknowledgement is the answer to the request, so it must come back in the
    // action together with the request's token.
    Receive(Ack(1, {0xAB}));
    EXPECT_THAT(TakeActions(), ElementsAre(Acknowledged(1, {0xAB})));
    EXPECT_TRUE(link.FrameReady());
    EXPECT_THAT(Drain(), ElementsAre(Data(5, {5})));
}

TEST_F(LinkSendTest, SequenceNumbersWrapAfterSeven)
{
    for (LinkRequestToken token = 1; token <= 10; ++token) {
        Send(token);
        // Token 8 goes out as 8 & 7 = 0 and token 9 as 1. Each request is acknowledged before the
        // next is sent, so the window plays no part.
        const std::uint8_t sequence = token & kSequenceMask;
        ASSERT_THAT(Drain(), ElementsAre(Data(sequence, MessageOf(token))));
        Receive(Ack(sequence));
        ASSERT_THAT(TakeActions(), ElementsAre(Acknowledged(token)));
    }
}

TEST_F(LinkSendTest, AcknowledgementOtherThanBAsksOnceForBAndChangesNothing)
{
    Send(1);
    Send(2);
    Drain();

    // Frame 2 is outstanding but is not B, so its acknowledgement completes nothing. The second
    // stray one must not queue a second enquiry.
    Receive(Ack(2));
    Receive(Ack(6));  // no request carries 6
    EXPECT_THAT(TakeActions(), IsEmpty());
    EXPECT_THAT(Drain(), ElementsAre(Enquiry(1)));

    // Both requests are still held after the stray acknowledgements and complete normally once the
    // answers come in order.
    Receive(Ack(1));
    Receive(Ack(2));
    EXPECT_THAT(TakeActions(), ElementsAre(Acknowledged(1), Acknowledged(2)));
}

TEST_F(LinkSendTest, KeepAliveIsEmptyDataFrameWithoutCompletion)
{
    Tick(CLinkProtocol::kIdleReadTimeoutMs);
    ASSERT_TRUE(link.FrameReady());
    // The raw bytes are compared here, not the parsed frame, to pin the form on the wire.
    const auto bytes = link.NextFrame();
    EXPECT_THAT(Bytes(bytes->begin(), bytes->end()), ElementsAre(0x01, 0x00, 0x85, 0x85));
    link.FrameWritten(now, S_OK, bytes->size(), actions);
    // The keep-alive used sequence number 1 like any data frame, so the switcher acknowledges it.
    // No request belongs to it, hence no Acknowledged action.
    Receive(Ack(1));
    EXPECT_THAT(TakeActions(), IsEmpty());
}

// Our acknowledgements of the switcher's frames leave in order, one after another, even when
// the switcher's enquiry comes while some are still queued.
TEST_F(LinkSendTest, AcknowledgementsLeaveInOrder)
{
    Receive(Data(1));
    Receive(Data(2, {0x31}));
    Receive(Data(3));
    // All three frames are acknowledged, but only the one with a payload is delivered; the empty
    // ones serve as keep-alives.
    EXPECT_THAT(TakeActions(), ElementsAre(Delivered({0x31})));
    EXPECT_THAT(Drain(), ElementsAre(Ack(1), Ack(2), Ack(3)));
}

// The two counts separate acknowledgements already written from those still queued when the
// enquiry arrives, since the link must send both kinds exactly once and in order.
struct EnquiryCase {
    const char* name;
    std::uint8_t receivedBeforeDrain;  // data frames 1.. acknowledged and written
    std::uint8_t receivedAfterDrain;   // further data frames whose acknowledgements wait
    std::uint8_t enquiry;
    std::vector<LinkFrame> written;  // what goes out after the enquiry
};

class LinkEnquiryTest : public ScriptedPeer, public ::testing::WithParamInterface<EnquiryCase> {};

TEST_P(LinkEnquiryTest, ResendsAcknowledgementsFromN)
{
    const EnquiryCase& c = GetParam();
    // Shared by both loops, so that the numbering runs on after the Drain. In the wrapping row the
    // frames are 1 to 7 and then 8 & 7 = 0.
    std::uint8_t sequence = 1;
    for (; sequence <= c.receivedBeforeDrain; ++sequence)
        Receive(Data(sequence & kSequenceMask));
    Drain();
    for (std::uint8_t k = 0; k < c.receivedAfterDrain; ++k, ++sequence)
        Receive(Data(sequence & kSequenceMask));

    Receive(Enquiry(c.enquiry));
    // An enquiry that the link cannot answer, such as 6 when only 1 and 2 have come, is passed
    // over without any action.
    EXPECT_THAT(TakeActions(), IsEmpty());
    EXPECT_THAT(Drain(), ElementsAreArray(c.written));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkEnquiryTest,
                         ::testing::Values(EnquiryCase{"AllWritten", 3, 0, 2, {Ack(2), Ack(3)}},
                                           EnquiryCase{"QueuedOnesNotDoubled", 1, 2, 1, {Ack(1), Ack(2), Ack(3)}},
                                           EnquiryCase{"NeverAcknowledged", 2, 0, 6, {}},
                                           EnquiryCase{"WrapsPastSeven", 7, 1, 6, {Ack(6), Ack(7), Ack(0)}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
    const char* name;
    std::uint8_t reject;
    std::vector<LinkFrame> written;  // after the reject, for requests 1-3 sent, 4 queued
};

class LinkRejectTest : public ScriptedPeer, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(LinkRejectTest, RepeatsOutstandingFramesNumberedFromN)
{
    const RejectCase& c = GetParam();
    for (LinkRequestToken token = 1; token <= 3; ++token)
        Send(token);
    Drain();
    // Stays queued, as no Drain follows before the reject. It still has to go out after the
    // repeats, with the number that follows theirs.
    Send(4);

    Receive(Reject(c.reject));
    // The transmitter is purged before the break is sent, and both come before any repeated frame
    // can leave.
    EXPECT_THAT(TakeActions(), ElementsAre(Action(Kind::PurgeTransmit), Action(Kind::SendBreak, 3)));
    EXPECT_THAT(Drain(), ElementsAreArray(c.written));
}

// A reject inside the window keeps the numbers, and the requests before it are asked for with an
// enquiry, not repeated. In the last row 6 fits no outstanding frame, so the requests are numbered
// anew: 1 becomes 6, 2 becomes 7, 3 becomes 0 and the queued 4 becomes 1. The payloads show that
// the order of the requests is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkRejectTest,
    ::testing::Values(RejectCase{"FromB", 1, {Data(1, {1}), Data(2, {2}), Data(3, {3}), Data(4, {4})}},
                      // 1 is still outstanding: ask for its acknowledgement, repeat from 2.
                      RejectCase{"InsideWindow", 2, {Enquiry(1), Data(2, {2}), Data(3, {3}), Data(4, {4})}},
                      RejectCase{"AtA", 4, {Enquiry(1), Data(4, {4})}},
                      RejectCase{"OutsideWindow", 6, {Data(6, {1}), Data(7, {2}), Data(0, {3}), Data(1, {4})}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkSendTest, RejectAcknowledgesLastReceivedFrameAgain)
{
    Receive(Data(1));
    Send(1);
    Drain();

    Receive(Reject(1));
    // Ack(1) had already been written by the first Drain; the reject makes it go out once more,
    // ahead of the repeated data.
    EXPECT_THAT(Drain(), ElementsAre(Ack(1), Data(1, {1})));
}

TEST_F(LinkSendTest, RejectTakesBackFrameBeingWritten)
{
    Send(1);
    // Taking the frame without reporting it leaves the write in progress when the reject arrives.
    ASSERT_TRUE(link.NextFrame());
    Receive(Reject(1));
    // The report comes after the reject has already put the frame back. It must not queue it a
    // second time or fail the request, so exactly one Data(1) follows.
    link.FrameWritten(now, kSerialReadAborted, 0, actions);  // the purged write
    TakeActions();

    EXPECT_THAT(Drain(), ElementsAre(Data(1, {1})));
    Receive(Ack(1));
    EXPECT_THAT(TakeActions(), ElementsAre(Acknowledged(1)));
}

// The switcher has 1 and 2 (its acknowledgement of 1 was lost) and names 3 before the write
// of 2 is reported: both keep their numbers, so the switcher's answers stay theirs.
TEST_F(LinkSendTest, RejectAfterFrameBeingWrittenKeepsTheNumbersSent)
{
    Send(1);
    Drain();
    Send(2);
    Send(3);
    ASSERT_TRUE(link.NextFrame());  // 2 goes out as frame 2
    // Naming 3 implies that the switcher has 2, although its write has not been reported. The link
    // therefore does not repeat 2, and only 3 follows the enquiry for 1.
    Receive(Reject(3));
    link.FrameWritten(now, kSerialReadAborted, 0, actions);  // the purged write
    TakeActions();

    EXPECT_THAT(Drain(), ElementsAre(Enquiry(1), Data(3, {3})));
    // The differing payloads would expose an answer that reached the wrong request.
    Receive(Ack(1, {11}));
    Receive(Ack(2, {12}));
    Receive(Ack(3, {13}));
    EXPECT_THAT(TakeActions(), ElementsAre(Acknowledged(1, {11}), Acknowledged(2, {12}), Acknowledged(3, {13})));
}

// A second reject names 3 before the repeats of the first have gone: the switcher had 1 and 2
// from before, so they keep their numbers.
TEST_F(LinkSendTest, RejectAfterRejectKeepsTheNumbersTheSwitcherHas)
{
    for (LinkRequestToken token = 1; token <= 3; ++token)
        Send(token);
    Drain();
    Receive(Reject(1));
    // The first reject had queued repeats of 1, 2 and 3. None has been written when this one
    // arrives, so those of 1 and 2 are dropped and the two requests wait for their
    // acknowledgements again.
    Receive(Reject(3));
    TakeActions();

    EXPECT_THAT(Drain(), ElementsAre(Enquiry(1), Data(3, {3})));
    Receive(Ack(1, {11}));
    Receive(Ack(2, {12}));
    EXPECT_THAT(TakeActions(), ElementsAre(Acknowledged(1, {11}), Acknowledged(2, {12})));
}

TEST_F(LinkSendTest, RejectRenumbersFrameWrittenInPart)
{
    Send(1);
    Send(2);
    Drain();
    // Completes 1, so that B is 2 and the reject below finds only 2 and 3 to renumber.
    Receive(Ack(1));
    Send(3);
    ASSERT_TRUE(link.NextFrame());  // 3 goes out as frame 3, in part
    // Two bytes are out, and normally the rest would follow. After the renumbering the rest would
    // belong to a frame with the old number, so the whole frame has to be built again.
    link.FrameWritten(now, HRESULT_FROM_WIN32(ERROR_TIMEOUT), 2, actions);

    Receive(Reject(6));  // outside the window: 2 becomes 6, and 3 follows as 7, whole
    TakeActions();
    EXPECT_THAT(Drain(), ElementsAre(Data(6, {2}), Data(7, {3})));
}

TEST_F(LinkSendTest, AcknowledgementBeforeWriteReportCountsFrameAsSent)
{
    Send(1);
    ASSERT_TRUE(link.NextFrame());
    // The acknowledgement proves that the switcher has the frame, whatever the write reports
    // later.
    Receive(Ack(1));
    EXPECT_THAT(TakeActions(), ElementsAre(Acknowledged(1)));
    EXPECT_FALSE(link.FrameReady()) << "still one write at a time";
    // The late timeout must not bring the finished request back for another try, and the number 1
    // stays used, so the next request goes out as 2.
    link.FrameWritten(now, HRESULT_FROM_WIN32(ERROR_TIMEOUT), 2, actions);
    EXPECT_THAT(TakeActions(), IsEmpty());

    Send(2);
    EXPECT_THAT(Drain(), ElementsAre(Data(2, {2})));
}

TEST_F(LinkSendTest, NinthRepeatOfOneRequestEndsLink)
{
    Send(1);
    Drain();
    for (unsigned repeat = 1; repeat <= CLinkProtocol::kMaxRetransmissions; ++repeat) {
        Receive(Reject(1));
        // The purge and break actions of each reject are in the list too, so only the absence of a
        // link failure is checked.
        ASSERT_THAT(TakeActions(), ::testing::Not(::testing::Contains(kLinkFailed)));
        ASSERT_THAT(Drain(), ElementsAre(Data(1, {1})));
    }
    Receive(Reject(1));
    EXPECT_THAT(TakeActions(), ::testing::Contains(kLinkFailed));
    EXPECT_TRUE(link.LinkFailed());
}

// An empty rewritten list means that the request is over and nothing may be written again;
// otherwise it holds the exact bytes of the next write.
struct WriteFailureCase {
    const char* name;
    HRESULT status;
    std::size_t written;
    std::vector<LinkAction> actions;
    Bytes rewritten;  // bytes of the frame written again, if any
};

class LinkWriteFailureTest : public ScriptedPeer, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(LinkWriteFailureTest, FrameIsRetriedOrItsRequestFails)
{
    const WriteFailureCase& c = GetParam();
    Send(7);
    const auto first = link.NextFrame();
    const Bytes frame(first->begin(), first->end());
    link.FrameWritten(now, c.status, c.written, actions);
    EXPECT_THAT(TakeActions(), ElementsAreArray(c.actions));

    // The first write has been reported, so the link is free to offer a frame again: the rest, the
    // whole frame, or none.
    const auto again = link.NextFrame();
    if (c.rewritten.empty()) {
        EXPECT_FALSE(again);
        return;
    }
    ASSERT_TRUE(again);
    EXPECT_THAT(Bytes(again->begin(), again->end()), ElementsAreArray(c.rewritten));
}

// Data frame 1 around the message 07: 01 01 A0 07 <payload CRC>.
const Bytes kFrame = BuildFrame(0x01, Bytes{7});
// Skips the two bytes that the rows with a written count of 2 report as sent. It must stay below
// kFrame, because objects like these are initialised in the order of their definition.
const Bytes kRest(kFrame.begin() + 2, kFrame.end());

// A cancelled write or a closed port fails the request with the status of the write. A timeout or
// a short write goes on from byte 2, while an aborted write starts again from the first byte
// although two were reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkWriteFailureTest,
    ::testing::Values(WriteFailureCase{"Cancelled", kSerialBufferCancelled, 0, {Failed(7, kSerialBufferCancelled)}, {}},
                      WriteFailureCase{"PortClosed", E_FAIL, 0, {Failed(7, E_FAIL)}, {}},
                      WriteFailureCase{"TimedOutHalfway", HRESULT_FROM_WIN32(ERROR_TIMEOUT), 2, {}, kRest},
                      WriteFailureCase{"ShortWithoutError", S_OK, 2, {}, kRest},
                      WriteFailureCase{"Aborted", kSerialReadAborted, 2, {}, kFrame}),
    [](const auto& info) { return std::string(info.param.name); });

// Here retries is the number of writes that fail before one succeeds; each of them uses up one of
// the request's permitted repeats.
struct WriteRetryCase {
    const char* name;
    HRESULT status;
    std::size_t written;
    unsigned retries;
};

void PrintTo(const WriteRetryCase& c, std::ostream* out)
{
    *out << c.name;
}

class LinkWriteRetryTest : public ScriptedPeer, public ::testing::WithParamInterface<WriteRetryCase> {};

// Each write that goes again is one repeat of its request: the rejects after it may repeat
// the request only as often as the limit leaves.
TEST_P(LinkWriteRetryTest, CountsTowardTheRepeatLimit)
{
    const WriteRetryCase& c = GetParam();
    Send(1);
    for (unsigned retry = 0; retry < c.retries; ++retry) {
        ASSERT_TRUE(link.NextFrame());
        link.FrameWritten(now, c.status, c.written, actions);
    }
    // Holds either the remaining bytes or the whole frame, depending on how the earlier writes
    // ended, so its own size is reported as written.
    const auto rest = link.NextFrame();
    ASSERT_TRUE(rest);
    link.FrameWritten(now, S_OK, rest->size(), actions);
    ASSERT_THAT(TakeActions(), IsEmpty());

    // Starts after the repeats already used: three aborted writes leave kMaxRetransmissions - 3
    // rejects that are survived. In the last row nothing is left, the loop does not run and the
    // first reject ends the link.
    for (unsigned repeat = c.retries + 1; repeat <= CLinkProtocol::kMaxRetransmissions; ++repeat) {
        Receive(Reject(1));
        ASSERT_THAT(TakeActions(), ::testing::Not(::testing::Contains(kLinkFailed))) << "repeat " << repeat;
        ASSERT_THAT(Drain(), ElementsAre(Data(1, {1})));
    }
    Receive(Reject(1));
    EXPECT_THAT(TakeActions(), ::testing::Contains(kLinkFailed));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkWriteRetryTest,
                         ::testing::Values(WriteRetryCase{"TimedOutInPart", HRESULT_FROM_WIN32(ERROR_TIMEOUT), 2, 1},
                                           WriteRetryCase{"ShortWithoutError", S_OK, 2, 1},
                                           WriteRetryCase{"AbortedThreeTimes", kSerialReadAborted, 0, 3},
                                           WriteRetryCase{"TimedOutEightTimes", HRESULT_FROM_WIN32(ERROR_TIMEOUT), 0,
                                                          CLinkProtocol::kMaxRetransmissions}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkSendTest, ElevenTransmitFailuresInARowSignalLinkFailure)
{
    Send(1);
    // Failures up to the limit are silent, and the same frame is offered again after each.
    for (unsigned failure = 1; failure <= CLinkProtocol::kMaxTransmitFailures; ++failure) {
        ASSERT_TRUE(link.NextFrame());
        link.FrameWritten(now, HRESULT_FROM_WIN32(ERROR_TIMEOUT), 0, actions);
        ASSERT_THAT(TakeActions(), IsEmpty());
    }
    ASSERT_TRUE(link.NextFrame());
    link.FrameWritten(now, HRESULT_FROM_WIN32(ERROR_TIMEOUT), 0, actions);
    // One failure over the limit gives the request up with E_FAIL, not with the timeout status of
    // the write.
    EXPECT_THAT(TakeActions(), ElementsAre(Action(Kind::DiscardInput), Failed(1, E_FAIL)));
    EXPECT_TRUE(link.LinkFailureSignalled());

    // The failure has so far only been signalled. A line error would normally start a
    // resynchronisation, but now it ends the link at once.
    link.OnReceiveError(now, LinkReceiveError::LineError, actions);
    EXPECT_THAT(TakeActions(), ElementsAre(kLinkFailed));
}

TEST_F(LinkSendTest, WrittenFrameClearsTransmitFailures)
{
    Send(1);
    for (unsigned failure = 1; failure <= CLinkProtocol::kMaxTransmitFailures; ++failure) {
        ASSERT_TRUE(link.NextFrame());
        link.FrameWritten(now, HRESULT_FROM_WIN32(ERROR_TIMEOUT), 0, actions);
    }
    // One complete write clears the count. Without that, the single failure below would be the one
    // over the limit.
    Drain();
    Send(2);
    ASSERT_TRUE(link.NextFrame());
    link.FrameWritten(now, HRESULT_FROM_WIN32(ERROR_TIMEOUT), 0, actions);
    EXPECT_THAT(TakeActions(), IsEmpty());
    EXPECT_FALSE(link.LinkFailureSignalled());
}

TEST_F(LinkSendTest, CloseFailsEveryRequestStillHeld)
{
    for (LinkRequestToken token = 1; token <= 6; ++token)
        Send(token);
    Drain();
    Receive(Ack(1));
    TakeActions();
    // At this point 2, 3 and 4 await acknowledgement, 5 is being written and 6 is queued, so
    // closing meets a request in each state and must fail them in order.
    ASSERT_TRUE(link.NextFrame());  // 5 is being written

    link.CloseLink(actions);
    EXPECT_THAT(TakeActions(), ElementsAre(Failed(2, E_FAIL), Failed(3, E_FAIL), Failed(4, E_FAIL), Failed(5, E_FAIL),
                                           Failed(6, E_FAIL)));
    EXPECT_FALSE(link.FrameReady());
    // The write of 5 is reported after its request has already failed; it must not produce a
    // second outcome.
    link.FrameWritten(now, S_OK, 5, actions);
    EXPECT_THAT(TakeActions(), IsEmpty());
}

TEST_F(LinkSendTest, FrameWrittenAfterDataLinkModeEndedFailsItsRequest)
{
    Send(1);
    const auto bytes = link.NextFrame();
    link.SetDataLinkMode(false);
    // The write itself succeeds, but the mode has ended in the meantime, so the request fails
    // instead of waiting for an acknowledgement.
    link.FrameWritten(now, S_OK, bytes->size(), actions);
    EXPECT_THAT(TakeActions(), ElementsAre(Failed(1, E_FAIL)));
}

TEST_F(LinkSendTest, ResetRestartsSequencesAtOne)
{
    Send(1);
    Send(2);
    Drain();
    Receive(Data(1));
    // Closing first fails requests 1 and 2, so the reset starts with none held. The mode is then
    // switched on again, as the fixture did at the start.
    link.CloseLink(actions);
    link.ResetLinkState(now, actions);
    link.SetDataLinkMode(true);
    TakeActions();

    Send(3);
    Receive(Data(1));
    // Both directions begin at 1 again: the new request goes out as frame 1 and the switcher's
    // frame 1 is accepted. The acknowledgement leaves first although the request was queued before
    // it.
    EXPECT_THAT(Drain(), ElementsAre(Ack(1), Data(1, {3})));
}

}  // namespace

}  // namespace corvane::corvhw
