/*
 * Runs a Windows serial port with overlapped I/O from one port thread. After Open has set up the
 * device, Run keeps one read pending and writes one queued buffer at a time. Finished reads go to
 * the receive queue, where Read collects them; Write, WriteFirst and FlushTransmit put buffers on
 * the transmit queue, and each ends in OnComplete. Driver errors gather in m_dwErrors and are
 * handed to the buffers they concern. CloseDevice ends pending operations before freeing their
 * buffers; Close joins the port thread before calling it.
 */
#include "corvhw/link/serial/SerialPort.h"

#include "shared/ErrorCodes.h"
#include "shared/ThreadExitCode.h"

#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace corvane::corvhw {

namespace {

constexpr DWORD kDriverQueueSize = 260;
constexpr DWORD kDefaultReadSize = 64;
constexpr int kMaxDrainReads = 10;
constexpr DWORD kReadSlackCharacters = 64;
constexpr DWORD kFlushTimeoutMs = 5000;
constexpr DWORD kResyncSettleMs = 50;
constexpr DWORD kBreakRestMs = 20;
constexpr DWORD kHoldSettleMs = 20;
constexpr DWORD kHoldPollMs = 10;
constexpr int kHoldPolls = 10;
constexpr DWORD kConsoleIntervalSlackMs = 300;
constexpr DWORD kConsoleWriteConstantMs = 1500;
constexpr DWORD kBinaryWriteConstantMs = 6000;
// Like kClosed and kCancelled a positive code, which FAILED does not catch: callers must compare
// with S_OK.
constexpr HRESULT kAlreadyOpen = 1;
constexpr HRESULT kClosed = 1;
constexpr HRESULT kCancelled = 1;
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr DWORD kPurgeReceive = PURGE_RXABORT | PURGE_RXCLEAR;
constexpr DWORD kPurgeTransmit = PURGE_TXABORT | PURGE_TXCLEAR;

// Milliseconds per character, rounded up: start bit, data bits, parity bit, stop bits.
DWORD CharacterTime(DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits)
{
    const DWORD bits = dataBits + 1u + (parity != NOPARITY ? 1u : 0u) + (stopBits != ONESTOPBIT ? 1u : 0u);
    // At 9600 baud with 8 data bits, no parity and one stop bit there are 10 bits, so (9600 +
    // 10000 + 999) / 9600 gives 2 ms. The added baud keeps the result at 1 or more, even at high
    // rates.
    return (baud + bits * 1000 + 999) / baud;
}

// Reached by the port thread once everything queued before it was written. Shared by the
// waiting FlushTransmit and the transmit queue; whichever lets go last deletes it.
class CFlushMarker : public CSerialBuffer {
public:
    CFlushMarker() : m_hReached(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
    ~CFlushMarker() override { CloseHandle(m_hReached); }

    DECLARE_BLOCK_POOL();

    HANDLE GetEvent() const { return m_hReached; }
    BOOL WasReached() const { return m_bReached; }

    void OnComplete(BOOL succeeded) override
    {
        // Set before the event, so that the woken FlushTransmit reads the outcome. FALSE also
        // wakes it, which ends the wait early when the marker is cancelled.
        m_bReached = succeeded;
        SetEvent(m_hReached);
        Release();
    }

    void Release()
    {
        if (InterlockedDecrement(&m_nRefs) == 0)
            DeleteNode();
    }

private:
    HANDLE m_hReached;
    std::atomic<BOOL> m_bReached{FALSE};
    // One reference for FlushTransmit and one for the queue. After a time-out the marker is still
    // queued, and OnComplete deletes it later.
    volatile LONG m_nRefs = 2;
};

IMPLEMENT_BLOCK_POOL(CFlushMarker)

// The status of a write that did not go out in full and clean. A short write reports no
// error from the driver, yet it failed: its time-out ran out, and the rest may go again.
HRESULT WriteFailure(DWORD writeError, const CSerialBuffer& buffer)
{
    if (writeError != ERROR_SUCCESS)
        return HResultFromWin32(writeError);
    return buffer.m_nPosition < buffer.GetLength() ? kCommEventTimedOut : E_FAIL;
}

}  // namespace

// Both queues share one critical section, so a thread that holds it for one queue holds it for the
// other. The closed event starts out signalled because no device is open yet.
CSerialPort::CSerialPort(LPCRITICAL_SECTION queueSection)
    : m_receiveQueue(queueSection), m_transmitQueue(queueSection),
      m_hClosedEvent(CreateEvent(nullptr, TRUE, TRUE, nullptr))
{
    m_readOverlapped.hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_writeOverlapped.hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_hClosedEvent || !m_readOverlapped.hEvent || !m_writeOverlapped.hEvent) {
        // The destructor does not run when a constructor throws, so the events are closed here.
        // CloseHandle may change the last error, which is saved for ThrowLastError.
        const DWORD error = GetLastError();
        for (HANDLE event : {m_hClosedEvent, m_readOverlapped.hEvent, m_writeOverlapped.hEvent})
            if (event)
                CloseHandle(event);
        SetLastError(error);
        ThrowLastError();
    }
}

