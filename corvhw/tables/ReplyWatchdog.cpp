/*
 * Times out unanswered requesters with two threads. The worker sleeps a period, signals m_pass and
 * then blocks until Pass, on the main thread, sets m_rearm, so a new period starts only after the
 * pass before it. Within this code only Pass touches the owner's queue, and it decides between
 * another period and the end.
 */
#include "corvhw/tables/ReplyWatchdog.h"

#include "corvhw/core/server/CorvHWApp.h"

#include "shared/SwallowedException.h"

namespace corvane::corvhw {

namespace {

constexpr DWORD kStopTimeoutMs = 5000;
// The exit code a stopped watchdog's thread ends with.
constexpr DWORD kStoppedExitCode = 1;

}  // namespace

// One reference on the watchdog for the length of a pass.
class CReplyWatchdog::CSelfHold {
public:
    explicit CSelfHold(CReplyWatchdog& watchdog) : m_watchdog(watchdog) { m_watchdog.AddRef(); }
    CSelfHold(const CSelfHold&) = delete;
    CSelfHold& operator=(const CSelfHold&) = delete;
    ~CSelfHold() { m_watchdog.Release(); }

private:
    CReplyWatchdog& m_watchdog;
};

namespace {

}  // namespace

CReplyWatchdog* CReplyWatchdog::Create(IReplyQueueOwner& owner, EReplyQueue queue, DWORD periodMs)
{
    auto* watchdog = new CReplyWatchdog(owner, queue, periodMs);
    HRESULT started = E_FAIL;
    try {
        started = watchdog->Start(THREAD_PRIORITY_LOWEST);
    } catch (...) {
        // Stop also gives back the creator's reference, so a failed start leaves neither the
        // object nor its server lock behind.
        watchdog->Stop();
        throw;
    }
    if (FAILED(started)) {
        watchdog->Stop();
        return nullptr;
    }
    return watchdog;
}

CReplyWatchdog::CReplyWatchdog(IReplyQueueOwner& owner, EReplyQueue queue, DWORD periodMs)
    : m_pOwner(&owner), m_queue(queue), m_dwPeriodMs(periodMs)
{
    m_bStoppable = TRUE;
    CCorvHWApp::LockServer();
}

CReplyWatchdog::~CReplyWatchdog()
{
    CallSwallowingExceptions(LogCategory::Server, "reply watchdog: unlocking the server",
                             [] { CCorvHWApp::UnlockServer(); });
}

void CReplyWatchdog::Stop()
{
    // Pass rereads m_pOwner after each call to the owner, so clearing it here also ends a pass
    // that is under way.
    m_pOwner = nullptr;
    m_pass.Unregister();
    CWorkerThread::Stop(kStoppedExitCode, kStopTimeoutMs);
    // May delete this object, so it comes last.
    Release();
}

DWORD CReplyWatchdog::Run()
{
    const HANDLE handles[] = {m_hStopEvent, m_rearm.Get()};
    for (;;) {
        const DWORD waited = WaitForSingleObject(m_hStopEvent, m_dwPeriodMs);
        if (waited == WAIT_TIMEOUT) {
            ThrowIfExitRequested();
            m_pass.Set();
            WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        } else if (waited != WAIT_OBJECT_0) {
            return 0;
        }
        ThrowIfExitRequested();
    }
}

void CReplyWatchdog::Pass()
{
    // The owner may end this watchdog while a requester is told, or when the queue is empty.
    const CSelfHold hold(*this);
    while (m_pOwner != nullptr && m_nToExpire > 0) {
        --m_nToExpire;
        if (!m_pOwner->ExpireFirstRequester(m_queue))
            break;
    }
    if (m_pOwner != nullptr) {
        // With 3 queued at the start, the first pass tells 1 and sets m_nToExpire to 2; the second
        // tells those 2, even if others have joined behind them.
        m_nToExpire = m_pOwner->GetQueuedCount(m_queue);
        if (m_nToExpire > 0)
            SetEvent(m_rearm.Get());
        else
            m_pOwner->EndWatchdog(m_queue);
    }
}

void CReplyWatchdog::CPass::OnSignalled()
{
    m_watchdog.Pass();
}

}  // namespace corvane::corvhw
