/*
 * Sorts a program's arguments into start switches and a file name, one ParseParam call per
 * argument. The call is virtual, so a derived class can handle switches of its own.
 */
#include "platform/mfc/CommandLineInfo.h"

#include "platform/mfc/OleLock.h"

#include <strings.h>

namespace {

bool Is(LPCTSTR param, const char* name)
{
    return strcasecmp(param, name) == 0;
}

}  // namespace

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL)
{
    if (!bFlag) {
        // Only the first file name is kept; later ones are ignored. For m_nShellCommand the last
        // setter wins: "a.txt /Register" ends as AppRegister.
        if (m_strFileName.IsEmpty()) {
            m_strFileName = pszParam;
            m_nShellCommand = FileOpen;
        }
        return;
    }
    if (Is(pszParam, "Embedding")) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (Is(pszParam, "Automation")) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    } else if (Is(pszParam, "RegServer") || Is(pszParam, "Register")) {
        m_nShellCommand = AppRegister;
    } else if (Is(pszParam, "UnregServer") || Is(pszParam, "Unregister")) {
        m_nShellCommand = AppUnregister;
    }
}

void AfxParseCommandLine(CCommandLineInfo& info, int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const BOOL flag = argument[0] == '/' || argument[0] == '-';
        info.ParseParam(flag ? argument + 1 : argument, flag, i == argc - 1);
    }
    // Checked after the loop, once every argument has had its chance to set these flags.
    if (info.m_bRunEmbedded || info.m_bRunAutomated)
        AfxOleSetUserCtrl(FALSE);
}