CSerialPort::~CSerialPort()
{
    Close();
    DropCurrentBuffer();
    CloseHandle(m_hClosedEvent);
    CloseHandle(m_readOverlapped.hEvent);
    CloseHandle(m_writeOverlapped.hEvent);
}

HRESULT CSerialPort::Open(UINT port, DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits, BOOL handshaking,
                          int priority)
{
    m_bStoppable = TRUE;
    HRESULT hr = OpenDevice(port, baud, dataBits, parity, stopBits, handshaking);
    if (hr == kAlreadyOpen)
        return hr;  // the open port keeps its number and result
    if (hr == S_OK)
        hr = Start(priority);
    m_hrOpen = hr;
    m_nPort = port;
    Sleep(0);
    if (FAILED(hr))
        CloseDevice();
    return hr;
}

void CSerialPort::Close()
{
    Stop(0, kStopTimeoutMs);
    // The device and the buffers are the port thread's until it has ended.
    Join();
    CloseDevice();
}

HRESULT CSerialPort::OpenDevice(UINT port, DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits, BOOL handshaking)
{
    if (IsOpen())
        return kAlreadyOpen;
    m_receiveQueue.Clear();
    m_transmitQueue.Clear();

    // The whole number: a number the system has no port for must fail, not open another.
    char name[16];
    std::snprintf(name, sizeof name, "COM%u", port);
    const HANDLE handle = CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return HResultFromLastError();
    m_hPort = handle;
    ResetEvent(m_hClosedEvent);
    m_dwErrors = 0;
    m_bWriteFailed = FALSE;
    m_bWritePending = FALSE;
    return ApplySettings(baud, dataBits, parity, stopBits, handshaking);
}

HRESULT CSerialPort::ApplySettings(DWORD baud, BYTE dataBits, BYTE parity, BYTE stopBits, BOOL handshaking)
{
    const HANDLE port = m_hPort;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!PurgeComm(port, kPurgeAll) || !ClearCommError(port, nullptr, nullptr) || !GetCommState(port, &dcb))
        return HResultFromLastError();
    dcb.BaudRate = baud;
    dcb.ByteSize = dataBits;
    dcb.Parity = parity;
    dcb.StopBits = stopBits;
    dcb.fBinary = 1;
    dcb.fParity = 1;
    // After an error the driver ends reads and writes and accepts no more until ClearCommError is
    // called; ClearErrors does that after each operation.
    dcb.fAbortOnError = 1;
    dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    dcb.fOutxCtsFlow = handshaking ? 1 : 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    // Must come before SetTimeouts, which works out its values from it.
    m_dwCharTime = CharacterTime(baud, dataBits, parity, stopBits);
    if (!SetCommState(port, &dcb) || !SetupComm(port, kDriverQueueSize, kDriverQueueSize))
        return HResultFromLastError();
    if (const HRESULT hr = SetTimeouts(FALSE); hr != S_OK)
        return hr;
    m_dwEventMask = 0;
    DWORD errors = 0;
    if (!SetCommMask(port, 0) || !PurgeComm(port, kPurgeAll) || !ClearCommError(port, &errors, &m_comStat))
        return HResultFromLastError();
    return (errors & CE_MODE) ? E_FAIL : S_OK;
}

