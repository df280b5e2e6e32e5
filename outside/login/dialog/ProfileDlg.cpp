/*
 * Collects the old password and the new one twice, and leaves the check of the old one and the
 * change itself to ChangePassword. OnOK sorts its answer in two: what the operator can correct
 * goes through Retry and keeps the dialog open, anything else ends it with that code as the
 * result. The result starts as cancelled, so an end by Cancel needs no code here.
 */
#include "outside/login/dialog/ProfileDlg.h"

#include "outside/login/LoginDocument.h"
#include "outside/login/res/resource.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr char kWrongOldPassword[] = "The old password is wrong.";
constexpr char kPasswordsDiffer[] = "The new password and its confirmation differ.";
constexpr char kPasswordUnusable[] = "The new password cannot be used.";
constexpr char kStoreUnusable[] = "The user store cannot be read or written.";

constexpr int kPasswordFields[] = {IDC_PROFILE_OLD_PASSWORD, IDC_PROFILE_NEW_PASSWORD, IDC_PROFILE_CONFIRM_PASSWORD};

}  // namespace

CProfileDlg::CProfileDlg(LPCTSTR caption, const std::string& userName, CWnd* parent)
    : CDialog(IDD_USER_PROFILE, parent), m_strCaption(caption != nullptr ? caption : ""), m_strUserName(userName),
      m_scResult(kLoginCancelled)
{
}

BOOL CProfileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_scResult = kLoginCancelled;
    if (!m_strCaption.empty())
        SetWindowText(m_strCaption.c_str());
    SetDlgItemText(IDC_PROFILE_USER, m_strUserName.c_str());
    GotoDlgCtrl(GetDlgItem(IDC_PROFILE_OLD_PASSWORD));
    // FALSE keeps the focus set above.
    return FALSE;
}

void CProfileDlg::Retry(LPCTSTR text)
{
    MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    for (int field : kPasswordFields)
        SetDlgItemText(field, "");
    GotoDlgCtrl(GetDlgItem(IDC_PROFILE_OLD_PASSWORD));
}

void CProfileDlg::OnOK()
{
    CString oldPassword;
    CString newPassword;
    CString confirmation;
    GetDlgItemText(IDC_PROFILE_OLD_PASSWORD, oldPassword);
    GetDlgItemText(IDC_PROFILE_NEW_PASSWORD, newPassword);
    GetDlgItemText(IDC_PROFILE_CONFIRM_PASSWORD, confirmation);
    // Compared here because ChangePassword gets the new password only once; a mismatch returns
    // before the store is touched.
    if (newPassword != confirmation) {
        Retry(kPasswordsDiffer);
        return;
    }
    const SCODE result = ChangePassword(m_strUserName, oldPassword.GetString(), newPassword.GetString());
    if (result == E_ACCESSDENIED) {
        Retry(kWrongOldPassword);
        return;
    }
    if (result == E_INVALIDARG) {
        Retry(kPasswordUnusable);
        return;
    }
    // Typing again would not help here, so the code is kept for Result and the dialog ends.
    if (result != S_OK) {
        MessageBox(kStoreUnusable, nullptr, MB_OK | MB_ICONSTOP);
        m_scResult = result;
        EndDialog(IDCANCEL);
        return;
    }
    m_scResult = S_OK;
    EndDialog(IDOK);
}
