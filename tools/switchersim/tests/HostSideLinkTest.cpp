// The simulator's data link as a host sees it: frames built here byte by byte, apart from
// the simulator's own frame code, so that a mistake shared by both cannot hide.
#include "SimHarness.h"

#include "tools/switchersim/StatusTable.h"

namespace switchersim {
namespace {

constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnquiry = 0x40;
constexpr std::uint8_t kAcknowledgement = 0x80;
constexpr std::uint8_t kReject = 0xC0;

constexpr std::uint8_t kStatusRequest = 0x02;
constexpr std::uint8_t kOffLine = 0x0F;
// What the status request every case sends is answered with.
const Bytes kStatus = switchersim::StatusTable::CompleteStatus();

// CRC-8 of polynomial 0x25, most significant bit first, bit by bit.
std::uint8_t HostCrc(const Bytes& bytes, std::uint8_t crc)
{
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x25 : crc << 1);
        }
    }
    return crc;
}

// A short-form frame: header, length, header CRC, payload, payload CRC.
Bytes Frame(std::uint8_t header, const Bytes& payload = {})
{
    Bytes frame = {header, static_cast<std::uint8_t>(payload.size())};
    const std::uint8_t headerCrc = HostCrc(frame, 0);
    frame.push_back(headerCrc);
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(HostCrc(payload, headerCrc));
    return frame;
}

Bytes Joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A data frame 1 whose header CRC is wrong, with a sound frame hidden in its payload:
// the off-line message, which would end the link if it were carried out.
Bytes HeaderDamaged(std::size_t padding)
{
    Bytes payload(padding, 0x20);
    const Bytes hidden = Frame(kData | 1, {kOffLine});
    payload.insert(payload.end(), hidden.begin(), hidden.end());
    Bytes frame = Frame(kData | 1, payload);
    frame[2] ^= 0x01;
    return frame;
}

Bytes PayloadDamaged()
{
    Bytes frame = Frame(kData | 1, {kStatusRequest});
    frame.back() ^= 0x01;
    return frame;
}

class HostSideLinkTest : public SimHarness {
protected:
    // A link just switched on, as each case needs.
    void Fresh()
    {
        Rebuild();
        GoOnLine();
    }
    Bytes Sent(const Bytes& bytes) { return SentBytes(Host(bytes)); }
    // One byte at a time, each `pace` after the one before.
    Bytes SentByteByByte(const Bytes& bytes, std::chrono::milliseconds pace)
    {
        Bytes sent;
        for (std::uint8_t byte : bytes) {
            clock_.Advance(pace);
            const Bytes answer = Sent({byte});
            sent.insert(sent.end(), answer.begin(), answer.end());
        }
        return sent;
    }
};

TEST_F(HostSideLinkTest, EveryEnquiryForTheFrameExpectedNextIsRejected)
{
    const struct {
        const char* name;
        Bytes before;
        Bytes answer;
    } cases[] = {
        {"nothing received yet", {}, {}},
        {"after a frame out of sequence", Frame(kData | 3, {kStatusRequest}), Frame(kReject | 1)},
    };
    for (const auto& c : cases) {
        Fresh();
        EXPECT_EQ(Sent(c.before), c.answer) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Sent(Frame(kEnquiry | 1)), Frame(kReject | 1)) << c.name << ", enquiry " << i;
        }
        EXPECT_EQ(Sent(Frame(kData | 1, {kStatusRequest})), Frame(kAcknowledgement | 1, kStatus)) << c.name;
    }
}

TEST_F(HostSideLinkTest, DamagedHeaderDropsTheInputUntilTheLineIsClear)
{
    using std::chrono::milliseconds;
    const Bytes good = Frame(kData | 1, {kStatusRequest});
    const struct {
        const char* name;
        Bytes bytes;
        milliseconds pace;  // zero: in one write
    } damages[] = {
        {"header, in one write", HeaderDamaged(0), milliseconds(0)},
        // Longer on the line than the quiet time: the discard lasts while bytes come.
        {"header, byte by byte at the line's pace", HeaderDamaged(80), milliseconds(1)},
        {"header, a sound frame right behind", Joined(HeaderDamaged(0), good), milliseconds(0)},
    };
    const struct {
        const char* name;
        bool hostBreak;  // else the line stays quiet
    } clearances[] = {{"the host's break", true}, {"a quiet line", false}};
    for (const auto& d : damages) {
        for (const auto& c : clearances) {
            Fresh();
            const Bytes answer = d.pace.count() == 0 ? Sent(d.bytes) : SentByteByByte(d.bytes, d.pace);
            EXPECT_EQ(answer, Frame(kReject | 1)) << d.name << ", " << c.name;
            EXPECT_TRUE(sim_->OnLine()) << d.name << ", " << c.name;
            if (c.hostBreak) {
                sim_->ReceiveBreak();
            } else {
                clock_.Advance(DataLink::kResyncQuiet);
            }
            EXPECT_EQ(Sent(good), Frame(kAcknowledgement | 1, kStatus)) << d.name << ", " << c.name;
        }
    }
}

