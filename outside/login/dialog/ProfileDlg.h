// CProfileDlg: the login server's profile editor, in which an operator changes his own
// password: his old password, then the new one twice. OK changes the password in the user
// store (salted and hashed as every password there) and ends the dialog; a wrong old password,
// two new ones that differ or a new one the store cannot keep are told in a message box and the
// operator tries again; a store that cannot be read or written is told and ends the dialog.
// Cancel, Escape and the close box end it with nothing changed. The program compiles in
// res/LoginDialog.rc. GUI thread only.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CProfileDlg : public CDialog {
public:
    // caption: the caller's program, shown as the dialog's caption (the template's when empty or
    // null); userName: the operator whose password changes.
    CProfileDlg(LPCTSTR caption, const std::string& userName, CWnd* parent = nullptr);

    // After DoModal: S_OK once the password changed; E_FAIL when the store could not be read
    // or written; kLoginCancelled otherwise.
    SCODE Result() const { return m_scResult; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // Tells text, empties the password fields and puts the focus on the first of them.
    void Retry(LPCTSTR text);

    std::string m_strCaption;
    std::string m_strUserName;
    SCODE m_scResult;
};
