// CPromptingLoginDocument: the login object of the logserver program. A login for an owner window's program
// is asked of the operator in the login dialog (CLoginDlg), pre-filled with the user name passed; a user
// profile for one is edited in the profile editor (CProfileDlg), for the user name passed. Without a
// screen to show it on (no display and no QT_QPA_PLATFORM) nobody can be asked, and the name and password
// passed are checked as for a caller without a window. The caller's window lives in another process, so the
// dialog is a window of its own. Threads: the apartment's main thread, which is the GUI thread.
#pragma once

#include "outside/login/LoginDocument.h"

class CPromptingLoginDocument : public CLoginDocument {
    DECLARE_DYNCREATE(CPromptingLoginDocument)

protected:
    SCODE AskOperator(LPCTSTR caption, std::string& userName, std::string& password, SHORT& level) override;
    SCODE EditProfile(LPCTSTR caption, const std::string& userName, const std::string& password) override;
};
