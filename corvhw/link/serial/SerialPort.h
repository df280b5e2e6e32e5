// CSerialPort: one COM port in overlapped mode, served by its own worker thread (the port
// thread). The port thread keeps one read outstanding at all times, hands what it reads to
// OnReceive, and writes the transmit queue's buffers one after the other. Other threads
// queue buffers with Write and WriteFirst and take received bytes with Read.
//
// Threads: Open and Close belong to the owner's thread. Read, PushBack, WaitForBreak,
// DiscardInput and ResyncInput belong to the one thread that consumes the input. Write,
// WriteFirst, FlushTransmit, SetBreak, SendBreak and the scopes below may be used from any
// thread. Only the port thread calls ReadFile and WriteFile.
#pragma once

#include "corvhw/link/base/CriticalSectionLock.h"
#include "corvhw/link/base/WorkerThread.h"
#include "corvhw/link/serial/SerialQueue.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Comm.h"

#include <atomic>
#include <memory>

namespace corvane::corvhw {

class CSerialPort : public CWorkerThread {
public:
    // Both queues are guarded by `queueSection` (it must outlive the port), or each by a
    // section of its own when it is null. Throws the last error when an event cannot be
    // made.
    explicit CSerialPort(LPCRITICAL_SECTION queueSection = nullptr);
    ~CSerialPort() override;

    // Opens port "COM<port>" with the line settings (parity and stopBits are the DCB codes;
    // handshaking turns CTS output flow control on) and starts the port thread with
    // `priority`. S_OK; 1 when already open; otherwise the failure (the Win32 error as
    // HRESULT, E_FAIL when the port reports a mode error or the thread cannot start), and
    // the port is closed again. Port numbers the system has no port for (0, past 255) fail
    // with kFileNotFound.
    HRESULT Open(UINT port, DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits, BOOL handshaking, int priority);
    // Stops the port thread and closes the device; queued and unread buffers are cancelled.
    // A thread that is still running after kStopTimeoutMs is waited for, however long it
    // takes: the device and the buffers are freed only once it has ended.
    void Close();
    static constexpr DWORD kStopTimeoutMs = 5000;

    // Queues a copy of the bytes. On a closed port the buffer fails at once.
    void Write(const BYTE* data, int length);
    // Queues `buffer` (now the port's) in front of the others. On a closed port it fails at
    // once: status E_FAIL, OnComplete(FALSE).
    void WriteFirst(CSerialBuffer* buffer);

    // Up to `length` received bytes into `destination` (null discards them). Waits at most
    // timeoutMs + 64 character times in all; stops early at a read the driver aborted.
    // `count` tells how many bytes came, `errors` the OR of their CE_ bits. Returns the
    // first failure among their buffers' statuses (kSerialReadAborted wins), else S_OK; a
    // time-out is no failure (count tells).
    HRESULT Read(BYTE* destination, int length, int& count, DWORD& errors, DWORD timeoutMs);
    // The next Read returns these bytes first.
    void PushBack(const BYTE* data, int length);

    // Waits up to 5 s until the port thread has written what is queued now. S_OK when it
    // has (or nothing was queued); 1 when the port is closed; E_FAIL on a time-out or when
    // the queue was cleared first; the last error when the wait fails.
    HRESULT FlushTransmit();
    // Drops what was received and not read yet, and what the driver holds.
    virtual void DiscardInput();
    // DiscardInput, then lets the line settle for up to 50 ms and drops that too, with the
    // unread rest of the current buffer.
    virtual void ResyncInput();
    // Reads and drops bytes, each with a time-out of timeoutMs, until one carries a break
    // (TRUE; the rest of its buffer is dropped) or none comes in time (FALSE).
    BOOL WaitForBreak(DWORD timeoutMs);

    // Holds (TRUE) or releases the transmit line's break state. S_OK; E_FAIL when closed;
    // the last error when the driver refuses.
    HRESULT SetBreak(BOOL on);
    // A break of `characters` character times, then 20 ms of rest.
    void SendBreak(DWORD characters);
    // The console (FALSE) or binary (TRUE) time-out profile, after purging the driver's
    // queues. S_OK; E_FAIL when closed; the last error when the driver refuses.
    HRESULT SetTimeouts(BOOL binary);
    // The EV_ bits that WaitForCommEvent waits for. S_OK; E_FAIL when closed; the last
    // error when the driver refuses.
    HRESULT SetEventMask(DWORD mask);
    // Waits up to timeoutMs for an event of the mask, or until `cancelEvent` is set.
    // `overlappedEvent` is a manual-reset event of the caller's. S_OK with `mask`; 1 when
    // cancelled (mask 0); kCommEventTimedOut; E_FAIL for an unexpected wait result; else
    // the last error. The wait never outlives the call.
    HRESULT WaitForCommEvent(DWORD& mask, HANDLE overlappedEvent, DWORD timeoutMs, HANDLE cancelEvent);

