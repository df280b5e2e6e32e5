// CMainFrame: the configuration server's main window, holding a child frame for each open
// document. It is told during start-up how the process was started. UI thread.
#pragma once

#include "platform/ui/MDIFrameWnd.h"

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    // TRUE from the frame's creation until the interactive start-up has shown it.
    void SetStartingUp(BOOL startingUp) { m_bStartingUp = startingUp; }
    BOOL IsStartingUp() const { return m_bStartingUp; }
    // How COM started the process (CCommandLineInfo::RunEmbedded, RunAutomated).
    void SetStartedBy(BOOL runEmbedded, BOOL runAutomated)
    {
        m_bRunEmbedded = runEmbedded;
        m_bRunAutomated = runAutomated;
    }
    BOOL IsRunEmbedded() const { return m_bRunEmbedded; }
    BOOL IsRunAutomated() const { return m_bRunAutomated; }

private:
    BOOL m_bStartingUp = FALSE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
};
