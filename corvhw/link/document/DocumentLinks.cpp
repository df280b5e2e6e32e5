/*
 * Routes a document's requests and transfer operations to its controller links, and handles
 * closing and the check before going on line. Work needs an enabled document with an active link;
 * otherwise a request is failed and an operation aborted, so neither is left pending.
 */
#include "corvhw/link/document/DocumentLinks.h"

#include "corvhw/link/requests/RequestNode.h"
#include "corvhw/link/requests/TransferOperation.h"
#include "corvhw/link/session/ControllerLink.h"
#include "shared/SinkDispids.h"
#include "shared/SwallowedException.h"

namespace corvane::corvhw {

CControllerLink* CDocumentLinks::OnLineLink()
{
    return m_document.IsEnabled() ? m_document.GetActiveLink() : nullptr;
}

void CDocumentLinks::SendRequest(CRequestNode* node)
{
    CControllerLink* active = OnLineLink();
    // The mirror link can be null while the active one exists; the request then fails too.
    CControllerLink* link = !active ? nullptr : node->IsForOtherController() ? m_document.GetMirrorLink() : active;
    if (!link) {
        node->Fail();
        return;
    }
    if (!CallSwallowingExceptions(LogCategory::Link, "document links: sending a request", [&] { link->Send(node); }))
        node->Fail();
}

void CDocumentLinks::SubmitOperation(CTransferOperation* operation)
{
    if (CControllerLink* link = OnLineLink()) {
        link->SubmitOperation(operation);
        return;
    }
    operation->Abort();
}

void CDocumentLinks::OperationDone()
{
    if (CControllerLink* link = OnLineLink())
        link->OperationDone();
}

void CDocumentLinks::CloseLinks()
{
    m_document.StopRetryHandlers();
    m_document.SetOffLineState();
    // A client-created document stops here: it is set off line, but its links are not closed.
    if (m_document.IsClientCreated())
        return;
    m_document.SetInOnLineList(FALSE);
    COnLineDocuments::Instance().Remove(m_document);
    m_document.SetLinksClosed();
    for (CControllerLink* link : {m_document.GetPrimaryLink(), m_document.GetBackUpLink()})
        if (link)
            link->Close();
    if (CControllerLink* active = m_document.GetActiveLink())
        active->OperationDone();
}

void CDocumentLinks::OnFinalRelease()
{
    // Only the call that brings the counter to 0 proceeds: from -1 that is the first, and the
    // next, reaching 1, returns.
    if (++m_nFinalReleases != 0)
        return;
    if (m_document.GetActiveLink() || m_document.GetPrimaryLink() || m_document.GetBackUpLink())
        CloseLinks();
    else
        m_document.StopRetryHandlers();
    // Last, because giving up the link reference can lead to the document's destruction.
    m_document.ReleaseLinkReference();
}

LONG CDocumentLinks::CheckGoOnLine(LONG model, IDispatch* sink, LONG id, BOOL force)
{
    if (!m_document.IsEnabled())
        return Refuse(sink, id,
                      m_document.IsClientCreated() ? kGoOnLineClientDocumentDisabled : kGoOnLineLinkDocumentDisabled);
    // force lifts this refusal only; a disabled document or missing settings still refuse.
    if (!m_document.IsClientCreated() && !force)
        return Refuse(sink, id, kGoOnLineLinkDocument);
    if (m_document.GetComPort() == 0 || model == 0)
        return Refuse(sink, id, kLinkBadSettings);
    return 1;
}

LONG CDocumentLinks::Refuse(IDispatch* sink, LONG id, HRESULT status)
{
    VARIANT value;
    VariantInit(&value);
    m_document.NotifyPropertyChange(sink, id, GoOnLineSinkDispid::GoOnLine, status, value);
    return 0;
}

}  // namespace corvane::corvhw
