/*
 * Keeps trying to bring a controller back on line until a try succeeds or the handler is stopped.
 * A timer thread signals the handler's event, and OnTimer runs Step, which first has the lost link
 * waited for, then takes the go-on-line token and, for a pause, the retry token, and starts a
 * go-on-line worker. The result arrives through the dispatch map at OnGoOnLineResult, which sets
 * the timer again or ends the handler. The handler owns itself: End drops the reference it was
 * created with.
 */
#include "corvhw/link/document/RetryHandler.h"

#include "corvhw/link/base/ServerServices.h"
#include "shared/ErrorCodes.h"
#include "shared/SinkDispids.h"
#include "shared/SwallowedException.h"
#include "shared/ThreadExitCode.h"

#include <cstdlib>
#include <string>

namespace corvane::corvhw {

namespace {

constexpr int kTimerPriority = THREAD_PRIORITY_ABOVE_NORMAL;
constexpr int kWaiterPriority = THREAD_PRIORITY_LOWEST;
constexpr DWORD kTimerStopMs = 1000;
constexpr char kRetryPeriodVariable[] = "CORVANE_LINK_RETRY_MS";

}  // namespace

CBackoffSemaphore& RetryToken()
{
    static CBackoffSemaphore token(1);
    return token;
}

SRetryPeriods ConfiguredRetryPeriods()
{
    SRetryPeriods periods;
    const char* value = std::getenv(kRetryPeriodVariable);
    if (!value)
        return periods;
    char* end = nullptr;
    const unsigned long ms = std::strtoul(value, &end, 10);
    // The variable can only shorten the period: the whole text must be a number from 1 to the
    // default retryMs. Text such as 500x, or 0, leaves the default in force.
    if (end != value && *end == '\0' && ms > 0 && ms <= periods.retryMs)
        periods.retryMs = static_cast<DWORD>(ms);
    return periods;
}

CRetryTimer::CRetryTimer(HANDLE ownerEvent) : m_hOwnerEvent(ownerEvent)
{
    m_bStoppable = TRUE;
}

void CRetryTimer::Start(DWORD delayMs)
{
    // Stored before the event is set, so that the woken thread reads the new delay.
    m_dwDelay = delayMs;
    if (!SetEvent(m_wake.Get()))
        ThrowLastError();
}

DWORD CRetryTimer::Run()
{
    // The stop event comes first because the wait reports the lowest signalled index: a stop wins
    // over a Start that is pending at the same time.
    HANDLE handles[] = {m_hStopEvent, m_wake.Get()};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        ThrowIfExitRequested();
        if (woken != WAIT_OBJECT_0 + 1)
            return 0;
        // A new Start while the delay runs begins the delay again.
        DWORD waited = WAIT_OBJECT_0 + 1;
        // Start(1000) followed 400 ms later by another Start(1000) signals the owner once, about
        // 1400 ms after the first.
        while (waited == WAIT_OBJECT_0 + 1)
            waited = WaitForMultipleObjects(2, handles, FALSE, m_dwDelay);
        ThrowIfExitRequested();
        if (waited != WAIT_TIMEOUT)
            return 0;
        SetEvent(m_hOwnerEvent);
    }
}

CLinkEndWaiter::CLinkEndWaiter(CRetryHandler& handler) : m_handler(handler)
{
    m_bStoppable = TRUE;
    // Keeps the handler, whose members Run uses from the waiter's thread, alive until the waiter
    // is destroyed.
    m_handler.InternalAddRef();
}

CLinkEndWaiter::~CLinkEndWaiter()
{
    m_handler.InternalRelease();
}

DWORD CLinkEndWaiter::Run()
{
    CControllerLink* lost = m_handler.m_pLost;
    HANDLE closed = lost ? lost->GetWaitHandle() : nullptr;
    if (closed) {
        HANDLE handles[] = {m_hStopEvent, closed};
        // A link that has closed and a wait that ran out are treated alike: after linkEndWaitMs
        // the lost link is given up either way.
        WaitForMultipleObjects(2, handles, FALSE, m_handler.m_periods.linkEndWaitMs);
        ThrowIfExitRequested();
    }
    if (CControllerLink* link = m_handler.TakeLostLink())
        link->Release();
    // Signalled only after the lost link was taken; otherwise Step could still find m_pLost set
    // and start another waiter.
    m_handler.Set();
    return 0;
}

