// CWaitThread: a worker thread that serves a wait set until it is stopped.
#pragma once

#include "corvhw/link/base/WaitSet.h"
#include "corvhw/link/base/WorkerThread.h"

namespace corvane::corvhw {

class CWaitThread : public CWorkerThread {
public:
    // Builds the set with the exit item in it and starts the thread with priority. Throws
    // the failed start's HRESULT (long), or the last error when an event cannot be made.
    // Holds one server lock while it lives.
    explicit CWaitThread(int priority);
    ~CWaitThread() override;

    // Items added here are served on the thread. Any thread.
    CWaitSet& GetWaitSet() { return m_waitSet; }

protected:
    // Serves the set until Stop; ends only through the exit item.
    DWORD Run() override;

private:
    // Signalled by the stop event; ends the thread when an exit was requested.
    class CExitItem : public CWaitItem {
    public:
        explicit CExitItem(CWaitThread& thread) : m_thread(thread) {}
        HANDLE GetHandle() override { return m_thread.m_hStopEvent; }
        void OnSignalled() override { m_thread.ThrowIfExitRequested(); }

    private:
        CWaitThread& m_thread;
    };

    CWaitSet m_waitSet;
    CExitItem m_exitItem;
};

}  // namespace corvane::corvhw