void CSerialPort::CloseDevice()
{
    m_nPort = 0;
    const HANDLE port = m_hPort;
    if (port == INVALID_HANDLE_VALUE)
        return;
    PurgeComm(port, kPurgeAll);
    ClearCommError(port, nullptr, nullptr);
    // The purge ended the port thread's operations; wait for them so that their buffers
    // are free to go.
    DWORD done = 0;
    // A set m_pReadBuffer means a read was issued. For writes m_bWritePending tells, because
    // m_pWriteBuffer is also set while FinishWrite runs.
    if (m_pReadBuffer)
        GetOverlappedResult(port, &m_readOverlapped, &done, TRUE);
    if (m_bWritePending)
        GetOverlappedResult(port, &m_writeOverlapped, &done, TRUE);
    CloseHandle(port);
    {
        CCriticalSectionLock lock(m_transmitQueue.GetSection());
        m_hPort = INVALID_HANDLE_VALUE;
    }
    SetEvent(m_hClosedEvent);
    m_receiveQueue.Clear();
    if (CSerialBuffer* reading = std::exchange(m_pReadBuffer, nullptr))
        reading->Dispose();
    m_bWritePending = FALSE;
    if (CSerialBuffer* writing = m_pWriteBuffer.exchange(nullptr))
        writing->Dispose();
    m_transmitQueue.Clear();
}

void CSerialPort::FailBuffer(CSerialBuffer* buffer)
{
    m_bWriteFailed = TRUE;
    buffer->m_hrStatus = E_FAIL;
    buffer->OnComplete(FALSE);
}

void CSerialPort::Queue(CSerialBuffer* buffer, bool first)
{
    {
        // Close marks the port closed under this section before it clears the queue, so a
        // buffer queued here is either written or cancelled.
        CCriticalSectionLock lock(m_transmitQueue.GetSection());
        if (IsOpen()) {
            if (first)
                m_transmitQueue.AddHead(buffer);
            else
                m_transmitQueue.AddTail(buffer);
            return;
        }
    }
    // Outside the section, so that an OnComplete override does not run with it held. The caller
    // has given up the buffer either way.
    FailBuffer(buffer);
}

void CSerialPort::Write(const BYTE* data, int length)
{
    Queue(std::make_unique<CSerialBuffer>(data, length).release(), false);
}

void CSerialPort::WriteFirst(CSerialBuffer* buffer)
{
    Queue(buffer, true);
}

// Gathers up to length bytes across buffers, keeping a partly read one in m_pCurrent for the next
// call. It returns when length is reached, when a buffer says kSerialReadAborted, or when the time
// runs out; count then tells how much arrived. A null destination consumes without copying.
// m_pCurrent is a plain pointer used without a lock, so Read, PushBack and DropCurrentBuffer must
// stay on one thread at a time.
HRESULT CSerialPort::Read(BYTE* destination, int length, int& count, DWORD& errors, DWORD timeoutMs)
{
    // With timeoutMs 100 and 2 ms per character the limit is 100 + 64 * 2 = 228 ms for the whole
    // call.
    const DWORD limit = timeoutMs + kReadSlackCharacters * m_dwCharTime;
    const DWORD start = GetTickCount();
    HRESULT status = S_OK;
    count = 0;
    errors = 0;
    for (;;) {
        if (CSerialBuffer* buffer = m_pCurrent) {
            const int n = std::min(length - count, buffer->GetLength() - buffer->m_nPosition);
            if (destination && n > 0)
                std::memcpy(destination + count, buffer->GetBytes() + buffer->m_nPosition, static_cast<size_t>(n));
            errors |= buffer->m_dwErrors;
            const HRESULT bufferStatus = buffer->m_hrStatus;
            // The first status other than S_OK is kept, except that a failure replaces a mere
            // success code and kSerialReadAborted replaces anything.
            if (status == S_OK || (!FAILED(status) && FAILED(bufferStatus)) || bufferStatus == kSerialReadAborted)
                status = bufferStatus;
            buffer->m_nPosition += n;
            count += n;
            if (buffer->m_nPosition >= buffer->GetLength())
                DropCurrentBuffer();
        }
        if (count >= length || status == kSerialReadAborted)
            return status;
        if (m_receiveQueue.IsIdle()) {
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= limit || WaitForSingleObject(m_receiveQueue.GetEvent(), limit - elapsed) != WAIT_OBJECT_0)
                return status;
        }
        m_pCurrent = m_receiveQueue.Take();
        if (!m_pCurrent)
            return status;
    }
}

