// CWorkerThread: every thread of the hardware server other than the main thread. The
// object shares its reference count (the virtual base) with the object that embeds it.
//
// Counts: the creator's reference (1); Start adds the running reference, which the end of
// the thread gives back through Delete; the owner's Release gives back the last one.
// Start, Stop and StopAndRelease are called by the owner's thread.
#pragma once

#include "shared/CountedObject.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/WinThread.h"

#include <atomic>

namespace corvane::corvhw {

class CWorkerThread : public CWinThread, public virtual CCountedRoot {
public:
    // S_OK; 1 when already running; E_FAIL when the thread cannot be created or given its
    // priority; the HRESULT of the last error when it cannot be resumed. Throws the last
    // error (long) when the stop event cannot be reset. A thread that ended (or was
    // stopped) can be started again.
    HRESULT Start(int priority);
    // Asks the thread to end with exitCode (the body throws CThreadExitCode at its next
    // wait point) and waits up to timeoutMs (INFINITE: no limit) for it, in slices of at
    // most 500 ms with a Wake after each slice that ran out. 1 when not running; E_FAIL
    // when the class is not stoppable or the wait fails; S_OK when the thread ended in
    // time; kWaitTimedOut when it did not.
    HRESULT Stop(DWORD exitCode, DWORD timeoutMs);
    // After a Stop: waits without limit until the thread has ended (at once when it is not
    // running). An owner calls it before it frees or reuses what the body uses, since a
    // thread that outlived the Stop's time-out still runs on them.
    void Join();
    // Stop(0, 0), then Release; the caller's reference is gone afterwards.
    void StopAndRelease();

    LONG AddRef() { return IncrementRefCount(); }
    // At 0 the object is deleted.
    LONG Release() { return DecrementRefCount(); }

    // Called when the thread ends: gives back the running reference.
    void Delete() override;

protected:
    // Creates the stop event (manual-reset, not signalled); throws the last error when it
    // cannot.
    CWorkerThread();
    ~CWorkerThread() override;

    // The thread body; its result is the thread's exit code. It ends early by throwing
    // CThreadExitCode; any other exception ends it with -1.
    virtual DWORD Run() = 0;
    // Called by Stop so that a body blocked in a wait notices the request; does nothing by
    // default.
    virtual void Wake();

    // For bodies at their wait points: throws CThreadExitCode with the requested code once
    // Stop asked for the end.
    void ThrowIfExitRequested() const;

    std::atomic<BOOL> m_bRunning{FALSE};
    std::atomic<BOOL> m_bExitRequested{FALSE};
    std::atomic<DWORD> m_dwExitCode{0};
    // Set by derived classes before they Start; Stop refuses threads without it.
    BOOL m_bStoppable = FALSE;
    HANDLE m_hStopEvent;

private:
    static UINT ThreadProc(LPVOID self);
    static DWORD RunGuarded(CWorkerThread* self);

    void ReapEndedThread();
};

}  // namespace corvane::corvhw
