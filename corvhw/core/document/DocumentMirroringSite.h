// CDocumentMirroringSite: the on-line hardware document as the site of its controller
// mirroring (CControllerMirroring) and of the sync marker that mirroring queues. Controllers
// are the document's primary (1) and back-up (2) links; messages go directly on a link as
// CMirroringRequest nodes, and the link keeps each link mode byte it was sent. The document
// owns the site and outlives it. Main thread only, except the references.
#pragma once

#include "corvhw/core/mirroring/MirroringSite.h"
#include "corvhw/core/mirroring/MirroringSyncMarker.h"

#include <span>

namespace corvane::corvhw {

class CCorvaneHardwareDocument;
class CControllerLink;

class CDocumentMirroringSite final : public IMirroringSite, public IMirroringSyncHost {
public:
    explicit CDocumentMirroringSite(CCorvaneHardwareDocument& document) : m_document(document) {}

    // The document's link of controller (1 or 2); null for none or another number.
    CControllerLink* LinkOf(SHORT controller);
    // 1 or 2 for the document's primary or back-up link; 0 for any other.
    SHORT ControllerOf(const CControllerLink* link);

    // IMirroringSite
    void ExternalAddRef() override;
    void ExternalRelease() override;
    BOOL IsDocumentValid() override;
    BOOL IsDualDocument() override;
    BOOL HasControllerLink(SHORT controller) override { return LinkOf(controller) != nullptr; }
    WORD GetControllerSpecificationVersion(SHORT controller) override;
    BOOL HasDiagnosticInformation(SHORT controller) override;
    SHORT GetActiveController() override;
    void SetActiveController(SHORT controller) override;
    void StopLink(SHORT controller) override;
    BYTE GetLinkMode(SHORT controller) override;
    void SendLinkMode(SHORT controller, BYTE mode, Completion done) override;
    void SendStatusRequest() override;
    void SendMirroringUpdateState(BOOL starts) override;
    WORD GetSpecificationVersion() override;
    void SendDigestCheck(SHORT controller, Completion done) override;
    void StartTableMirrorCopies() override;
    void SubmitSyncMarker(Completion done) override;
    BOOL IsOffLineResetDeferred() override;
    void RunOffLineReset() override;
    void NotifyPropertyChange(IDispatch* sink, LONG id, DISPID dispid, HRESULT status, const VARIANT& value) override;
    void FirePropertyChange(DISPID dispid, const VARIANT& value) override;

    // IMirroringSyncHost
    IRequestOwner& GetSyncOwner() override;
    void SendSyncStatusRequest() override { SendStatusRequest(); }
    void SubmitSyncOperation(CTransferOperation* operation) override;

private:
    // message sent directly on controller's link; done hears E_FAIL when there is none.
    void SendOn(SHORT controller, std::span<const std::uint8_t> message, Completion done);

    CCorvaneHardwareDocument& m_document;
};

}  // namespace corvane::corvhw
