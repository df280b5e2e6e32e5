/*
 * Plays the switcher's end of a numbered, acknowledged frame link: bytes go in, and frames or
 * breaks to send come out as actions. Receive feeds the reader and hands sound frames to OnFrame;
 * data goes to the answerer, whose reply becomes the acknowledgement. The link's own messages pass
 * from waiting_ to sent_ and stay there until acknowledged, so that they can be sent again. Frames
 * leave through Emit, where silence and planned faults apply. Start begins a link with fresh
 * numbers, and Tick must be called regularly, because delayed frames, enquiries and heartbeats
 * depend on it.
 */
#include "tools/switchersim/DataLink.h"

namespace switchersim {
namespace {

std::uint8_t Following(std::uint8_t sequence)
{
    return static_cast<std::uint8_t>((sequence + 1) & kSequenceMask);
}

std::uint8_t Distance(std::uint8_t from, std::uint8_t to)
{
    // The mask makes the subtraction wrap, so the result is the number of steps forward from one
    // number to the other, even past the highest.
    return static_cast<std::uint8_t>((to - from) & kSequenceMask);
}

WireFrame ControlFrame(FrameClass frameClass, std::uint8_t sequence)
{
    return {frameClass, sequence, {}};
}

}  // namespace

DataLink::DataLink(const SimClock& clock, FaultPlan& faults, MessageAnswerer& answerer)
    : clock_(clock), faults_(faults), answerer_(answerer)
{
}

void DataLink::Start(bool heartbeat)
{
    running_ = true;
    heartbeat_ = heartbeat;
    rejectSent_ = false;
    reader_.Reset();
    lastDiscarded_.reset();
    // Both directions number their data from 1; oldest_ equal to next_ means nothing is
    // outstanding. silent_ and answering_ are not touched here, so they carry over from one link
    // to the next.
    expected_ = 1;
    acknowledged_ = {};
    next_ = 1;
    oldest_ = 1;
    sent_ = {};
    waiting_.clear();
    delayed_.clear();
    progress_ = clock_.Now();
    lastSent_ = clock_.Now();
}

std::vector<std::uint8_t> DataLink::TakeUnread()
{
    return reader_.TakeBuffered();
}

std::size_t DataLink::Outstanding() const
{
    // A window as large as the whole number range would read as 0 here, so kWindow must stay below
    // it.
    return Distance(oldest_, next_);
}

SimActions DataLink::Receive(std::span<const std::uint8_t> bytes)
{
    SimActions actions;
    if (!running_ || Discarding()) {
        return actions;
    }
    reader_.Push(bytes);
    // An answer can end the link in mid-loop; bytes behind that message then stay in the reader
    // for TakeUnread.
    while (running_) {
        const FrameReader::Result result = reader_.Next();
        if (result.status == FrameReader::Status::NeedMore) {
            break;
        }
        // Frames are still read while answering is off, so they are lost rather than answered
        // later.
        if (!answering_) {
            continue;
        }
        if (result.status == FrameReader::Status::BadPayloadCrc) {
            // The header was sound, so the reader dropped exactly that frame: what follows
            // it is the host's next frame, perhaps its resend.
            Reject(actions);
            continue;
        }
        if (result.status == FrameReader::Status::BadHeaderCrc) {
            Resynchronise(actions);
            break;
        }
        OnFrame(result.frame, actions);
    }
    return actions;
}

SimActions DataLink::ReceiveBreak()
{
    reader_.Reset();
    lastDiscarded_.reset();
    return {};
}

bool DataLink::Discarding()
{
    if (!lastDiscarded_) {
        return false;
    }
    const auto now = clock_.Now();
    // Each arrival restarts the quiet time, so kResyncLongest bounds the wait on a line that never
    // pauses. The bytes that end the discarding are themselves read as frames.
    if (now - *lastDiscarded_ >= kResyncQuiet || now - discardBegan_ >= kResyncLongest) {
        lastDiscarded_.reset();
        return false;
    }
    lastDiscarded_ = now;
    return true;
}

void DataLink::Resynchronise(SimActions& actions)
{
    // Nothing of a frame with a damaged header can be trusted, not even where it ends:
    // whatever was read behind its start goes, and so does the rest of it still arriving.
    reader_.Reset();
    lastDiscarded_ = clock_.Now();
    discardBegan_ = *lastDiscarded_;
    Reject(actions);
}

SimActions DataLink::Tick()
{
    SimActions actions;
    const auto now = clock_.Now();
    // Runs before the running_ check, so a delayed frame still leaves after the link has ended.
    // Only the front is looked at: a longer delay there holds back the frames behind it.
    while (!delayed_.empty() && delayed_.front().due <= now) {
        if (!silent_) {
            actions.push_back(SendAction(std::move(delayed_.front().bytes)));
        }
        delayed_.pop_front();
    }
    if (!running_) {
        return actions;
    }
    if (Outstanding() > 0 && now - progress_ >= kAcknowledgementWait) {
        // Restarting the wait spaces the enquiries kAcknowledgementWait apart instead of sending
        // one per tick.
        progress_ = now;
        Emit(ControlFrame(FrameClass::Enquiry, oldest_), actions);
    }
    // A heartbeat is an empty data message that takes a number and needs an acknowledgement;
    // without the window check they would pile up in waiting_.
    if (heartbeat_ && now - lastSent_ >= kHeartbeatInterval && Outstanding() < kWindow) {
        SendUnsolicitedInto({}, actions);
    }
    return actions;
}

SimActions DataLink::SendUnsolicited(std::vector<std::uint8_t> message)
{
    SimActions actions;
    SendUnsolicitedInto(std::move(message), actions);
    return actions;
}

void DataLink::SendUnsolicitedInto(std::vector<std::uint8_t> message, SimActions& actions)
{
    waiting_.push_back(std::move(message));
    SendWaiting(actions);
}

SimActions DataLink::SendReject()
{
    SimActions actions;
    // rejectSent_ stays as it is, so this reject does not suppress the one a later out-of-order
    // frame draws.
    Emit(ControlFrame(FrameClass::Reject, expected_), actions);
    return actions;
}

void DataLink::OnFrame(const WireFrame& frame, SimActions& actions)
{
    switch (frame.frameClass) {
    case FrameClass::Data:
        OnData(frame, actions);
        return;
    case FrameClass::Enquiry:
        OnEnquiry(frame.sequence, actions);
        return;
    case FrameClass::Acknowledgement:
        OnAcknowledgement(frame.sequence, actions);
        return;
    case FrameClass::Reject:
        OnReject(frame.sequence, actions);
        return;
    }
}

void DataLink::OnData(const WireFrame& frame, SimActions& actions)
{
    if (frame.sequence != expected_) {
        // A repeat of a frame already answered (its acknowledgement was lost) gets the
        // same acknowledgement again; the message is not carried out twice.
        if (Answered(frame.sequence)) {
            Emit({FrameClass::Acknowledgement, frame.sequence, *acknowledged_[frame.sequence]}, actions);
            return;
        }
        RejectOnce(actions);
        return;
    }
    rejectSent_ = false;
    MessageAnswerer::Answer answer = answerer_.AnswerMessage(frame.payload);
    for (std::vector<std::uint8_t>& message : answer.sendBefore) {
        SendUnsolicitedInto(std::move(message), actions);
    }
    // Stored before the reply is moved away, so a repeat of this frame can be answered from the
    // copy.
    acknowledged_[expected_] = answer.reply;
    Emit({FrameClass::Acknowledgement, expected_, std::move(answer.reply)}, actions);
    for (std::vector<std::uint8_t>& message : answer.sendAfter) {
        SendUnsolicitedInto(std::move(message), actions);
    }
    expected_ = Following(expected_);
    acknowledged_[expected_].reset();
    if (answer.endsLink) {
        running_ = false;
    }
}

bool DataLink::Answered(std::uint8_t sequence) const
{
    // Only the window behind the expected frame can be repeated; older answers are stale.
    const std::uint8_t behind = Distance(sequence, expected_);
    return behind >= 1 && behind <= kWindow && acknowledged_[sequence].has_value();
}

void DataLink::OnEnquiry(std::uint8_t sequence, SimActions& actions)
{
    if (sequence == expected_) {
        // The host asks because it heard no answer: a reject sent before may have been lost.
        Reject(actions);
        return;
    }
    // With expected_ at 6, an enquiry for 4 repeats the answers to 4 and 5 and stops at 6; a
    // number outside the answered window gets nothing.
    for (std::uint8_t n = sequence; Answered(n); n = Following(n)) {
        Emit({FrameClass::Acknowledgement, n, *acknowledged_[n]}, actions);
    }
}

void DataLink::OnAcknowledgement(std::uint8_t sequence, SimActions& actions)
{
    // With 3, 4 and 5 outstanding, 3 releases its frame, 4 is one step on and draws an enquiry for
    // 3, and 6 is three steps on and is ignored.
    if (Distance(oldest_, sequence) >= Outstanding()) {
        return;
    }
    if (sequence != oldest_) {
        Emit(ControlFrame(FrameClass::Enquiry, oldest_), actions);
        return;
    }
    sent_[oldest_].clear();
    oldest_ = Following(oldest_);
    progress_ = clock_.Now();
    SendWaiting(actions);
}

void DataLink::OnReject(std::uint8_t sequence, SimActions& actions)
{
    if (!silent_) {
        actions.push_back({SimAction::Kind::Break, {}, kBreakCharacters});
    }
    // A number inside the window: the host has every frame before it and asks again for
    // their acknowledgements. Any other: every frame again, numbered from the one named.
    const std::uint8_t step = Distance(oldest_, sequence);
    if (step > 0 && step <= Outstanding()) {
        Emit(ControlFrame(FrameClass::Enquiry, oldest_), actions);
        Resend(sequence, actions);
        return;
    }
    Renumber(sequence);
    Resend(oldest_, actions);
}

void DataLink::Renumber(std::uint8_t from)
{
    // The frames are moved out first because old and new numbers may overlap: frames 3 and 4
    // renumbered from 1 become 1 and 2, and next_ is 3.
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::uint8_t n = oldest_; n != next_; n = Following(n)) {
        frames.push_back(std::move(sent_[n]));
    }
    sent_ = {};
    oldest_ = from;
    next_ = from;
    for (std::vector<std::uint8_t>& frame : frames) {
        sent_[next_] = std::move(frame);
        next_ = Following(next_);
    }
}

