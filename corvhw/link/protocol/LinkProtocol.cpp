#include "corvhw/link/protocol/LinkProtocol.h"

#include "corvhw/link/wire/Crc8.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace corvane::corvhw {

namespace {

std::uint8_t Next(std::uint8_t sequence)
{
    return static_cast<std::uint8_t>((sequence + 1) & kSequenceMask);
}

std::uint8_t Previous(std::uint8_t sequence)
{
    return static_cast<std::uint8_t>((sequence - 1) & kSequenceMask);
}

std::uint8_t Distance(std::uint8_t from, std::uint8_t to)
{
    return static_cast<std::uint8_t>((to - from) & kSequenceMask);
}

// Line errors that still make a clean break when they come with one.
constexpr DWORD kBreakCompanionErrors = CE_RXPARITY | CE_FRAME | CE_BREAK;

LinkAction MakeAction(LinkAction::Kind kind)
{
    LinkAction action;
    action.kind = kind;
    return action;
}

}  // namespace

CLinkProtocol::CLinkProtocol(DWORD now)
{
    LinkActions none;
    ResetLinkState(now, none);
}

// --- requests ---

void CLinkProtocol::SendRequest(LinkRequestToken token, std::span<const std::uint8_t> message, bool isLong)
{
    QueueData({token, isLong, 0, LayOutFrame(message)});
}

void CLinkProtocol::SendReject()
{
    queue_.push_back({FrameClass::Reject, receiveSequence_, std::nullopt});
}

void CLinkProtocol::ResetLinkState(DWORD now, LinkActions& actions)
{
    FailAll(E_FAIL, actions);
    sendSequence_ = oldestUnacknowledged_ = receiveSequence_ = sentUntil_ = 1;
    acknowledged_.fill(false);
    dataLinkMode_ = false;
    heartbeat_ = false;
    linkFailed_ = false;
    linkFailureEvent_ = false;
    transmitFailures_ = 0;
    progressTime_ = now;
    waitStart_ = now;
    firstFrameSeen_ = false;
    frameReceived_ = true;
    acknowledgementArrived_ = true;
    acknowledgementTimeouts_ = 0;
    sequenceErrorWindow_ = 0;
    sequenceErrors_ = 0;
    idlePeriods_ = 0;
    enquiries_ = 0;
    receiveErrors_ = 0;
    resyncAttempt_ = 0;
}

void CLinkProtocol::CloseLink(LinkActions& actions)
{
    FailAll(E_FAIL, actions);
}

// --- the port thread ---

std::optional<std::span<const std::uint8_t>> CLinkProtocol::NextFrame()
{
    if (inFlight_)
        return std::nullopt;
    const auto next = queue_.begin() + (NextSendable() - queue_.cbegin());
    if (next == queue_.end())
        return std::nullopt;
    QueuedFrame queued = std::move(*next);
    queue_.erase(next);
    if (queued.frameClass == FrameClass::Data)
        return HandOutData(std::move(queued));
    return HandOutControl(queued);
}

bool CLinkProtocol::FrameReady() const
{
    return !inFlight_ && NextSendable() != queue_.end();
}

// Control frames pass data frames that wait for the window: a lost acknowledgement would
// otherwise hold back the enquiry or reject that recovers it.
std::deque<CLinkProtocol::QueuedFrame>::const_iterator CLinkProtocol::NextSendable() const
{
    if (!WindowFull())
        return queue_.begin();
    return std::find_if(queue_.begin(), queue_.end(),
                        [](const QueuedFrame& queued) { return queued.frameClass != FrameClass::Data; });
}

// The data frame's CanSend: it takes sequence A on its first attempt and moves its request
// into send slot A.
std::span<const std::uint8_t> CLinkProtocol::HandOutData(QueuedFrame queued)
{
    Request& request = *queued.request;
    if (!queued.sealed)
        SealFrame(request.frame, FrameHeader(FrameClass::Data, sendSequence_));
    const std::size_t length = request.frame.size() - queued.offset;
    inFlight_ = FrameInFlight{FrameClass::Data, sendSequence_, queued.offset, length};
    slots_[sendSequence_] = std::move(request);
    if (Distance(oldestUnacknowledged_, Next(sendSequence_)) > Distance(oldestUnacknowledged_, sentUntil_))
        sentUntil_ = Next(sendSequence_);
    return std::span<const std::uint8_t>(slots_[sendSequence_]->frame).subspan(queued.offset);
}

