/*
 * Switches a dual document between its two controllers and turns mirroring between them on and
 * off. Property puts are queued as deferred requests, and each is checked against a snapshot of
 * the state, then refused with a status or started as a link mode message or a mirroring
 * operation. The outcome arrives later through a callback, which settles the members first and
 * then tells the requester's sink. The switching flag and the current operation hold back the next
 * request meanwhile. Nested update locks, digest checks and a deferred off-line reset share the
 * same state.
 */
#include "corvhw/core/mirroring/ControllerMirroring.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/StatusCodes.h"
#include "shared/SwallowedException.h"

#include <algorithm>
#include <utility>

namespace corvane::corvhw {

namespace D = HardwareDocumentDispid;

namespace {

// Controller numbers as the site uses them; 0 stands for no controller, both as the active one and
// as a mirroring partner.
constexpr SHORT kPrimary = 1;
constexpr SHORT kBackUp = 2;
// The switcher hears when a mirroring update starts and ends from this version on.
constexpr WORD kUpdateStateVersion = 562;

VARIANT BoolVariant(BOOL on)
{
    VARIANT value{};
    value.vt = VT_BOOL;
    // VARIANT_TRUE is -1 while a BOOL is usually 1, so the value is mapped, not assigned.
    value.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

// Anything but 1 yields 1, even 0, so callers pass a real controller number.
SHORT OtherController(SHORT controller)
{
    return controller == kPrimary ? kBackUp : kPrimary;
}

}  // namespace

// The completion of a switch's link mode message. Destroyed with the message, which lets the
// next request run.
class CControllerMirroring::CControllerSwitchCompletion {
public:
    CControllerSwitchCompletion(CControllerMirroring& owner, SHORT selected, BOOL release, IDispatch* sink, LONG id)
        : m_owner(owner), m_nSelected(selected), m_bRelease(release), m_sink(sink), m_nId(id)
    {
    }
    ~CControllerSwitchCompletion() { m_owner.OnSwitchEnded(); }
    CControllerSwitchCompletion(const CControllerSwitchCompletion&) = delete;
    CControllerSwitchCompletion& operator=(const CControllerSwitchCompletion&) = delete;

