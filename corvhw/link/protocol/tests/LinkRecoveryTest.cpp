// The receiving side's trouble: receive errors and their thresholds, resynchronisation,
// sequence errors, idle keep-alives, heartbeats and overdue acknowledgements.
#include "ScriptedPeer.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>

namespace corvane::corvhw {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

using Kind = LinkAction::Kind;

// Drives a link into receive errors, wrong sequence numbers, silence and missing acknowledgements,
// and checks the exact actions and frames that come out. A test feeds frames, errors or ticks to
// the shared link, then empties the shared action list with TakeActions or the outgoing frames
// with Drain. Actions pile up until they are taken, so a test that skips a take sees the older
// ones in its next expectation. After a Resynchronise action the test plays the caller and reports
// the outcome through ResyncEnded, and the clock moves only when the test sets it.
class LinkRecoveryTest : public ScriptedPeer {
protected:
    // The caller's resynchronisation met the switcher's break.
    void ResyncSucceeds() { link.ResyncEnded(now, true, actions); }
};

// The error is a callable because a short frame enters through OnFrameCutShort and the other two
// through OnReceiveError; the same test bodies then show that they share one count.
struct ReceiveErrorCase {
    const char* name;
    std::function<void(CLinkProtocol&, LinkActions&)> raise;
};

class LinkReceiveErrorTest : public LinkRecoveryTest, public ::testing::WithParamInterface<ReceiveErrorCase> {};

TEST_P(LinkReceiveErrorTest, ResynchronisesUntilNinthWithoutGoodFrame)
{
    const auto raise = [&] { GetParam().raise(link, actions); };
    for (unsigned error = 1; error <= CLinkProtocol::kMaxReceiveErrors; ++error) {
        // Each error starts again at attempt 1, since the resynchronisation before it succeeded.
        // That success does not clear the error count, or the raise after the loop would
        // resynchronise too.
        raise();
        ASSERT_THAT(TakeActions(), ElementsAre(Resynchronise(1))) << "error " << error;
        ResyncSucceeds();
    }
    raise();
    EXPECT_THAT(TakeActions(), ElementsAre(kLinkFailed));
}

TEST_P(LinkReceiveErrorTest, GoodFrameStartsCountAgain)
{
    const auto raise = [&] { GetParam().raise(link, actions); };
    for (unsigned error = 1; error <= CLinkProtocol::kMaxReceiveErrors; ++error) {
        raise();
        ResyncSucceeds();
    }
    // With the count at its limit, one more error would end the link. Data(1) is the frame the
    // link expects first, so it counts as good and clears the count.
    Receive(Data(1));
    // Drops the actions left over from the loop, so that the last expectation sees only what the
    // next raise produces.
    TakeActions();
    raise();
    EXPECT_THAT(TakeActions(), ElementsAre(Resynchronise(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LinkReceiveErrorTest,
    ::testing::Values(ReceiveErrorCase{"ShortFrame", [](CLinkProtocol& link,
                                                        LinkActions& actions) { link.OnFrameCutShort(0, actions); }},
                      ReceiveErrorCase{"LineError",
                                       [](CLinkProtocol& link, LinkActions& actions) {
                                           link.OnReceiveError(0, LinkReceiveError::LineError, actions);
                                       }},
                      ReceiveErrorCase{"CrcMismatch",
                                       [](CLinkProtocol& link, LinkActions& actions) {
                                           link.OnReceiveError(0, LinkReceiveError::CrcMismatch, actions);
                                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected list is the whole outcome: an empty one means that the error leaves no action at
// all, not even a resynchronisation.
struct ImmediateErrorCase {
    const char* name;
    LinkReceiveError error;
    bool dataLinkMode;
    std::vector<LinkAction> actions;
};

class LinkImmediateErrorTest : public LinkRecoveryTest, public ::testing::WithParamInterface<ImmediateErrorCase> {};

TEST_P(LinkImmediateErrorTest, HandledWithoutRecovery)
{
    const ImmediateErrorCase& c = GetParam();
    // The fixture has already turned data link mode on; only the last row turns it off, and there
    // even a break, ignored in the first row, ends the link.
    link.SetDataLinkMode(c.dataLinkMode);
    link.OnReceiveError(now, c.error, actions);
    EXPECT_THAT(TakeActions(), ::testing::ElementsAreArray(c.actions));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LinkImmediateErrorTest,
    ::testing::Values(ImmediateErrorCase{"BreakIsIgnored", LinkReceiveError::Break, true, {}},
                      ImmediateErrorCase{
                          "RetransmissionLimit", LinkReceiveError::RetransmissionLimit, true, {kLinkFailed}},
                      ImmediateErrorCase{"HeartbeatLost", LinkReceiveError::HeartbeatLost, true, {kLinkFailed}},
                      ImmediateErrorCase{"AnyErrorOutsideDataLinkMode", LinkReceiveError::Break, false, {kLinkFailed}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
    const char* name;
    HRESULT status;
    DWORD errors;
    std::optional<LinkReceiveError> error;
};

// Lets GoogleTest name the row in its output instead of dumping the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Needs no scripted peer, because ReadError is called without a link object and depends only on
// the status and the error bits.
class LinkReadErrorTest : public ::testing::TestWithParam<ReadCase> {};

// A break outranks the parity and framing bits that come with it, and counts with an aborted read
// as well as with S_OK. An overrun beside it, or a read that failed with E_FAIL, makes it a line
// error. An aborted read without error bits is a line error as well.
TEST_P(LinkReadErrorTest, FollowsTheLineErrorsOfTheRead)
{
    EXPECT_EQ(CLinkProtocol::ReadError(GetParam().status, GetParam().errors), GetParam().error);
}

// The driver aborts the read that meets a line error; a break aborts it too.
INSTANTIATE_TEST_SUITE_P(
    Reads, LinkReadErrorTest,
    ::testing::Values(ReadCase{"Clean", S_OK, 0, std::nullopt},
                      ReadCase{"Break", kSerialReadAborted, CE_BREAK, LinkReceiveError::Break},
                      ReadCase{"BreakNotAborted", S_OK, CE_BREAK, LinkReceiveError::Break},
                      ReadCase{"BreakWithParityAndFraming", kSerialReadAborted, CE_BREAK | CE_RXPARITY | CE_FRAME,
                               LinkReceiveError::Break},
                      ReadCase{"BreakWithOverrun", kSerialReadAborted, CE_BREAK | CE_OVERRUN,
                               LinkReceiveError::LineError},
                      ReadCase{"BreakOnAFailedRead", E_FAIL, CE_BREAK, LinkReceiveError::LineError},
                      ReadCase{"Parity", kSerialReadAborted, CE_RXPARITY, LinkReceiveError::LineError},
                      ReadCase{"Framing", kSerialReadAborted, CE_FRAME, LinkReceiveError::LineError},
                      ReadCase{"Overrun", kSerialReadAborted, CE_OVERRUN, LinkReceiveError::LineError},
                      ReadCase{"FailedRead", E_FAIL, 0, LinkReceiveError::LineError},
                      ReadCase{"AbortedWithoutErrors", kSerialReadAborted, 0, LinkReceiveError::LineError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkRecoveryTest, FailedLinkIgnoresFurtherEvents)
{
    link.OnReceiveError(now, LinkReceiveError::HeartbeatLost, actions);
    // Takes the one LinkFailed action, so that the empty list at the end proves the later frame,
    // error and tick added nothing. FrameReady shows that Data(1) did not queue an acknowledgement
    // either.
    TakeActions();
    Receive(Data(1));
    link.OnReceiveError(now, LinkReceiveError::CrcMismatch, actions);
    Tick(100000);
    EXPECT_THAT(TakeActions(), IsEmpty());
    EXPECT_FALSE(link.FrameReady());
}

TEST_F(LinkRecoveryTest, ResyncTriesFourTimesThenFails)
{
    link.OnReceiveError(now, LinkReceiveError::CrcMismatch, actions);
    // The receive error itself asked for attempt 1, so the first failed end leads to attempt 2.
    // Contains is used because that first action has not been taken and is still in the list on
    // the first pass.
    for (unsigned attempt = 2; attempt <= CLinkProtocol::kMaxResyncAttempts; ++attempt) {
        link.ResyncEnded(now, false, actions);
        ASSERT_THAT(TakeActions(), Contains(Resynchronise(attempt)));
    }
    // The last permitted attempt has failed too, so there is no further Resynchronise, only the
    // end of the link.
    link.ResyncEnded(now, false, actions);
    EXPECT_THAT(TakeActions(), ElementsAre(kLinkFailed));
}

TEST_F(LinkRecoveryTest, ResyncEndsReceivingWhenDataLinkModeWentOff)
{
    link.OnReceiveError(now, LinkReceiveError::CrcMismatch, actions);
    TakeActions();
    // The mode goes off while the resynchronisation is still under way. Its failed end then stops
    // receiving instead of asking for attempt 2 or failing the link.
    link.SetDataLinkMode(false);
    link.ResyncEnded(now, false, actions);
    EXPECT_THAT(TakeActions(), ElementsAre(Action(Kind::EndReceiving)));
}

TEST_F(LinkRecoveryTest, ResyncRejectIsForR)
{
    Receive(Data(1));
    Receive(Data(2));
    // Writes the acknowledgements of 1 and 2 first, leaving the reject as the only frame for the
    // last Drain. With 1 and 2 received, R is 3.
    Drain();
    link.OnReceiveError(now, LinkReceiveError::CrcMismatch, actions);
    link.SendReject();
    EXPECT_THAT(Drain(), ElementsAre(Reject(3)));
}

TEST_F(LinkRecoveryTest, ResyncIsFollowedByEnquiryWhenAcknowledgementIsOverdue)
{
    Send(1);
    Drain();
    // Moves the clock without a tick, so that it is the resynchronisation and not OnTick that
    // finds the acknowledgement overdue.
    now = CLinkProtocol::kAcknowledgementWaitMs + 1;
    link.OnReceiveError(now, LinkReceiveError::LineError, actions);
    // Nothing goes out while the resynchronisation is open; the enquiry for frame 1 appears only
    // after it has succeeded.
    EXPECT_THAT(Drain(), IsEmpty());
    ResyncSucceeds();
    EXPECT_THAT(Drain(), ElementsAre(Enquiry(1)));
}

// Each row repeats one wrong frame up to the limit, lets some good frames pass and then sends one
// more wrong frame, which either ends the link or is still forgiven.
struct SequenceErrorCase {
    const char* name;
    LinkFrame wrong;      // a frame out of sequence while R is 1
    unsigned goodFrames;  // in-sequence frames after the fourth error
    bool fifthFails;
};

class LinkSequenceErrorTest : public LinkRecoveryTest, public ::testing::WithParamInterface<SequenceErrorCase> {};

// Sequence errors count over a window of the last 17 frames and errors.
TEST_P(LinkSequenceErrorTest, FifthErrorInWindowEndsLink)
{
    const SequenceErrorCase& c = GetParam();
    for (unsigned error = 1; error <= CLinkProtocol::kMaxSequenceErrors; ++error) {
        // A wrong frame does not advance R, so the same frame stays wrong each time round: Data(4)
        // skips ahead of 1, and Enquiry(1) asks about a frame not yet received.
        Receive(c.wrong);
        ASSERT_THAT(TakeActions(), ElementsAre(Resynchronise(1))) << "error " << error;
        ResyncSucceeds();
    }
    std::uint8_t sequence = 1;
    // With 12 good frames the four errors, the good frames and the fifth error make 17 entries, so
    // the first error still counts and the link ends. With 13 they make 18, the first error has
    // dropped out and only four remain.
    for (unsigned frame = 0; frame < c.goodFrames; ++frame) {
        Receive(Data(sequence));
        sequence = (sequence + 1) & kSequenceMask;
        Drain();
    }
    LinkFrame wrong = c.wrong;
    // R has moved on, so the wrong number is worked out afresh. After 12 good frames R is (1 + 12)
    // & 7 = 5, and the data frame carries (5 + 3) & 7 = 0; an enquiry is wrong when it names R
    // itself.
    wrong.sequence = static_cast<std::uint8_t>(
        (wrong.frameClass == FrameClass::Enquiry) ? sequence : (sequence + 3) & kSequenceMask);
    Receive(wrong);
    EXPECT_THAT(TakeActions(), ElementsAre(c.fifthFails ? kLinkFailed : Resynchronise(1)));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkSequenceErrorTest,
                         ::testing::Values(SequenceErrorCase{"DataInARow", Data(4), 0, true},
                                           SequenceErrorCase{"EnquiryForRInARow", Enquiry(1), 0, true},
                                           SequenceErrorCase{"FirstStillInWindow", Data(4), 12, true},
                                           SequenceErrorCase{"FirstLeftWindow", Data(4), 13, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkRecoveryTest, OutOfSequenceDataIsNeitherDeliveredNorAcknowledged)
{
    // The payload matters: had the frame been accepted, a Deliver action with 0x55 would stand
    // beside the Resynchronise.
    Receive(Data(2, {0x55}));
    EXPECT_THAT(TakeActions(), ElementsAre(Resynchronise(1)));
    EXPECT_THAT(Drain(), IsEmpty());
}

// A silent line with nothing outstanding, while the writer is held (the keep-alives stay
// queued): a keep-alive per idle period, and the third period ends the link.
TEST_F(LinkRecoveryTest, IdleLineGetsKeepAlivesThenFails)
{
    const DWORD period = CLinkProtocol::kIdleReadTimeoutMs;
    // One millisecond short of the period nothing is queued, which pins the limit to the exact
    // tick.
    Tick(period - 1);
    EXPECT_FALSE(link.FrameReady());
    Tick(period);
    EXPECT_TRUE(link.FrameReady());
    // The second period brings no action. Nothing is drained here, so the keep-alives are not
    // written and the link cannot take a finished write for a sign of life.
    Tick(2 * period);
    EXPECT_THAT(TakeActions(), IsEmpty());
    Tick(3 * period);
    EXPECT_THAT(TakeActions(), ElementsAre(kLinkFailed));
    link.CloseLink(actions);
}

TEST_F(LinkRecoveryTest, FrameBetweenIdlePeriodsKeepsLinkUp)
{
    const DWORD period = CLinkProtocol::kIdleReadTimeoutMs;
    Tick(period);
    Tick(2 * period);
    // The frame comes just after the second silent period and starts the count again. The two
    // ticks that follow are therefore periods one and two, where without the frame the first of
    // them would have been the third.
    now = 2 * period + 1;
    Receive(Data(1));
    Tick(3 * period + 1);
    Tick(4 * period + 1);
    EXPECT_THAT(TakeActions(), Not(Contains(kLinkFailed)));
}

TEST_F(LinkRecoveryTest, FillerOnlyLineIsIdleAfterFrameWaitLimit)
{
    // Deadlines are points in time, equal to the bare timeout here because the clock is at 0. The
    // true argument says that filler was seen, so the line is not silent, yet without a frame it
    // still counts as idle.
    EXPECT_EQ(link.NextDeadline(true), CLinkProtocol::kIdleWaitMs);
    Tick(CLinkProtocol::kIdleWaitMs, true);
    EXPECT_TRUE(link.FrameReady());
}

TEST_F(LinkRecoveryTest, HeartbeatModeFailsOnTwoSecondsOfSilenceAfterFirstFrame)
{
    link.SetHeartbeat(true);
    // Before any frame has arrived, heartbeat mode still works with the ordinary timeouts.
    EXPECT_EQ(link.NextDeadline(false), CLinkProtocol::kIdleReadTimeoutMs);
    EXPECT_EQ(link.RestOfFrameTimeout(), CLinkProtocol::kRestOfFrameTimeoutMs);

    now = 100;
    // The first frame switches the heartbeat timeout on, and the silence is measured from its
    // arrival at 100, not from 0.
    Receive(Data(1));
    Drain();
    EXPECT_EQ(link.RestOfFrameTimeout(), CLinkProtocol::kHeartbeatTimeoutMs);
    Tick(100 + CLinkProtocol::kHeartbeatTimeoutMs - 1);
    EXPECT_THAT(TakeActions(), IsEmpty());
    Tick(100 + CLinkProtocol::kHeartbeatTimeoutMs);
    EXPECT_THAT(TakeActions(), ElementsAre(kLinkFailed));
}

TEST_F(LinkRecoveryTest, HeartbeatModeFailsOnFrameCutShort)
{
    link.SetHeartbeat(true);
    Receive(Data(1));
    // Outside heartbeat mode the same call asks for a resynchronisation; here it ends the link at
    // once.
    link.OnFrameCutShort(now, actions);
    EXPECT_THAT(TakeActions(), ElementsAre(kLinkFailed));
}

struct OverdueCase {
    const char* name;
    bool isLong;
    bool mirroring;
    DWORD deadline;
};

class LinkOverdueTest : public LinkRecoveryTest, public ::testing::WithParamInterface<OverdueCase> {};

// Each wait without acknowledgement progress sends an enquiry for B; the sixth in a row
// ends the link.
TEST_P(LinkOverdueTest, EnquiriesForBThenFailure)
{
    const OverdueCase& c = GetParam();
    link.SetMirroring(c.mirroring);
    Send(1, c.isLong);
    Drain();
    // The request was sent and written at time 0, so the deadline equals the timeout that the row
    // expects.
    ASSERT_EQ(link.NextDeadline(false), c.deadline);

    for (unsigned enquiry = 1; enquiry <= CLinkProtocol::kMaxEnquiries; ++enquiry) {
        // The deadline is read again on each pass because each enquiry moves it. The tick one
        // millisecond earlier shows that the enquiry does not leave too soon.
        Tick(link.NextDeadline(false) - 1);
        ASSERT_THAT(Drain(), IsEmpty());
        Tick(link.NextDeadline(false));
        ASSERT_THAT(Drain(), ElementsAre(Enquiry(1))) << "enquiry " << enquiry;
    }
    Tick(link.NextDeadline(false));
    EXPECT_THAT(TakeActions(), ElementsAre(kLinkFailed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkOverdueTest,
    ::testing::Values(OverdueCase{"Short", false, false, CLinkProtocol::kAcknowledgementReadTimeoutMs},
                      OverdueCase{"LongRequest", true, false, CLinkProtocol::kLongAcknowledgementReadTimeoutMs},
                      OverdueCase{"Mirroring", false, true, CLinkProtocol::kLongAcknowledgementReadTimeoutMs}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkRecoveryTest, AcknowledgementProgressRestartsEnquiryCount)
{
    Send(1);
    // The second request stays outstanding after Ack(1), so acknowledgements can go on being
    // overdue in the second loop.
    Send(2);
    Drain();
    for (unsigned enquiry = 1; enquiry <= CLinkProtocol::kMaxEnquiries; ++enquiry)
        Tick(link.NextDeadline(false));
    Receive(Ack(1));
    Drain();
    for (unsigned enquiry = 1; enquiry <= CLinkProtocol::kMaxEnquiries; ++enquiry)
        Tick(link.NextDeadline(false));
    // Twice the permitted number of waits has passed, but the progress in between split them into
    // two runs, and neither is long enough to end the link.
    EXPECT_THAT(TakeActions(), ElementsAre(Acknowledged(1)));
}

// The switcher keeps talking but never acknowledges: the third frame that finds no progress
// for the acknowledgement limit asks for B.
TEST_F(LinkRecoveryTest, FramesWithoutAcknowledgementProgressAskForB)
{
    Send(1);
    Drain();
    const DWORD step = CLinkProtocol::kAcknowledgementWaitMs + 1;
    for (std::uint8_t sequence = 1; sequence <= 2; ++sequence) {
        // Each frame arrives one step later, and a step is just over the wait limit. No tick comes
        // in between, so only the arriving frames can notice the missing progress.
        now = sequence * step;
        Receive(Data(sequence));
        ASSERT_THAT(Drain(), ElementsAre(Ack(sequence)));
    }
    now = 3 * step;
    Receive(Data(3));
    // The enquiry leaves ahead of the acknowledgement of the frame that triggered it.
    EXPECT_THAT(Drain(), ElementsAre(Enquiry(1), Ack(3)));
}

}  // namespace

}  // namespace corvane::corvhw