void CSerialPort::PushBack(const BYTE* data, int length)
{
    const CString bytes(reinterpret_cast<LPCTSTR>(data), length);
    if (!m_pCurrent) {
        m_pCurrent = std::make_unique<CSerialBuffer>().release();
        m_pCurrent->m_data = bytes;
        return;
    }
    // Bytes already read are cut off: pushing xy onto abcd at position 2 leaves xycd at position
    // 0. The errors and status of the buffer stay.
    m_pCurrent->m_data = bytes + m_pCurrent->m_data.Mid(m_pCurrent->m_nPosition);
    m_pCurrent->m_nPosition = 0;
}

void CSerialPort::DropCurrentBuffer()
{
    if (CSerialBuffer* buffer = std::exchange(m_pCurrent, nullptr))
        buffer->Dispose();
}

HRESULT CSerialPort::FlushTransmit()
{
    if (!IsOpen())
        return kClosed;
    if (m_transmitQueue.IsIdle() && !m_pWriteBuffer.load())
        return S_OK;
    CFlushMarker* marker = std::make_unique<CFlushMarker>().release();
    // The marker is empty, so StartWrite completes it without touching the device. If the port was
    // closed meanwhile, Queue fails it at once and the wait below ends immediately.
    Queue(marker, false);
    const DWORD result = WaitForSingleObject(marker->GetEvent(), kFlushTimeoutMs);
    const HRESULT hr = result == WAIT_FAILED                             ? HResultFromLastError()
                       : result == WAIT_OBJECT_0 && marker->WasReached() ? S_OK
                                                                         : E_FAIL;
    marker->Release();
    return hr;
}

void CSerialPort::DiscardInput()
{
    const HANDLE port = m_hPort;
    if (port == INVALID_HANDLE_VALUE)
        return;
    m_receiveQueue.Clear();
    // Aborts the pending read, which makes the port thread queue a buffer with the failure even if
    // it holds no bytes.
    PurgeComm(port, kPurgeReceive);
}

void CSerialPort::ResyncInput()
{
    DiscardInput();
    // Gives the buffer of the aborted read up to 50 ms to arrive, so that the second Clear removes
    // it as well.
    WaitForSingleObject(m_receiveQueue.GetEvent(), kResyncSettleMs);
    m_receiveQueue.Clear();
    DropCurrentBuffer();
}

// Reads and throws away one character at a time until a buffer with CE_BREAK turns up. timeoutMs
// applies to each Read anew, so steady traffic without a break prolongs the wait.
BOOL CSerialPort::WaitForBreak(DWORD timeoutMs)
{
    for (;;) {
        int count = 0;
        DWORD errors = 0;
        Read(nullptr, 1, count, errors, timeoutMs);
        if (errors & CE_BREAK) {
            // Bytes left in this buffer would report CE_BREAK again on the next Read.
            DropCurrentBuffer();
            return TRUE;
        }
        if (count == 0)
            return FALSE;
    }
}

HRESULT CSerialPort::SetBreak(BOOL on)
{
    const HANDLE port = m_hPort;
    if (port == INVALID_HANDLE_VALUE)
        return E_FAIL;
    const BOOL done = on ? SetCommBreak(port) : ClearCommBreak(port);
    return done ? S_OK : HResultFromLastError();
}

void CSerialPort::SendBreak(DWORD characters)
{
    SetBreak(TRUE);
    Sleep(characters * m_dwCharTime);
    SetBreak(FALSE);
    Sleep(kBreakRestMs);
}

