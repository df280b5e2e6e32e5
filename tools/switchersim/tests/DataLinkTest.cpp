/*
 * Checks the binary link from the host's side: each frame goes in through the harness, and the
 * frames the simulator sends back are compared whole. Data frames are numbered modulo 8 from 1,
 * separately in each direction, so an acknowledgement of 1 and a data frame 1 can pass the same
 * way without clashing. Replies to the host travel inside acknowledgements, while unsolicited
 * messages use the simulator's own numbers and wait for the host's. Waits and heartbeats depend on
 * the harness's clock, which moves only when a test advances it, and show at the next Tick.
 */
#include "SimHarness.h"

#include "tools/switchersim/StatusTable.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace switchersim {
namespace {

using Frames = std::vector<WireFrame>;

// What the status request every case sends is answered with.
const Bytes kStatus = switchersim::StatusTable::CompleteStatus();
const Bytes kFailure = {0, 0xFF, 0xFF, 0xFF, 0xFF};

// Answers code 0x30 with the message turned round, and counts what it was asked.
class EchoTable : public SimTable {
public:
    explicit EchoTable(int& calls) : calls_(calls) {}
    bool Handles(std::uint8_t code) const override { return code == 0x30; }
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override
    {
        ++calls_;
        // The code byte is turned round with the rest, so {0x30, 1, 2} comes back as {2, 1, 0x30}
        // and cannot be mistaken for the request.
        return {message.rbegin(), message.rend()};
    }

private:
    // A reference to the fixture's counter, so the test can still read the count after the table
    // has been handed to the simulator.
    int& calls_;
};

class DataLinkTest : public SimHarness {
protected:
    void SetUp() override
    {
        sim_->RegisterTable(std::make_unique<EchoTable>(echoCalls_));
        GoOnLine();
    }
    Frames Send(const WireFrame& frame) { return SentFrames(HostFrame(frame)); }
    Frames Tick(std::chrono::milliseconds step)
    {
        // The clock moves first, because Tick acts on the time it finds.
        clock_.Advance(step);
        return SentFrames(sim_->Tick());
    }

