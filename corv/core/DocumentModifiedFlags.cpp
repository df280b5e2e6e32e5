/*
 * Sets and asks the modified flags of thirteen tables and set-ups held by the document. Setting
 * walks the list from ModifiableTables and then goes on to the status options, the Viruvad client
 * and the document itself; asking covers the thirteen alone.
 */
#include "corv/core/DocumentModifiedFlags.h"

#include "corv/core/CorvDoc.h"

namespace corvane::corv {

std::vector<CCorvaneObject*> CDocumentModifiedFlags::ModifiableTables() const
{
    return {m_document.GetCommunicationPortSetup(),
            m_document.GetMiscellaneousSetup(),
            m_document.GetScript(),
            m_document.GetCameras(),
            m_document.GetMonitors(),
            m_document.GetSequences(),
            m_document.GetKeyboards(),
            m_document.GetUsers(),
            m_document.GetMonitorGroups(),
            m_document.GetAlarms(),
            m_document.GetTimeEvents(),
            m_document.GetAudioGroups(),
            m_document.GetServiceRequests()};
}

BOOL CDocumentModifiedFlags::AnyTableModified() const
{
    // Names the same thirteen objects as ModifiableTables, one by one, and stops at the first
    // modified one. A table added to one place must be added to the other, or its flag would be
    // set without being asked, or the reverse.
    return m_document.GetCommunicationPortSetup()->IsModified() || m_document.GetMiscellaneousSetup()->IsModified() ||
           m_document.GetScript()->IsModified() || m_document.GetCameras()->IsModified() ||
           m_document.GetMonitors()->IsModified() || m_document.GetSequences()->IsModified() ||
           m_document.GetKeyboards()->IsModified() || m_document.GetUsers()->IsModified() ||
           m_document.GetMonitorGroups()->IsModified() || m_document.GetAlarms()->IsModified() ||
           m_document.GetTimeEvents()->IsModified() || m_document.GetAudioGroups()->IsModified() ||
           m_document.GetServiceRequests()->IsModified();
}

void CDocumentModifiedFlags::SetAllModified(BOOL modified)
{
    for (CCorvaneObject* table : ModifiableTables())
        table->SetModified(modified);
    // The status options mark the document whatever they are set to: the document's own
    // flag goes last.
    if (CStatus* status = m_document.GetStatus())
        status->SetModified(modified);
    // Also goes before the document's own flag, which therefore ends up as the caller asked.
    m_document.GetViruvadClient().SetViruvadModified(modified);
    m_document.SetModifiedFlag(modified);
}

}  // namespace corvane::corv