HRESULT CSerialPort::SetTimeouts(BOOL binary)
{
    const HANDLE port = m_hPort;
    if (port == INVALID_HANDLE_VALUE)
        return E_FAIL;
    // The total read time-outs stay 0, so a read waits without limit for its first byte and then
    // ends when it is full or the gap between bytes grows too long. At 2 ms per character that gap
    // is 302 ms for the console and 2 ms for binary, and writing 100 bytes may take 1700 or 6200
    // ms.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = binary ? m_dwCharTime : m_dwCharTime + kConsoleIntervalSlackMs;
    timeouts.WriteTotalTimeoutMultiplier = m_dwCharTime;
    timeouts.WriteTotalTimeoutConstant = binary ? kBinaryWriteConstantMs : kConsoleWriteConstantMs;
    if (!PurgeComm(port, kPurgeAll) || !SetCommTimeouts(port, &timeouts))
        return HResultFromLastError();
    return S_OK;
}

HRESULT CSerialPort::SetEventMask(DWORD mask)
{
    const HANDLE port = m_hPort;
    if (port == INVALID_HANDLE_VALUE)
        return E_FAIL;
    if (!SetCommMask(port, mask))
        return HResultFromLastError();
    m_dwEventMask = mask;
    return S_OK;
}

HRESULT CSerialPort::WaitForCommEvent(DWORD& mask, HANDLE overlappedEvent, DWORD timeoutMs, HANDLE cancelEvent)
{
    const HANDLE port = m_hPort;
    if (port == INVALID_HANDLE_VALUE)
        return E_FAIL;
    OVERLAPPED overlapped{};
    overlapped.hEvent = overlappedEvent;
    mask = 0;
    if (WaitCommEvent(port, &mask, &overlapped))
        return S_OK;
    if (GetLastError() != ERROR_IO_PENDING)
        return HResultFromLastError();
    const HANDLE handles[] = {overlappedEvent, cancelEvent};
    const DWORD result = WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
    DWORD done = 0;
    if (result == WAIT_OBJECT_0)
        return GetOverlappedResult(port, &overlapped, &done, FALSE) ? S_OK : HResultFromLastError();
    const DWORD waitError = GetLastError();
    // Setting the mask again ends the driver's wait, which owns `overlapped` until then.
    SetCommMask(port, m_dwEventMask);
    GetOverlappedResult(port, &overlapped, &done, TRUE);
    mask = 0;
    switch (result) {
    case WAIT_OBJECT_0 + 1:
        return kCancelled;
    case WAIT_TIMEOUT:
        return kCommEventTimedOut;
    case WAIT_FAILED:
        return HResultFromWin32(waitError);
    default:
        return E_FAIL;
    }
}

void CSerialPort::OnReceive(CSerialBuffer* buffer, BOOL)
{
    m_receiveQueue.AddTail(buffer);
}

DWORD CSerialPort::Run()
{
    StartReads();
    for (;;) {
        // The third handle is the write's completion while one is pending and the queue's signal
        // otherwise, so only one write runs at a time. The lowest signalled index wins, which puts
        // stopping first and reading before writing.
        const HANDLE handles[] = {m_hStopEvent, m_readOverlapped.hEvent,
                                  m_bWritePending ? m_writeOverlapped.hEvent : m_transmitQueue.GetEvent()};
        const DWORD result = WaitForMultipleObjects(3, handles, FALSE, INFINITE);
        switch (result) {
        case WAIT_OBJECT_0:
            ThrowThreadExit(m_dwExitCode);
        case WAIT_OBJECT_0 + 1:
            FinishRead();
            break;
        case WAIT_OBJECT_0 + 2:
            if (m_bWritePending)
                FinishPendingWrite();
            else
                StartWrite();
            if (WaitForSingleObject(m_readOverlapped.hEvent, 0) == WAIT_OBJECT_0)
                FinishRead();
            break;
        default:
            EndThread(result == WAIT_FAILED ? HResultFromLastError() : E_FAIL);
        }
    }
}

// Does not return: CloseDevice cancels what is queued, then the exception unwinds Run. Code after
// a call to ClearErrors therefore runs only if the driver still answered.
void CSerialPort::EndThread(HRESULT hr)
{
    m_hrOpen = hr;
    CloseDevice();
    ThrowThreadExit(static_cast<DWORD>(hr));
}

void CSerialPort::ClearErrors()
{
    DWORD errors = 0;
    if (!ClearCommError(m_hPort, &errors, &m_comStat))
        EndThread(HResultFromLastError());
    // ClearCommError resets the driver's flags, so they are collected here until a receive or
    // transmit buffer takes them.
    m_dwErrors |= errors;
}

