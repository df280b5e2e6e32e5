// CCommandLineInfo: what a program's command line asks for, as the class library parses it. The
// start switches ("Embedding", "Automation", "RegServer"/"Register", "UnregServer"/"Unregister")
// are written after "/" or "-" and compare without regard to case; the first other argument is a
// file to open. Programs derive from it to know switches of their own.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One argument: param without its "/" or "-" when bFlag, bLast for the final one.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);

    // Started by COM as a local server ("-Embedding"), or as an automation server ("-Automation").
    BOOL RunEmbedded() const { return m_bRunEmbedded; }
    BOOL RunAutomated() const { return m_bRunAutomated; }

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
};

// Feeds argv[1] .. argv[argc - 1] to info.ParseParam, as CWinApp::ParseCommandLine does. A program started
// by COM (embedded or automated) is then no longer under the user's control (AfxOleSetUserCtrl(FALSE)).
void AfxParseCommandLine(CCommandLineInfo& info, int argc, const char* const* argv);
