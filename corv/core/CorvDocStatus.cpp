// The document's switches of its status application, and their pause around transfers and
// automatic set-ups.
#include "corv/core/CorvDoc.h"
#include "corv/core/MainFrame.h"
#include "corv/res/resource.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

void CCorvDoc::SwitchStatusDisplay(BOOL on)
{
    if (!m_bOnLine)
        return;
    // Start gets the same argument for display and for logging, so the wish set before it is the
    // only difference between the two switches.
    m_pStatus->SetDisplayWish(on);
    if (on)
        m_pStatus->Start(FALSE);
    else
        m_pStatus->Stop(FALSE);
}

void CCorvDoc::SwitchLogging(BOOL on)
{
    if (!m_bOnLine)
        return;
    m_pStatus->SetLoggingWish(on);
    if (on)
        m_pStatus->Start(FALSE);
    else
        m_pStatus->StopLogging();
}

void CCorvDoc::ToggleStatusDisplay()
{
    SwitchStatusDisplay(!m_pStatus->IsVisible());
}

void CCorvDoc::ToggleLogging()
{
    SwitchLogging(!m_pStatus->IsLogging());
}

void CCorvDoc::ShutdownStatusApplication()
{
    // IsVisible is asked only after logging has been stopped.
    if (m_pStatus->IsLogging())
        SwitchLogging(FALSE);
    if (m_pStatus->IsVisible())
        SwitchStatusDisplay(FALSE);
}

BOOL CCorvDoc::SuspendStatusApplication()
{
    // TRUE lets the caller go on: nothing was running, or the user agreed. A refusal changes
    // nothing.
    if (!m_pSupervisor || !m_pStatus->IsRunning())
        return TRUE;
    if (AfxMessageBox(IDS_SUSPEND_STATUS_APPLICATION, MB_YESNO) != IDYES)
        return FALSE;
    // Read before the shutdown below, which ends the logging it asks about.
    m_bStatusWasLogging = m_pStatus->IsLogging();
    m_bStatusWasRunning = TRUE;
    ShutdownStatusApplication();
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->UpdateStatusBar();
    return TRUE;
}

void CCorvDoc::ResumeStatusApplication()
{
    // Logging goes first and clears both flags, so the second test then fails and display is not
    // switched on by itself. With only m_bStatusWasRunning set, display comes back. A second call
    // finds both flags clear.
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

void CCorvDoc::ResumeStatusApplicationAfter()
{
    ResumeStatusApplication();
}

}  // namespace corvane::corv
