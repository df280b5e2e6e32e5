// The switcher's side of the link for the protocol tests: it hands frames and ticks to a
// CLinkProtocol, plays the port thread by writing what the link lets go, and reads those
// bytes back as frames. The clock is a plain number that the test moves.
#pragma once

#include "corvhw/link/protocol/LinkProtocol.h"
#include "corvhw/link/wire/FrameReceiver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

namespace corvane::corvhw {

using Bytes = std::vector<std::uint8_t>;

// Supplies the switcher's half of a link conversation: builders for frames and expected actions,
// printers for failure messages, and a fixture that holds the link, its clock and its pending
// actions. A test calls Send, Receive or Tick, which add to the shared action list, and then
// compares the results of Drain and TakeActions with values from the builders. All calls use the
// fixture's clock, which starts at 0.
inline void PrintTo(const LinkFrame& frame, std::ostream* out)
{
    *out << "Frame(class 0x" << std::hex << int(frame.frameClass) << std::dec << ", sequence " << int(frame.sequence)
         << ", " << frame.payload.size() << " payload bytes)";
}

inline void PrintTo(const LinkAction& action, std::ostream* out)
{
    *out << "Action(kind " << int(action.kind) << ", token " << action.token << ", status 0x" << std::hex
         << static_cast<std::uint32_t>(action.status) << std::dec << ", count " << action.count << ", "
         << action.payload.size() << " payload bytes)";
}

inline LinkFrame Data(std::uint8_t sequence, Bytes payload = {})
{
    return {FrameClass::Data, sequence, std::move(payload)};
}

inline LinkFrame Enquiry(std::uint8_t sequence)
{
    return {FrameClass::Enquiry, sequence, {}};
}

inline LinkFrame Ack(std::uint8_t sequence, Bytes payload = {})
{
    return {FrameClass::Acknowledgement, sequence, std::move(payload)};
}

inline LinkFrame Reject(std::uint8_t sequence)
{
    return {FrameClass::Reject, sequence, {}};
}

inline LinkAction Action(LinkAction::Kind kind, unsigned count = 0)
{
    LinkAction action;
    action.kind = kind;
    action.count = count;
    // A link failure carries E_FAIL as its status, so the expected action needs it too in order to
    // compare equal.
    if (kind == LinkAction::Kind::LinkFailed)
        action.status = E_FAIL;
    return action;
}

inline LinkAction Acknowledged(LinkRequestToken token, Bytes payload = {})
{
    LinkAction action = Action(LinkAction::Kind::Acknowledged);
    action.token = token;
    action.payload = std::move(payload);
    return action;
}

inline LinkAction Failed(LinkRequestToken token, HRESULT status)
{
    LinkAction action = Action(LinkAction::Kind::Failed);
    action.token = token;
    action.status = status;
    return action;
}

inline LinkAction Delivered(Bytes payload)
{
    LinkAction action = Action(LinkAction::Kind::Deliver);
    action.payload = std::move(payload);
    return action;
}

inline LinkAction Resynchronise(unsigned attempt)
{
    return Action(LinkAction::Kind::Resynchronise, attempt);
}

inline const LinkAction kLinkFailed = Action(LinkAction::Kind::LinkFailed);

// The payload of test request token: one byte, the token.
inline Bytes MessageOf(LinkRequestToken token)
{
    // Only the low byte of the token is kept, so tokens that are 256 apart would give the same
    // message.
    return {static_cast<std::uint8_t>(token)};
}

class ScriptedPeer : public ::testing::Test {
protected:
    // Runs before SetUp, so the link is already in data link mode when BeginReceiving is called.
    ScriptedPeer() { link.SetDataLinkMode(true); }

    void SetUp() override { link.BeginReceiving(now); }

    void Send(LinkRequestToken token, bool isLong = false) { link.SendRequest(token, MessageOf(token), isLong); }

    // Everything the link lets go now, written in full, as the switcher reads it.
    std::vector<LinkFrame> Drain()
    {
        std::vector<LinkFrame> frames;
        // Each write must be reported before NextFrame lets the next one go. Actions caused by
        // these reports join the shared list, and the loop ends when the window is full or nothing
        // is queued.
        while (const auto bytes = link.NextFrame()) {
            const Bytes copy(bytes->begin(), bytes->end());
            link.FrameWritten(now, S_OK, copy.size(), actions);
            frames.push_back(Parse(copy));
        }
        return frames;
    }

    // Reads the bytes with the real frame receiver and also checks that one write holds exactly
    // one whole frame, with nothing left over.
    static LinkFrame Parse(const Bytes& bytes)
    {
        CFrameReceiver receiver;
        receiver.push(bytes);
        const ReceiveResult result = receiver.next();
        EXPECT_EQ(result.kind, ReceiveResult::Kind::Frame);
        EXPECT_EQ(receiver.next().kind, ReceiveResult::Kind::NeedMore) << "one frame per write";
        return result.frame;
    }

    void Receive(LinkFrame frame) { link.OnFrame(now, std::move(frame), actions); }

    void Tick(DWORD at, bool fillerSeen = false)
    {
        // The new time stays in force for later Receive and Drain calls.
        now = at;
        link.OnTick(now, fillerSeen, actions);
    }

    // Hands over the collected actions and leaves the list empty, so the next check sees only
    // newer ones.
    LinkActions TakeActions() { return std::exchange(actions, {}); }

    DWORD now = 0;
    CLinkProtocol link{0};
    LinkActions actions;
};

}  // namespace corvane::corvhw