TEST_F(HostSideLinkTest, DamagedPayloadDropsOnlyItsFrameAndTheNextIsAnsweredAtOnce)
{
    using std::chrono::milliseconds;
    const Bytes good = Frame(kData | 1, {kStatusRequest});
    const Bytes answered = Joined(Frame(kReject | 1), Frame(kAcknowledgement | 1, kStatus));
    const struct {
        const char* name;
        milliseconds pace;  // zero: the resend in the same write
    } resends[] = {
        {"right behind, in the same write", milliseconds(0)},
        // Faster than the quiet time: every byte would have put the quiet off.
        {"at once, byte by byte at the line's pace", milliseconds(1)},
    };
    for (const auto& r : resends) {
        Fresh();
        if (r.pace.count() == 0) {
            EXPECT_EQ(Sent(Joined(PayloadDamaged(), good)), answered) << r.name;
            continue;
        }
        const Bytes reject = Sent(PayloadDamaged());
        EXPECT_EQ(Joined(reject, SentByteByByte(good, r.pace)), answered) << r.name;
    }
}

TEST_F(HostSideLinkTest, DropAfterADamagedHeaderEndsThoughTheLineNeverFallsQuiet)
{
    using std::chrono::milliseconds;
    const milliseconds pace(10);  // well under the quiet time
    const Bytes good = Frame(kData | 1, {kStatusRequest});
    const struct {
        const char* name;
        Bytes meanwhile;  // what the host sends every `pace` during the drop
    } hosts[] = {
        {"junk", {0x20}},
        {"its resend, again and again", good},
    };
    for (const auto& h : hosts) {
        Fresh();
        EXPECT_EQ(Sent(HeaderDamaged(0)), Frame(kReject | 1)) << h.name;
        for (milliseconds waited(0); waited + pace < DataLink::kResyncLongest; waited += pace) {
            clock_.Advance(pace);
            EXPECT_EQ(Sent(h.meanwhile), Bytes{}) << h.name << " at " << waited.count() << " ms";
        }
        clock_.Advance(pace);
        EXPECT_EQ(Sent(good), Frame(kAcknowledgement | 1, kStatus)) << h.name;
    }
}

TEST_F(HostSideLinkTest, DamagedFrameIsRejectedThoughARejectIsAlreadyOut)
{
    Fresh();
    EXPECT_EQ(Sent(Frame(kData | 3, {kStatusRequest})), Frame(kReject | 1));
    EXPECT_EQ(Sent(PayloadDamaged()), Frame(kReject | 1));
}

TEST_F(HostSideLinkTest, RejectOutsideTheWindowNumbersTheFramesAgainFromTheOneNamed)
{
    const struct {
        const char* name;
        std::uint8_t outstanding;
        std::uint8_t rejected;
        std::vector<std::uint8_t> renumbered;
        std::uint8_t next;  // the number of the message after them
    } cases[] = {
        {"after the window", 3, 6, {6, 7, 0}, 1},
        {"just before the oldest", 3, 0, {0, 1, 2}, 3},
        {"nothing outstanding", 0, 5, {}, 5},
    };
    for (const auto& c : cases) {
        Fresh();
        for (std::uint8_t i = 0; i < c.outstanding; ++i) {
            sim_->SendUnsolicited({0x70, i});
        }
        const SimActions actions = Host(Frame(kReject | c.rejected));
        ASSERT_FALSE(actions.empty()) << c.name;
        EXPECT_EQ(actions.front().kind, SimAction::Kind::Break) << c.name;
        Bytes again;
        for (std::uint8_t i = 0; i < c.renumbered.size(); ++i) {
            again = Joined(again, Frame(kData | c.renumbered[i], {0x70, i}));
        }
        EXPECT_EQ(SentBytes(actions), again) << c.name;
        for (std::uint8_t n : c.renumbered) {
            EXPECT_EQ(Sent(Frame(kAcknowledgement | n)), Bytes{}) << c.name << ": acknowledgement " << int{n};
        }
        EXPECT_EQ(SentBytes(sim_->SendUnsolicited({0x71})), Frame(kData | c.next, {0x71})) << c.name;
    }
}

}  // namespace
}  // namespace switchersim
