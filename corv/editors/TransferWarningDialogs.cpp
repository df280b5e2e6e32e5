/*
 * Picks a dialog template for each warning and leaves the shared base to adapt the OK button to
 * the direction of the transfer.
 */
#include "corv/editors/TransferWarningDialogs.h"

#include "corv/editors/res/resource.h"

namespace corvane::corv {

CTransferWarningDlg::CTransferWarningDlg(UINT templateId, Mode mode, CWnd* parent)
    : CDialog(templateId, parent), m_nMode(mode)
{
}

BOOL CTransferWarningDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    // A download keeps the caption from the template. The base OnInitDialog has run by now, so the
    // button exists.
    if (m_nMode == kUpload) {
        CString caption;
        caption.LoadString(IDS_TRANSFER_UPLOAD);
        SetDlgItemText(IDOK, caption);
    }
    return result;
}

CParameterTransferDlg::CParameterTransferDlg(Mode mode, CWnd* parent)
    : CTransferWarningDlg(IDD_PARAMETER_TRANSFER, mode, parent)
{
}

CLockoutWarningDlg::CLockoutWarningDlg(Mode mode, CWnd* parent) : CTransferWarningDlg(IDD_LOCKOUT_WARNING, mode, parent)
{
}

}  // namespace corvane::corv
