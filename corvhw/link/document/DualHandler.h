// CDualHandler: the go-on-line of a document whose primary and back-up controllers are on
// this PC's ports. It waits for the module-wide go-on-line token, brings up the primary
// controller, then the back-up controller (joining the document the primary built), and
// answers the client once: 0 when either controller came up (the one that did not is
// retried), otherwise the back-up controller's result.
//
// A command target of its own: the two go-on-line workers report to its Hardware and
// GoOnLine members. It keeps its own reference (the creator's) until it finishes, and a
// reference on the owner and on the hardware document. Main thread only.
#pragma once

#include "corvhw/link/base/MainThreadEvent.h"
#include "corvhw/link/base/TokenHold.h"
#include "corvhw/link/document/GoOnLineWorker.h"

#include "platform/mfc/CmdTarget.h"

#include <optional>

namespace corvane::corvhw {

class CDualHandler final : public CCmdTarget, private CMainThreadEvent {
    DECLARE_DYNAMIC(CDualHandler)

public:
    // How long the handler lets the main thread dispatch before it tries for the token again.
    static constexpr DWORD kTokenPollMs = 20;

    // Registers the handler's event and sets it, so that the start runs on the main thread.
    CDualHandler(IGoOnLineDocument& owner, SGoOnLineArguments arguments);

    // The go-on-line workers' reports; id is the controller (kPrimaryMode or kBackUpMode).
    void Hardware(LONG id, SCODE status, LPDISPATCH document);
    void GoOnLine(LONG id, SCODE status);

protected:
    DECLARE_DISPATCH_MAP()

private:
    // Bits of a controller's pending reports.
    static constexpr LONG kHardwarePending = 1;
    static constexpr LONG kGoOnLinePending = 2;
    static constexpr LONG kBothPending = kHardwarePending | kGoOnLinePending;

    ~CDualHandler() override;

    // The start: runs whenever the event is set until the primary's go-on-line started.
    void OnSignalled() override;
    BOOL TryStart();
    LONG& PendingOf(LONG controller);
    void Advance(HRESULT status);
    // Both controllers reported.
    void Conclude(HRESULT status);
    // The client hears status under GoOnLine; nothing more happens.
    void Answer(HRESULT status);
    // Answers the client with what was thrown.
    void AnswerCurrentException(const char* where);
    void Finish();

    IGoOnLineDocument& m_owner;
    SGoOnLineArguments m_arguments;
    std::optional<CTokenHold> m_token;
    IGoOnLineDocument* m_pHardware = nullptr;  // one reference held
    BOOL m_bFirstPhase = TRUE;
    HRESULT m_hrPrimary = S_OK;
    LONG m_nPrimaryPending = kBothPending;
    LONG m_nBackUpPending = kBothPending;
    BOOL m_bAnswered = FALSE;
    BOOL m_bFinished = FALSE;
};

// Main thread: the GoOnLine of a document with a back-up controller on this PC. After the
// document's check, a back-up controller on the primary's port (or on none) is refused with
// kLinkBadSettings; otherwise a CDualHandler goes on line. Throws what the handler's
// construction throws.
void StartDualGoOnLine(IGoOnLineDocument& document, SGoOnLineArguments arguments);

}  // namespace corvane::corvhw