void DataLink::Reject(SimActions& actions)
{
    rejectSent_ = true;
    Emit(ControlFrame(FrameClass::Reject, expected_), actions);
}

void DataLink::RejectOnce(SimActions& actions)
{
    // The frames the host sent behind a lost one are covered by the reject already sent.
    if (!rejectSent_) {
        Reject(actions);
    }
}

void DataLink::SendWaiting(SimActions& actions)
{
    while (!waiting_.empty() && Outstanding() < kWindow) {
        sent_[next_] = std::move(waiting_.front());
        waiting_.pop_front();
        // The wait is timed from the first frame into an empty window; later ones must not extend
        // it.
        if (Outstanding() == 0) {
            progress_ = clock_.Now();
        }
        const std::uint8_t sequence = next_;
        next_ = Following(next_);
        Emit({FrameClass::Data, sequence, sent_[sequence]}, actions);
    }
}

void DataLink::Resend(std::uint8_t from, SimActions& actions)
{
    for (std::uint8_t n = from; n != next_; n = Following(n)) {
        Emit({FrameClass::Data, n, sent_[n]}, actions);
    }
    progress_ = clock_.Now();
}

void DataLink::Emit(const WireFrame& frame, SimActions& actions)
{
    // Silence comes before the fault plan, so a planned fault is not used up by a frame that never
    // leaves.
    if (silent_) {
        return;
    }
    lastSent_ = clock_.Now();
    std::vector<std::uint8_t> bytes = EncodeFrame(frame);
    const std::optional<FrameFault> fault = faults_.TakeFor(frame.frameClass);
    if (!fault) {
        actions.push_back(SendAction(std::move(bytes)));
        return;
    }
    switch (fault->kind) {
    case FrameFaultKind::Drop:
        return;
    case FrameFaultKind::Corrupt:
        bytes.back() ^= 0x01;
        actions.push_back(SendAction(std::move(bytes)));
        return;
    case FrameFaultKind::Duplicate:
        actions.push_back(SendAction(bytes));
        actions.push_back(SendAction(std::move(bytes)));
        return;
    case FrameFaultKind::Delay:
        delayed_.push_back({clock_.Now() + fault->delay, std::move(bytes)});
        return;
    }
}

}  // namespace switchersim