void CSerialPort::TakeReceiveErrors(CSerialBuffer* buffer)
{
    buffer->m_dwErrors |= m_dwErrors & kReceiveErrorMask;
    // CE_IOE and CE_MODE stay set, as the transmit side reports them too; OpenDevice resets them.
    m_dwErrors &= ~(CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK);
}

void CSerialPort::StartReads()
{
    for (;;) {
        ClearErrors();
        // Takes what the driver already holds, or asks for 64 bytes when it holds none. Reads that
        // finish at once are processed in this loop, which ends when one stays pending.
        const DWORD size = m_comStat.cbInQue ? m_comStat.cbInQue : kDefaultReadSize;
        m_pReadBuffer = std::make_unique<CSerialBuffer>().release();
        LPTSTR bytes = m_pReadBuffer->m_data.GetBufferSetLength(static_cast<int>(size));
        DWORD done = 0;
        if (ReadFile(m_hPort, bytes, size, &done, &m_readOverlapped)) {
            ProcessRead(done, ERROR_SUCCESS);
            continue;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING)
            return;
        ProcessRead(0, error);
    }
}

void CSerialPort::FinishRead()
{
    DWORD done = 0;
    // An aborted read still reports the bytes it took before the abort.
    const BOOL succeeded = GetOverlappedResult(m_hPort, &m_readOverlapped, &done, FALSE);
    const DWORD error = succeeded ? ERROR_SUCCESS : GetLastError();
    ProcessRead(done, error);
    StartReads();
}

void CSerialPort::ProcessRead(DWORD bytesRead, DWORD readError)
{
    // Taken out of m_pReadBuffer first, so that CloseDevice does not wait for a finished read if
    // ClearErrors ends the thread. The unique_ptr then frees the buffer.
    std::unique_ptr<CSerialBuffer> buffer(std::exchange(m_pReadBuffer, nullptr));
    buffer->m_data.GetBufferSetLength(static_cast<int>(bytesRead));
    if (readError != ERROR_SUCCESS)
        buffer->m_hrStatus = HResultFromWin32(readError);
    ClearErrors();
    TakeReceiveErrors(buffer.get());
    if (buffer->m_dwErrors == 0 && readError == ERROR_SUCCESS) {
        // A clean read without bytes is dropped; one with an error is queued even when empty, so
        // that Read learns of it.
        if (buffer->GetLength() > 0)
            OnReceive(buffer.release(), TRUE);
        return;
    }
    DrainAfterError(*buffer);
    OnReceive(buffer.release(), FALSE);
}

void CSerialPort::DrainAfterError(CSerialBuffer& buffer)
{
    // Abort-on-error ended the read early; what the driver still holds belongs with it.
    for (int reads = 0; reads < kMaxDrainReads && m_comStat.cbInQue > 0; ++reads) {
        const int had = buffer.GetLength();
        const DWORD wanted = m_comStat.cbInQue;
        // New bytes go behind those already held: with 5 held, 3 wanted and 2 read, the length
        // goes to 8 and then back to 7.
        LPTSTR bytes = buffer.m_data.GetBufferSetLength(had + static_cast<int>(wanted)) + had;
        DWORD done = 0;
        BOOL succeeded = ReadFile(m_hPort, bytes, wanted, &done, &m_readOverlapped);
        if (!succeeded && GetLastError() == ERROR_IO_PENDING)
            succeeded = GetOverlappedResult(m_hPort, &m_readOverlapped, &done, TRUE);
        if (!succeeded && buffer.m_hrStatus == S_OK)
            buffer.m_hrStatus = HResultFromLastError();
        buffer.m_data.GetBufferSetLength(had + static_cast<int>(done));
        ClearErrors();
        TakeReceiveErrors(&buffer);
    }
    // With input still waiting after ten rounds the port is given up, and the buffer is freed
    // instead of queued.
    if (m_comStat.cbInQue > 0)
        EndThread(FAILED(buffer.m_hrStatus) ? buffer.m_hrStatus : E_FAIL);
}

