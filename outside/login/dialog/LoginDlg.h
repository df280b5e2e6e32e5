// CLoginDlg: the login server's dialog (user name, password, OK, Cancel). OK checks the two against the user
// store: a valid account ends the dialog; a wrong name or password is told in a message box and the
// operator tries again; a store that cannot be read is told and ends the dialog. Cancel, Escape and the
// close box end it without a login. The program compiles in res/LoginDialog.rc. GUI thread only.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CLoginDlg : public CDialog {
public:
    // caption: the caller's program, shown as the dialog's caption (the template's when empty or null);
    // userName pre-fills the user name.
    CLoginDlg(LPCTSTR caption, const std::string& userName, CWnd* parent = nullptr);

    // After DoModal: S_OK with the operator's user name, password and level; E_FAIL when the store could not
    // be read or the dialog not be shown; kLoginCancelled otherwise.
    SCODE Result() const { return m_scResult; }
    const std::string& UserName() const { return m_strUserName; }
    const std::string& Password() const { return m_strPassword; }
    SHORT Level() const { return m_nLevel; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_strCaption;
    std::string m_strUserName;
    std::string m_strPassword;
    SHORT m_nLevel = 0;
    SCODE m_scResult;
};