std::span<const std::uint8_t> CLinkProtocol::HandOutControl(const QueuedFrame& queued)
{
    const std::uint8_t header = FrameHeader(queued.frameClass, queued.sequence);
    const std::uint8_t headerBytes[] = {header, 0};
    const std::uint8_t crc = Crc8(headerBytes, 0);
    controlFrame_ = {header, 0, crc, crc};
    inFlight_ = FrameInFlight{queued.frameClass, queued.sequence, 0, controlFrame_.size()};
    return controlFrame_;
}

void CLinkProtocol::FrameWritten(DWORD now, HRESULT status, std::size_t written, LinkActions& actions)
{
    if (!inFlight_)
        return;
    const FrameInFlight frame = *inFlight_;
    inFlight_.reset();
    const bool complete = status == S_OK && written == frame.length;
    switch (frame.frameClass) {
    case FrameClass::Data:
        if (frame.acknowledged)
            return;
        if (complete && dataLinkMode_) {
            if (Outstanding() == 0)
                progressTime_ = now;
            sendSequence_ = Next(sendSequence_);
            transmitFailures_ = 0;
            return;
        }
        DataFrameWritten(frame, status, written, actions);
        return;
    case FrameClass::Acknowledgement:
        AcknowledgementWritten(complete);
        return;
    case FrameClass::Enquiry:
    case FrameClass::Reject:
        return;
    }
}

// A data frame that did not go out in full, or went out after data-link mode was turned
// off: its request leaves slot A again.
void CLinkProtocol::DataFrameWritten(const FrameInFlight& frame, HRESULT status, std::size_t written,
                                     LinkActions& actions)
{
    std::optional<Request>& slot = slots_[frame.sequence];
    Request request = std::move(*slot);
    slot.reset();
    if (!dataLinkMode_ || status == kSerialBufferCancelled) {
        Fail(request, dataLinkMode_ ? status : E_FAIL, actions);
        return;
    }
    if (++transmitFailures_ > kMaxTransmitFailures) {
        linkFailureEvent_ = true;
        actions.push_back(MakeAction(LinkAction::Kind::DiscardInput));
        Fail(request, E_FAIL, actions);
        return;
    }
    if (status == E_FAIL) {
        Fail(request, E_FAIL, actions);
        return;
    }
    // A timed-out or partial write: the rest goes again first, and counts as a repeat.
    const std::size_t offset = status == kSerialReadAborted ? frame.offset : frame.offset + written;
    ++request.retransmissions;
    queue_.push_front({FrameClass::Data, 0, std::move(request), true, offset});
}

void CLinkProtocol::AcknowledgementWritten(bool complete)
{
    if (!complete || acknowledgementChain_.empty()) {
        // A lost acknowledgement takes the ones chained to it along; the switcher's
        // enquiry brings them back.
        acknowledgementChain_.clear();
        acknowledgementPending_ = false;
        return;
    }
    queue_.push_front({FrameClass::Acknowledgement, acknowledgementChain_.front(), std::nullopt});
    acknowledgementChain_.pop_front();
}

// --- the receive thread ---

void CLinkProtocol::BeginReceiving(DWORD now)
{
    waitStart_ = now;
    firstFrameSeen_ = false;
}

DWORD CLinkProtocol::NextDeadline(bool fillerSeen) const
{
    if (fillerSeen) {
        if (Outstanding() == 0)
            return waitStart_ + kIdleWaitMs;
        return waitStart_ + AcknowledgementLimit();
    }
    if (HeartbeatWait())
        return waitStart_ + kHeartbeatTimeoutMs;
    if (Outstanding() == 0)
        return waitStart_ + kIdleReadTimeoutMs;
    return waitStart_ + (LongWait() ? kLongAcknowledgementReadTimeoutMs : kAcknowledgementReadTimeoutMs);
}

