/*
 * Runs reads, writes and event waits on a serial device, finishing them in the calling thread when
 * possible and otherwise on one I/O thread. Start queues an operation and serves the queues at
 * once; Run finishes what stays pending, polling the device and an eventfd that callers signal
 * through Wake. Receive hands input back through the On... methods, which update the shared state
 * and complete whatever it satisfies. m_lock guards the queues, the input buffer and the event
 * state. m_controlLock puts changes of the line settings in order and is taken before m_lock.
 */
#include "platform/win32/SerialPort.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace win32 {
namespace {

constexpr DWORD kSupportedEvents = EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD | EV_BREAK | EV_ERR;
constexpr DWORD kModemEvents = EV_CTS | EV_DSR | EV_RLSD;
// CE_BREAK is not among these, since OnLineError reports it as EV_BREAK instead of EV_ERR.
constexpr DWORD kErrorEvents = CE_FRAME | CE_OVERRUN | CE_RXPARITY;
// How often the modem lines are read on a device that cannot report their changes.
constexpr int kModemPollMs = 10;

// multiplier x bytes + constant from now, or never when both are 0.
std::chrono::steady_clock::time_point TotalDeadline(std::chrono::steady_clock::time_point now, DWORD multiplier,
                                                    DWORD constant, DWORD bytes)
{
    if (multiplier == 0 && constant == 0)
        return std::chrono::steady_clock::time_point::max();
    // Past about 35 years the clock would overflow; that is never, too.
    constexpr std::uint64_t kNeverMs = std::uint64_t{1} << 40;
    // Worked out in 64 bits, as the product of two DWORDs can exceed 32. A multiplier of 2, a
    // constant of 50 and 100 bytes give 250 ms.
    const std::uint64_t ms = static_cast<std::uint64_t>(multiplier) * bytes + constant;
    if (ms >= kNeverMs)
        return std::chrono::steady_clock::time_point::max();
    return now + std::chrono::milliseconds(ms);
}

// SetState asks this before it touches the device, so a refused DCB changes nothing.
bool Refused(const DCB& dcb)
{
    return !dcb.fBinary || dcb.fOutxDsrFlow || dcb.fDsrSensitivity || dcb.fOutX || dcb.fInX || dcb.fErrorChar ||
           dcb.fNull || dcb.fRtsControl == RTS_CONTROL_TOGGLE;
}

}  // namespace

SerialPort::SerialPort(std::unique_ptr<SerialPortDevice> device, bool overlapped)
    : m_device(std::move(device)), m_overlapped(overlapped), m_dcb(DefaultCommState())
{
    // Non-blocking, so that reading the counter cannot stall the I/O thread while it holds m_lock.
    m_wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeDescriptor < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    // The baseline from which OnModemStatus works out later changes.
    m_modem = m_device->ModemStatus();
    // Started last, because Run uses the wake descriptor and the modem baseline at once.
    m_thread = std::thread([this] { Run(); });
}

SerialPort::~SerialPort()
{
    {
        std::lock_guard lock(m_lock);
        // Set under the lock and followed by Wake, since the thread may be in poll with no
        // time-out. The descriptor is closed only after the join, as the thread polls it until
        // then.
        m_stopping = true;
        AbortAll();
    }
    Wake();
    m_thread.join();
    close(m_wakeDescriptor);
}

// ---- operations ------------------------------------------------------------------------------

BOOL SerialPort::Read(LPVOID buffer, DWORD length, LPDWORD done, LPOVERLAPPED overlapped)
{
    Operation read;
    read.overlapped = overlapped;
    // FillReads writes straight into the caller's buffer, possibly on the I/O thread, so the
    // buffer must stay valid until the read completes.
    read.destination = static_cast<BYTE*>(buffer);
    read.length = length;
    return Start(Kind::read, std::move(read), done);
}

