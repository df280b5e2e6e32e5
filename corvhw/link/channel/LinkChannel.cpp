/*
 * Runs the data link protocol over the serial port. Requests and received bytes go into m_protocol
 * under the link section; it answers with a list of actions, which Perform carries out after the
 * section is left, since they call the sink, sleep or wait for the port thread. After a change
 * that may leave something to send, PumpLocked queues one CLinkFrameBuffer, which fetches its
 * frame when the port thread reaches it. The receive thread loops through ReadOnce, OnRead and
 * Perform, and leaves by exception when it is stopped or the link fails.
 */
#include "corvhw/link/channel/LinkChannel.h"

#include "corvhw/link/base/CriticalSectionLock.h"

#include "shared/ErrorCodes.h"
#include "shared/StatusCodes.h"
#include "shared/SwallowedException.h"
#include "shared/ThreadExitCode.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace corvane::corvhw {

namespace {

// A stop request is noticed within this much of a read or a wait for a break.
constexpr DWORD kReadSliceMs = 200;
const DWORD kLinkFailedExitCode = static_cast<DWORD>(-1);

}  // namespace

// The one buffer of the link in the transmit queue: it takes the protocol's next frame when
// the port thread gets to it and reports the write back. At most one is queued or being
// written at a time; a new one is queued whenever the protocol has a frame ready.
class CLinkFrameBuffer : public CSerialBuffer {
public:
    explicit CLinkFrameBuffer(CLinkChannel& channel) : m_channel(channel) {}

    DECLARE_BLOCK_POOL();

    // Runs under the link section (the transmit queue's). A frame may have gone meanwhile
    // (a reject took it back): then the buffer goes out empty and ends at once.
    BOOL CanSend() override
    {
        // The frame is fetched at the last moment, so it reflects rejects and acknowledgements
        // that came while the buffer was queued. Its bytes are copied because the protocol can
        // change once the section is left, and the explicit length keeps zero bytes in the data.
        const std::optional<std::span<const std::uint8_t>> frame = m_channel.m_protocol.NextFrame();
        m_bTaken = frame.has_value();
        m_data = m_bTaken ? CString(reinterpret_cast<LPCTSTR>(frame->data()), static_cast<int>(frame->size()))
                          : CString();
        return TRUE;
    }

    void OnComplete(BOOL succeeded) override
    {
        // Held in a local because Perform runs after DeleteNode, when the buffer's own members
        // must not be touched.
        CLinkChannel& channel = m_channel;
        LinkActions actions;
        {
            CCriticalSectionLock lock(&channel.m_linkSection);
            // Cleared before PumpLocked, which would otherwise take this finished buffer for one
            // still waiting and queue no successor.
            channel.m_bFrameBufferQueued = false;
            if (m_bTaken) {
                // A failed write whose m_hrStatus holds no failure code is reported as E_FAIL, so
                // the protocol does not take it for a success.
                const HRESULT status = succeeded ? S_OK : FAILED(m_hrStatus) ? m_hrStatus : E_FAIL;
                channel.m_protocol.FrameWritten(GetTickCount(), status, static_cast<std::size_t>(m_nPosition), actions);
            }
            channel.PumpLocked();
        }
        DeleteNode();
        channel.Perform(actions, false);
    }

private:
    CLinkChannel& m_channel;
    bool m_bTaken = false;
};

IMPLEMENT_BLOCK_POOL(CLinkFrameBuffer)

CLinkChannel::CReceiveThread::CReceiveThread(CLinkChannel& channel)
    : m_channel(channel), m_hStartEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr))
{
    m_bStoppable = TRUE;
}

CLinkChannel::CReceiveThread::~CReceiveThread()
{
    CloseHandle(m_hStartEvent);
}

DWORD CLinkChannel::CReceiveThread::Run()
{
    // The event is set by StartDataLink to begin reading and by Wake to end the thread; the exit
    // check that follows tells the two apart.
    if (WaitForSingleObject(m_hStartEvent, INFINITE) == WAIT_FAILED)
        return GetLastError();
    ThrowIfExitRequested();
    Sleep(kStartSettleMs);
    return m_channel.ReceiveLoop();
}

// Reads wake by themselves within a slice; only the wait for the start event needs help.
void CLinkChannel::CReceiveThread::Wake()
{
    SetEvent(m_hStartEvent);
}

CLinkChannel::CLinkChannel(ILinkOwner& owner, ILinkMessageSink& sink)
    : CSerialPort(&m_linkSection), m_protocol(GetTickCount()), m_owner(owner), m_sink(sink), m_receiveThread(*this)
{
}