    BOOL IsOpen() const { return m_hPort.load() != INVALID_HANDLE_VALUE; }
    // What Open returned, or the error that ended the port thread.
    HRESULT GetOpenResult() const { return m_hrOpen; }
    // 0 while closed.
    UINT GetPortNumber() const { return m_nPort; }
    DWORD GetCharacterTime() const { return m_dwCharTime; }
    // Manual-reset; signalled while the port is closed. Owned by the port.
    HANDLE GetClosedEvent() const { return m_hClosedEvent; }

    // While it lives the port thread takes nothing from the transmit queue, and what the
    // driver held to send is dropped. Nothing happens on a closed port.
    class CTransmitHold {
    public:
        explicit CTransmitHold(CSerialPort& port);
        ~CTransmitHold();
        CTransmitHold(const CTransmitHold&) = delete;
        CTransmitHold& operator=(const CTransmitHold&) = delete;

    private:
        CSerialPort& m_port;
        bool m_bHolding;
    };

    // Holds the transmit queue's section and keeps every queued buffer aside while it lives;
    // they go back behind whatever was queued meanwhile.
    class CTransmitQueueTake {
    public:
        explicit CTransmitQueueTake(CSerialPort& port);
        ~CTransmitQueueTake();
        CTransmitQueueTake(const CTransmitQueueTake&) = delete;
        CTransmitQueueTake& operator=(const CTransmitQueueTake&) = delete;

    private:
        CSerialQueue& m_queue;
        CCriticalSectionLock m_lock;
        CIntrusiveList m_taken;
    };

protected:
    DWORD Run() override;
    // A buffer read by the port thread: `complete` FALSE when it carries line errors or a
    // failed read. The default queues it for Read. Called on the port thread.
    virtual void OnReceive(CSerialBuffer* buffer, BOOL complete);

    CSerialQueue m_receiveQueue;
    CSerialQueue m_transmitQueue;
    // Set when a buffer failed to go out since the port was opened; for the protocol above.
    std::atomic<BOOL> m_bWriteFailed{FALSE};

private:
    HRESULT OpenDevice(UINT port, DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits, BOOL handshaking);
    HRESULT ApplySettings(DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits, BOOL handshaking);
    void CloseDevice();
    void FailBuffer(CSerialBuffer* buffer);
    void Queue(CSerialBuffer* buffer, bool first);

    // The port thread's parts.
    void StartReads();
    void FinishRead();
    void ProcessRead(DWORD bytesRead, DWORD readError);
    void DrainAfterError(CSerialBuffer& buffer);
    void StartWrite();
    void FinishPendingWrite();
    void FinishWrite(DWORD written, DWORD writeError);
    // Reads and clears the driver's error state into m_dwErrors and m_comStat; ends the
    // thread when the driver refuses.
    void ClearErrors();
    void TakeReceiveErrors(CSerialBuffer* buffer);
    [[noreturn]] void EndThread(HRESULT hr);

    void DropCurrentBuffer();

    std::atomic<HRESULT> m_hrOpen{S_OK};
    std::atomic<HANDLE> m_hPort{INVALID_HANDLE_VALUE};
    std::atomic<UINT> m_nPort{0};
    HANDLE m_hClosedEvent;
    DWORD m_dwCharTime = 1;
    CSerialBuffer* m_pReadBuffer = nullptr;
    std::atomic<CSerialBuffer*> m_pWriteBuffer{nullptr};
    COMSTAT m_comStat{};
    DWORD m_dwErrors = 0;  // CE_ bits cleared from the driver and not yet given to a buffer
    BOOL m_bWritePending = FALSE;
    CSerialBuffer* m_pCurrent = nullptr;  // the reader's
    DWORD m_dwEventMask = 0;
    OVERLAPPED m_readOverlapped{};
    OVERLAPPED m_writeOverlapped{};
};

}  // namespace corvane::corvhw
