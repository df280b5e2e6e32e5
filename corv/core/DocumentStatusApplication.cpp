/*
 * Switches the status display and logging to file on and off in a document's status client, and
 * brings them back after a pause. Toggles, shutdown and resume all go through the two Switch
 * methods, which do nothing off line. A pause leaves its memory in two flags that
 * ResumeStatusApplication uses up. Once NoteAutoSetup has found a supervisor client, toggles are
 * only parked in m_pendingStatus until ResumeStatusApplicationAfter runs, so that call has to
 * follow.
 */
#include "corv/core/DocumentStatusApplication.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/MainFrame.h"
#include "corv/res/resource.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

void CDocumentStatusApplication::SwitchStatusDisplay(BOOL on)
{
    if (!m_document.IsOnLine())
        return;
    CStatus& status = *m_document.GetStatus();
    status.SetDisplayWish(on);
    if (on)
        status.Start(FALSE);
    else
        status.Stop(FALSE);
}

void CDocumentStatusApplication::SwitchLogging(BOOL on)
{
    if (!m_document.IsOnLine())
        return;
    CStatus& status = *m_document.GetStatus();
    status.SetLoggingWish(on);
    if (on)
        status.Start(FALSE);
    else
        status.StopLogging();
}

void CDocumentStatusApplication::ToggleStatusDisplay()
{
    if (m_bStatusRequest) {
        // One request is kept, the latest: Display and then Logging during the same set-up leaves
        // Logging alone to be carried out.
        m_pendingStatus = PendingStatus::Display;
        return;
    }
    SwitchStatusDisplay(!m_document.GetStatus()->IsVisible());
}

void CDocumentStatusApplication::ToggleLogging()
{
    if (m_bStatusRequest) {
        m_pendingStatus = PendingStatus::Logging;
        return;
    }
    SwitchLogging(!m_document.GetStatus()->IsLogging());
}

void CDocumentStatusApplication::ShutdownStatusApplication()
{
    if (m_document.GetStatus()->IsLogging())
        SwitchLogging(FALSE);
    if (m_document.GetStatus()->IsVisible())
        SwitchStatusDisplay(FALSE);
}

BOOL CDocumentStatusApplication::SuspendStatusApplication()
{
    if (m_document.GetSupervisor() == nullptr || !m_document.GetStatus()->IsRunning())
        return TRUE;
    if (AfxMessageBox(IDS_SUSPEND_STATUS_APPLICATION, MB_YESNO) != IDYES)
        return FALSE;
    // Noted before the shutdown, which ends logging and with it the answer of IsLogging.
    m_bStatusWasLogging = m_document.GetStatus()->IsLogging();
    m_bStatusWasRunning = TRUE;
    ShutdownStatusApplication();
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->UpdateStatusBar();
    return TRUE;
}

void CDocumentStatusApplication::ResumeStatusApplication()
{
    // Both flags are cleared here, so the second test fails: with both TRUE, logging is switched
    // on and SwitchStatusDisplay is not called.
    if (m_bStatusWasLogging) {
        m_bStatusWasLogging = FALSE;
        m_bStatusWasRunning = FALSE;
        SwitchLogging(TRUE);
    }
    if (m_bStatusWasRunning) {
        m_bStatusWasRunning = FALSE;
        SwitchStatusDisplay(TRUE);
    }
}

CSupervisorDriver* CDocumentStatusApplication::NoteAutoSetup()
{
    CSupervisorDriver* supervisor = m_document.GetSupervisor();
    if (supervisor != nullptr)
        m_bStatusRequest = TRUE;
    return supervisor;
}

void CDocumentStatusApplication::ResumeStatusApplicationAfter()
{
    m_bStatusRequest = FALSE;
    switch (m_pendingStatus) {
    case PendingStatus::Display:
        SwitchStatusDisplay(TRUE);
        // m_bStatusWasLogging stays as it is: if logging was paused too, ResumeStatusApplication
        // below still switches it on.
        m_bStatusWasRunning = FALSE;
        break;
    case PendingStatus::Logging:
        SwitchLogging(TRUE);
        m_bStatusWasLogging = FALSE;
        m_bStatusWasRunning = FALSE;
        break;
    case PendingStatus::None:
        break;
    }
    m_pendingStatus = PendingStatus::None;
    ResumeStatusApplication();
}

}  // namespace corvane::corv
