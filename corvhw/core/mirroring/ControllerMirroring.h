// CControllerMirroring: the controller in use and the mirroring of a dual hardware document.
// The document owns one, forwards its ControllerInUse, ControllerMirroringEnabled and
// MirroringUpdateInProgress members and its mirroring update lock here, and implements the
// IMirroringSite it acts through.
//
// The puts wait in a CDeferredRequestQueue and run one at a time, each once no controller
// switch (a link mode message of CControllerSwitchCompletion) and no CMirroringOperation
// runs. The count of mirroring updates decides when the switcher hears an update start and
// end, and when a digest check and a deferred off-line reset follow; a digest check the
// source answered has every table's mirror copy compare both controllers and copy what
// differs.
//
// Main thread only, except the puts' queuing.
#pragma once

#include "corvhw/core/mirroring/DeferredRequestQueue.h"
#include "corvhw/core/mirroring/DigestCheckRequest.h"
#include "corvhw/core/mirroring/MirroringOperation.h"
#include "corvhw/core/mirroring/MirroringSite.h"

#include <memory>
#include <vector>

namespace corvane::corvhw {

class CControllerMirroring final : private IDeferredRequestRunner,
                                   private CMirroringOperation::IOwner,
                                   private CDigestCheckRequest::IOwner {
public:
    // site outlives the object; the completions it was given end (run or go) before the
    // object does, as the document's requests end before the document.
    explicit CControllerMirroring(IMirroringSite& site);
    ~CControllerMirroring();
    CControllerMirroring(const CControllerMirroring&) = delete;
    CControllerMirroring& operator=(const CControllerMirroring&) = delete;

    // 1 or 2 for the controller whose link is in use; 0 for none and for a single document.
    SHORT GetControllerInUse();
    // Queue the put; the caller's sink hears the result under the property's DISPID (E_FAIL
    // with the current value when it cannot be queued).
    void PutControllerInUse(IDispatch* sink, LONG id, SHORT value);
    void PutControllerMirroringEnabled(IDispatch* sink, LONG id, BOOL value);
    // Mirroring enabled while a mirroring update runs.
    BOOL GetMirroringUpdateInProgress();

    // Takes (TRUE) or gives back (FALSE) one mirroring update. A give-back without a take
    // is ignored.
    void MirroringUpdateLock(BOOL lock);
    LONG GetMirroringUpdateCount() const { return m_nUpdates; }

    // Dual, a controller in use, and mirroring enabled (or, for IsMirroring, being enabled).
    BOOL IsMirroringEnabled();
    BOOL IsMirroring();
    // The mirroring partners while mirroring is enabled or being enabled; 0 otherwise.
    SHORT GetMirrorController() const { return m_nMirror; }
    SHORT GetMirrorSourceController() const { return m_nSource; }
    // The controller a running switch selects or releases; 0 when none runs.
    SHORT GetPendingController() const { return m_nPending; }
    BOOL IsChangingControllerInUse() const { return m_bSwitching; }
    // The switcher link did not pass a message of the source on to the mirror: a digest
    // check follows the next mirroring update.
    void SetMirroringUpdateDue() { m_bCheckWanted = TRUE; }
    BOOL IsMirroringUpdateDue() const { return m_bCheckWanted; }
    // Mirroring is being brought up (from construction, and from the start of enabling or
    // disabling until the last step of enabling): nothing is passed on to the mirror.
    BOOL IsBringingUp() const { return m_bBringUp; }
    // The back-up is being brought into step.
    BOOL IsBringingIntoStep() const { return m_bInStep; }
    // The back-up is being brought into step, or a digest check waits or runs.
    BOOL IsRetainingState() const { return m_bInStep || IsDigestCheckRunning(); }
    // A digest check waits to be sent, or has been sent and not completed.
    BOOL IsDigestCheckRunning() const;

    // What the loss of a link ended.
    struct SLinkLoss {
        BOOL wasActive = FALSE;
        BOOL wasEnabled = FALSE;
    };
    // The link of controller lost was lost: a running mirroring operation is cancelled and
    // mirroring ends (the other link hears the failure mode when it had been on); a lost
    // link in use is asked for the switcher's status, stopped and no longer in use. The
    // document closes the link next, then calls EndLinkLoss.
    SLinkLoss BeginLinkLoss(SHORT lost);
    // Every sink hears ControllerMirroringEnabled FALSE when mirroring had been on and, when
    // the lost link was in use, ControllerInUse 0; the queued puts go on.
    void EndLinkLoss(const SLinkLoss& loss);

private:
    class CControllerSwitchCompletion;

    // IDeferredRequestRunner
    void ExternalAddRef() override { m_site.ExternalAddRef(); }
    void ExternalRelease() override { m_site.ExternalRelease(); }
    BOOL IsRequestBlocked() override;
    void RunRequest(const SDeferredRequest& request) override;
    void OnRequestFailed(const SDeferredRequest& request) override;

    // CDigestCheckRequest::IOwner
    BOOL IsMirroringUpdateRunning() override { return m_nUpdates > 0; }
    void OnDigestCheckEnded(HRESULT status) override;

    // CMirroringOperation::IOwner
    void DoMirroringWork(CMirroringOperation& operation, SMirroringStep::EWork work) override;
    void OnMirroringEnded(CMirroringOperation& operation, HRESULT status) override;

    void Queue(DISPID dispid, IDispatch* sink, LONG id, SHORT value);
    void RunControllerInUse(const SDeferredRequest& request);
    void RunMirroringEnabled(const SDeferredRequest& request);
    // Sends controller the select or release mode; the switch ends with its completion.
    void Switch(SHORT controller, BOOL select, IDispatch* sink, LONG id);
    void OnSwitchDone(SHORT selected, BOOL release, HRESULT status, IDispatch* sink, LONG id);
    void OnSwitchEnded() { m_queue.Set(); }
    void SendUpdateState(BOOL starts);
    SControllerState State();
    // The property's current value.
    VARIANT CurrentValue(DISPID dispid);
    void Answer(const SDeferredRequest& request, HRESULT status);
    void SetPartners(SHORT source, SHORT mirror);
    // The link mode of a failed mirroring to each controller that has a link.
    void SendFailureModes();
    // After the last update ends: the waiting digest check, or a new one when one is due,
    // starts on the source.
    void StartDigestCheckIfDue();
    // The check not sent yet; null when none waits.
    CDigestCheckRequest* WaitingDigestCheck() const;
    // A waiting check ends unsent.
    void CancelWaitingDigestCheck();
    void RunDeferredResetIfIdle();

    IMirroringSite& m_site;
    std::shared_ptr<CMirroringOperation> m_pOperation;
    // The caller of the running operation, who hears its end.
    CComPtr<IDispatch> m_operationSink;
    LONG m_nOperationId = 0;
    SHORT m_nPending = 0;
    BOOL m_bSwitching = FALSE;
    BOOL m_bEnabled = FALSE;
    BOOL m_bMirroringPending = FALSE;
    SHORT m_nSource = 0;
    SHORT m_nMirror = 0;
    BOOL m_bBringUp = TRUE;
    BOOL m_bCheckWanted = FALSE;
    BOOL m_bInStep = FALSE;
    LONG m_nUpdates = 0;
    // The digest check that waits and those sent; ended ones go when the next is due.
    std::vector<std::shared_ptr<CDigestCheckRequest>> m_checks;
    // Last: its destructor stops it before the members it uses go.
    CDeferredRequestQueue m_queue{*this};
};

}  // namespace corvane::corvhw
