/*
 * Ends with S_OK only after CheckLogin has accepted the name and password typed in. The
 * constructor and OnInitDialog set the result to cancelled, so closing without a login needs no
 * code here. OnOK replaces that result just before EndDialog, or returns without EndDialog, which
 * keeps the dialog open for another try.
 */
#include "outside/login/dialog/LoginDlg.h"

#include "outside/login/LoginDocument.h"
#include "outside/login/res/resource.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr char kRefused[] = "Unknown user name or wrong password.";
constexpr char kStoreUnreadable[] = "The user store cannot be read.";

}  // namespace

CLoginDlg::CLoginDlg(LPCTSTR caption, const std::string& userName, CWnd* parent)
    : CDialog(IDD_LOGIN, parent), m_strCaption(caption != nullptr ? caption : ""), m_strUserName(userName),
      m_scResult(kLoginCancelled)
{
}

BOOL CLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_scResult = kLoginCancelled;
    if (!m_strCaption.empty())
        SetWindowText(m_strCaption.c_str());
    SetDlgItemText(IDC_LOGIN_USER, m_strUserName.c_str());
    GotoDlgCtrl(GetDlgItem(m_strUserName.empty() ? IDC_LOGIN_USER : IDC_LOGIN_PASSWORD));
    // FALSE because the focus was placed above; TRUE would let the dialog move it to its first
    // control.
    return FALSE;
}

void CLoginDlg::OnOK()
{
    CString userName;
    CString password;
    GetDlgItemText(IDC_LOGIN_USER, userName);
    GetDlgItemText(IDC_LOGIN_PASSWORD, password);
    SHORT level = 0;
    const SCODE result = CheckLogin(userName.GetString(), password.GetString(), &level);
    if (result == E_ACCESSDENIED) {
        MessageBox(kRefused, nullptr, MB_OK | MB_ICONEXCLAMATION);
        SetDlgItemText(IDC_LOGIN_PASSWORD, "");
        GotoDlgCtrl(GetDlgItem(IDC_LOGIN_PASSWORD));
        return;
    }
    if (result != S_OK) {
        MessageBox(kStoreUnreadable, nullptr, MB_OK | MB_ICONSTOP);
        m_scResult = result;
        EndDialog(IDCANCEL);
        return;
    }
    // Copied only once accepted, so a refused entry never shows through UserName or Password.
    m_strUserName = userName.GetString();
    m_strPassword = password.GetString();
    m_nLevel = level;
    m_scResult = S_OK;
    EndDialog(IDOK);
}