void CSerialPort::StartWrite()
{
    CSerialBuffer* buffer = nullptr;
    {
        // CanSend runs with the section held. The section also covers the move into
        // m_pWriteBuffer, so another thread that holds it finds the buffer either queued or being
        // written.
        CCriticalSectionLock lock(m_transmitQueue.GetSection());
        buffer = m_transmitQueue.Take();
        if (!buffer)
            return;
        if (!buffer->CanSend()) {
            m_transmitQueue.AddHead(buffer);
            // A queue event left signalled would make Run try the refused buffer over and over.
            m_transmitQueue.ResetSignal();
            return;
        }
        m_pWriteBuffer = buffer;
    }
    if (buffer->GetLength() == 0) {
        m_pWriteBuffer = nullptr;
        buffer->OnComplete(TRUE);
        return;
    }
    DWORD done = 0;
    if (WriteFile(m_hPort, buffer->GetBytes(), static_cast<DWORD>(buffer->GetLength()), &done, &m_writeOverlapped)) {
        FinishWrite(done, ERROR_SUCCESS);
        return;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) {
        m_bWritePending = TRUE;
        return;
    }
    FinishWrite(0, error);
}

void CSerialPort::FinishPendingWrite()
{
    DWORD done = 0;
    const BOOL succeeded = GetOverlappedResult(m_hPort, &m_writeOverlapped, &done, FALSE);
    const DWORD error = succeeded ? ERROR_SUCCESS : GetLastError();
    m_bWritePending = FALSE;
    FinishWrite(done, error);
}

void CSerialPort::FinishWrite(DWORD written, DWORD writeError)
{
    // Stays in m_pWriteBuffer until ClearErrors has returned: if that ends the thread, CloseDevice
    // finds the buffer there and cancels it.
    CSerialBuffer* buffer = m_pWriteBuffer.load();
    buffer->m_nPosition = static_cast<int>(written);
    ClearErrors();
    buffer->m_dwErrors = m_dwErrors & kTransmitErrorMask;
    m_dwErrors &= ~CE_TXFULL;
    m_pWriteBuffer = nullptr;
    if (writeError == ERROR_SUCCESS && buffer->m_dwErrors == 0 && buffer->m_nPosition == buffer->GetLength()) {
        buffer->OnComplete(TRUE);
        return;
    }
    m_bWriteFailed = TRUE;
    buffer->m_hrStatus = WriteFailure(writeError, *buffer);
    buffer->OnComplete(FALSE);
}

// Silences the queue, gives the port thread 20 ms to finish a step already begun, then purges so
// that a pending write ends, and polls up to 10 * 10 ms for m_pWriteBuffer to empty. The aborted
// buffer gets OnComplete(FALSE). Construction goes on after that time even if the buffer is still
// there.
CSerialPort::CTransmitHold::CTransmitHold(CSerialPort& port) : m_port(port), m_bHolding(port.IsOpen())
{
    if (!m_bHolding)
        return;
    port.m_transmitQueue.EnableSignalling(FALSE);
    Sleep(kHoldSettleMs);
    PurgeComm(port.m_hPort, kPurgeTransmit);
    for (int polls = 0; polls < kHoldPolls && port.m_pWriteBuffer.load(); ++polls)
        Sleep(kHoldPollMs);
}

CSerialPort::CTransmitHold::~CTransmitHold()
{
    if (m_bHolding)
        m_port.m_transmitQueue.EnableSignalling(TRUE);
}

// Moves the whole queue into m_taken in order. It works on the bare list, so the signal is brought
// into line by hand afterwards.
CSerialPort::CTransmitQueueTake::CTransmitQueueTake(CSerialPort& port)
    : m_queue(port.m_transmitQueue), m_lock(m_queue.GetSection())
{
    while (CListNode* node = m_queue.GetList().PopFront())
        m_taken.AddTail(node);
    m_queue.ResetSignal();
}

// Returns whatever is left in m_taken to the end of the list in the same order. m_lock is a member
// and is destroyed after this body, so the list and its signal change together.
CSerialPort::CTransmitQueueTake::~CTransmitQueueTake()
{
    while (CListNode* node = m_taken.PopFront())
        m_queue.GetList().AddTail(node);
    m_queue.UpdateSignal();
}

}  // namespace corvane::corvhw