CLinkChannel::~CLinkChannel()
{
    // The frame buffer and the receive thread use members that go before the port does.
    CloseLink();
    Close();
}

void CLinkChannel::SendRequest(ILinkRequest& request, std::span<const std::uint8_t> message, bool isLong)
{
    {
        CCriticalSectionLock lock(&m_linkSection);
        if (IsOpen() && m_protocol.DataLinkMode() && !m_protocol.LinkFailed()) {
            // Tokens wrap only after four billion requests; none held lives that long.
            m_protocol.SendRequest(m_nextToken, message, isLong);
            m_requests.emplace(m_nextToken++, &request);
            PumpLocked();
            return;
        }
    }
    m_sink.PostCompletion(*this, request, E_FAIL, {});
}

HRESULT CLinkChannel::StartDataLink(BOOL heartbeat)
{
    LinkActions actions;
    {
        CCriticalSectionLock lock(&m_linkSection);
        m_protocol.ResetLinkState(GetTickCount(), actions);
        m_protocol.SetDataLinkMode(true);
        m_protocol.SetHeartbeat(heartbeat != FALSE);
        PumpLocked();
    }
    Perform(actions, false);
    const HRESULT hr = m_receiveThread.Start(THREAD_PRIORITY_HIGHEST);
    if (FAILED(hr))
        return hr;
    // Set after the protocol was reset, so that the receive loop does not begin on the state of an
    // earlier link. The event stays set until CloseLink resets it.
    SetEvent(m_receiveThread.GetStartEvent());
    return S_OK;
}

void CLinkChannel::CloseLink()
{
    m_receiveThread.Stop(0, kCloseLinkTimeoutMs);
    // Past the time-out the thread still reads the port and dispatches into the channel:
    // neither may be reused or freed under it.
    m_receiveThread.Join();
    // Reset after the join: earlier, a thread that had not yet reached its wait could sleep there
    // for good. Left set, it would let the next thread read without waiting for StartDataLink.
    ResetEvent(m_receiveThread.GetStartEvent());
    LinkActions actions;
    {
        // Mode and link change under one hold, so SendRequest either gets its request in before
        // the link closes, to be failed with the others, or finds the mode off and fails it
        // itself.
        CCriticalSectionLock lock(&m_linkSection);
        m_protocol.SetDataLinkMode(false);
        m_protocol.CloseLink(actions);
        PumpLocked();
    }
    Perform(actions, false);
}

BOOL CLinkChannel::IsLinkFailed()
{
    CCriticalSectionLock lock(&m_linkSection);
    return m_protocol.LinkFailed();
}

void CLinkChannel::SignalLinkFailure()
{
    {
        CCriticalSectionLock lock(&m_linkSection);
        m_protocol.SignalLinkFailure();
    }
    m_bDiscardRequested = true;
}

HRESULT CLinkChannel::WriteConsole(std::span<const std::uint8_t> text)
{
    {
        // The section is left before the flushes below, because the port thread needs it to get
        // queued buffers out.
        CCriticalSectionLock lock(&m_linkSection);
        if (!IsOpen() || m_protocol.DataLinkMode())
            return kGoOnLineClientDocumentDisabled;
    }
    FlushTransmit();
    ResyncInput();
    // Cleared after the earlier output was flushed, so that the flag tells of this text alone.
    m_bWriteFailed = FALSE;
    Write(text.data(), static_cast<int>(text.size()));
    if (FlushTransmit() == S_OK && !m_bWriteFailed)
        return S_OK;
    ResyncInput();
    return E_FAIL;
}

HRESULT CLinkChannel::Flush()
{
    if (!IsOpen())
        return 1;
    switch (WaitForSingleObject(m_allWritten.Get(), kFlushTimeoutMs)) {
    case WAIT_OBJECT_0:
        return S_OK;
    case WAIT_TIMEOUT:
        return E_FAIL;
    default:
        return HResultFromLastError();
    }
}

void CLinkChannel::PumpLocked()
{
    // Asks for frames held, not for frames ready: behind a full window none may be ready while
    // some are still unwritten, and Flush must go on waiting for those.
    if (m_protocol.HasFramesToWrite())
        ResetEvent(m_allWritten.Get());
    else
        SetEvent(m_allWritten.Get());
    if (m_bFrameBufferQueued || !IsOpen() || !m_protocol.FrameReady())
        return;
    m_bFrameBufferQueued = true;
    m_transmitQueue.AddTail(std::make_unique<CLinkFrameBuffer>(*this).release());
}

