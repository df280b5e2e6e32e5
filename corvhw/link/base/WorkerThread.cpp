/*
 * Runs a thread body that can be asked to end: Stop sets a flag and an event, the body throws
 * CThreadExitCode at a wait point, and RunGuarded turns that into the exit code. A running thread
 * holds one reference to its object, taken in Start and given back in Delete. A new start first
 * closes the former thread's handle and clears the former request.
 */
#include "corvhw/link/base/WorkerThread.h"

#include "shared/ErrorCodes.h"
#include "shared/SwallowedException.h"
#include "shared/ThreadExitCode.h"

#include <algorithm>
#include <cxxabi.h>

namespace corvane::corvhw {

namespace {

constexpr DWORD kReapTimeoutMs = 5000;
constexpr DWORD kStopSliceMs = 500;
constexpr DWORD kFailedExitCode = static_cast<DWORD>(-1);
constexpr HRESULT kAlreadyRunning = 1;
constexpr HRESULT kNotRunning = 1;

}  // namespace

CWorkerThread::CWorkerThread()
    : CWinThread(&CWorkerThread::ThreadProc, this), m_hStopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr))
{
    // The reference count decides when the object is deleted, not CWinThread.
    m_bAutoDelete = FALSE;
    if (!m_hStopEvent)
        ThrowLastError();
}

CWorkerThread::~CWorkerThread()
{
    CloseHandle(m_hStopEvent);
}

HRESULT CWorkerThread::Start(int priority)
{
    if (m_bRunning)
        return kAlreadyRunning;
    ReapEndedThread();
    m_bExitRequested = FALSE;
    m_dwExitCode = 0;
    // The event is manual-reset and stays set after a Stop; a restarted body would otherwise see
    // it signalled at once.
    if (!ResetEvent(m_hStopEvent))
        ThrowLastError();
    if (!CreateThread(CREATE_SUSPENDED, 0))
        return E_FAIL;
    if (!SetThreadPriority(priority))
        return E_FAIL;
    // Done while the thread is still suspended, so that its end cannot reach Delete before the
    // reference and the flag are there.
    AddRef();
    m_bRunning = TRUE;
    if (ResumeThread() == static_cast<DWORD>(-1)) {
        const HRESULT hr = HResultFromLastError();
        Delete();
        return hr;
    }
    return S_OK;
}

HRESULT CWorkerThread::Stop(DWORD exitCode, DWORD timeoutMs)
{
    if (!m_bRunning)
        return kNotRunning;
    if (!m_bStoppable)
        return E_FAIL;
    // The code is stored before the flag, and the flag before the wake-ups, so a body that wakes
    // finds both.
    m_dwExitCode = exitCode;
    m_bExitRequested = TRUE;
    Wake();
    if (!SetEvent(m_hStopEvent))
        ThrowLastError();
    DWORD remaining = timeoutMs;
    for (;;) {
        // A time-out of 1200 waits 500, 500 and 200 ms. INFINITE is never reduced, so its slices
        // stay at 500 ms.
        const DWORD slice = std::min(remaining, kStopSliceMs);
        const DWORD result = WaitForSingleObject(m_hThread, slice);
        if (result == WAIT_OBJECT_0)
            return S_OK;
        if (result != WAIT_TIMEOUT)
            return E_FAIL;
        if (timeoutMs != INFINITE)
            remaining -= slice;
        if (remaining == 0)
            return kWaitTimedOut;
        Wake();
    }
}

void CWorkerThread::Join()
{
    if (m_bRunning)
        WaitForSingleObject(m_hThread, INFINITE);
}

void CWorkerThread::StopAndRelease()
{
    // Only asks and does not wait; the running reference keeps the object alive until the thread
    // ends.
    Stop(0, 0);
    Release();
}

void CWorkerThread::Delete()
{
    // The exchange lets only one call give the running reference back.
    if (m_bRunning.exchange(FALSE))
        Release();
}

void CWorkerThread::Wake() {}

void CWorkerThread::ThrowIfExitRequested() const
{
    if (m_bExitRequested)
        ThrowThreadExit(m_dwExitCode);
}

void CWorkerThread::ReapEndedThread()
{
    if (!m_hThread)
        return;
    // Delete clears m_bRunning before the thread has fully exited, hence this bounded wait.
    WaitForSingleObject(m_hThread, kReapTimeoutMs);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_nThreadID = 0;
}

UINT CWorkerThread::ThreadProc(LPVOID self)
{
    return RunGuarded(static_cast<CWorkerThread*>(self));
}

DWORD CWorkerThread::RunGuarded(CWorkerThread* self)
{
    try {
        return self->Run();
    } catch (abi::__forced_unwind&) {
        // Caught apart from catch (...) because this unwinding must run to its end and may not be
        // swallowed.
        throw;  // ExitThread unwinding the thread
    } catch (const CThreadExitCode& exit) {
        return exit.m_dwExitCode;
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "worker thread");
    }
    return kFailedExitCode;
}

}  // namespace corvane::corvhw