DWORD CLinkProtocol::RestOfFrameTimeout() const
{
    return HeartbeatWait() ? kHeartbeatTimeoutMs : kRestOfFrameTimeoutMs;
}

std::optional<LinkReceiveError> CLinkProtocol::ReadError(HRESULT status, DWORD errors)
{
    // Abort-on-error ends every read that meets a line error, a break included.
    const bool abortedByErrors = status == kSerialReadAborted && errors != 0;
    if ((FAILED(status) && !abortedByErrors) || (errors & ~kBreakCompanionErrors) != 0)
        return LinkReceiveError::LineError;
    if (errors & CE_BREAK)
        return LinkReceiveError::Break;
    if (errors != 0)
        return LinkReceiveError::LineError;
    return std::nullopt;
}

void CLinkProtocol::OnTick(DWORD now, bool fillerSeen, LinkActions& actions)
{
    if (linkFailed_ || resyncAttempt_ != 0)
        return;
    if (static_cast<std::int32_t>(now - NextDeadline(fillerSeen)) < 0)
        return;
    LinkReceiveError error = Outstanding() != 0 ? LinkReceiveError::AcknowledgementOverdue : LinkReceiveError::Idle;
    if (!fillerSeen && HeartbeatWait())
        error = LinkReceiveError::HeartbeatLost;
    OnReceiveError(now, error, actions);
}

void CLinkProtocol::OnFrame(DWORD now, LinkFrame frame, LinkActions& actions)
{
    if (linkFailed_)
        return;
    firstFrameSeen_ = true;
    std::optional<LinkReceiveError> error = Dispatch(now, frame, actions);
    if (!error)
        error = AfterFrame(now);
    if (error)
        HandleError(now, *error, actions);
    waitStart_ = now;
}

void CLinkProtocol::OnFrameCutShort(DWORD now, LinkActions& actions)
{
    OnReceiveError(now, HeartbeatWait() ? LinkReceiveError::HeartbeatLost : LinkReceiveError::ShortFrame, actions);
}

void CLinkProtocol::OnReceiveError(DWORD now, LinkReceiveError error, LinkActions& actions)
{
    if (linkFailed_)
        return;
    HandleError(now, error, actions);
    waitStart_ = now;
}

void CLinkProtocol::ResyncEnded(DWORD now, bool breakReceived, LinkActions& actions)
{
    if (resyncAttempt_ == 0 || linkFailed_)
        return;
    if (!dataLinkMode_) {
        resyncAttempt_ = 0;
        actions.push_back(MakeAction(LinkAction::Kind::EndReceiving));
        return;
    }
    if (breakReceived) {
        resyncAttempt_ = 0;
        Poll(now, actions);
        waitStart_ = now;
        return;
    }
    if (resyncAttempt_ >= kMaxResyncAttempts) {
        FailLink(actions);
        return;
    }
    ++resyncAttempt_;
    LinkAction resync = MakeAction(LinkAction::Kind::Resynchronise);
    resync.count = resyncAttempt_;
    actions.push_back(std::move(resync));
}

// --- frame dispatch ---

std::optional<LinkReceiveError> CLinkProtocol::Dispatch(DWORD now, LinkFrame& frame, LinkActions& actions)
{
    switch (frame.frameClass) {
    case FrameClass::Data:
        return OnData(frame, actions);
    case FrameClass::Enquiry:
        return OnEnquiry(frame.sequence);
    case FrameClass::Acknowledgement:
        OnAcknowledgement(now, frame, actions);
        return std::nullopt;
    case FrameClass::Reject:
        return OnReject(frame.sequence, actions);
    }
    return std::nullopt;
}

std::optional<LinkReceiveError> CLinkProtocol::OnData(LinkFrame& frame, LinkActions& actions)
{
    if (frame.sequence != receiveSequence_)
        return LinkReceiveError::OutOfSequence;
    if (!frame.payload.empty()) {
        LinkAction deliver = MakeAction(LinkAction::Kind::Deliver);
        deliver.payload = std::move(frame.payload);
        actions.push_back(std::move(deliver));
    }
    Acknowledge();
    return std::nullopt;
}

