// CRetryHandler: brings one controller of an on-line hardware document back after its link
// was lost or did not come up. It waits, then goes on line for that controller again with
// the login the document kept, joining the document, and repeats after every failure until
// it succeeds or is stopped. Every go-on-line of the process and every retry take turns
// through two module-wide tokens: the go-on-line token (held from before a retry's pause
// until its result came) and the retry token (held during the pause and while a result is
// recorded).
//
// A command target of its own, the sink of its go-on-line. It keeps its own reference (the
// creator's) until it succeeded, or ends after it was stopped; the document's slot refers to
// it without a reference, and it refers to the document without one until Stop. Main thread
// only, but for its two threads: CRetryTimer and CLinkEndWaiter.
#pragma once

#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/base/MainThreadEvent.h"
#include "corvhw/link/base/TokenHold.h"
#include "corvhw/link/base/WorkerThread.h"
#include "corvhw/link/document/GoOnLineWorker.h"

#include "platform/mfc/CmdTarget.h"

#include <atomic>
#include <optional>

namespace corvane::corvhw {

// The token a retry holds during its pause and while it records a result.
CBackoffSemaphore& RetryToken();

// How long a retry handler waits, in milliseconds.
struct SRetryPeriods {
    // Before the first retry and after every failure.
    DWORD retryMs = 5000;
    // Until the next try while another go-on-line holds the go-on-line token.
    DWORD goOnLineBusyMs = 300;
    // Until the next try while another retry holds the retry token.
    DWORD retryBusyMs = 120;
    // The main thread dispatches this long, both tokens held, before the go-on-line starts.
    DWORD pauseMs = 500;
    // At most this long for the lost link's line to close; a link that never closes must not
    // stop the retries.
    DWORD linkEndWaitMs = 30000;
};

// The periods of the server's retry handlers: the defaults, with retryMs taken from the
// environment variable CORVANE_LINK_RETRY_MS when it holds a number above 0 (tests retry
// sooner).
SRetryPeriods ConfiguredRetryPeriods();

class CRetryHandler;

// Wakes its handler's main-thread event a delay after each Start(delay). Counted as a
// worker thread; its handler owns it and stops it before the event goes.
class CRetryTimer final : public CWorkerThread {
public:
    // ownerEvent is the handler's main-thread event.
    explicit CRetryTimer(HANDLE ownerEvent);
    using CWorkerThread::Start;
    // Any thread: the owner's event is set delayMs from now (unless the thread is stopped
    // first); a delay still running is replaced. Throws the last error when the wake-up
    // cannot be signalled.
    void Start(DWORD delayMs);

private:
    DWORD Run() override;

    HANDLE m_hOwnerEvent;
    CEventHandle m_wake{FALSE, FALSE};
    std::atomic<DWORD> m_dwDelay{0};
};

// Waits (bounded) until the lost link's line is closed, then lets go of the link and sets
// its handler's event. Holds a reference on the handler while it runs.
class CLinkEndWaiter final : public CWorkerThread {
public:
    explicit CLinkEndWaiter(CRetryHandler& handler);
    ~CLinkEndWaiter() override;

private:
    DWORD Run() override;

    CRetryHandler& m_handler;
};

class CRetryHandler final : public CCmdTarget, private CMainThreadEvent {
    DECLARE_DYNAMIC(CRetryHandler)

public:
    // Retries controller (CGoOnLineWorker::kPrimaryMode or kBackUpMode) of document, whose
    // link lost (may be null) failed; takes a reference on lost. Stops the handler in the
    // controller's slot, takes the slot and sets the timer to periods.retryMs. Throws the
    // last error (HRESULT) when its timer cannot be made or started.
    CRetryHandler(IGoOnLineDocument& document, LONG controller, CControllerLink* lost, const SRetryPeriods& periods);

    // Detaches the handler from its document: the slot is cleared when it refers to this
    // handler, and the handler ends at its next step.
    void Stop();

    // The go-on-line's reports: Hardware does nothing; GoOnLine records a failure and tries
    // again later, or ends the handler.
    void Hardware(LONG id, SCODE status, LPDISPATCH document);
    void OnGoOnLineResult(LONG id, SCODE status);

protected:
    DECLARE_DISPATCH_MAP()

private:
    friend class CLinkEndWaiter;

    // Stops and releases the timer, waiting for its thread.
    struct STimerRelease {
        void operator()(CRetryTimer* timer) const;
    };

    ~CRetryHandler() override;

    // The timer and the link-end waiter set the event.
    void OnSignalled() override { OnTimer(); }
    void OnTimer();
    void Step();
    // Starts the go-on-line with both tokens held; the retry token is given back first.
    void Retry();
    void WaitForLostLink();
    // CLinkEndWaiter: the lost link, which the waiter lets go of.
    CControllerLink* TakeLostLink() { return m_pLost.exchange(nullptr); }
    // Gives up the go-on-line token and the handler's own reference, which ends it.
    void End();
    void ReleaseGoOnLineToken();

    SRetryPeriods m_periods;
    std::unique_ptr<CRetryTimer, STimerRelease> m_pTimer;
    std::atomic<CControllerLink*> m_pLost;  // one reference held
    std::optional<CTokenHold> m_token;
    IGoOnLineDocument* m_pDocument;
    LONG m_nController;
    BOOL m_bEnded = FALSE;
};

// Main thread: a handler for controller of document, or null when it cannot be made (what
// was thrown is swallowed).
CRetryHandler* CreateRetryHandler(IGoOnLineDocument& document, LONG controller, CControllerLink* lost);
// Main thread: reason becomes ControllerGoOnLineResult of controller (failures swallowed),
// and a retry handler starts for it.
void StartControllerRetry(IGoOnLineDocument& document, LONG controller, HRESULT reason, CControllerLink* lost);
// Main thread: stops both retry handlers of document.
void StopRetryHandlers(IGoOnLineDocument& document);

}  // namespace corvane::corvhw
