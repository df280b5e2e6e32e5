// IMirroringSite: what the change of the controller in use and the mirroring of a dual
// hardware document need of that document: its links by controller (1 = primary, 2 =
// back-up), the link mode messages, the property reports and the off-line reset. The on-line
// hardware document implements it; CControllerMirroring is its user. Main thread only.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/win32/Types.h"

#include <functional>

namespace corvane::corvhw {

class IMirroringSite {
public:
    // Runs on the main thread with a message's final status, once, also when the message
    // could not be sent (possibly before the sending call returns).
    using Completion = std::function<void(HRESULT)>;

    // Keep the document alive while a queued request holds it. Any thread.
    virtual void ExternalAddRef() = 0;
    virtual void ExternalRelease() = 0;

    virtual BOOL IsDocumentValid() = 0;
    virtual BOOL IsDualDocument() = 0;
    // The controller's link exists.
    virtual BOOL HasControllerLink(SHORT controller) = 0;
    // The specification version the controller reports; 0 without a link.
    virtual WORD GetControllerSpecificationVersion(SHORT controller) = 0;
    // The controller's diagnostic object exists.
    virtual BOOL HasDiagnosticInformation(SHORT controller) = 0;
    // The controller whose link is active; 0 for none.
    virtual SHORT GetActiveController() = 0;
    // Makes the controller's link the active one (0: no link is active).
    virtual void SetActiveController(SHORT controller) = 0;
    // Stops the controller's link (sequential operations ended, queued ones aborted).
    virtual void StopLink(SHORT controller) = 0;

    // The mode byte the controller's link sent last.
    virtual BYTE GetLinkMode(SHORT controller) = 0;
    // Sends 0x08 mode directly on the controller's link, which takes mode as its own at once.
    virtual void SendLinkMode(SHORT controller, BYTE mode, Completion done) = 0;
    // 0x02 to the active link, and again to the mirror link while mirroring is enabled or
    // pending; failures are swallowed.
    virtual void SendStatusRequest() = 0;
    // 0x0B with 1 (an update starts) or 0 (it ends) on the active link.
    virtual void SendMirroringUpdateState(BOOL starts) = 0;
    // The specification version of the controller in use; 0 without a link.
    virtual WORD GetSpecificationVersion() = 0;
    // 0x09 3 sent directly on the controller's link.
    virtual void SendDigestCheck(SHORT controller, Completion done) = 0;
    // Every table starts its copy to the mirror link.
    virtual void StartTableMirrorCopies() = 0;
    // A sync marker through the active link's operation queue: done runs once the queue ran
    // it twice, the status request it sends in between having gone out.
    virtual void SubmitSyncMarker(Completion done) = 0;

    // An off-line reset waits for the mirroring updates and digest checks to end.
    virtual BOOL IsOffLineResetDeferred() = 0;
    virtual void RunOffLineReset() = 0;

    // A request's answer to its caller: a success goes to every other sink as the change.
    virtual void NotifyPropertyChange(IDispatch* sink, LONG id, DISPID dispid, HRESULT status,
                                      const VARIANT& value) = 0;
    // The change to every sink.
    virtual void FirePropertyChange(DISPID dispid, const VARIANT& value) = 0;

protected:
    ~IMirroringSite() = default;
};

}  // namespace corvane::corvhw