// The switcher waits for our acknowledgement of frame n: whatever acknowledgements are still
// queued go, and n and the ones after it that we gave are sent again in order.
std::optional<LinkReceiveError> CLinkProtocol::OnEnquiry(std::uint8_t sequence)
{
    if (sequence == receiveSequence_)
        return LinkReceiveError::OutOfSequence;
    RemoveQueuedAcknowledgements();
    // flag[R] is always clear, so this stops at R at the latest.
    for (std::uint8_t n = sequence; acknowledged_[n]; n = Next(n))
        QueueAcknowledgement(n);
    return std::nullopt;
}

void CLinkProtocol::OnAcknowledgement(DWORD now, LinkFrame& frame, LinkActions& actions)
{
    std::optional<Request>& slot = slots_[frame.sequence];
    if (!slot)
        return;
    if (frame.sequence != oldestUnacknowledged_) {
        SendEnquiry(false);
        return;
    }
    // The switcher has the whole frame, so its write went out, however the port reports it.
    if (inFlight_ && inFlight_->frameClass == FrameClass::Data && inFlight_->sequence == frame.sequence) {
        inFlight_->acknowledged = true;
        sendSequence_ = Next(sendSequence_);
        transmitFailures_ = 0;
    }
    Request request = std::move(*slot);
    slot.reset();
    oldestUnacknowledged_ = Next(oldestUnacknowledged_);
    acknowledgementArrived_ = true;
    acknowledgementTimeouts_ = 0;
    progressTime_ = now;
    if (!request.token)
        return;
    LinkAction acknowledged = MakeAction(LinkAction::Kind::Acknowledged);
    acknowledged.token = *request.token;
    acknowledged.payload = std::move(frame.payload);
    actions.push_back(std::move(acknowledged));
}

// The switcher asks for every frame from n on. The outstanding requests from n (or from B
// when n is outside the window) get new frames numbered from n, ahead of whatever was
// queued.
std::optional<LinkReceiveError> CLinkProtocol::OnReject(std::uint8_t sequence, LinkActions& actions)
{
    actions.push_back(MakeAction(LinkAction::Kind::PurgeTransmit));
    LinkAction breakAction = MakeAction(LinkAction::Kind::SendBreak);
    breakAction.count = kRejectBreakCharacters;
    actions.push_back(std::move(breakAction));

    std::deque<QueuedFrame> taken;
    taken.swap(queue_);
    // A frame that had been written in part goes again whole, under the sequence it gets
    // now: the numbers it was sealed with have been given anew.
    for (QueuedFrame& queued : taken) {
        queued.sealed = false;
        queued.offset = 0;
    }
    // The data frame being written may have reached the switcher whole though its write is
    // not reported yet, so it counts as sent: a reject naming the number after it then keeps
    // the frames before as they are. Numbering them anew would have the switcher take its
    // answers to the old frames for the new ones, and hand each request the reply of the next.
    // Its request stays in slot A; when the purge cut it, the reject names it or one before.
    if (inFlight_ && inFlight_->frameClass == FrameClass::Data && !inFlight_->acknowledged)
        sendSequence_ = Next(sendSequence_);
    if (inFlight_ && inFlight_->frameClass == FrameClass::Acknowledgement) {
        acknowledgementChain_.clear();
        acknowledgementPending_ = false;
    }
    inFlight_.reset();

    if (acknowledged_[Previous(receiveSequence_)])
        QueueAcknowledgement(Previous(receiveSequence_));

    std::uint8_t first = oldestUnacknowledged_;
    const std::uint8_t step = Distance(oldestUnacknowledged_, sequence);
    if (step > 0 && step <= Distance(oldestUnacknowledged_, sentUntil_)) {
        SendEnquiry(false);
        // Frames an earlier reject took back went out before it, and the switcher has those
        // before n: they keep their numbers and wait for their acknowledgements.
        for (auto it = taken.begin(); it != taken.end() && Outstanding() < step;) {
            if (it->frameClass != FrameClass::Data) {
                ++it;
                continue;
            }
            slots_[sendSequence_] = std::move(*it->request);
            sendSequence_ = Next(sendSequence_);
            it = taken.erase(it);
        }
        first = sequence;
    } else {
        oldestUnacknowledged_ = sequence;
    }

    bool limitExceeded = false;
    const std::uint8_t count = Distance(first, sendSequence_);
    for (std::uint8_t k = 0; k <= count; ++k) {
        std::optional<Request>& slot = slots_[(first + k) & kSequenceMask];
        if (!slot)
            continue;
        Request request = std::move(*slot);
        slot.reset();
        limitExceeded |= ++request.retransmissions > kMaxRetransmissions;
        QueueData(std::move(request));
    }
    sendSequence_ = sequence;
    std::move(taken.begin(), taken.end(), std::back_inserter(queue_));
    if (limitExceeded)
        return LinkReceiveError::RetransmissionLimit;
    return std::nullopt;
}

