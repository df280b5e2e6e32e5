// The switcher data link's protocol state: sequence numbers in both directions, the window
// of outstanding requests, acknowledgements, enquiries, rejects, and the counters and
// time-outs that drive recovery. Pure: no I/O, no threads, no lock, no clock of its own.
//
// CLinkChannel owns one CLinkProtocol and calls it only under its link section; every call
// takes the tick count (GetTickCount) as `now`. Mapping of the channel onto it:
// - SendRequest(request)    -> SendRequest(token, message, isLong); the channel maps tokens
//                              to its CRequestNodes.
// - SendReject()            -> SendReject()   (the resynchronisation's reject)
// - ResetLinkState()        -> ResetLinkState(now, actions)
// - CloseLink()             -> CloseLink(actions) once the receive thread has stopped.
// - data-link mode, heartbeat flag, IsMirroring, link-failure event -> the setters below.
// - the port thread: the frames of the link wait here rather than as buffers in the serial
//   port's transmit queue, so that window, acknowledgement chain and reject reorder them in
//   one place. "Start a write" asks NextFrame() (that is the data frame's CanSend), "finish
//   a write" reports FrameWritten(); the transmit queue's event is FrameReady().
// - the receive thread: it feeds CFrameReceiver and hands each frame to OnFrame(); a CRC
//   mismatch, a failed read or line errors (as ReadError() tells) to OnReceiveError(); a
//   frame cut short (the rest-of-frame read, RestOfFrameTimeout(), ran out) to
//   OnFrameCutShort(). While no frame has begun it waits for bytes until NextDeadline() and
//   calls OnTick() whenever a wait ends without one. It starts with BeginReceiving() once
//   its start event is set; an exception in its loop ends the link through FailLink().
// Acknowledge() and SendEnquiry() of the channel happen inside OnFrame() and the recovery.
//
// Every event appends what the caller must do to a LinkActions list, in order.
#pragma once

#include "corvhw/link/wire/Frame.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Comm.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace corvane::corvhw {

// Identifies a request to its submitter; the protocol never interprets it.
using LinkRequestToken = std::uint32_t;

// Receive errors: what interrupted the receive loop.
enum class LinkReceiveError : std::uint8_t {
    ShortFrame = 1,              // the line went quiet inside a frame
    Idle = 2,                    // no frame started while nothing was outstanding
    AcknowledgementOverdue = 3,  // frames outstanding and no acknowledgement progress
    LineError = 4,               // a failed read, or line errors other than a clean break
    Break = 5,                   // a break with at most parity and framing errors
    CrcMismatch = 6,             // header or payload CRC mismatch
    OutOfSequence = 7,           // a data frame other than R, or an enquiry for R
    RetransmissionLimit = 8,     // one request sent again more than 8 times
    HeartbeatLost = 9,           // no frame within the heartbeat time-out
};

struct LinkAction {
    enum class Kind : std::uint8_t {
        Deliver,        // payload: an incoming message for the relay and the status queue
        Acknowledged,   // token, payload: the request's reply (its OnReply)
        Failed,         // token, status: complete the request with status
        PurgeTransmit,  // hold transmission and purge the driver's transmit side
        SendBreak,      // count: break length in character times
        DiscardInput,   // discard pending input
        Resynchronise,  // count: attempt (1 to 4); see ResyncEnded()
        LinkFailed,     // status: the link is dead; post OnLinkFailed and end the receive thread
        EndReceiving,   // data-link mode went off: end the receive thread with exit code 0
    };

    Kind kind = Kind::Deliver;
    LinkRequestToken token = 0;
    HRESULT status = S_OK;
    unsigned count = 0;
    std::vector<std::uint8_t> payload;

    bool operator==(const LinkAction&) const = default;
};

using LinkActions = std::vector<LinkAction>;

class CLinkProtocol {
public:
    static constexpr std::uint8_t kWindowSize = 4;
    static constexpr std::uint8_t kSequenceCount = 8;

    // The wait phases: nothing outstanding, outstanding, and outstanding with a long
    // request at B or while mirroring. A frame must begin within the read time-out on a
    // silent line, and within the frame-wait limit while only filler arrives. The
    // frame-wait limit is also how long an acknowledgement may take.
    static constexpr DWORD kIdleWaitMs = 13400;
    static constexpr DWORD kAcknowledgementWaitMs = 4400;
    static constexpr DWORD kLongAcknowledgementWaitMs = 10400;
    static constexpr DWORD kIdleReadTimeoutMs = 13600;
    static constexpr DWORD kAcknowledgementReadTimeoutMs = 4600;
    static constexpr DWORD kLongAcknowledgementReadTimeoutMs = 10600;
    // The rest of a frame, per read; in heartbeat mode, after the first frame, also the
    // wait for a frame to begin.
    static constexpr DWORD kRestOfFrameTimeoutMs = 3000;
    static constexpr DWORD kHeartbeatTimeoutMs = 2000;

