// CEventHandler: the sink a configuration document hands to its hardware document, advised on
// it with id 0 and given as the sink of its GoOnLine. The hardware server calls Hardware when
// the link to the switcher comes up (with the hardware document) or is lost (null), and
// GoOnLine with the result of going on line. On the way up the handler binds every object to
// its twin, re-advises the recorded sinks on the twins, compares the document's capacity with
// the switcher's (asking the operator when cameras and keyboards must be cut), tells the
// document's sinks and, for the model with two controllers, hands the documents to the
// supervisor.
//
// Owned by its document; the hardware server reaches it by DISPID only and may hold it past the
// document's end, so the document makes it forget the document first (Forget). A forgotten
// handler fails Hardware and GoOnLine with the automation error E_FAIL and touches nothing.
// UI thread: the hardware server's calls arrive there.
#pragma once

#include "platform/mfc/CmdTarget.h"

namespace corvane::corv {

class CCorvDoc;
class CHardwareCapacityProxy;

// Sent to the main frame when the active document's on-line state changed, to redraw its
// on-line display.
inline constexpr UINT kOnLineStateChangedMessage = 0x2005;

class CEventHandler : public CCmdTarget {
public:
    explicit CEventHandler(CCorvDoc* document);

    // The document ends: later calls of the hardware server must not reach it.
    void Forget();

    // The link is up (hardwareDocument not null) or lost (null). Errors of the calls to the
    // hardware server pass on.
    void Hardware(LONG id, SCODE status, LPDISPATCH hardwareDocument);
    // The result of the document's GoOnLine, answered to the sink that asked, to the status
    // bar and, for an embedded document, to the document's sinks.
    void GoOnLine(LONG id, SCODE status);
    // Nothing.
    void ControllerInUse(LONG id, SCODE status, SHORT controller);

private:
    // The document; throws E_FAIL as an automation error once it was forgotten.
    CCorvDoc& Document() const;
    void LinkUp(LPDISPATCH hardwareDocument);
    void LinkLost();
    // The capacity check of a model that reads its capacity from the switcher: refuses the
    // on-line state, or asks to cut cameras and keyboards; TRUE when they were cut.
    BOOL CheckCapacity(CHardwareCapacityProxy& hardware);
    // Asks whether to cut the cameras and keyboards above the switcher's limits; TRUE for Yes.
    BOOL AskToCutTables(CHardwareCapacityProxy& hardware);
    // The document is on line and accepted: its sinks, the status bar and the main frame
    // hear it, and the supervisor is initialised.
    void Announce(LPDISPATCH hardwareDocument, BOOL capacityChanged);
    void InitializeSupervisor(LPDISPATCH hardwareDocument);
    // The text of a GoOnLine answer; a refusal turns status into kLinkCapacityDiffers.
    CString AnswerText(SCODE& status);
    // Whether a failure is to beep: not embedded, or the focus is on the active view.
    BOOL ShouldBeep() const;

    CCorvDoc* m_pDocument;
    BOOL m_bCapacityChanged = FALSE;
    BOOL m_bRefused = FALSE;

    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corv