std::optional<LinkReceiveError> CLinkProtocol::AfterFrame(DWORD now)
{
    frameReceived_ = true;
    ShiftSequenceErrorWindow();
    if (Outstanding() == 0 || now - progressTime_ <= AcknowledgementLimit())
        return std::nullopt;
    if (++acknowledgementTimeouts_ >= kAcknowledgementChecks) {
        acknowledgementTimeouts_ = 0;
        return LinkReceiveError::AcknowledgementOverdue;
    }
    progressTime_ = now;
    return std::nullopt;
}

// --- error handling and recovery ---

void CLinkProtocol::HandleError(DWORD now, LinkReceiveError error, LinkActions& actions)
{
    if (!dataLinkMode_ || linkFailureEvent_) {
        FailLink(actions);
        return;
    }
    switch (error) {
    case LinkReceiveError::ShortFrame:
    case LinkReceiveError::LineError:
    case LinkReceiveError::CrcMismatch:
        HandleReceiveError(actions);
        return;
    case LinkReceiveError::Idle:
        HandleIdle(now, actions);
        return;
    case LinkReceiveError::AcknowledgementOverdue:
        Poll(now, actions);
        return;
    case LinkReceiveError::Break:
        return;
    case LinkReceiveError::OutOfSequence:
        HandleSequenceError(actions);
        return;
    case LinkReceiveError::RetransmissionLimit:
    case LinkReceiveError::HeartbeatLost:
        break;
    }
    FailLink(actions);
}

void CLinkProtocol::HandleReceiveError(LinkActions& actions)
{
    if (frameReceived_) {
        frameReceived_ = false;
        receiveErrors_ = 0;
    }
    if (++receiveErrors_ > kMaxReceiveErrors) {
        FailLink(actions);
        return;
    }
    StartResync(actions);
}

// A quiet line with nothing outstanding: a keep-alive asks the switcher to answer.
void CLinkProtocol::HandleIdle(DWORD now, LinkActions& actions)
{
    if (Outstanding() != 0) {
        Poll(now, actions);
        return;
    }
    if (frameReceived_) {
        frameReceived_ = false;
        idlePeriods_ = 0;
    }
    if (++idlePeriods_ > kMaxIdlePeriods) {
        FailLink(actions);
        return;
    }
    QueueData({std::nullopt, false, 0, LayOutFrame({})});
    Poll(now, actions);
}

void CLinkProtocol::HandleSequenceError(LinkActions& actions)
{
    ShiftSequenceErrorWindow();
    sequenceErrorWindow_ |= 1u << (kSequenceErrorWindowBits - 1);
    if (++sequenceErrors_ > kMaxSequenceErrors) {
        FailLink(actions);
        return;
    }
    StartResync(actions);
}

// Ask for the acknowledgement of B when it is overdue.
void CLinkProtocol::Poll(DWORD now, LinkActions& actions)
{
    if (Outstanding() == 0 || now - progressTime_ <= AcknowledgementLimit())
        return;
    if (acknowledgementArrived_) {
        acknowledgementArrived_ = false;
        enquiries_ = 0;
    }
    if (++enquiries_ > kMaxEnquiries) {
        FailLink(actions);
        return;
    }
    SendEnquiry(true);
    progressTime_ = now;
}

