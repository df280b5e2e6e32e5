/*
 * Starts the outside tracker, opens one tracker document tied to the configuration document, and
 * holds it in m_pTracker, whose being set or empty decides what the other methods do.
 */
#include "corv/core/TrackerClient.h"

#include "corv/core/ClientDocument.h"
#include "corv/res/resource.h"

#include "platform/log/Log.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

void CTrackerClient::LaunchTracker()
{
    CTrackerApplicationDriver application;
    for (int attempt = 1; attempt <= kTrackerAttempts; ++attempt) {
        COleException error;
        if (application.CreateDispatch(kTrackerProgId, &error))
            break;
        Log(LogCategory::Automation, LogLevel::Warning, "Archive fail {}, SCode: 0x{:08X}", attempt,
            static_cast<unsigned>(error.m_sc));
    }
    // Still null only when every attempt failed; a success leaves the loop early.
    if (application.m_lpDispatch == nullptr) {
        AfxMessageBox(IDS_TRACKER_CREATION_FAILED);
        return;
    }
    CTrackerDocumentsDriver documents(application.GetDocuments());
    // Stored before the next call, so that if that call throws, ShutDownTracker still has a
    // document to close.
    m_pTracker = std::make_unique<CTrackerDocumentDriver>(documents.Add());
    // FALSE asks for the interface without adding a reference, so there is nothing to release
    // here.
    m_pTracker->SetConfigurationDocument(m_pDocument->GetDocumentTarget().GetIDispatch(FALSE));
}

void CTrackerClient::ShutDownTracker()
{
    if (!m_pTracker)
        return;
    // Let go of the tracker also when it fails to close.
    const std::unique_ptr<CTrackerDocumentDriver> tracker = std::move(m_pTracker);
    // m_pTracker is already empty, so IsTrackerRunning answers FALSE while Close runs.
    tracker->Close(m_pDocument->GetDocumentTarget().GetIDispatch(FALSE));
}

BOOL CTrackerClient::GetTrackerVisible()
{
    return m_pTracker ? m_pTracker->GetVisible() : FALSE;
}

void CTrackerClient::SetTrackerVisible(BOOL visible)
{
    if (m_pTracker)
        m_pTracker->SetVisible(visible);
}

}  // namespace corvane::corv