    // Failure thresholds: the link fails once a count goes above its limit.
    static constexpr unsigned kMaxReceiveErrors = 8;
    static constexpr unsigned kMaxIdlePeriods = 2;
    static constexpr unsigned kMaxSequenceErrors = 4;
    static constexpr unsigned kMaxEnquiries = 5;
    static constexpr unsigned kMaxRetransmissions = 8;
    static constexpr unsigned kMaxTransmitFailures = 10;
    static constexpr unsigned kMaxResyncAttempts = 4;
    // The third acknowledgement check in a row without progress raises AcknowledgementOverdue.
    static constexpr unsigned kAcknowledgementChecks = 3;
    // Sequence errors are counted over the last 17 frames and errors.
    static constexpr unsigned kSequenceErrorWindowBits = 17;

    static constexpr unsigned kRejectBreakCharacters = 3;
    static constexpr unsigned kResyncBreakCharacters = 12;

    // The state after ResetLinkState(now).
    explicit CLinkProtocol(DWORD now);

    // --- requests (any thread holding the link section) ---

    // Queues a data frame around message at the back. The request completes later through
    // Acknowledged or Failed with its token, exactly once. isLong: a transfer step or
    // mirrored message, whose acknowledgement may take kLongAcknowledgementWaitMs.
    // Throws std::length_error for a message above kMaxPayload bytes.
    void SendRequest(LinkRequestToken token, std::span<const std::uint8_t> message, bool isLong);

    // Queues a reject for R at the back.
    void SendReject();

    // A = B = R = 1, counters and flags cleared, data-link mode and heartbeat off, link not
    // failed.
    // Requests still held fail with E_FAIL.
    void ResetLinkState(DWORD now, LinkActions& actions);

    // Every request still held (sent and unacknowledged, or queued) fails with E_FAIL and
    // nothing is left to write.
    void CloseLink(LinkActions& actions);

    void SetDataLinkMode(bool on) { dataLinkMode_ = on; }
    void SetHeartbeat(bool on) { heartbeat_ = on; }
    // The document's IsMirroring: acknowledgements may then take kLongAcknowledgementWaitMs.
    void SetMirroring(bool on) { mirroring_ = on; }
    // The link-failure event: the next receive error ends the link.
    void SignalLinkFailure() { linkFailureEvent_ = true; }

    // The link is dead: LinkFailed, and every later receive event is ignored.
    void FailLink(LinkActions& actions);

    bool DataLinkMode() const { return dataLinkMode_; }
    bool LinkFailed() const { return linkFailed_; }
    bool LinkFailureSignalled() const { return linkFailureEvent_; }

    // --- the port thread ---

    // The next frame to write, or nullopt when nothing may go now (nothing queued, a write
    // still unreported, or only data frames waiting for the window to open). Control frames
    // go ahead of data frames that wait for the window. The bytes stay valid
    // until the next call on this object; report the write with FrameWritten().
    std::optional<std::span<const std::uint8_t>> NextFrame();

    // True when NextFrame() would give a frame.
    bool FrameReady() const;
    // True while a frame waits to be written (data frames behind a full window included) or
    // one handed out is not reported yet.
    bool HasFramesToWrite() const { return !queue_.empty() || inFlight_.has_value(); }

    // The write of the frame from NextFrame() ended: status S_OK and every byte written, or
    // the port's failure status and how many bytes went out (kSerialBufferCancelled for a
    // buffer the port dropped; after kSerialReadAborted the count is not to be trusted). A
    // data frame cut short (any status but kSerialBufferCancelled and E_FAIL) goes again
    // first, without the bytes that went out, and that counts as one repeat of its request.
    // A report for a frame that a reject or CloseLink has taken back is ignored.
    void FrameWritten(DWORD now, HRESULT status, std::size_t written, LinkActions& actions);

    // --- the receive thread ---

    // The receive loop starts: the wait for the first frame begins now.
    void BeginReceiving(DWORD now);

    // The tick by which a frame must have begun. fillerSeen: filler bytes have arrived since
    // the wait began. OnTick() at or after it raises the wait's error: HeartbeatLost on a
    // silent line in heartbeat mode, otherwise AcknowledgementOverdue while frames are
    // outstanding and Idle when none are.
    DWORD NextDeadline(bool fillerSeen) const;

    // How long the rest of a frame, once begun, may take per read.
    DWORD RestOfFrameTimeout() const;

    // What a read of the receive loop raises, from its status and the CE_ bits of what it
    // read: LineError for a failed read or line errors without a break or beside it other
    // than parity and framing; Break for a break with at most those; nothing for a clean
    // read. A read that the driver aborted for its line errors is judged by the errors.
    static std::optional<LinkReceiveError> ReadError(HRESULT status, DWORD errors);

    void OnTick(DWORD now, bool fillerSeen, LinkActions& actions);
    void OnFrame(DWORD now, LinkFrame frame, LinkActions& actions);
    void OnFrameCutShort(DWORD now, LinkActions& actions);
    void OnReceiveError(DWORD now, LinkReceiveError error, LinkActions& actions);