void CLinkProtocol::StartResync(LinkActions& actions)
{
    resyncAttempt_ = 1;
    LinkAction resync = MakeAction(LinkAction::Kind::Resynchronise);
    resync.count = resyncAttempt_;
    actions.push_back(std::move(resync));
}

void CLinkProtocol::FailLink(LinkActions& actions)
{
    linkFailed_ = true;
    resyncAttempt_ = 0;
    LinkAction failed = MakeAction(LinkAction::Kind::LinkFailed);
    failed.status = E_FAIL;
    actions.push_back(std::move(failed));
}

// --- helpers ---

std::uint8_t CLinkProtocol::Outstanding() const
{
    return Distance(oldestUnacknowledged_, sendSequence_);
}

bool CLinkProtocol::WindowFull() const
{
    return Outstanding() >= kWindowSize;
}

bool CLinkProtocol::LongWait() const
{
    const std::optional<Request>& oldest = slots_[oldestUnacknowledged_];
    return mirroring_ || (oldest && oldest->isLong);
}

DWORD CLinkProtocol::AcknowledgementLimit() const
{
    return LongWait() ? kLongAcknowledgementWaitMs : kAcknowledgementWaitMs;
}

// The switcher sends heartbeats once the first frame has come: silence is then a failure.
bool CLinkProtocol::HeartbeatWait() const
{
    return heartbeat_ && firstFrameSeen_;
}

void CLinkProtocol::Acknowledge()
{
    QueueAcknowledgement(receiveSequence_);
    acknowledged_[receiveSequence_] = true;
    receiveSequence_ = Next(receiveSequence_);
    acknowledged_[receiveSequence_] = false;
}

void CLinkProtocol::QueueAcknowledgement(std::uint8_t sequence)
{
    if (acknowledgementPending_) {
        acknowledgementChain_.push_back(sequence);
        return;
    }
    queue_.push_front({FrameClass::Acknowledgement, sequence, std::nullopt});
    acknowledgementPending_ = true;
}

void CLinkProtocol::RemoveQueuedAcknowledgements()
{
    std::erase_if(queue_, [](const QueuedFrame& queued) { return queued.frameClass == FrameClass::Acknowledgement; });
    acknowledgementChain_.clear();
    acknowledgementPending_ = inFlight_ && inFlight_->frameClass == FrameClass::Acknowledgement;
}

void CLinkProtocol::SendEnquiry(bool atFront)
{
    QueuedFrame enquiry{FrameClass::Enquiry, oldestUnacknowledged_, std::nullopt};
    if (atFront)
        queue_.push_front(std::move(enquiry));
    else
        queue_.push_back(std::move(enquiry));
}

void CLinkProtocol::QueueData(Request request)
{
    queue_.push_back({FrameClass::Data, 0, std::move(request)});
}

void CLinkProtocol::ShiftSequenceErrorWindow()
{
    if (sequenceErrorWindow_ & 1u)
        --sequenceErrors_;
    sequenceErrorWindow_ >>= 1;
}

void CLinkProtocol::FailAll(HRESULT status, LinkActions& actions)
{
    for (std::uint8_t k = 0; k < kSequenceCount; ++k) {
        std::optional<Request>& slot = slots_[(oldestUnacknowledged_ + k) & kSequenceMask];
        if (slot)
            Fail(*slot, status, actions);
        slot.reset();
    }
    for (QueuedFrame& queued : queue_) {
        if (queued.request)
            Fail(*queued.request, status, actions);
    }
    queue_.clear();
    inFlight_.reset();
    acknowledgementChain_.clear();
    acknowledgementPending_ = false;
}

void CLinkProtocol::Fail(Request& request, HRESULT status, LinkActions& actions)
{
    if (!request.token)
        return;
    LinkAction failed = MakeAction(LinkAction::Kind::Failed);
    failed.token = *request.token;
    failed.status = status;
    actions.push_back(std::move(failed));
}

}  // namespace corvane::corvhw
