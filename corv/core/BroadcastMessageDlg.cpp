/*
 * Applies the length limit twice, in the edit while the operator types and again in the data
 * exchange when OK copies the text out.
 */
#include "corv/core/BroadcastMessageDlg.h"

#include "corv/res/resource.h"

#include "platform/ui/DataExchange.h"

namespace corvane::corv {

CBroadcastMessageDlg::CBroadcastMessageDlg(LONG maxLength, CWnd* parent)
    : CFaceDialog(IDD_BROADCAST_MESSAGE, parent), m_nMaxLength(maxLength)
{
}

BOOL CBroadcastMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_BROADCAST_MESSAGE, EM_LIMITTEXT, static_cast<WPARAM>(m_nMaxLength));
    GotoDlgCtrl(GetDlgItem(IDC_BROADCAST_MESSAGE));
    // FALSE tells the framework that the focus is already set, so it does not move it to the first
    // control.
    return FALSE;
}

void CBroadcastMessageDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BROADCAST_MESSAGE, m_strMessage);
    DDV_MaxChars(pDX, m_strMessage, static_cast<int>(m_nMaxLength));
}

}  // namespace corvane::corv