IMPLEMENT_DYNAMIC(CRetryHandler, CCmdTarget)

void CRetryHandler::STimerRelease::operator()(CRetryTimer* timer) const
{
    // The thread has to be over before the timer is released, since Run uses the timer's members
    // and the owner's event.
    timer->Stop(0, kTimerStopMs);
    timer->Join();
    timer->Release();
}

CRetryHandler::CRetryHandler(IGoOnLineDocument& document, LONG controller, CControllerLink* lost,
                             const SRetryPeriods& periods)
    : m_periods(periods), m_pLost(lost), m_pDocument(&document), m_nController(controller)
{
    EnableAutomation();
    if (lost)
        lost->AddRef();
    try {
        m_pTimer.reset(new CRetryTimer(GetHandle()));
        const HRESULT started = m_pTimer->Start(kTimerPriority);
        if (FAILED(started))
            ThrowErrorCode(started);
        CRetryHandler*& slot = document.RetryHandlerSlot(controller);
        // One handler per controller: the earlier one is stopped first. Its Stop clears this same
        // slot, so the assignment has to follow it.
        if (slot && slot != this)
            slot->Stop();
        slot = this;
        m_pTimer->Start(m_periods.retryMs);
    } catch (...) {
        // The destructor doesn't run for a constructor that throws, so the slot and the reference
        // on the lost link are given back here.
        Stop();
        if (CControllerLink* link = TakeLostLink())
            link->Release();
        throw;
    }
}

CRetryHandler::~CRetryHandler()
{
    Stop();
    // Joins the timer thread while the event it signals still exists.
    m_pTimer.reset();
    ReleaseGoOnLineToken();
    if (CControllerLink* link = TakeLostLink())
        link->Release();
    Unregister();
}

// Only detaches the handler from its document. The object lives on until its next Step or result
// finds m_pDocument null and calls End. The slot is cleared only while it still names this
// handler, as a newer one may have taken it.
void CRetryHandler::Stop()
{
    if (!m_pDocument)
        return;
    CRetryHandler*& slot = m_pDocument->RetryHandlerSlot(m_nController);
    if (slot == this)
        slot = nullptr;
    m_pDocument = nullptr;
}

void CRetryHandler::OnTimer()
{
    // Step may call End, which can drop the last other reference; this one keeps the object alive
    // until Step has returned.
    InternalAddRef();
    CallSwallowingExceptions(LogCategory::Link, "retrying a controller", [&] { Step(); });
    InternalRelease();
}

void CRetryHandler::Step()
{
    if (!m_pDocument) {
        End();
        return;
    }
    if (m_pLost) {
        WaitForLostLink();
        return;
    }
    if (!GoOnLineToken().TryAcquire()) {
        m_pTimer->Start(m_periods.goOnLineBusyMs);
        return;
    }
    m_token.emplace(&GoOnLineToken());
    if (!RetryToken().TryAcquire()) {
        // The go-on-line token goes back before the wait for the next try, so a busy retry token
        // doesn't keep others from going on line.
        ReleaseGoOnLineToken();
        m_pTimer->Start(m_periods.retryBusyMs);
        return;
    }
    const BOOL running = CServerServices::WaitWithDispatch(m_periods.pauseMs);
    // Stopped during the pause, the handler has no document left to retry.
    if (!running || !m_pDocument) {
        RetryToken().Release();
        End();
        return;
    }
    Retry();
}

void CRetryHandler::Retry()
{
    // The retry token covers only the pause. The go-on-line token stays in m_token after a
    // successful start and goes back when the result arrives.
    RetryToken().Release();
    SGoOnLineArguments arguments;
    arguments.user = m_pDocument->GetOperatorUser();
    arguments.password = m_pDocument->GetOperatorPassword();
    arguments.model = m_pDocument->GetSystemModelCode();
    arguments.capacity = m_pDocument->GetCapacityDispatch();
    arguments.sink = GetIDispatch(FALSE);
    arguments.id = m_nController;
    HRESULT status = S_OK;
    try {
        StartGoOnLineWorker(*m_pDocument, arguments, m_nController, m_pDocument);
        return;
    } catch (long thrown) {
        status = static_cast<HRESULT>(thrown);
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "retrying a controller: starting to go on line");
        status = E_FAIL;
    }
    // A go-on-line that did not start is a failed try: the token goes back and the handler
    // tries again later.
    OnGoOnLineResult(m_nController, status);
}

