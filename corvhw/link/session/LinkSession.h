// CLinkSession: a switcher controller on a local serial port. Going on line opens the port,
// logs in on the switcher's console, reads what the switcher is and switches it to the
// binary interface (ConsoleDialogue says what to do; the session does the I/O and keeps
// time); Attach then hands the line to the framed data link of CLinkChannel.
//
// Threads: GoOnLine and Attach run on a worker thread of the caller, each holding the
// session's semaphore, as does the go-off-line thread that Close starts. Send, Flush, the
// operation calls and Close belong to the main thread. The channel's threads reach the
// served document's status queue through the session.
#pragma once

#include "corvhw/link/channel/CtsWatcher.h"
#include "corvhw/link/channel/LinkChannel.h"
#include "corvhw/link/console/ConsoleDialogue.h"
#include "corvhw/link/requests/OperationQueue.h"
#include "corvhw/link/session/ControllerLink.h"

#include <atomic>
#include <vector>

namespace corvane::corvhw {

class CLinkSession : public CControllerLink, private ILinkOwner, private ILinkMessageSink, private IOperationQueueHost {
public:
    // How long going off line waits for the switcher to acknowledge the off-line message.
    static constexpr DWORD kOffLineWaitMs = 8000;
    // How often the console dialogue is given the time while nothing arrives.
    static constexpr DWORD kConsolePollMs = 50;

    // See CControllerLink. Holds one server lock while it lives.
    CLinkSession(ILinkDocument& document, LONG kind, ILinkDocument* existing);
    ~CLinkSession() override;

    HRESULT GoOnLine(LONG user, const std::string& password, LONG model,
                     const CSystemCapacityRecord* capacity) override;
    HRESULT Attach(ILinkDocument*& document) override;
    void Send(CRequestNode* request) override;
    void Close() override;
    void SetResetOnClose() override { m_bResetOnClose = TRUE; }
    void Flush() override;
    void SubmitOperation(CTransferOperation* operation) override;
    void OperationDone() override;
    void EndSequentialOperations() override;
    HANDLE GetWaitHandle() override { return m_channel.GetClosedEvent(); }
    BOOL UsesChannel(const CLinkChannel& channel) const override { return &channel == &m_channel; }

    // The rate the switcher answered at in the last successful GoOnLine; 0 before.
    DWORD GetBaud() const { return m_dwBaud; }

private:
    friend class CGoOffLineThread;

    // The off-line message: its completion only tells the waiting session.
    class COffLineRequest : public ILinkRequest {
    public:
        COffLineRequest();
        ~COffLineRequest();
        HANDLE GetDoneEvent() const { return m_hDone; }

    private:
        HANDLE m_hDone;  // manual-reset
    };

    HRESULT GoOnLineHeld(LONG user, const std::string& password, LONG model, const CSystemCapacityRecord* capacity);
    HRESULT AttachHeld(ILinkDocument*& document);
    // Hands the line to the data link. S_OK, or the receive thread's start failure.
    HRESULT StartDataLink();
    // The failure of GoOnLine or Attach: back to off line with nothing served.
    void Abandon();
    // Off line on the calling thread, which holds the semaphore. Always completes.
    void GoOffLine();
    // Sends the off-line message and waits for it. TRUE when it was sent.
    BOOL SendOffLineMessage();
    void StopCtsWatcher();

    // Carries out the dialogue's actions, and what they lead to, until it finishes.
    HRESULT RunDialogue(ConsoleActions actions);
    ConsoleActions Carry(const ConsoleAction& action);
    ConsoleActions OpenPort(DWORD rate);
    // Reads what the console sent for up to kConsolePollMs and gives the dialogue the time.
    // The report of a read that a purge of ours aborted is no failure.
    ConsoleActions AwaitConsole();
    static ConsoleDialogue::Clock Now();

    // The document that link results go to: the one served, else the owning one.
    ILinkDocument& ResultDocument() const;

    // ILinkOwner
    BOOL IsMirroring() override;
    // ILinkMessageSink
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override;
    void PostIncoming(CLinkChannel& link, std::vector<std::uint8_t> payload) override;
    void PostCompletion(CLinkChannel& link, ILinkRequest& request, HRESULT status,
                        std::vector<std::uint8_t> reply) override;
    void PostLinkFailed(CLinkChannel& link, HRESULT status) override;
    // IOperationQueueHost
    BOOL IsOnLine() override;
    void SendStatusRequest() override;
    void SignalQueue() override;

    CLinkChannel m_channel;
    COperationQueue m_operations;
    // Taken by whoever stops it: Close on the main thread or going off line.
    std::atomic<CCtsWatcher*> m_pCtsWatcher{nullptr};
    std::vector<std::uint8_t> m_binaryTail;
    DWORD m_dwBaud = 0;
    std::atomic<BOOL> m_bResetOnClose{FALSE};

    ConsoleDialogue m_dialogue;
    ConsoleSettings m_consoleSettings;
    std::atomic<BOOL> m_bDataLinkMode{FALSE};
    // The switcher acknowledged the binary interface; it stays in binary mode until it
    // hears the off-line message.
    BOOL m_bBinaryMode = FALSE;
    COffLineRequest m_offLineRequest;
};

}  // namespace corvane::corvhw
