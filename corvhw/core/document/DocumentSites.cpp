/*
 * Passes each question from the device and sequence tables to the document when it is asked and
 * stores no answer, so the tables see the document's state at that moment.
 */
#include "corvhw/core/document/DocumentSites.h"

#include "corvhw/core/document/HardwareDocument.h"

namespace corvane::corvhw {

IRequestOwner& CDocumentDeviceSite::GetRequestOwner()
{
    return m_document.GetRequestOwner();
}

WORD CDocumentDeviceSite::GetSpecificationVersion()
{
    // Narrowed to the WORD of the site interface; bits above the lowest 16 are dropped.
    return static_cast<WORD>(m_document.GetSpecificationVersion());
}

WORD CDocumentDeviceSite::GetSystemVersion()
{
    return static_cast<WORD>(m_document.GetControllerSystemVersion());
}

IRequestOwner& CDocumentSequenceSite::GetRequestOwner()
{
    return m_document.GetRequestOwner();
}

void CDocumentSequenceSite::SubmitOperation(CTransferOperation* operation)
{
    m_document.SubmitOperation(operation);
}

BOOL CDocumentSequenceSite::IsMirroring()
{
    return m_document.IsMirroring();
}

LONG CDocumentSequenceSite::GetSystemVersion()
{
    // Not narrowed, unlike the device site's answer from the same call: 0x10002 would stay whole
    // here and become 2 there.
    return m_document.GetControllerSystemVersion();
}

WORD CDocumentSequenceSite::GetSpecificationVersion()
{
    return static_cast<WORD>(m_document.GetSpecificationVersion());
}

IDispatch* CDocumentSequenceSite::GetDigestSource(BOOL backUp)
{
    return m_document.GetDigestSource(backUp);
}

CObjectMessageTargets& CDocumentSequenceSite::GetObjectMessageTargets()
{
    return m_document.GetObjectMessageTargets();
}

}  // namespace corvane::corvhw