    void OnComplete(HRESULT status) { m_owner.OnSwitchDone(m_nSelected, m_bRelease, status, m_sink, m_nId); }

private:
    CControllerMirroring& m_owner;
    SHORT m_nSelected;
    BOOL m_bRelease;
    // Holds a reference, so the requester's sink lives until the answer is given, however late the
    // message completes.
    CComPtr<IDispatch> m_sink;
    LONG m_nId;
};

CControllerMirroring::CControllerMirroring(IMirroringSite& site) : m_site(site) {}

CControllerMirroring::~CControllerMirroring() = default;

SHORT CControllerMirroring::GetControllerInUse()
{
    return m_site.IsDualDocument() ? m_site.GetActiveController() : 0;
}

void CControllerMirroring::PutControllerInUse(IDispatch* sink, LONG id, SHORT value)
{
    Queue(D::ControllerInUse, sink, id, value);
}

void CControllerMirroring::PutControllerMirroringEnabled(IDispatch* sink, LONG id, BOOL value)
{
    // Reduced to 0 or 1 because the queue carries a SHORT: a BOOL of 65536 would be cut to 0 and
    // read as a request to disable.
    Queue(D::ControllerMirroringEnabled, sink, id, value ? 1 : 0);
}

BOOL CControllerMirroring::GetMirroringUpdateInProgress()
{
    // Locks held while mirroring is off do not count as an update in progress.
    return IsMirroringEnabled() && m_nUpdates > 0;
}

BOOL CControllerMirroring::IsMirroringEnabled()
{
    return m_site.IsDualDocument() && m_site.GetActiveController() != 0 && m_bEnabled;
}

// Wider than IsMirroringEnabled: also TRUE from the moment an operation starts the table copies
// until it ends, before m_bEnabled is set.
BOOL CControllerMirroring::IsMirroring()
{
    return m_site.IsDualDocument() && m_site.GetActiveController() != 0 && (m_bEnabled || m_bMirroringPending);
}

void CControllerMirroring::Queue(DISPID dispid, IDispatch* sink, LONG id, SHORT value)
{
    // Stays FALSE both when Push refuses and when it throws, so either way the requester hears
    // E_FAIL with the current value instead of waiting for an answer.
    BOOL queued = FALSE;
    CallSwallowingExceptions(LogCategory::Automation, "CControllerMirroring::Queue", [&] {
        queued = m_queue.Push({dispid, sink, id, value});
    });
    if (!queued)
        m_site.NotifyPropertyChange(sink, id, dispid, E_FAIL, CurrentValue(dispid));
}

BOOL CControllerMirroring::IsRequestBlocked()
{
    // An ended operation goes here, never inside its own calls.
    if (m_pOperation && m_pOperation->IsFinished())
        m_pOperation.reset();
    return m_bSwitching || m_pOperation != nullptr;
}

void CControllerMirroring::RunRequest(const SDeferredRequest& request)
{
    if (request.dispid == D::ControllerInUse)
        RunControllerInUse(request);
    else
        RunMirroringEnabled(request);
}

// Clears what a request may have left half done; with m_bSwitching still set, IsRequestBlocked
// would hold back the requests after it.
void CControllerMirroring::OnRequestFailed(const SDeferredRequest& request)
{
    m_nPending = 0;
    m_bSwitching = FALSE;
    if (m_pOperation)
        m_pOperation->Cancel();
    Answer(request, E_FAIL);
}

// A snapshot for the Decide functions, which judge a request from these values alone. An operation
// that has finished but is not yet released does not count as busy.
SControllerState CControllerMirroring::State()
{
    SControllerState state;
    state.valid = m_site.IsDocumentValid();
    state.dual = m_site.IsDualDocument();
    state.mirroringEnabled = m_bEnabled;
    state.busy = m_bSwitching || (m_pOperation && !m_pOperation->IsFinished());
    state.hasPrimaryLink = m_site.HasControllerLink(kPrimary);
    state.hasBackUpLink = m_site.HasControllerLink(kBackUp);
    state.inUse = m_site.GetActiveController();
    state.primaryVersion = m_site.GetControllerSpecificationVersion(kPrimary);
    state.backUpVersion = m_site.GetControllerSpecificationVersion(kBackUp);
    return state;
}

// Any dispid other than ControllerInUse is answered with the mirroring flag.
VARIANT CControllerMirroring::CurrentValue(DISPID dispid)
{
    VARIANT value{};
    if (dispid == D::ControllerInUse) {
        value.vt = VT_I2;
        value.iVal = GetControllerInUse();
        return value;
    }
    return BoolVariant(IsMirroringEnabled());
}

void CControllerMirroring::Answer(const SDeferredRequest& request, HRESULT status)
{
    m_site.NotifyPropertyChange(request.sink, request.id, request.dispid, status, CurrentValue(request.dispid));
}

void CControllerMirroring::RunControllerInUse(const SDeferredRequest& request)
{
    const SControllerDecision decision = DecideControllerInUse(State(), request.value);
    switch (decision.action) {
    case SControllerDecision::EAction::Answer:
        Answer(request, decision.status);
        return;
    case SControllerDecision::EAction::Select:
        Switch(decision.controller, TRUE, request.sink, request.id);
        return;
    // The link is stopped and the active controller set to 0 before the release message goes out,
    // so the number is kept in a local first. Releasing controller 2 reads 2, sets 0, then sends
    // the link mode to 2.
    case SControllerDecision::EAction::Release: {
        const SHORT released = m_site.GetActiveController();
        m_site.SendStatusRequest();
        m_site.StopLink(released);
        m_site.SetActiveController(0);
        Switch(released, FALSE, request.sink, request.id);
        return;
    }
    }
}

void CControllerMirroring::Switch(SHORT controller, BOOL select, IDispatch* sink, LONG id)
{
    m_nPending = controller;
    m_bSwitching = TRUE;
    // Shared so that copies of the callback use one completion, whose destructor runs once, when
    // the last copy goes. A release passes 0 as the controller to make active on success.
    auto completion = std::make_shared<CControllerSwitchCompletion>(*this, select ? controller : 0, !select, sink, id);
    const ELinkModeChange change = select ? ELinkModeChange::SelectController : ELinkModeChange::ReleaseController;
    m_site.SendLinkMode(controller, NextLinkMode(change, m_site.GetLinkMode(controller)),
                        [completion = std::move(completion)](HRESULT status) { completion->OnComplete(status); });
}

void CControllerMirroring::OnSwitchDone(SHORT selected, BOOL release, HRESULT status, IDispatch* sink, LONG id)
{
    // A failed selection leaves the active controller as it was.
    if (SUCCEEDED(status))
        m_site.SetActiveController(selected);
    m_nPending = 0;
    m_bSwitching = FALSE;
    // Read after the active controller is updated, so the sink gets the value that holds now, not
    // the one it asked for.
    const VARIANT current = CurrentValue(D::ControllerInUse);
    m_site.NotifyPropertyChange(sink, id, D::ControllerInUse, status, current);
    // A release had already set the active controller to 0 before sending. When its message fails,
    // the value has changed all the same, so the change is fired as well as the failure reported.
    if (release && FAILED(status))
        m_site.FirePropertyChange(D::ControllerInUse, current);
}

void CControllerMirroring::RunMirroringEnabled(const SDeferredRequest& request)
{
    const BOOL enable = request.value != 0;
    const HRESULT status = DecideMirroringEnabled(State(), enable);
    // Only S_OK goes on; any other status, even a success code, is the requester's answer and
    // starts nothing.
    if (status != S_OK) {
        Answer(request, status);
        return;
    }
    const SHORT source = m_site.GetActiveController();
    const SHORT mirror = OtherController(source);
    // Both controllers must have diagnostic information, not just the one in use.
    if (!m_site.HasDiagnosticInformation(source) || !m_site.HasDiagnosticInformation(mirror)) {
        Answer(request, E_FAIL);
        return;
    }
    auto operation = std::make_shared<CMirroringOperation>(static_cast<CMirroringOperation::IOwner&>(*this), m_site,
                                                           enable, source, mirror);
    if (!operation->Start()) {
        Answer(request, E_FAIL);
        return;
    }
    // Kept only once Start has succeeded; a failed start drops the operation here and blocks no
    // later request.
    m_pOperation = std::move(operation);
    m_operationSink = request.sink;
    m_nOperationId = request.id;
}

void CControllerMirroring::DoMirroringWork(CMirroringOperation& operation, SMirroringStep::EWork work)
{
    switch (work) {
    case SMirroringStep::EWork::None:
        return;
    case SMirroringStep::EWork::BringUp:
        if (operation.IsEnabling())
            m_bCheckWanted = FALSE;
        m_bBringUp = TRUE;
        return;
    case SMirroringStep::EWork::StartMirroring:
        // Partners and the pending flag are set before the copies start, so IsMirroring already
        // answers TRUE to them. The marker is submitted after the copies, and its completion gives
        // the operation its result.
        SetPartners(operation.GetSource(), operation.GetMirror());
        m_bMirroringPending = TRUE;
        m_site.StartTableMirrorCopies();
        m_site.SubmitSyncMarker(operation.ResultCompletion());
        return;
    case SMirroringStep::EWork::InStep:
        m_bBringUp = FALSE;
        m_bInStep = TRUE;
        return;
    }
}

// Settles all state before any sink is called. The operation is not released here, since this runs
// inside its own call; IsRequestBlocked does that later.
void CControllerMirroring::OnMirroringEnded(CMirroringOperation& operation, HRESULT status)
{
    m_bInStep = FALSE;
    m_bMirroringPending = FALSE;
    // Kept before m_bEnabled is overwritten. A failed disable turns mirroring off too, so TRUE
    // here with a failed status means the property changed and the change is fired besides the
    // answer.
    const BOOL wasEnabled = m_bEnabled;
    const BOOL enabled = SUCCEEDED(status) && operation.IsEnabling();
    if (enabled)
        SetPartners(operation.GetSource(), operation.GetMirror());
    else
        SetPartners(0, 0);
    if (FAILED(status))
        SendFailureModes();
    m_bEnabled = enabled;
    if (!enabled)
        CancelWaitingDigestCheck();
    // Moved out, so the member holds no reference to the requester once the operation is over.
    const CComPtr<IDispatch> sink = std::move(m_operationSink);
    const VARIANT current = CurrentValue(D::ControllerMirroringEnabled);
    m_site.NotifyPropertyChange(sink, m_nOperationId, D::ControllerMirroringEnabled, status, current);
    if (FAILED(status) && wasEnabled)
        m_site.FirePropertyChange(D::ControllerMirroringEnabled, current);
    m_queue.Set();
}

void CControllerMirroring::SetPartners(SHORT source, SHORT mirror)
{
    m_nSource = source;
    m_nMirror = mirror;
}

void CControllerMirroring::SendFailureModes()
{
    for (SHORT controller : {kPrimary, kBackUp})
        if (m_site.HasControllerLink(controller))
            m_site.SendLinkMode(controller,
                                NextLinkMode(ELinkModeChange::MirroringFailed, m_site.GetLinkMode(controller)),
                                [](HRESULT) {});
}

// First half of handling a lost link: changes the state and records what was true before.
// EndLinkLoss fires the matching changes, so the result must be passed on to it.
CControllerMirroring::SLinkLoss CControllerMirroring::BeginLinkLoss(SHORT lost)
{
    if (m_pOperation)
        m_pOperation->Cancel();
    SLinkLoss loss;
    loss.wasEnabled = m_bEnabled;
    SetPartners(0, 0);
    CancelWaitingDigestCheck();
    const SHORT survivor = OtherController(lost);
    if (loss.wasEnabled && m_site.HasControllerLink(survivor))
        m_site.SendLinkMode(survivor, NextLinkMode(ELinkModeChange::MirroringFailed, m_site.GetLinkMode(survivor)),
                            [](HRESULT) {});
    m_bEnabled = FALSE;
    loss.wasActive = m_site.GetActiveController() == lost;
    if (loss.wasActive) {
        m_site.SendStatusRequest();
        m_site.StopLink(lost);
        m_site.SetActiveController(0);
    }
    return loss;
}

void CControllerMirroring::EndLinkLoss(const SLinkLoss& loss)
{
    if (loss.wasEnabled)
        m_site.FirePropertyChange(D::ControllerMirroringEnabled, BoolVariant(FALSE));
    if (loss.wasActive) {
        m_site.FirePropertyChange(D::ControllerInUse, CurrentValue(D::ControllerInUse));
        m_queue.Set();
    }
}

// Locks nest, and only the outermost pair acts: for lock, lock, unlock, unlock the count runs 1,
// 2, 1, 0, with work done at the first and last call. An unlock at count 0 is ignored.
void CControllerMirroring::MirroringUpdateLock(BOOL lock)
{
    if (lock) {
        if (m_nUpdates++ > 0)
            return;
        if (IsMirroringEnabled())
            SendUpdateState(TRUE);
        if (m_site.IsDualDocument())
            m_site.FirePropertyChange(D::MirroringUpdateInProgress, BoolVariant(GetMirroringUpdateInProgress()));
        return;
    }
    if (m_nUpdates == 0 || --m_nUpdates > 0)
        return;
    // Must come before m_bCheckWanted is cleared, because it reads that flag to decide whether to
    // create a check.
    StartDigestCheckIfDue();
    m_bCheckWanted = FALSE;
    m_site.FirePropertyChange(D::MirroringUpdateInProgress, BoolVariant(GetMirroringUpdateInProgress()));
    SendUpdateState(FALSE);
    RunDeferredResetIfIdle();
}

void CControllerMirroring::SendUpdateState(BOOL starts)
{
    if (m_site.GetSpecificationVersion() >= kUpdateStateVersion)
        m_site.SendMirroringUpdateState(starts);
}

BOOL CControllerMirroring::IsDigestCheckRunning() const
{
    return std::any_of(m_checks.begin(), m_checks.end(), [](const auto& check) { return !check->IsEnded(); });
}

// A waiting check is one neither sent nor ended; null when there is none.
CDigestCheckRequest* CControllerMirroring::WaitingDigestCheck() const
{
    for (const auto& check : m_checks)
        if (!check->IsSent() && !check->IsEnded())
            return check.get();
    return nullptr;
}

void CControllerMirroring::StartDigestCheckIfDue()
{
    std::erase_if(m_checks, [](const auto& check) { return check->IsEnded(); });
    CDigestCheckRequest* check = WaitingDigestCheck();
    if (check == nullptr) {
        // A new check needs a mirroring source, no bring-up under way and a wish for a check. One
        // already waiting is started regardless of these.
        if (m_nSource == 0 || m_bBringUp || !m_bCheckWanted)
            return;
        check = m_checks
                    .emplace_back(
                        std::make_shared<CDigestCheckRequest>(static_cast<CDigestCheckRequest::IOwner&>(*this), m_site))
                    .get();
    }
    // A check whose event cannot be signalled would never end.
    if (!check->Start(m_nSource))
        std::erase_if(m_checks, [check](const auto& held) { return held.get() == check; });
}

void CControllerMirroring::CancelWaitingDigestCheck()
{
    if (CDigestCheckRequest* check = WaitingDigestCheck())
        check->Start(0);
}

void CControllerMirroring::OnDigestCheckEnded(HRESULT status)
{
    // The back-up missed messages of the source: every table compares both controllers'
    // digests of it and copies itself when they differ. A reset due ends it all instead.
    if (SUCCEEDED(status) && IsMirroringEnabled() && !m_site.IsOffLineResetDeferred())
        m_site.StartTableMirrorCopies();
    RunDeferredResetIfIdle();
}

// Reached from the last unlock and from the end of a digest check, so the reset runs after
// whichever comes later.
void CControllerMirroring::RunDeferredResetIfIdle()
{
    if (m_nUpdates == 0 && !IsDigestCheckRunning() && m_site.IsOffLineResetDeferred())
        m_site.RunOffLineReset();
}

}  // namespace corvane::corvhw