    // After Resynchronise(attempt) the caller: when attempt > 1, sends a break of
    // kResyncBreakCharacters and sleeps 50 ms; resyncs input; calls SendReject(); flushes the
    // transmit queue (5,000 ms); waits up to 5,000 ms for a break; then reports here.
    void ResyncEnded(DWORD now, bool breakReceived, LinkActions& actions);

private:
    struct Request {
        std::optional<LinkRequestToken> token;  // none for a keep-alive
        bool isLong = false;
        unsigned retransmissions = 0;
        std::vector<std::uint8_t> frame;  // laid out; sealed when first handed out
    };

    struct QueuedFrame {
        FrameClass frameClass = FrameClass::Data;
        std::uint8_t sequence = 0;       // control frames
        std::optional<Request> request;  // data frames
        bool sealed = false;             // header and CRCs written: keep them on a retry
        std::size_t offset = 0;          // bytes already written
    };

    struct FrameInFlight {
        FrameClass frameClass = FrameClass::Data;
        std::uint8_t sequence = 0;  // for a data frame: its send slot
        std::size_t offset = 0;
        std::size_t length = 0;     // bytes handed out
        bool acknowledged = false;  // the switcher acknowledged it before the write was reported
    };

    std::uint8_t Outstanding() const;
    bool WindowFull() const;
    bool LongWait() const;
    DWORD AcknowledgementLimit() const;
    bool HeartbeatWait() const;

    std::deque<QueuedFrame>::const_iterator NextSendable() const;
    std::span<const std::uint8_t> HandOutData(QueuedFrame queued);
    std::span<const std::uint8_t> HandOutControl(const QueuedFrame& queued);
    void DataFrameWritten(const FrameInFlight& frame, HRESULT status, std::size_t written, LinkActions& actions);
    void AcknowledgementWritten(bool complete);

    std::optional<LinkReceiveError> Dispatch(DWORD now, LinkFrame& frame, LinkActions& actions);
    std::optional<LinkReceiveError> OnData(LinkFrame& frame, LinkActions& actions);
    std::optional<LinkReceiveError> OnEnquiry(std::uint8_t sequence);
    void OnAcknowledgement(DWORD now, LinkFrame& frame, LinkActions& actions);
    std::optional<LinkReceiveError> OnReject(std::uint8_t sequence, LinkActions& actions);
    std::optional<LinkReceiveError> AfterFrame(DWORD now);

    void HandleError(DWORD now, LinkReceiveError error, LinkActions& actions);
    void HandleReceiveError(LinkActions& actions);
    void HandleIdle(DWORD now, LinkActions& actions);
    void HandleSequenceError(LinkActions& actions);
    void Poll(DWORD now, LinkActions& actions);
    void StartResync(LinkActions& actions);

    void Acknowledge();
    void QueueAcknowledgement(std::uint8_t sequence);
    void RemoveQueuedAcknowledgements();
    void SendEnquiry(bool atFront);
    void QueueData(Request request);
    void ShiftSequenceErrorWindow();
    void FailAll(HRESULT status, LinkActions& actions);
    static void Fail(Request& request, HRESULT status, LinkActions& actions);

    // Send side: A (next sequence to give), B (oldest unacknowledged), the send slots.
    std::uint8_t sendSequence_ = 1;
    std::uint8_t oldestUnacknowledged_ = 1;
    std::array<std::optional<Request>, kSequenceCount> slots_;
    // The number after the newest frame handed out. A reject takes A back, but the switcher
    // may hold every frame before this one.
    std::uint8_t sentUntil_ = 1;

    // Receive side: R and flag[n] = the PC has acknowledged the switcher's frame n.
    std::uint8_t receiveSequence_ = 1;
    std::array<bool, kSequenceCount> acknowledged_{};

    // What waits to be written, the frame being written, and the acknowledgement chain:
    // acknowledgements leave one after another, each queued at the front when the one
    // before it has been written.
    std::deque<QueuedFrame> queue_;
    std::optional<FrameInFlight> inFlight_;
    bool acknowledgementPending_ = false;
    std::deque<std::uint8_t> acknowledgementChain_;
    std::array<std::uint8_t, kShortHeaderLength + kPayloadCrcLength> controlFrame_{};

    bool dataLinkMode_ = false;
    bool heartbeat_ = false;
    bool mirroring_ = false;
    bool linkFailed_ = false;
    bool linkFailureEvent_ = false;
    unsigned transmitFailures_ = 0;
    DWORD progressTime_ = 0;

    DWORD waitStart_ = 0;
    bool firstFrameSeen_ = false;
    bool frameReceived_ = true;
    bool acknowledgementArrived_ = true;
    unsigned acknowledgementTimeouts_ = 0;
    std::uint32_t sequenceErrorWindow_ = 0;
    unsigned sequenceErrors_ = 0;
    unsigned idlePeriods_ = 0;
    unsigned enquiries_ = 0;
    unsigned receiveErrors_ = 0;
    unsigned resyncAttempt_ = 0;  // 0 while not resynchronising
};

}  // namespace corvane::corvhw
