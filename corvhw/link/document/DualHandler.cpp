/*
 * Brings two controllers on line in turn for one client request and merges their reports into one
 * answer. OnSignalled keeps trying for the token; once it is held, a worker starts for the primary
 * with this object as its sink. Hardware and GoOnLine clear the reporting controller's pending
 * bits, and when none is left Advance starts the back-up worker or answers and finishes. The token
 * stays held across both workers, and m_bAnswered and m_bFinished make late reports drop out.
 */
#include "corvhw/link/document/DualHandler.h"

#include "corvhw/link/base/ServerServices.h"
#include "corvhw/link/document/RetryHandler.h"
#include "shared/ErrorCodes.h"
#include "shared/SinkDispids.h"
#include "shared/SwallowedException.h"
#include "shared/ThreadExitCode.h"

namespace corvane::corvhw {

namespace {

VARIANT EmptyValue()
{
    VARIANT value;
    VariantInit(&value);
    return value;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDualHandler, CCmdTarget)

CDualHandler::CDualHandler(IGoOnLineDocument& owner, SGoOnLineArguments arguments)
    : m_owner(owner), m_arguments(std::move(arguments))
{
    EnableAutomation();
    m_owner.ExternalAddRef();
    if (!Set())
        ThrowErrorCode(kGoOnLineClientDocumentDisabled);
}

CDualHandler::~CDualHandler()
{
    Unregister();
    if (m_pHardware)
        m_pHardware->ExternalRelease();
    m_owner.ExternalRelease();
}

void CDualHandler::OnSignalled()
{
    if (m_bAnswered || m_bFinished)
        return;
    // Keeps the object alive to the end of the call, since a failure leads to Finish, which gives
    // up the handler's own reference.
    InternalAddRef();
    try {
        if (!TryStart())
            Set();
    } catch (const CThreadExitCode&) {
        InternalRelease();
        throw;
    } catch (...) {
        AnswerCurrentException("dual go-on-line: starting the primary controller");
    }
    InternalRelease();
}

BOOL CDualHandler::TryStart()
{
    if (GoOnLineToken().TryAcquire()) {
        m_token.emplace(&GoOnLineToken());
        SGoOnLineArguments primary = m_arguments;
        // The copy reports here instead of to the client, and its id tells Hardware and GoOnLine
        // which controller is meant. m_arguments keeps the client's sink and id for Answer.
        primary.sink = GetIDispatch(FALSE);
        primary.id = CGoOnLineWorker::kPrimaryMode;
        StartGoOnLineWorker(m_owner, primary, CGoOnLineWorker::kPrimaryMode, nullptr);
        return TRUE;
    }
    // The token is taken: messages are dispatched for a while, so that main-thread work can go on,
    // and the FALSE below makes OnSignalled set the event for another try.
    if (!CServerServices::WaitWithDispatch(kTokenPollMs))
        ThrowErrorCode(E_FAIL);
    return FALSE;
}

LONG& CDualHandler::PendingOf(LONG controller)
{
    return controller == CGoOnLineWorker::kPrimaryMode ? m_nPrimaryPending : m_nBackUpPending;
}

void CDualHandler::Hardware(LONG id, SCODE status, LPDISPATCH document)
{
    if (m_bAnswered || m_bFinished)
        return;
    InternalAddRef();
    // The first hardware document reported is kept for both phases. FromHardwareDispatch adds no
    // reference, so one is taken here.
    if (!m_pHardware) {
        m_pHardware = m_owner.FromHardwareDispatch(document);
        if (m_pHardware)
            m_pHardware->ExternalAddRef();
    }
    PendingOf(id) &= ~kHardwarePending;
    Advance(status);
    InternalRelease();
}

void CDualHandler::GoOnLine(LONG id, SCODE status)
{
    if (m_bAnswered || m_bFinished)
        return;
    InternalAddRef();
    // A controller's bits start at 3. On success Hardware leaves 2 and GoOnLine then 0; on failure
    // this call alone goes from 3 to 1 to 0, as no Hardware report will come.
    LONG& pending = PendingOf(id);
    pending &= ~kGoOnLinePending;
    // A failed go-on-line names no document.
    if (FAILED(status))
        pending &= ~kHardwarePending;
    Advance(status);
    InternalRelease();
}

void CDualHandler::Advance(HRESULT status)
{
    if (m_bAnswered || m_bFinished || m_nPrimaryPending != 0)
        return;
    try {
        if (m_bFirstPhase) {
            // Cleared before the worker starts, so that a refusal reported during the start counts
            // for the back-up phase instead of starting it a second time.
            m_bFirstPhase = FALSE;
            if (!m_pHardware || !m_pHardware->IsInOnLineList()) {
                m_hrPrimary = status;
                SGoOnLineArguments backUp = m_arguments;
                backUp.sink = GetIDispatch(FALSE);
                backUp.id = CGoOnLineWorker::kBackUpMode;
                StartGoOnLineWorker(m_owner, backUp, CGoOnLineWorker::kBackUpMode, m_pHardware);
                return;
            }
            // The primary joined a pair that is on line already.
            m_bAnswered = TRUE;
            m_owner.SetHardwareDocument(m_pHardware->GetDispatch());
            Answer(S_OK);
        } else {
            if (m_nBackUpPending != 0)
                return;
            Conclude(status);
        }
    } catch (const CThreadExitCode&) {
        throw;
    } catch (...) {
        AnswerCurrentException("dual go-on-line: advancing");
        return;
    }
    Finish();
}

void CDualHandler::Conclude(HRESULT status)
{
    m_bAnswered = TRUE;
    if (!m_pHardware) {
        Answer(status);
        return;
    }
    if (!m_pHardware->IsInOnLineList())
        m_pHardware->AddToOnLineList();
    // A missing link marks the controller that failed. If the primary failed and the back-up built
    // the document, the primary is retried with its saved m_hrPrimary, and the client still hears
    // S_OK.
    if (!m_pHardware->HasControllerLink(FALSE))
        StartControllerRetry(*m_pHardware, CGoOnLineWorker::kPrimaryMode, m_hrPrimary, nullptr);
    if (!m_pHardware->HasControllerLink(TRUE))
        StartControllerRetry(*m_pHardware, CGoOnLineWorker::kBackUpMode, status, nullptr);
    m_owner.SetHardwareDocument(m_pHardware->GetDispatch());
    Answer(S_OK);
}

void CDualHandler::Answer(HRESULT status)
{
    m_owner.NotifySink(m_arguments.sink, m_arguments.id, GoOnLineSinkDispid::GoOnLine, status, EmptyValue());
}

void CDualHandler::AnswerCurrentException(const char* where)
{
    // The exception in flight is rethrown to find its type, so this may be called only from a
    // catch block. A thrown long becomes the client's status; anything else is answered as E_FAIL.
    HRESULT status = E_FAIL;
    try {
        throw;
    } catch (long thrown) {
        status = static_cast<HRESULT>(thrown);
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, where);
    }
    m_bAnswered = TRUE;
    CallSwallowingExceptions(LogCategory::Automation, where, [&] { Answer(status); });
    Finish();
}

void CDualHandler::Finish()
{
    if (m_bFinished)
        return;
    m_bFinished = TRUE;
    CallSwallowingExceptions(LogCategory::Automation, "dual go-on-line: finishing", [&] {
        // The token goes first, because InternalRelease may delete the object that holds it.
        if (m_token)
            m_token->Release();
        InternalRelease();
    });
}

void StartDualGoOnLine(IGoOnLineDocument& document, SGoOnLineArguments arguments)
{
    if (!document.CheckGoOnLine(arguments.model, arguments.sink, arguments.id, FALSE))
        return;
    if (document.GetBackUpComPort() == document.GetPrimaryComPort()) {
        VARIANT value;
        VariantInit(&value);
        document.NotifySink(arguments.sink, arguments.id, GoOnLineSinkDispid::GoOnLine, kLinkBadSettings, value);
        return;
    }
    // The handler keeps its own reference until it finishes.
    new CDualHandler(document, std::move(arguments));
}

// The ids are the ones CGoOnLineWorker passes to NotifySink, which is how its notifications reach
// these two members.
BEGIN_DISPATCH_MAP(CDualHandler, CCmdTarget)
    DISP_FUNCTION_ID(CDualHandler, "Hardware", GoOnLineSinkDispid::Hardware, Hardware, VT_EMPTY,
                     VTS_I4 VTS_SCODE VTS_DISPATCH)
    DISP_FUNCTION_ID(CDualHandler, "GoOnLine", GoOnLineSinkDispid::GoOnLine, GoOnLine, VT_EMPTY, VTS_I4 VTS_SCODE)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
