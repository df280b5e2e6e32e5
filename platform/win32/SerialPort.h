// The object behind a serial port handle: the driver's side of a COM port (input queue,
// time-outs, latched line errors, event mask, running reads, writes and event waits) over a
// device that only moves bytes (SerialPortDevice.h). Comm.h describes the behaviour.
//
// One I/O thread per open port moves bytes between the device and the running operations
// and ends them on their time-outs; the calls run on the caller's thread. Everything is
// guarded by one lock, so any thread may call any member. Control requests to the device
// (line settings, breaks) may wait for its far end: they go one at a time under a lock of
// their own and hold the first only around what they change, so that I/O and other calls
// go on meanwhile.
#pragma once

#include "platform/win32/Comm.h"
#include "platform/win32/SerialPortDevice.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace win32 {

class SerialPort : public FileObject, private SerialLineSink {
public:
    // Takes the device and starts the I/O thread. `overlapped`: the handle was opened with
    // FILE_FLAG_OVERLAPPED. Throws std::system_error when the thread's wake-up descriptor
    // cannot be made.
    SerialPort(std::unique_ptr<SerialPortDevice> device, bool overlapped);
    // Completes whatever still runs with ERROR_OPERATION_ABORTED and stops the thread.
    ~SerialPort() override;

    BOOL Read(LPVOID buffer, DWORD length, LPDWORD done, LPOVERLAPPED overlapped) override;
    BOOL Write(LPCVOID buffer, DWORD length, LPDWORD done, LPOVERLAPPED overlapped) override;
    BOOL OverlappedResult(LPOVERLAPPED overlapped, LPDWORD transferred, bool wait) override;
    BOOL Cancel() override;

    // The Comm.h calls on this port; each sets the last error when it fails.
    BOOL Setup(DWORD inQueue, DWORD outQueue);
    BOOL GetState(DCB& dcb);
    BOOL SetState(const DCB& dcb);
    BOOL SetTimeouts(const COMMTIMEOUTS& timeouts);
    BOOL Purge(DWORD flags);
    BOOL ClearError(LPDWORD errors, LPCOMSTAT stat);
    BOOL SetMask(DWORD mask);
    BOOL WaitEvent(LPDWORD mask, LPOVERLAPPED overlapped);
    BOOL SetBreak(bool on);
    BOOL GetModemStatus(LPDWORD status);

private:
    using Clock = std::chrono::steady_clock;

    struct Operation {
        LPOVERLAPPED overlapped = nullptr;
        BYTE* destination = nullptr;  // a read's buffer
        std::vector<BYTE> source;     // a write's bytes
        DWORD length = 0;
        DWORD done = 0;
        Clock::time_point deadline = Clock::time_point::max();    // total time-out
        Clock::time_point quietUntil = Clock::time_point::max();  // interval time-out
    };
    struct EventWait {
        LPOVERLAPPED overlapped;
        LPDWORD mask;
    };
    enum class Kind { read, write };

    BOOL Start(Kind kind, Operation operation, LPDWORD done);
    BOOL Finish(LPOVERLAPPED overlapped, LPDWORD done, std::unique_lock<std::mutex>& lock);
    static void Begin(LPOVERLAPPED overlapped);
    void Complete(LPOVERLAPPED overlapped, DWORD error, DWORD transferred);
    void CompleteAll(std::deque<Operation>& operations, DWORD error);
    void CompleteWait(DWORD mask);
    void AbortAll();
    bool Aborting() const;

    void Run();
    void Service(Clock::time_point now);
    void FillReads(Clock::time_point now);
    void Transmit(Clock::time_point now);
    int PollTimeout(Clock::time_point now) const;
    void ReceiveFromDevice();
    void NoticeHangUp();
    void PollModemLines();
    void Raise(DWORD events);
    void Wake();
    void SetBreakState(bool on);

    void OnBytes(std::span<const BYTE> bytes) override;
    void OnLineError(DWORD errors) override;
    void OnModemStatus(DWORD status) override;

    std::unique_ptr<SerialPortDevice> m_device;
    const bool m_overlapped;

    std::mutex m_controlLock;  // taken before m_lock, never after it
    std::mutex m_lock;
    std::condition_variable m_completed;
    DCB m_dcb;
    COMMTIMEOUTS m_timeouts{};
    std::size_t m_inQueueSize = 4096;
    std::deque<BYTE> m_input;
    std::deque<Operation> m_reads;
    std::deque<Operation> m_writes;
    std::unique_ptr<EventWait> m_wait;
    DWORD m_errors = 0;
    DWORD m_mask = 0;
    DWORD m_events = 0;
    DWORD m_modem = 0;
    bool m_breakOn = false;  // changes under both locks
    bool m_deviceGone = false;
    bool m_stopping = false;

    int m_wakeDescriptor;
    std::thread m_thread;
};

}  // namespace win32