    int echoCalls_ = 0;
};

TEST_F(DataLinkTest, AcknowledgesInOrderWithTheTablesReplies)
{
    const struct {
        Bytes message;
        Bytes reply;
    } cases[] = {
        {{}, {}},                      // keep-alive
        {{0x02}, kStatus},             // status request
        {{0x30, 1, 2}, {2, 1, 0x30}},  // a registered table
        {{0x55, 9}, kFailure},         // a code no table claims
    };
    std::uint8_t n = 1;
    for (const auto& c : cases) {
        EXPECT_EQ(Send(Data(n, c.message)), Frames{Ack(n, c.reply)});
        n = static_cast<std::uint8_t>((n + 1) & 7);
    }
}

TEST_F(DataLinkTest, SequenceWrapsAfterSeven)
{
    for (int i = 0; i < 10; ++i) {
        // Runs through 1 to 7, then 0, 1 and 2; 0 is a number like the others.
        const auto n = static_cast<std::uint8_t>((1 + i) & 7);
        ASSERT_EQ(Send(Data(n, {0x02})), Frames{Ack(n, kStatus)}) << i;
    }
}

TEST_F(DataLinkTest, RepeatedFrameIsAcknowledgedAgainNotCarriedOutAgain)
{
    Send(Data(1, {0x30, 7}));
    EXPECT_EQ(Send(Data(1, {0x30, 7})), Frames{Ack(1, {7, 0x30})});
    // The second acknowledgement has the same reply, but the count stays at 1: the reply was kept,
    // not worked out again. A repeated command therefore cannot take effect twice.
    EXPECT_EQ(echoCalls_, 1);
}

TEST_F(DataLinkTest, AnswersOlderThanTheWindowAreNotRepeated)
{
    // Seven answers go out but only the last four, 4 to 7, are kept. Frame 3 can thus be neither
    // repeated nor taken as new.
    for (std::uint8_t n = 1; n <= 7; ++n) {
        Send(Data(n, {0x30, n}));
    }
    // Frame 0 is expected; 3 lies five behind it, out of the window.
    EXPECT_EQ(Send(Data(3, {0x30, 9})), Frames{Reject(0)});
    EXPECT_EQ(Send(Enquiry(2)), Frames{});
    EXPECT_EQ(Send(Enquiry(4)), (Frames{Ack(4, {4, 0x30}), Ack(5, {5, 0x30}), Ack(6, {6, 0x30}), Ack(7, {7, 0x30})}));
    EXPECT_EQ(echoCalls_, 7);
}

TEST_F(DataLinkTest, OutOfSequenceFrameIsRejectedOnceUntilTheExpectedOneComes)
{
    // Frame 3 brings one reject naming the expected 1, and frame 4 adds none. Taking frame 1 ends
    // that state, so the next gap is rejected again, now with 2.
    EXPECT_EQ(Send(Data(3, {0x02})), Frames{Reject(1)});
    EXPECT_EQ(Send(Data(4, {0x02})), Frames{});
    EXPECT_EQ(Send(Data(1, {0x02})), Frames{Ack(1, kStatus)});
    EXPECT_EQ(Send(Data(5, {0x02})), Frames{Reject(2)});
}

TEST_F(DataLinkTest, BadCrcIsRejectedAndTheFrameTakenWhenItComesAgain)
{
    std::uint8_t n = 1;
    // The encoded frame is two header bytes, their CRC at index 2, the one payload byte, and its
    // CRC at index 4.
    for (std::size_t corrupt : {std::size_t{2}, std::size_t{4}}) {  // header, payload CRC
        Bytes frame = EncodeFrame(Data(n, {0x02}));
        frame[corrupt] ^= 0x01;
        EXPECT_EQ(SentFrames(Host(frame)), Frames{Reject(n)}) << corrupt;
        sim_->ReceiveBreak();  // the host's answer to a reject
        EXPECT_EQ(Send(Data(n, {0x02})), Frames{Ack(n, kStatus)}) << corrupt;
        ++n;
    }
}

TEST_F(DataLinkTest, EnquiryRepeatsAcknowledgementsFromTheOneAskedFor)
{
    Send(Data(1, {0x02}));
    Send(Data(2, {0x30, 5}));
    Send(Data(3, {}));
    // Everything from the number asked for up to the newest frame is repeated, including the empty
    // acknowledgement of keep-alive 3.
    EXPECT_EQ(Send(Enquiry(2)), (Frames{Ack(2, {5, 0x30}), Ack(3)}));
    EXPECT_EQ(Send(Enquiry(4)), Frames{Reject(4)}) << "frame 4 never came";
    EXPECT_EQ(echoCalls_, 1);
}

TEST_F(DataLinkTest, BreakFromTheHostDropsAPartialFrame)
{
    const Bytes frame = EncodeFrame(Data(1, {0x02}));
    // Three bytes are the whole header, so the link is waiting for payload. Without the break it
    // would take the start of the next frame for it.
    EXPECT_EQ(SentFrames(Host({frame.begin(), frame.begin() + 3})), Frames{});
    sim_->ReceiveBreak();
    EXPECT_EQ(Send(Data(1, {0x02})), Frames{Ack(1, kStatus)});
}

TEST_F(DataLinkTest, UnsolicitedMessagesKeepAWindowOfFour)
{
    Frames sent;
    for (std::uint8_t i = 0; i < 6; ++i) {
        const Frames f = SentFrames(sim_->SendUnsolicited({0x70, i}));
        sent.insert(sent.end(), f.begin(), f.end());
    }
    // Messages 4 and 5 wait inside the simulator until acknowledgements make room; they get their
    // numbers only when sent.
    EXPECT_EQ(sent, (Frames{Data(1, {0x70, 0}), Data(2, {0x70, 1}), Data(3, {0x70, 2}), Data(4, {0x70, 3})}));
    EXPECT_EQ(Send(Ack(1)), Frames{Data(5, {0x70, 4})});
    // 2 to 5 are outstanding here, so an acknowledgement of 3 means that the one for 2 was lost.
    EXPECT_EQ(Send(Ack(3)), Frames{Enquiry(2)}) << "out of order: ask for the oldest";
    EXPECT_EQ(Send(Ack(7)), Frames{}) << "nothing outstanding under 7";
    EXPECT_EQ(Send(Ack(2)), Frames{Data(6, {0x70, 5})});
}

TEST_F(DataLinkTest, RejectFromTheHostBringsABreakAndTheFramesFromTheOneNamed)
{
    const SimAction kBreak{SimAction::Kind::Break, {}, 3};
    // Frames 1 to 3 are outstanding in each case. A reject of 2 implies that 1 arrived, and a
    // reject of 4 that all three did; the enquiry fetches the missing acknowledgements. 6 fits
    // none of them, so the same messages go out again as 6, 7 and 0.
    const struct {
        const char* name;
        std::uint8_t rejected;
        Frames again;
    } cases[] = {
        {"oldest", 1, {Data(1, {0x70, 0}), Data(2, {0x70, 1}), Data(3, {0x70, 2})}},
        {"later: asks for the lost acknowledgements", 2, {Enquiry(1), Data(2, {0x70, 1}), Data(3, {0x70, 2})}},
        {"outside the window: numbered from the one named",
         6,
         {Data(6, {0x70, 0}), Data(7, {0x70, 1}), Data(0, {0x70, 2})}},
        {"all received", 4, {Enquiry(1)}},
    };
    for (const auto& c : cases) {
        Rebuild();
        GoOnLine();
        for (std::uint8_t i = 0; i < 3; ++i) {
            sim_->SendUnsolicited({0x70, i});
        }
        const SimActions actions = HostFrame(Reject(c.rejected));
        ASSERT_FALSE(actions.empty()) << c.name;
        EXPECT_EQ(actions.front(), kBreak) << c.name;
        EXPECT_EQ(SentFrames(actions), c.again) << c.name;
    }
    // Goes on from the last case, where frames 1 to 3 are still unacknowledged. A case added after
    // it must leave the same three outstanding.
    HostFrame(Ack(1));
    HostFrame(Ack(2));
    HostFrame(Ack(3));
    EXPECT_EQ(HostFrame(Reject(4)), SimActions{kBreak}) << "nothing outstanding";
}

TEST_F(DataLinkTest, UnacknowledgedFrameIsAskedForAfterTheWait)
{
    sim_->SendUnsolicited({0x70});
    EXPECT_EQ(Tick(DataLink::kAcknowledgementWait - std::chrono::milliseconds(1)), Frames{});
    EXPECT_EQ(Tick(std::chrono::milliseconds(1)), Frames{Enquiry(1)});
    // The enquiry is repeated after each further wait until the acknowledgement comes.
    EXPECT_EQ(Tick(DataLink::kAcknowledgementWait), Frames{Enquiry(1)});
    Send(Ack(1));
    EXPECT_EQ(Tick(DataLink::kAcknowledgementWait * 2), Frames{});
}

TEST_F(DataLinkTest, UnsolicitedMessagesNeedTheLinkUp)
{
    // Message 0x0F takes the link down; after that both calls send nothing.
    Send(Data(1, {0x0F}));
    EXPECT_TRUE(sim_->SendUnsolicited({0x70}).empty());
    EXPECT_TRUE(sim_->SendReject().empty());
}

// Unlike DataLinkTest it does not go on line in SetUp, because the flags given at the binary
// switch are what each test varies.
class HeartbeatTest : public SimHarness {};

TEST_F(HeartbeatTest, EmptyFramesGoOutOnlyWhenTheHostAskedForHeartbeats)
{
    const struct {
        const char* flags;
        bool heartbeat;
    } cases[] = {{"0x4", true}, {"0x15", true}, {"0x0", false}, {"0x11", false}};
    // The flag is 0x4: 0x15 contains it and 0x11 does not. A heartbeat is an empty data frame and
    // uses up a sequence number.
    for (const auto& c : cases) {
        Rebuild();
        GoOnLine(c.flags);
        clock_.Advance(DataLink::kHeartbeatInterval);
        const Frames expected = c.heartbeat ? Frames{Data(1)} : Frames{};
        EXPECT_EQ(SentFrames(sim_->Tick()), expected) << c.flags;
    }
}

TEST_F(HeartbeatTest, AnyFrameSentPutsTheHeartbeatOff)
{
    GoOnLine("0x4");
    clock_.Advance(DataLink::kHeartbeatInterval - std::chrono::milliseconds(1));
    HostFrame(Data(1, {0x02}));
    clock_.Advance(DataLink::kHeartbeatInterval - std::chrono::milliseconds(1));
    EXPECT_EQ(SentFrames(sim_->Tick()), Frames{});
    clock_.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(SentFrames(sim_->Tick()), Frames{Data(1)});
}

class CtsHeartbeatTest : public SimHarness {
protected:
    // Gathers the clear-to-send values in the order they came and passes over any other action of
    // the ticks.
    std::vector<std::uint32_t> CtsChanges(std::chrono::milliseconds step, int ticks)
    {
        std::vector<std::uint32_t> changes;
        for (int i = 0; i < ticks; ++i) {
            clock_.Advance(step);
            for (const SimAction& a : sim_->Tick()) {
                if (a.kind == SimAction::Kind::SetCts) {
                    changes.push_back(a.value);
                }
            }
        }
        return changes;
    }
};

TEST_F(CtsHeartbeatTest, DualControllersBefore567ToggleClearToSend)
{
    const struct {
        const char* flags;
        std::uint16_t version;
        bool toggles;
    } cases[] = {
        {"0x11", 560, true}, {"0x15", 566, true}, {"0x11", 567, false}, {"0x15", 640, false}, {"0x0", 560, false}};
    for (const auto& c : cases) {
        config_.specificationVersion = c.version;
        Rebuild();
        GoOnLine(c.flags);
        // The line starts raised, so the first toggle lowers it.
        const std::vector<std::uint32_t> expected = c.toggles ? std::vector<std::uint32_t>{0, 1, 0}
                                                              : std::vector<std::uint32_t>{};
        EXPECT_EQ(CtsChanges(Simulator::kCtsToggleInterval, 3), expected) << c.flags << " " << c.version;
    }
}

TEST_F(CtsHeartbeatTest, OffLineLeavesClearToSendUp)
{
    config_.specificationVersion = 560;
    Rebuild();
    GoOnLine("0x11");
    // One toggle leaves the line low, the state in which going off line has to raise it; otherwise
    // the host could not send its login.
    ASSERT_EQ(CtsChanges(Simulator::kCtsToggleInterval, 1), std::vector<std::uint32_t>{0});
    const SimActions actions = HostFrame(Data(1, {0x0F}));
    // Searched for among the actions, since the acknowledgement of the off-line message is there
    // too.
    EXPECT_NE(std::find(actions.begin(), actions.end(), SimAction{SimAction::Kind::SetCts, {}, 1}), actions.end());
    EXPECT_EQ(CtsChanges(Simulator::kCtsToggleInterval, 3), std::vector<std::uint32_t>{});
}

}  // namespace
}  // namespace switchersim
