/*
 * Takes one document on line, with the blocking work on a thread and the attaching and reporting
 * on the main thread. Run looks for a document to share or puts the link on line; Set hands over
 * to OnSignalled, and m_completion hands back. A shared document needs one signal, the worker's
 * own link two: one to attach it, one to report after the real-time wait. m_hrResult carries the
 * outcome across, so it must be written before the signal that announces it.
 */
#include "corvhw/link/document/GoOnLineWorker.h"

#include "shared/SinkDispids.h"

namespace corvane::corvhw {

namespace {

DWORD WaitOnEvent(HANDLE event, DWORD ms)
{
    return WaitForSingleObject(event, ms);
}

VARIANT EmptyValue()
{
    VARIANT value;
    VariantInit(&value);
    return value;
}

}  // namespace

CBackoffSemaphore& GoOnLineToken()
{
    static CBackoffSemaphore token(1);
    return token;
}

// m_sink is built from m_request.sink, so m_request must stay declared before it. m_completion is
// manual-reset because the thread's wait must not use up the state that OnSignalled tests later.
CGoOnLineWorker::CGoOnLineWorker(IGoOnLineDocument& document, CControllerLink& link, SRequest request,
                                 RealTimeWait wait, DWORD attachWaitMs)
    : m_document(document), m_link(link), m_request(std::move(request)), m_sink(m_request.sink),
      m_wait(wait ? std::move(wait) : RealTimeWait(&WaitOnEvent)), m_dwAttachWaitMs(attachWaitMs),
      m_completion(TRUE, FALSE)
{
    m_bStoppable = TRUE;
    m_document.ExternalAddRef();
    m_link.AddRef();
    if (m_request.existing)
        m_request.existing->ExternalAddRef();
}

CGoOnLineWorker::~CGoOnLineWorker()
{
    Unregister();
    if (m_pAttached)
        m_pAttached->Release();
    if (m_pOnLineDocument)
        m_pOnLineDocument->ExternalRelease();
    if (m_request.existing)
        m_request.existing->ExternalRelease();
    m_link.Release();
    m_document.ExternalRelease();
}

// True when a dual or retried go-on-line works for the very document it is to join. GoOnLineOrJoin
// then skips the search and the port check and puts the link on line directly.
BOOL CGoOnLineWorker::Joins() const
{
    return m_request.mode != kClientMode && m_request.existing == &m_document;
}

DWORD CGoOnLineWorker::Run()
{
    if (m_request.mode == kClientMode) {
        // Only client mode takes the token here; CDualHandler already holds it while its workers
        // run. A failed Acquire leaves the initial E_FAIL as the result to report.
        if (!GoOnLineToken().Acquire()) {
            Set();
            return 0;
        }
        m_token.emplace(&GoOnLineToken());
    }
    m_hrResult = GoOnLineOrJoin();
    if (m_hrResult == S_OK) {
        HANDLE initialized = m_pOnLineDocument ? m_pOnLineDocument->GetRealTimeInitializedEvent()
                                               : AwaitAttachedDocument();
        // When AwaitAttachedDocument returns null for a failed attach or a timeout, the main
        // thread already has the result, so no further signal follows.
        if (!initialized)
            return 0;
        if (m_link.GetKind() == CControllerLink::kSingleController &&
            m_wait(initialized, kRealTimeWaitMs) != WAIT_OBJECT_0)
            m_hrResult = kRealTimeNotInitialized;
    }
    Set();
    return 0;
}

HRESULT CGoOnLineWorker::GoOnLineOrJoin()
{
    // The search comes before the port check: a matching document is judged by compatibility, and
    // a port conflict refuses the request only when there is no match.
    if (!Joins())
        m_pOnLineDocument = COnLineDocuments::Instance().FindMatch(m_document);
    if (m_pOnLineDocument)
        return m_document.IsCompatibleOnLineDocument(*m_pOnLineDocument, m_request.model, m_request.capacity.get());
    if (!Joins() && COnLineDocuments::Instance().HasPortConflict(m_document))
        return kPortInUse;
    return m_link.GoOnLine(m_request.user, m_request.password, m_request.model, m_request.capacity.get());
}

HANDLE CGoOnLineWorker::AwaitAttachedDocument()
{
    Set();
    HANDLE handles[] = {m_hStopEvent, m_completion.Get()};
    const DWORD waited = WaitForMultipleObjects(2, handles, FALSE, m_dwAttachWaitMs);
    ThrowIfExitRequested();
    if (waited == WAIT_TIMEOUT) {
        // A main thread that never attaches must not keep the requester waiting for ever.
        m_hrResult = kRealTimeNotInitialized;
        Set();
        return nullptr;
    }
    if (m_hrResult != S_OK)
        return nullptr;
    return m_document.AsOnLineDocument(*m_pAttached).GetRealTimeInitializedEvent();
}

void CGoOnLineWorker::OnSignalled()
{
    // An unset m_completion marks the first signal for the worker's own link: after a successful
    // Attach the worker stays registered and waits for the second signal. A failed Attach goes on
    // to Finish at once.
    if (m_hrResult == S_OK) {
        if (m_pOnLineDocument) {
            ReleaseToken();
            ReportHardware(*m_pOnLineDocument);
        } else if (WaitForSingleObject(m_completion.Get(), 0) != WAIT_OBJECT_0) {
            if (Attach())
                return;
        } else if (m_pAttached && (m_request.mode != kClientMode || m_pAttached->IsOnLine())) {
            ReleaseToken();
            ReportHardware(m_document.AsOnLineDocument(*m_pAttached));
        } else {
            m_hrResult = kAttachedNotOnLine;
        }
    }
    Finish();
}

BOOL CGoOnLineWorker::Attach()
{
    ILinkDocument* attached = nullptr;
    HRESULT hr = m_link.Attach(attached);
    // A link that reports success serves a document; without one the go-on-line failed.
    if (hr == S_OK && !attached)
        hr = E_FAIL;
    m_hrResult = hr;
    // m_pAttached stands for one reference, which the destructor gives back. It is added here only
    // when the request names an existing document.
    if (attached && m_request.existing)
        attached->AddRef();
    if (m_pAttached)
        m_pAttached->Release();
    m_pAttached = attached;
    // The document's notifications are released once the switcher's complete status came.
    if (hr == S_OK)
        attached->SendStatusRequest();
    // Set last, because the thread reads m_hrResult and m_pAttached as soon as it wakes. It is set
    // after a failure too, so that the thread does not wait out its timeout.
    SetEvent(m_completion.Get());
    return hr == S_OK;
}

void CGoOnLineWorker::ReportHardware(IOnLineDocument& hardware)
{
    IDispatch* dispatch = hardware.GetDispatch();
    // A client's document takes the hardware document at once. In the other modes only the sink is
    // told, which lets CDualHandler wait for both controllers before it sets the document.
    if (m_request.mode == kClientMode) {
        m_document.SetHardwareDocument(dispatch);
        return;
    }
    VARIANT value = EmptyValue();
    value.vt = VT_DISPATCH;
    value.pdispVal = dispatch;
    m_document.NotifySink(m_sink, m_request.id, GoOnLineSinkDispid::Hardware, kPropertyChanged, value);
}

void CGoOnLineWorker::Finish()
{
    ReleaseToken();
    m_document.NotifySink(m_sink, m_request.id, GoOnLineSinkDispid::GoOnLine, m_hrResult, EmptyValue());
    Unregister();
    // This may delete the worker, so nothing may follow it.
    Release();
}

void CGoOnLineWorker::ReleaseToken()
{
    if (m_token)
        m_token->Release();
}

void StartGoOnLineWorker(IGoOnLineDocument& document, const SGoOnLineArguments& arguments, LONG mode,
                         IGoOnLineDocument* existing)
{
    const BOOL force = mode != CGoOnLineWorker::kClientMode && existing == &document;
    if (!document.CheckGoOnLine(arguments.model, arguments.sink, arguments.id, force))
        return;
    CGoOnLineWorker::SRequest request;
    request.user = arguments.user;
    request.password = arguments.password;
    request.model = arguments.model;
    request.sink = arguments.sink;
    request.id = arguments.id;
    request.mode = mode;
    request.existing = existing;
    if (arguments.capacity) {
        request.capacity = CSystemCapacityRecord::FromDispatch(arguments.capacity, arguments.model);
        if (!request.capacity) {
            document.NotifySink(arguments.sink, arguments.id, GoOnLineSinkDispid::GoOnLine, kGoOnLineInvalidCapacity,
                                EmptyValue());
            return;
        }
    }
    CComPtr<CControllerLink> link;
    // Takes over the reference that CreateControllerLink returns; the worker adds its own.
    link.Attach(document.CreateControllerLink(mode, existing));
    auto* worker = new CGoOnLineWorker(document, *link, std::move(request));
    // Unserved, the worker would go on line and never tell the requester.
    const HRESULT started = worker->IsServed() ? worker->Start(0) : kGoOnLineClientDocumentDisabled;
    if (SUCCEEDED(started))
        return;
    // Without a running thread no signal leads to Finish, so the creator's reference is dropped
    // and the requester told here. After a successful start that reference is left for Finish.
    worker->Release();
    document.NotifySink(arguments.sink, arguments.id, GoOnLineSinkDispid::GoOnLine, started, EmptyValue());
}

}  // namespace corvane::corvhw