BOOL SerialPort::Write(LPCVOID buffer, DWORD length, LPDWORD done, LPOVERLAPPED overlapped)
{
    if (!buffer && length != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* bytes = static_cast<const BYTE*>(buffer);
    Operation write;
    write.overlapped = overlapped;
    // The bytes are copied, so the caller may reuse its buffer as soon as the call returns.
    if (length != 0)
        write.source.assign(bytes, bytes + length);
    write.length = length;
    return Start(Kind::write, std::move(write), done);
}

BOOL SerialPort::Start(Kind kind, Operation operation, LPDWORD done)
{
    if (kind == Kind::read && operation.length != 0 && !operation.destination) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A port not opened as overlapped ignores the caller's OVERLAPPED and uses this one. It can
    // live on the stack because Finish does not return while the operation is pending.
    OVERLAPPED local{};
    if (!m_overlapped)
        operation.overlapped = &local;
    if (!operation.overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (done)
        *done = 0;
    // Kept aside because the operation is moved into a queue below and Service may already remove
    // it from there.
    LPOVERLAPPED overlapped = operation.overlapped;
    std::unique_lock lock(m_lock);
    // After a line error with fAbortOnError set, new operations are turned away until ClearError
    // resets m_errors.
    if (Aborting()) {
        SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
    }
    Begin(overlapped);
    const Clock::time_point now = Clock::now();
    if (kind == Kind::read) {
        const COMMTIMEOUTS& t = m_timeouts;
        // This combination means "return what is already there": a deadline of now lets FillReads
        // complete the read on its first pass, even with no bytes.
        if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0)
            operation.deadline = now;
        else
            operation.deadline = TotalDeadline(now, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
                                               operation.length);
        m_reads.push_back(std::move(operation));
    } else {
        operation.deadline = TotalDeadline(now, m_timeouts.WriteTotalTimeoutMultiplier,
                                           m_timeouts.WriteTotalTimeoutConstant, operation.length);
        m_writes.push_back(std::move(operation));
    }
    // A read that m_input can fill, or a write the device takes whole, completes here without the
    // I/O thread.
    Service(now);
    if (overlapped->Internal == STATUS_PENDING) {
        // The I/O thread may be in poll with a descriptor set and time-out chosen before this
        // operation existed.
        Wake();
        if (m_overlapped) {
            SetLastError(ERROR_IO_PENDING);
            return FALSE;
        }
    }
    return Finish(overlapped, done, lock);
}

BOOL SerialPort::OverlappedResult(LPOVERLAPPED overlapped, LPDWORD transferred, bool wait)
{
    std::unique_lock lock(m_lock);
    if (overlapped->Internal == STATUS_PENDING && !wait) {
        SetLastError(ERROR_IO_INCOMPLETE);
        return FALSE;
    }
    return Finish(overlapped, transferred, lock);
}

// Waits with the lock released until Complete has stored a result; an operation already finished
// returns at once. Internal then holds the error code and InternalHigh the byte count, which is
// reported for a failed operation too.
BOOL SerialPort::Finish(LPOVERLAPPED overlapped, LPDWORD done, std::unique_lock<std::mutex>& lock)
{
    m_completed.wait(lock, [overlapped] { return overlapped->Internal != STATUS_PENDING; });
    if (done)
        *done = static_cast<DWORD>(overlapped->InternalHigh);
    if (overlapped->Internal != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(overlapped->Internal));
        return FALSE;
    }
    return TRUE;
}

BOOL SerialPort::Cancel()
{
    std::lock_guard lock(m_lock);
    AbortAll();
    return TRUE;
}

void SerialPort::AbortAll()
{
    CompleteAll(m_reads, ERROR_OPERATION_ABORTED);
    CompleteAll(m_writes, ERROR_OPERATION_ABORTED);
    if (!m_wait)
        return;
    // Copied and cleared before completion, as in CompleteWait, so m_wait is free for the next
    // WaitEvent.
    const EventWait wait = *m_wait;
    m_wait.reset();
    Complete(wait.overlapped, ERROR_OPERATION_ABORTED, 0);
}

// Must run before the operation is queued. The event is reset so that a signal left from an
// earlier use does not look like this operation's completion.
void SerialPort::Begin(LPOVERLAPPED overlapped)
{
    overlapped->Internal = STATUS_PENDING;
    overlapped->InternalHigh = 0;
    if (overlapped->hEvent)
        ResetEvent(overlapped->hEvent);
}

void SerialPort::Complete(LPOVERLAPPED overlapped, DWORD error, DWORD transferred)
{
    // The result is stored before the event is set, so a thread woken by the event finds the final
    // values.
    overlapped->Internal = error;
    overlapped->InternalHigh = transferred;
    if (overlapped->hEvent)
        SetEvent(overlapped->hEvent);
    // All are notified because several threads can be in Finish, each waiting for its own
    // operation.
    m_completed.notify_all();
}