DWORD CLinkChannel::ReceiveLoop()
{
    {
        CCriticalSectionLock lock(&m_linkSection);
        m_protocol.BeginReceiving(GetTickCount());
    }
    // A partial frame left from an earlier run must not be joined to the first bytes of this one.
    m_receiver = CFrameReceiver();
    m_bFillerSeen = false;
    try {
        for (;;) {
            m_receiveThread.ThrowIfExitRequested();
            // The exchange reads and clears in one step, so a request made by another thread at
            // the same moment is kept for the next turn.
            if (m_bDiscardRequested.exchange(false))
                DiscardInput();
            ReadOnce();
        }
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "receive thread");
        // Whatever broke the loop, the link cannot go on.
        LinkActions actions;
        {
            CCriticalSectionLock lock(&m_linkSection);
            m_protocol.FailLink(actions);
        }
        Perform(actions, true);
        // Reached when the actions held no failure of their own; otherwise Perform has already
        // posted it and thrown. FailLink does not return, so the function needs no return value
        // here.
        FailLink(E_FAIL);
    }
}

void CLinkChannel::ReadOnce()
{
    // Asked before the section is entered, since the owner is called outside it.
    const bool mirroring = m_owner.IsMirroring() != FALSE;
    DWORD timeout = 0;
    {
        CCriticalSectionLock lock(&m_linkSection);
        m_protocol.SetMirroring(mirroring);
        if (m_receiver.frameStarted()) {
            timeout = m_protocol.RestOfFrameTimeout();
        } else {
            // The signed difference stays right when the tick count wraps: a deadline of 0x10 at
            // tick 0xFFFFFFF0 leaves 32 ms. A deadline already past, such as 1000 at tick 1030,
            // gives -30 and becomes a time-out of 0.
            const auto left = static_cast<std::int32_t>(m_protocol.NextDeadline(m_bFillerSeen) - GetTickCount());
            timeout = static_cast<DWORD>(std::max(left, 0));
        }
    }
    BYTE byte = 0;
    int count = 0;
    DWORD errors = 0;
    const HRESULT status = ReadByte(byte, count, errors, timeout);
    LinkActions actions;
    {
        CCriticalSectionLock lock(&m_linkSection);
        OnRead(GetTickCount(), status, errors, count, byte, actions);
        PumpLocked();
    }
    Perform(actions, true);
}

HRESULT CLinkChannel::ReadByte(BYTE& byte, int& count, DWORD& errors, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        // A time-out of 450 ms is read in slices of about 200, 200 and 50 ms. The inner minimum
        // keeps the subtraction from going below zero when a slice overran, and a time-out of 0
        // still makes one read.
        const DWORD slice = std::min(kReadSliceMs, timeoutMs - std::min(elapsed, timeoutMs));
        const HRESULT status = Read(&byte, 1, count, errors, slice);
        // Data, a line error or an unusual status ends the read at once; an empty slice with time
        // left goes round again after the stop check.
        if (count != 0 || errors != 0 || status != S_OK || GetTickCount() - start >= timeoutMs)
            return status;
        m_receiveThread.ThrowIfExitRequested();
    }
}

void CLinkChannel::OnRead(DWORD now, HRESULT status, DWORD errors, int count, BYTE byte, LinkActions& actions)
{
    // A purge (input discarded, time-outs set) aborts the pending read: no data, no error.
    if (status == kSerialReadAborted && count == 0 && errors == 0)
        return;
    if (const std::optional<LinkReceiveError> error = CLinkProtocol::ReadError(status, errors)) {
        // The bytes before a line error cannot be completed to a valid frame, so reception starts
        // afresh.
        m_receiver = CFrameReceiver();
        m_bFillerSeen = false;
        m_protocol.OnReceiveError(now, *error, actions);
        return;
    }
    if (count == 0) {
        // A rejection here means that a frame had begun and its rest did not come in time. Silence
        // outside a frame is an ordinary tick, which lets the protocol act on its deadlines.
        if (m_receiver.lineTimedOut().kind == ReceiveResult::Kind::Rejected) {
            m_bFillerSeen = false;
            m_protocol.OnFrameCutShort(now, actions);
            return;
        }
        m_protocol.OnTick(now, m_bFillerSeen, actions);
        return;
    }
    m_receiver.push(std::span<const std::uint8_t>(&byte, 1));
    DrainFrames(now, actions);
    // Tested after the byte went through the receiver: a byte that leaves a frame under way
    // belongs to that frame and is not counted as filler.
    if (!m_receiver.frameStarted() && byte == kFillerByte)
        m_bFillerSeen = true;
}

