/*
 * Exercises the faults that can be planted in the simulated link: frames dropped, corrupted,
 * duplicated or held back, rejects and breaks sent on demand, and a link that stops answering or
 * falls silent. The fixture brings the link on line, and each test then sets up its fault through
 * sim_, sends status requests and compares what comes out with an exact list. A frame fault stays
 * armed until it is used up, so the order of the requests within a test matters. Delays are played
 * by advancing clock_ and then ticking the simulator.
 */
#include "SimHarness.h"

#include "tools/switchersim/StatusTable.h"

namespace switchersim {
namespace {

using Frames = std::vector<WireFrame>;
using std::chrono::milliseconds;

// What the status request every case sends is answered with.
const Bytes kStatus = switchersim::StatusTable::CompleteStatus();
const WireFrame kCorrupt{FrameClass::Data, 0xFF, {}};  // how SentFrames shows a bad frame

class FaultTest : public SimHarness {
protected:
    void SetUp() override { GoOnLine(); }
    // Status request n, its answer, and what a tick `later` afterwards sent.
    Frames Request(std::uint8_t n, milliseconds later = milliseconds(0))
    {
        // The tick runs even when `later` is zero, so the list holds the direct answer first and
        // then whatever had fallen due by that time.
        Frames sent = SentFrames(HostFrame(Data(n, {0x02})));
        clock_.Advance(later);
        const Frames late = SentFrames(sim_->Tick());
        sent.insert(sent.end(), late.begin(), late.end());
        return sent;
    }
};

struct FrameFaultCase {
    const char* name;
    FrameFault fault;
    Frames first;   // what the first status request brings
    Frames second;  // and the repeat of it
};

class FrameFaultTest : public FaultTest, public ::testing::WithParamInterface<FrameFaultCase> {};

TEST_P(FrameFaultTest, HitsTheFramesItNamesAndNoMore)
{
    const FrameFaultCase& c = GetParam();
    sim_->GetFrameFaults().Add(c.fault);
    EXPECT_EQ(Request(1), c.first);
    // The repeat carries number 1 again, as from a host that missed the answer. The link has to
    // acknowledge it a second time with the status, not pass over it as already taken.
    EXPECT_EQ(Request(1), c.second);
    EXPECT_EQ(Request(2), Frames{Ack(2, kStatus)}) << "the fault is used up";
}

const FrameFault kDrop{FrameFaultKind::Drop, 1, {}, {}};
const FrameFault kCorruptOne{FrameFaultKind::Corrupt, 1, {}, {}};
const FrameFault kDuplicate{FrameFaultKind::Duplicate, 1, {}, {}};
// The count covers two frames: the answers to request 1 and to its repeat are both swallowed, and
// request 2 is the first to be answered.
const FrameFault kDropTwoAcks{FrameFaultKind::Drop, 2, FrameClass::Acknowledgement, {}};

INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameFaultTest,
    ::testing::Values(FrameFaultCase{"drop", kDrop, {}, {Ack(1, kStatus)}},
                      FrameFaultCase{"corrupt", kCorruptOne, {kCorrupt}, {Ack(1, kStatus)}},
                      FrameFaultCase{"duplicate", kDuplicate, {Ack(1, kStatus), Ack(1, kStatus)}, {Ack(1, kStatus)}},
                      FrameFaultCase{"drop_two_acks", kDropTwoAcks, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, DelayedFrameGoesOutWhenItsTimeComes)
{
    sim_->GetFrameFaults().Add({FrameFaultKind::Delay, 1, {}, milliseconds(500)});
    EXPECT_EQ(Request(1, milliseconds(499)), Frames{});
    EXPECT_EQ(Request(2), Frames{Ack(2, kStatus)}) << "later frames overtake it";
    // The answer was still held after 499 ms; this last one completes the 500.
    clock_.Advance(milliseconds(1));
    EXPECT_EQ(SentFrames(sim_->Tick()), Frames{Ack(1, kStatus)});
}

TEST_F(FaultTest, ClassFilterSparesOtherFrames)
{
    sim_->GetFrameFaults().Add({FrameFaultKind::Drop, 1, FrameClass::Data, {}});
    EXPECT_EQ(Request(1), Frames{Ack(1, kStatus)});
    EXPECT_EQ(SentFrames(sim_->SendUnsolicited({0x70})), Frames{});
    // The dropped 0x70 message used up data frame number 1, so this one goes out as 2.
    EXPECT_EQ(SentFrames(sim_->SendUnsolicited({0x71})), Frames{Data(2, {0x71})});
}

TEST_F(FaultTest, RejectAndBreakOnDemand)
{
    Request(1);
    // A reject names the frame expected next: 2, once frame 1 has been taken.
    EXPECT_EQ(SentFrames(sim_->SendReject()), Frames{Reject(2)});
    EXPECT_EQ(sim_->SendBreak(), (SimActions{{SimAction::Kind::Break, {}, 3}}));
}

TEST_F(FaultTest, StoppedLinkIgnoresFramesButStillSendsItsOwn)
{
    sim_->StopAnswering(true);
    EXPECT_EQ(Request(1), Frames{});
    EXPECT_EQ(SentFrames(HostFrame(Enquiry(1))), Frames{});
    EXPECT_EQ(SentFrames(sim_->SendUnsolicited({0x70})), Frames{Data(1, {0x70})});
    sim_->StopAnswering(false);
    EXPECT_EQ(Request(1), Frames{Ack(1, kStatus)}) << "frame 1 was never taken";
}

TEST_F(FaultTest, SilentLinkSendsNothingAtAll)
{
    Rebuild();
    GoOnLine("0x4");
    EXPECT_EQ(sim_->FallSilent(true), (SimActions{{SimAction::Kind::SetCts, {}, 0}}));
    // Three heartbeat intervals go by, so a heartbeat that still went out would show up here.
    EXPECT_EQ(Request(1, DataLink::kHeartbeatInterval * 3), Frames{});
    EXPECT_TRUE(sim_->SendUnsolicited({0x70}).empty());
    EXPECT_TRUE(sim_->SendReject().empty());
    EXPECT_TRUE(HostFrame(Reject(1)).empty()) << "not even the break";
    sim_->FallSilent(false);
    EXPECT_EQ(Request(1), Frames{Ack(1, kStatus)});
}

}  // namespace
}  // namespace switchersim
