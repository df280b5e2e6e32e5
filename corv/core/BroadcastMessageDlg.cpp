#include "corv/core/BroadcastMessageDlg.h"

#include "corv/res/resource.h"

namespace corvane::corv {

CBroadcastMessageDlg::CBroadcastMessageDlg(LONG maxLength, CWnd* parent)
    : CFaceDialog(IDD_BROADCAST_MESSAGE, parent), m_nMaxLength(maxLength)
{
}

BOOL CBroadcastMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_BROADCAST_MESSAGE, EM_LIMITTEXT, static_cast<WPARAM>(m_nMaxLength));
    SetDlgItemText(IDC_BROADCAST_MESSAGE, m_strMessage);
    GotoDlgCtrl(GetDlgItem(IDC_BROADCAST_MESSAGE));
    return FALSE;
}

void CBroadcastMessageDlg::OnOK()
{
    GetDlgItemText(IDC_BROADCAST_MESSAGE, m_strMessage);
    CDialog::OnOK();
}

}  // namespace corvane::corv