void CRetryHandler::WaitForLostLink()
{
    try {
        auto* waiter = new CLinkEndWaiter(*this);
        const HRESULT started = waiter->Start(kWaiterPriority);
        waiter->Release();
        if (SUCCEEDED(started))
            return;
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "retrying a controller: waiting for the lost link");
    }
    // Without a waiter nobody else would signal the handler, so it drops the link at once and
    // brings Step round itself.
    if (CControllerLink* link = TakeLostLink())
        link->Release();
    Set();
}

void CRetryHandler::Hardware(LONG, SCODE, LPDISPATCH) {}

void CRetryHandler::OnGoOnLineResult(LONG, SCODE status)
{
    InternalAddRef();
    // Acquire can fail, hence the flag for the release below. The document is tested only after
    // it, because a contended wait dispatches messages and Stop may run meanwhile.
    const BOOL held = RetryToken().Acquire();
    ReleaseGoOnLineToken();
    const BOOL failed = m_pDocument && FAILED(status);
    if (failed)
        CallSwallowingExceptions(LogCategory::Link, "retrying a controller: recording the result",
                                 [&] { m_pDocument->SetControllerGoOnLineResult(m_nController, status); });
    if (held)
        RetryToken().Release();
    // Only a failure with the document still attached leads to another try; success or a stopped
    // handler ends here.
    if (failed)
        CallSwallowingExceptions(LogCategory::Link, "retrying a controller: scheduling the next try",
                                 [&] { m_pTimer->Start(m_periods.retryMs); });
    else
        End();
    InternalRelease();
}

void CRetryHandler::End()
{
    ReleaseGoOnLineToken();
    // The creation reference may be dropped only once, though End can be reached from Step and
    // from a result. That release may delete the object, so nothing follows it.
    if (m_bEnded)
        return;
    m_bEnded = TRUE;
    InternalRelease();
}

void CRetryHandler::ReleaseGoOnLineToken()
{
    if (m_token)
        m_token->Release();
    m_token.reset();
}

CRetryHandler* CreateRetryHandler(IGoOnLineDocument& document, LONG controller, CControllerLink* lost)
{
    CRetryHandler* handler = nullptr;
    CallSwallowingExceptions(LogCategory::Link, "creating a retry handler", [&] {
        handler = new CRetryHandler(document, controller, lost, ConfiguredRetryPeriods());
    });
    // Null when the constructor threw; the exception has been swallowed by then.
    return handler;
}

void StartControllerRetry(IGoOnLineDocument& document, LONG controller, HRESULT reason, CControllerLink* lost)
{
    CallSwallowingExceptions(LogCategory::Link, "recording a controller's go-on-line result",
                             [&] { document.SetControllerGoOnLineResult(controller, reason); });
    // The result can be ignored: the handler is already in the document's slot and releases itself
    // when it ends.
    CreateRetryHandler(document, controller, lost);
}

void StopRetryHandlers(IGoOnLineDocument& document)
{
    for (const LONG controller : {CGoOnLineWorker::kPrimaryMode, CGoOnLineWorker::kBackUpMode})
        if (CRetryHandler* handler = document.RetryHandlerSlot(controller))
            handler->Stop();
}

// Lets the handler serve as the sink that Retry passes to the worker: a GoOnLine call with a long
// and an SCODE lands in OnGoOnLineResult, while Hardware calls are accepted and do nothing.
BEGIN_DISPATCH_MAP(CRetryHandler, CCmdTarget)
    DISP_FUNCTION_ID(CRetryHandler, "Hardware", GoOnLineSinkDispid::Hardware, Hardware, VT_EMPTY,
                     VTS_I4 VTS_SCODE VTS_DISPATCH)
    DISP_FUNCTION_ID(CRetryHandler, "GoOnLine", GoOnLineSinkDispid::GoOnLine, OnGoOnLineResult, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
