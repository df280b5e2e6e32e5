// CLinkChannel: the serial port of one switcher controller with the framed data link on
// top. The protocol itself is CLinkProtocol; the channel runs it: the port thread writes the
// frames it hands out, the receive thread reads frames into it and carries out what it asks
// for (breaks, resynchronisation, the end of the link), and completions and incoming
// messages go to the ILinkMessageSink.
//
// One critical section, the link section, guards the protocol, the request map and both
// serial queues.
//
// Threads: Open, StartDataLink, CloseLink and Close belong to the owner's thread. SendRequest
// may be called from any thread. The owner calls CloseLink and Close before its last
// Release.
#pragma once

#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/channel/LinkOwner.h"
#include "corvhw/link/protocol/LinkProtocol.h"
#include "corvhw/link/serial/SerialPort.h"
#include "corvhw/link/wire/FrameReceiver.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace corvane::corvhw {

class CLinkFrameBuffer;

// Made before the serial port and gone after it, so that its queues can use the section to
// the end.
struct CLinkSectionHolder {
    CLinkSectionHolder() { InitializeCriticalSection(&m_linkSection); }
    ~CLinkSectionHolder() { DeleteCriticalSection(&m_linkSection); }
    CRITICAL_SECTION m_linkSection;
};

class CLinkChannel : private CLinkSectionHolder, public CSerialPort {
public:
    // Both must outlive the channel.
    CLinkChannel(ILinkOwner& owner, ILinkMessageSink& sink);
    ~CLinkChannel() override;

    // Queues a data frame around `message`. `request` completes exactly once through the
    // sink. isLong: a transfer step or 0xFC message, whose acknowledgement may take longer.
    // On a closed port, off data-link mode or after the link failed it fails at once
    // (E_FAIL). Throws std::length_error for a message above kMaxPayload bytes (nothing is
    // posted then).
    void SendRequest(ILinkRequest& request, std::span<const std::uint8_t> message, bool isLong);

    // Resets the link (all sequences 1), turns data-link mode on with the heartbeat mode the
    // switcher was given, and releases the receive thread. S_OK; the receive thread's Start
    // result otherwise.
    HRESULT StartDataLink(BOOL heartbeat);
    // Stops the receive thread and fails every request still held with E_FAIL. A thread
    // still running after kCloseLinkTimeoutMs is waited for until it has ended.
    void CloseLink();

    // TRUE once the receive thread gave the link up (until the next StartDataLink).
    BOOL IsLinkFailed();
    // The next receive error ends the link, and what was received is dropped. Any thread.
    void SignalLinkFailure();

    // A console command's text, off data-link mode: waits for what is queued to go out,
    // drops unread input, writes `text` and waits for it to go out. S_OK;
    // kGoOnLineClientDocumentDisabled, with nothing written, while the port is closed or the
    // data link owns the line; E_FAIL when it did not go out (unread input is dropped again
    // then).
    HRESULT WriteConsole(std::span<const std::uint8_t> text);

    // Waits up to kFlushTimeoutMs until every frame the link holds has been written; data
    // frames behind a full window wait for acknowledgements first. S_OK; 1 when the port is
    // closed; E_FAIL on a time-out; the last error when the wait fails.
    HRESULT Flush();

    static constexpr DWORD kFlushTimeoutMs = 5000;
    static constexpr DWORD kCloseLinkTimeoutMs = 5000;
    static constexpr DWORD kResyncBreakWaitMs = 5000;
    static constexpr DWORD kResyncSettleMs = 50;
    static constexpr DWORD kStartSettleMs = 5;

private:
    class CReceiveThread : public CWorkerThread {
    public:
        explicit CReceiveThread(CLinkChannel& channel);
        ~CReceiveThread() override;
        HANDLE GetStartEvent() const { return m_hStartEvent; }
        using CWorkerThread::ThrowIfExitRequested;

    protected:
        DWORD Run() override;
        void Wake() override;

    private:
        CLinkChannel& m_channel;
        HANDLE m_hStartEvent;  // manual-reset
    };
    friend class CLinkFrameBuffer;

    DWORD ReceiveLoop();
    void ReadOnce();
    // A read of one byte that notices a stop within a slice. The status and errors as Read.
    HRESULT ReadByte(BYTE& byte, int& count, DWORD& errors, DWORD timeoutMs);
    BOOL WaitForBreakStoppable(DWORD timeoutMs);
    // Under the link section: what one read brought.
    void OnRead(DWORD now, HRESULT status, DWORD errors, int count, BYTE byte, LinkActions& actions);
    void DrainFrames(DWORD now, LinkActions& actions);

    // Under the link section: queues the frame buffer when a frame is ready and none waits,
    // and tells Flush whether anything is left to write.
    void PumpLocked();
    // Carries out `actions` outside the link section. On the receive thread LinkFailed and
    // EndReceiving end the thread (after the rest of the list); elsewhere they do not occur.
    void Perform(const LinkActions& actions, bool onReceiveThread);
    void Resynchronise(unsigned attempt);
    void Complete(const LinkAction& action);
    [[noreturn]] void FailLink(HRESULT status);

    CLinkProtocol m_protocol;
    ILinkOwner& m_owner;
    ILinkMessageSink& m_sink;
    std::unordered_map<LinkRequestToken, ILinkRequest*> m_requests;
    LinkRequestToken m_nextToken = 1;
    bool m_bFrameBufferQueued = false;
    CEventHandle m_allWritten{TRUE, TRUE};  // set while the link has nothing to write
    std::atomic<bool> m_bDiscardRequested{false};
    // The receive thread's.
    CFrameReceiver m_receiver;
    bool m_bFillerSeen = false;
    CReceiveThread m_receiveThread;
};

}  // namespace corvane::corvhw
