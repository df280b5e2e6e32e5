/*
 * Turns the controller numbers that mirroring works with into the document's links and hands the
 * remaining calls to the document. Link mode and digest check messages go through SendOn to the
 * link of one given controller, whereas the update state message goes through the document's own
 * SendRequest. No link is remembered between calls, so a controller number follows its slot when
 * the link there is replaced.
 */
#include "corvhw/core/document/DocumentMirroringSite.h"

#include "corvhw/core/document/HardwareDocument.h"
#include "corvhw/core/mirroring/MirroringRequest.h"
#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/link/session/ControllerLink.h"

#include "shared/SwallowedException.h"

namespace corvane::corvhw {

namespace {

constexpr SHORT kPrimary = 1;
constexpr SHORT kBackUp = 2;

constexpr BYTE kLinkModeCode = 0x08;
constexpr BYTE kDigestCheckCode = 0x09;
// The digest check's selector: the configuration and the table digests.
constexpr BYTE kDigestCheckSelector = 3;
constexpr BYTE kMirroringUpdateStateCode = 0x0B;

}  // namespace

CControllerLink* CDocumentMirroringSite::LinkOf(SHORT controller)
{
    if (controller == kPrimary)
        return m_document.m_linkSlots.GetPrimary();
    return controller == kBackUp ? m_document.m_linkSlots.GetBackUp() : nullptr;
}

SHORT CDocumentMirroringSite::ControllerOf(const CControllerLink* link)
{
    // An empty slot is null as well, so without this test a null link would match it and be
    // reported as controller 1 or 2.
    if (link == nullptr)
        return 0;
    if (link == m_document.m_linkSlots.GetPrimary())
        return kPrimary;
    return link == m_document.m_linkSlots.GetBackUp() ? kBackUp : 0;
}

void CDocumentMirroringSite::ExternalAddRef()
{
    m_document.ExternalAddRef();
}

void CDocumentMirroringSite::ExternalRelease()
{
    m_document.ExternalRelease();
}

BOOL CDocumentMirroringSite::IsDocumentValid()
{
    return m_document.IsEnabled();
}

BOOL CDocumentMirroringSite::IsDualDocument()
{
    return m_document.m_bDual;
}

WORD CDocumentMirroringSite::GetControllerSpecificationVersion(SHORT controller)
{
    CControllerLink* link = LinkOf(controller);
    return link ? link->GetSpecificationVersion() : 0;
}

BOOL CDocumentMirroringSite::HasDiagnosticInformation(SHORT controller)
{
    return m_document.GetDiagnosticInformation(controller == kBackUp) != nullptr;
}

SHORT CDocumentMirroringSite::GetActiveController()
{
    return ControllerOf(m_document.m_linkSlots.GetActive());
}

void CDocumentMirroringSite::SetActiveController(SHORT controller)
{
    // An empty slot, or a number other than 1 or 2, gives null here and leaves the document
    // without an active link.
    m_document.m_linkSlots.SetActive(LinkOf(controller));
}

void CDocumentMirroringSite::StopLink(SHORT controller)
{
    if (CControllerLink* link = LinkOf(controller))
        link->EndSequentialOperations();
}

BYTE CDocumentMirroringSite::GetLinkMode(SHORT controller)
{
    CControllerLink* link = LinkOf(controller);
    return link ? link->GetLinkMode() : 0;
}

void CDocumentMirroringSite::SendLinkMode(SHORT controller, BYTE mode, Completion done)
{
    const BYTE message[] = {kLinkModeCode, mode};
    SendOn(controller, message, std::move(done));
    // The mode is stored without waiting for the completion, so GetLinkMode answers the mode last
    // sent, not one the controller has confirmed.
    if (CControllerLink* link = LinkOf(controller))
        link->SetLinkMode(mode);
}

void CDocumentMirroringSite::SendStatusRequest()
{
    CallSwallowingExceptions(LogCategory::Automation, "mirroring site: the status request",
                             [&] { m_document.SendStatusRequest(); });
}

void CDocumentMirroringSite::SendMirroringUpdateState(BOOL starts)
{
    // The second byte is 1 when starts is set and 0 otherwise; the empty completion means that no
    // caller hears the outcome.
    const BYTE message[] = {kMirroringUpdateStateCode, static_cast<BYTE>(starts ? 1 : 0)};
    m_document.SendRequest(new CMirroringRequest(m_document, message, {}));
}

WORD CDocumentMirroringSite::GetSpecificationVersion()
{
    return static_cast<WORD>(m_document.GetSpecificationVersion());
}

void CDocumentMirroringSite::SendDigestCheck(SHORT controller, Completion done)
{
    const BYTE message[] = {kDigestCheckCode, kDigestCheckSelector};
    SendOn(controller, message, std::move(done));
}

void CDocumentMirroringSite::StartTableMirrorCopies()
{
    m_document.m_tables.StartMirrorCopies();
}

void CDocumentMirroringSite::SubmitSyncMarker(Completion done)
{
    // The marker receives this site as its host, the interface that offers it the status request
    // and the queueing of further operations.
    m_document.SubmitOperation(new CMirroringSyncMarker(*this, std::move(done)));
}

BOOL CDocumentMirroringSite::IsOffLineResetDeferred()
{
    return m_document.m_bDeferredReset;
}

void CDocumentMirroringSite::RunOffLineReset()
{
    m_document.RunOffLineReset();
}

void CDocumentMirroringSite::NotifyPropertyChange(IDispatch* sink, LONG id, DISPID dispid, HRESULT status,
                                                  const VARIANT& value)
{
    m_document.NotifyPropertyChange(sink, id, dispid, status, value);
}

void CDocumentMirroringSite::FirePropertyChange(DISPID dispid, const VARIANT& value)
{
    // The namespace must be spelled out: inside this class the plain name finds the member
    // function, which hides the free one.
    corvhw::FirePropertyChange(m_document.GetSinkList(), dispid, VT_VARIANT, &value);
}

IRequestOwner& CDocumentMirroringSite::GetSyncOwner()
{
    return m_document;
}

void CDocumentMirroringSite::SubmitSyncOperation(CTransferOperation* operation)
{
    m_document.SubmitOperation(operation);
}

void CDocumentMirroringSite::SendOn(SHORT controller, std::span<const std::uint8_t> message, Completion done)
{
    // Built before the link is looked up, so that a missing link is reported through the same
    // completion as a failed send.
    auto* request = new CMirroringRequest(m_document, message, std::move(done));
    CControllerLink* link = LinkOf(controller);
    if (link == nullptr) {
        request->Fail();
        return;
    }
    // An exception from Send ends here as a failed request. This relies on Send not having freed
    // or kept the request when it throws, because Fail still uses it.
    if (!CallSwallowingExceptions(LogCategory::Link, "mirroring site: sending on a link", [&] { link->Send(request); }))
        request->Fail();
}

}  // namespace corvane::corvhw