void CLinkChannel::DrainFrames(DWORD now, LinkActions& actions)
{
    for (;;) {
        // One byte may settle more than one result, so the receiver is asked until it needs more
        // input.
        ReceiveResult result = m_receiver.next();
        switch (result.kind) {
        case ReceiveResult::Kind::NeedMore:
            return;
        case ReceiveResult::Kind::Frame:
            m_bFillerSeen = false;
            m_protocol.OnFrame(now, std::move(result.frame), actions);
            break;
        case ReceiveResult::Kind::Rejected:
            m_bFillerSeen = false;
            m_protocol.OnReceiveError(now, LinkReceiveError::CrcMismatch, actions);
            break;
        }
    }
}

void CLinkChannel::Perform(const LinkActions& actions, bool onReceiveThread)
{
    std::optional<CTransmitHold> hold;
    std::optional<HRESULT> failed;
    bool endReceiving = false;
    for (const LinkAction& action : actions) {
        switch (action.kind) {
        case LinkAction::Kind::Deliver:
            m_sink.BroadcastUnsolicited(action.payload);
            m_sink.PostIncoming(*this, action.payload);
            break;
        case LinkAction::Kind::Acknowledged:
        case LinkAction::Kind::Failed:
            Complete(action);
            break;
        case LinkAction::Kind::PurgeTransmit:
            // The hold lasts over the following actions until a resynchronisation or the end of
            // the list.
            hold.emplace(*this);
            break;
        case LinkAction::Kind::SendBreak:
            SendBreak(action.count);
            break;
        case LinkAction::Kind::DiscardInput:
            // Input belongs to the receive thread; elsewhere it is asked to drop it.
            if (onReceiveThread)
                DiscardInput();
            else
                m_bDiscardRequested = true;
            break;
        case LinkAction::Kind::Resynchronise:
            // Released first, because Resynchronise queues a reject and waits for it to go out,
            // which a held transmit queue would prevent.
            hold.reset();
            Resynchronise(action.count);
            break;
        case LinkAction::Kind::LinkFailed:
            // Remembered until the list is done, so that completions later in the list still reach
            // the sink before the thread ends.
            failed = action.status;
            break;
        case LinkAction::Kind::EndReceiving:
            endReceiving = true;
            break;
        }
    }
    hold.reset();
    if (!onReceiveThread)
        return;
    // A failure comes before a plain end: FailLink throws, so the exit with code 0 below is for
    // lists without one.
    if (failed)
        FailLink(*failed);
    if (endReceiving)
        ThrowThreadExit(0);
}

void CLinkChannel::Resynchronise(unsigned attempt)
{
    // The first attempt goes straight to the reject; later ones send a break first and let the
    // line settle.
    if (attempt > 1) {
        SendBreak(CLinkProtocol::kResyncBreakCharacters);
        Sleep(kResyncSettleMs);
    }
    ResyncInput();
    m_receiver = CFrameReceiver();
    m_bFillerSeen = false;
    {
        CCriticalSectionLock lock(&m_linkSection);
        m_protocol.SendReject();
        PumpLocked();
    }
    FlushTransmit();
    const BOOL breakReceived = WaitForBreakStoppable(kResyncBreakWaitMs);
    LinkActions actions;
    {
        CCriticalSectionLock lock(&m_linkSection);
        m_protocol.ResyncEnded(GetTickCount(), breakReceived != FALSE, actions);
        PumpLocked();
    }
    // These actions may ask for another attempt, in which case Perform calls back into this
    // method.
    Perform(actions, true);
}

BOOL CLinkChannel::WaitForBreakStoppable(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    // The elapsed time is checked between slices, so the wait can run up to one slice over
    // timeoutMs.
    while (GetTickCount() - start < timeoutMs) {
        if (WaitForBreak(kReadSliceMs))
            return TRUE;
        m_receiveThread.ThrowIfExitRequested();
    }
    return FALSE;
}

void CLinkChannel::Complete(const LinkAction& action)
{
    ILinkRequest* request = nullptr;
    {
        CCriticalSectionLock lock(&m_linkSection);
        // Finding and erasing under one hold gives each request to a single caller, which keeps
        // its completion to one. A token no longer in the map has been dealt with and is ignored.
        const auto found = m_requests.find(action.token);
        if (found == m_requests.end())
            return;
        request = found->second;
        m_requests.erase(found);
    }
    const HRESULT status = action.kind == LinkAction::Kind::Acknowledged ? S_OK : action.status;
    m_sink.PostCompletion(*this, *request, status, action.payload);
}

void CLinkChannel::FailLink(HRESULT status)
{
    // When a stop was already requested the thread ends here, and the owner that is closing the
    // link gets no failure message.
    m_receiveThread.ThrowIfExitRequested();
    m_sink.PostLinkFailed(*this, status);
    ThrowThreadExit(kLinkFailedExitCode);
}

}  // namespace corvane::corvhw
