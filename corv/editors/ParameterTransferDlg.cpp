/*
 * Shows one warning template for both directions, changing the OK button's text after the base
 * class has set up the dialog.
 */
#include "corv/editors/ParameterTransferDlg.h"

#include "corv/editors/res/resource.h"

namespace corvane::corv {

CParameterTransferDlg::CParameterTransferDlg(Mode mode, CWnd* parent)
    : CDialog(IDD_PARAMETER_TRANSFER, parent), m_nMode(mode)
{
}

BOOL CParameterTransferDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    // A download keeps the button text of the template.
    if (m_nMode == kUpload) {
        CString caption;
        caption.LoadString(IDS_TRANSFER_UPLOAD);
        SetDlgItemText(IDOK, caption);
    }
    return result;
}

}  // namespace corvane::corv