void SerialPort::CompleteAll(std::deque<Operation>& operations, DWORD error)
{
    // An aborted operation still reports the bytes it had moved.
    for (Operation& operation : operations)
        Complete(operation.overlapped, error, operation.done);
    operations.clear();
}

// The caller must have checked that m_wait is set.
void SerialPort::CompleteWait(DWORD mask)
{
    EventWait wait = *m_wait;
    m_wait.reset();
    *wait.mask = mask;
    Complete(wait.overlapped, ERROR_SUCCESS, 0);
}

bool SerialPort::Aborting() const
{
    return m_dcb.fAbortOnError && m_errors != 0;
}

// ---- comm calls ------------------------------------------------------------------------------

// Writes are queued whole whatever their size, so the output size has no use.
BOOL SerialPort::Setup(DWORD inQueue, DWORD)
{
    std::lock_guard lock(m_lock);
    if (inQueue != 0)
        m_inQueueSize = inQueue;
    // A larger queue may have room again, and Run asks for input only while there is room.
    Wake();
    return TRUE;
}

BOOL SerialPort::GetState(DCB& dcb)
{
    std::lock_guard lock(m_lock);
    dcb = m_dcb;
    return TRUE;
}

BOOL SerialPort::SetState(const DCB& dcb)
{
    if (Refused(dcb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Keeps SetState and SetBreak apart without holding m_lock during the device call, so reads
    // and writes go on meanwhile. m_dcb changes only once the device has accepted the settings.
    std::lock_guard control(m_controlLock);
    if (const DWORD error = m_device->Apply(dcb); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    std::lock_guard lock(m_lock);
    m_dcb = dcb;
    Wake();
    return TRUE;
}

BOOL SerialPort::SetTimeouts(const COMMTIMEOUTS& timeouts)
{
    std::lock_guard lock(m_lock);
    // Total time-outs are fixed when an operation starts, so these reach later operations only.
    // The interval is read as bytes are moved and so affects pending reads too.
    m_timeouts = timeouts;
    return TRUE;
}

BOOL SerialPort::Purge(DWORD flags)
{
    if (flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(m_lock);
    if (flags & PURGE_TXABORT)
        CompleteAll(m_writes, ERROR_OPERATION_ABORTED);
    if (flags & PURGE_RXABORT)
        CompleteAll(m_reads, ERROR_OPERATION_ABORTED);
    if (flags & PURGE_TXCLEAR)
        m_device->DiscardOutput();
    if (flags & PURGE_RXCLEAR) {
        m_input.clear();
        m_device->DiscardInput();
    }
    Wake();
    return TRUE;
}

BOOL SerialPort::ClearError(LPDWORD errors, LPCOMSTAT stat)
{
    std::lock_guard lock(m_lock);
    if (errors)
        *errors = m_errors;
    m_errors = 0;
    if (stat) {
        *stat = COMSTAT{};
        stat->fCtsHold = m_device->TransmitHeld();
        stat->cbInQue = static_cast<DWORD>(m_input.size());
        // Counts what the device has not taken yet: a write of 100 bytes with 40 sent adds 60.
        for (const Operation& write : m_writes)
            stat->cbOutQue += write.length - write.done;
    }
    return TRUE;
}

BOOL SerialPort::SetMask(DWORD mask)
{
    if (mask & ~kSupportedEvents) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(m_lock);
    m_mask = mask;
    m_events = 0;
    // A wait under the old mask ends successfully with no events.
    if (m_wait)
        CompleteWait(0);
    Wake();
    return TRUE;
}

BOOL SerialPort::WaitEvent(LPDWORD mask, LPOVERLAPPED overlapped)
{
    OVERLAPPED local{};
    if (!m_overlapped)
        overlapped = &local;
    if (!mask || !overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::unique_lock lock(m_lock);
    // There can be one wait at a time, and an empty mask could never end it.
    if (m_mask == 0 || m_wait) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Begin(overlapped);
    m_wait = std::make_unique<EventWait>(EventWait{overlapped, mask});
    // Events raised while nobody waited were collected by Raise and answer this wait at once.
    if (m_events) {
        const DWORD events = m_events;
        m_events = 0;
        CompleteWait(events);
    }
    if (overlapped->Internal == STATUS_PENDING && m_overlapped) {
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    return Finish(overlapped, nullptr, lock);
}

BOOL SerialPort::SetBreak(bool on)
{
    std::lock_guard control(m_controlLock);
    // Restored if the device refuses. m_controlLock keeps another SetBreak from changing it in
    // between.
    const bool before = m_breakOn;
    // Output stops before a break begins and goes on only once it has ended.
    if (on)
        SetBreakState(true);
    const DWORD error = m_device->SetBreak(on);
    SetBreakState(error == ERROR_SUCCESS ? on : before);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

void SerialPort::SetBreakState(bool on)
{
    std::lock_guard lock(m_lock);
    m_breakOn = on;
    Wake();
}

BOOL SerialPort::GetModemStatus(LPDWORD status)
{
    std::lock_guard lock(m_lock);
    // Run polls such a device only while the mask holds a modem event, so the lines are read
    // afresh here. A change found this way raises its events as usual.
    if (m_device->PollsModemStatus())
        OnModemStatus(m_device->ModemStatus());
    *status = m_modem;
    return TRUE;
}

// ---- the I/O thread --------------------------------------------------------------------------

void SerialPort::Run()
{
    std::unique_lock lock(m_lock);
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        Service(now);
        // Service may have found the peer gone while sending, and this must be known before the
        // descriptor is polled.
        NoticeHangUp();
        // With a full buffer no input is asked for, so further bytes stay with the device until a
        // read makes room.
        const bool room = m_input.size() < m_inQueueSize;
        // POLLOUT is requested only when something can be sent; otherwise a writable descriptor
        // would make poll return at once, over and over.
        const bool sending = !m_writes.empty() && !m_breakOn && !m_device->TransmitHeld();
        // poll ignores an entry whose descriptor is -1 and leaves its revents at 0.
        pollfd fds[2] = {{m_wakeDescriptor, POLLIN, 0}, {-1, 0, 0}};
        if (!m_deviceGone && (room || sending)) {
            fds[1].fd = m_device->Descriptor();
            fds[1].events = static_cast<short>((room ? POLLIN : 0) | (sending ? POLLOUT : 0));
        }
        const int timeout = PollTimeout(now);
        // Callers can take the lock during poll. A change they make before poll begins is not
        // missed, because Wake leaves the eventfd readable.
        lock.unlock();
        poll(fds, 2, timeout);
        lock.lock();
        if (fds[0].revents & POLLIN) {
            // One read resets the counter, however many calls to Wake came before.
            eventfd_t count;
            eventfd_read(m_wakeDescriptor, &count);
        }
        // poll reports POLLHUP and POLLERR even when they were not requested.
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
            ReceiveFromDevice();
        PollModemLines();
    }
}

void SerialPort::Service(Clock::time_point now)
{
    FillReads(now);
    Transmit(now);
}

void SerialPort::FillReads(Clock::time_point now)
{
    // Reads are served strictly in order: an unfinished first read holds back those behind it,
    // which is why PollTimeout looks only at the front.
    while (!m_reads.empty()) {
        Operation& read = m_reads.front();
        const std::size_t take = std::min<std::size_t>(read.length - read.done, m_input.size());
        if (take > 0) {
            std::copy_n(m_input.begin(), take, read.destination + read.done);
            m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(take));
            read.done += static_cast<DWORD>(take);
            const DWORD interval = m_timeouts.ReadIntervalTimeout;
            // Each batch of bytes restarts the interval. With 20 ms, a read of 10 bytes that got 4
            // completes with 4 after 20 ms of silence, unless its deadline comes first.
            if (interval != 0 && interval != MAXDWORD)
                read.quietUntil = now + std::chrono::milliseconds(interval);
        }
        if (read.done < read.length && now < read.deadline && now < read.quietUntil)
            return;
        // Running out of time counts as success with a short count, possibly 0.
        Complete(read.overlapped, ERROR_SUCCESS, read.done);
        m_reads.pop_front();
    }
}

void SerialPort::Transmit(Clock::time_point now)
{
    while (!m_writes.empty()) {
        Operation& write = m_writes.front();
        // A break or held transmission stops the sending but not the clock: the deadline below
        // still ends the write, successfully and with the count sent so far.
        if (write.done < write.length && !m_breakOn && !m_device->TransmitHeld()) {
            std::size_t sent = 0;
            const DWORD error = m_device->Send(std::span(write.source).subspan(write.done), sent);
            write.done += static_cast<DWORD>(sent);
            // An error ends only this write; the next one is tried at once.
            if (error != ERROR_SUCCESS) {
                Complete(write.overlapped, error, write.done);
                m_writes.pop_front();
                continue;
            }
        }
        if (write.done < write.length && now < write.deadline)
            return;
        Complete(write.overlapped, ERROR_SUCCESS, write.done);
        m_writes.pop_front();
    }
}

// Milliseconds until the next time-out can fall due, or -1 for none.
int SerialPort::PollTimeout(Clock::time_point now) const
{
    Clock::time_point next = Clock::time_point::max();
    if (!m_reads.empty())
        next = std::min({next, m_reads.front().deadline, m_reads.front().quietUntil});
    if (!m_writes.empty())
        next = std::min(next, m_writes.front().deadline);
    int timeout = -1;
    if (next != Clock::time_point::max()) {
        // Rounded up, since a remainder of 0.4 ms cut to 0 would keep the loop spinning until the
        // deadline. The cap of 60 seconds keeps the value within int; waking early only computes
        // it again.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
        timeout = static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60'000));
    }
    if ((m_mask & kModemEvents) && m_device->PollsModemStatus() && (timeout < 0 || timeout > kModemPollMs))
        timeout = kModemPollMs;
    return timeout;
}

void SerialPort::ReceiveFromDevice()
{
    // Setup may have set the size below what is already buffered, and the unsigned subtraction
    // would then wrap.
    const std::size_t room = m_input.size() < m_inQueueSize ? m_inQueueSize - m_input.size() : 0;
    if (m_device->Receive(room, *this) != ERROR_SUCCESS)
        m_deviceGone = true;
    NoticeHangUp();
}

// A device can find its peer gone on any call; from then on it is not polled.
void SerialPort::NoticeHangUp()
{
    // A negative descriptor is how the device shows that its peer is gone.
    if (m_deviceGone || m_device->Descriptor() >= 0)
        return;
    m_deviceGone = true;
    OnModemStatus(m_device->ModemStatus());
}

void SerialPort::PollModemLines()
{
    if ((m_mask & kModemEvents) && m_device->PollsModemStatus())
        OnModemStatus(m_device->ModemStatus());
}

void SerialPort::Raise(DWORD events)
{
    // Events outside the mask are dropped here, so a later SetMask cannot bring them back.
    m_events |= events & m_mask;
    if (m_wait && m_events) {
        const DWORD reported = m_events;
        m_events = 0;
        CompleteWait(reported);
    }
}

void SerialPort::Wake()
{
    eventfd_write(m_wakeDescriptor, 1);
}

void SerialPort::OnBytes(std::span<const BYTE> bytes)
{
    if (bytes.empty())
        return;
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
    Raise(EV_RXCHAR);
    // Pending reads take the bytes now, which may free room in m_input before the next poll.
    FillReads(Clock::now());
}

void SerialPort::OnLineError(DWORD errors)
{
    // Errors add up until ClearError reads and resets them.
    m_errors |= errors;
    Raise(((errors & CE_BREAK) ? EV_BREAK : 0) | ((errors & kErrorEvents) ? EV_ERR : 0));
    if (!Aborting())
        return;
    CompleteAll(m_reads, ERROR_OPERATION_ABORTED);
    CompleteAll(m_writes, ERROR_OPERATION_ABORTED);
}

void SerialPort::OnModemStatus(DWORD status)
{
    // The exclusive or leaves only the lines that differ: with CTS on before and after and DSR
    // newly on, only EV_DSR is raised.
    const DWORD changed = status ^ m_modem;
    m_modem = status;
    Raise(((changed & MS_CTS_ON) ? EV_CTS : 0) | ((changed & MS_DSR_ON) ? EV_DSR : 0) |
          ((changed & MS_RLSD_ON) ? EV_RLSD : 0));
}

}  // namespace win32
