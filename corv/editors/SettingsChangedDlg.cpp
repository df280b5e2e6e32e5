/*
 * Shows the text given to the constructor in the dialog's report field, and ends the dialog with
 * IDYES or IDNO when that button is pressed; CDialog handles the other commands.
 */
#include "corv/editors/SettingsChangedDlg.h"

#include "corv/editors/res/resource.h"

namespace corvane::corv {

CSettingsChangedDlg::CSettingsChangedDlg(CWnd* parent, LPCTSTR text)
    : CDialog(IDD_SETTINGS_CHANGED, parent), m_strText(text)
{
}

BOOL CSettingsChangedDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    SetDlgItemText(IDC_SETTINGS_CHANGED_TEXT, m_strText);
    return result;
}

BOOL CSettingsChangedDlg::OnCommand(UINT id)
{
    if (id == IDYES || id == IDNO) {
        EndDialog(static_cast<int>(id));
        return TRUE;
    }
    return CDialog::OnCommand(id);
}

}  // namespace corvane::corv
