#pragma once
// The switcher's side of the framed data link: it acknowledges the host's data frames
// in order (the reply rides in the acknowledgement), answers enquiries from what it
// has acknowledged, rejects what it cannot use (after a damaged header it drops the input
// until the line is clear again, or for a bounded time), and sends messages of its own
// in a window of four.
// A pure state machine over an injected clock. Single-threaded.

#include "tools/switchersim/FaultPlan.h"
#include "tools/switchersim/SimAction.h"
#include "tools/switchersim/WireFrame.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace switchersim {

// Answers one message of the host.
class MessageAnswerer {
public:
    struct Answer {
        Answer(std::vector<std::uint8_t> reply = {}, bool endsLink = false,
               std::vector<std::vector<std::uint8_t>> sendBefore = {},
               std::vector<std::vector<std::uint8_t>> sendAfter = {})
            : reply(std::move(reply)), endsLink(endsLink), sendBefore(std::move(sendBefore)),
              sendAfter(std::move(sendAfter))
        {
        }

        std::vector<std::uint8_t> reply;  // carried by the acknowledgement; empty: success
        bool endsLink;                    // the link ends once the acknowledgement is out
        // Own messages (status messages) sent just before and just after the acknowledgement.
        std::vector<std::vector<std::uint8_t>> sendBefore;
        std::vector<std::vector<std::uint8_t>> sendAfter;
    };
    virtual ~MessageAnswerer() = default;
    virtual Answer AnswerMessage(std::span<const std::uint8_t> message) = 0;
};

class DataLink {
public:
    // Sequence numbers count modulo 8; the window holds at most 4 frames.
    static constexpr std::uint8_t kWindow = 4;
    // Without progress on its own frames for this long the link asks with an enquiry.
    static constexpr std::chrono::milliseconds kAcknowledgementWait{4400};
    // In heartbeat mode a frame goes out at least this often (the host allows 2,000 ms).
    static constexpr std::chrono::milliseconds kHeartbeatInterval{1000};
    // A break answers the host's reject; the host waits for one while it resynchronises.
    static constexpr std::uint32_t kBreakCharacters = 3;
    // After a damaged header input is dropped until a break, or until the line has been
    // quiet this long: the rest of the damaged frame has then arrived.
    static constexpr std::chrono::milliseconds kResyncQuiet{50};
    // However busy the line, the drop ends this long after it began: a host that sends
    // more often than the quiet time is heard again. Longer than the largest frame takes
    // at the slowest rate the host uses.
    static constexpr std::chrono::milliseconds kResyncLongest{500};

    // All three must outlive the link.
    DataLink(const SimClock& clock, FaultPlan& faults, MessageAnswerer& answerer);

    // Begins a link: every sequence at 1, nothing outstanding, nothing buffered.
    void Start(bool heartbeat);
    // False once a message's answer ended the link (or before Start).
    bool Running() const { return running_; }
    // Bytes received after the frame that ended the link; they belong to the console.
    std::vector<std::uint8_t> TakeUnread();

    SimActions Receive(std::span<const std::uint8_t> bytes);
    SimActions ReceiveBreak();
    SimActions Tick();

    // A message of the switcher's own (a status message); waits while the window is full.
    SimActions SendUnsolicited(std::vector<std::uint8_t> message);
    // A reject for the frame expected next, outside the protocol's own reasons.
    SimActions SendReject();
    // Not answering: every frame received is ignored, own frames still go out.
    void SetAnswering(bool answering) { answering_ = answering; }
    // Silent: nothing goes out at all.
    void SetSilent(bool silent) { silent_ = silent; }

    std::size_t Outstanding() const;

private:
    struct Delayed {
        std::chrono::milliseconds due;
        std::vector<std::uint8_t> bytes;
    };

    // Whether bytes arriving now are dropped after a damaged header; a quiet line, or the
    // longest drop, ends that.
    bool Discarding();
    // A damaged header: drops the input and rejects the frame expected next.
    void Resynchronise(SimActions& actions);
    void OnFrame(const WireFrame& frame, SimActions& actions);
    void OnData(const WireFrame& frame, SimActions& actions);
    // Whether the frame of this number was carried out within the last window.
    bool Answered(std::uint8_t sequence) const;
    void OnEnquiry(std::uint8_t sequence, SimActions& actions);
    void OnAcknowledgement(std::uint8_t sequence, SimActions& actions);
    void OnReject(std::uint8_t sequence, SimActions& actions);
    // A reject for the frame expected next.
    void Reject(SimActions& actions);
    // The same, unless one has gone out since the last frame taken in sequence.
    void RejectOnce(SimActions& actions);
    void SendUnsolicitedInto(std::vector<std::uint8_t> message, SimActions& actions);
    void SendWaiting(SimActions& actions);
    // Gives the outstanding frames the numbers from `from` on, in order.
    void Renumber(std::uint8_t from);
    void Resend(std::uint8_t from, SimActions& actions);
    void Emit(const WireFrame& frame, SimActions& actions);

    const SimClock& clock_;
    FaultPlan& faults_;
    MessageAnswerer& answerer_;
    FrameReader reader_;

    bool running_ = false;
    bool heartbeat_ = false;
    bool answering_ = true;
    bool silent_ = false;
    bool rejectSent_ = false;
    // When input was last dropped after a damaged header, and when the drop began; none
    // while reading.
    std::optional<std::chrono::milliseconds> lastDiscarded_;
    std::chrono::milliseconds discardBegan_{0};

    std::uint8_t expected_ = 1;  // next data frame expected from the host
    // Replies of the host's frames acknowledged lately, to repeat when asked.
    std::array<std::optional<std::vector<std::uint8_t>>, 8> acknowledged_{};

    std::uint8_t next_ = 1;    // sequence of the next own data frame
    std::uint8_t oldest_ = 1;  // oldest own frame not yet acknowledged
    std::array<std::vector<std::uint8_t>, 8> sent_{};
    std::deque<std::vector<std::uint8_t>> waiting_;
    std::chrono::milliseconds progress_{0};
    std::chrono::milliseconds lastSent_{0};
    std::deque<Delayed> delayed_;
};

}  // namespace switchersim
