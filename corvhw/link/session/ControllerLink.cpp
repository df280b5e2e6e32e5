/*
 * Keeps track of which document a controller link serves and who must release it. A derived link
 * forgets the previous document, reserves the next, and attaches once the switcher has accepted
 * it; a failure on the way is undone by ResetGoOnLineState. m_bAttached and the comparison with
 * m_pExistingDocument decide whether there is a reference to give back.
 */
#include "corvhw/link/session/ControllerLink.h"

namespace corvane::corvhw {

namespace {

ILinkSettings& SettingsOf(ILinkDocument& document, LONG kind)
{
    return kind == CControllerLink::kBackUpController ? *document.GetBackUpController() : document;
}

}  // namespace

CControllerLink::CControllerLink(ILinkDocument& document, LONG kind, ILinkDocument* existing)
    : m_owningDocument(document), m_settings(SettingsOf(document, kind)), m_pExistingDocument(existing), m_nKind(kind)
{
}

CControllerLink::~CControllerLink() = default;

void CControllerLink::ResetGoOnLineState()
{
    m_pCapacity.reset();
    // Only a document constructed here carries a reference of the link's; an existing one never
    // had one added.
    if (m_pServedDocument != m_pExistingDocument && m_bAttached)
        m_pServedDocument->Release();
    m_pReservation.reset();
    m_pServedDocument = nullptr;
    m_bAttached = FALSE;
}

void CControllerLink::ForgetServedDocument()
{
    m_pCapacity.reset();
    m_pReservation.reset();
    m_pServedDocument = nullptr;
    m_bAttached = FALSE;
}

void CControllerLink::ReserveServedDocument()
{
    if (m_pExistingDocument) {
        m_pServedDocument = m_pExistingDocument;
        return;
    }
    m_pReservation = m_owningDocument.ReserveDocument();
}

HRESULT CControllerLink::AttachServedDocument()
{
    if (m_pExistingDocument) {
        const HRESULT hr = m_pExistingDocument->AttachLink(*this);
        if (FAILED(hr))
            return hr;
        m_bAttached = TRUE;
        return S_OK;
    }
    m_pServedDocument = m_pReservation->Construct(*this);
    // Construct works once only, so the used reservation is dropped.
    m_pReservation.reset();
    m_bAttached = TRUE;
    return S_OK;
}

}  // namespace corvane::corvhw
