/*
 * Ties the reset question to its dialog template and parent window.
 */
#include "corv/editors/ResetRequiredDlg.h"

#include "corv/editors/res/resource.h"

namespace corvane::corv {

CResetRequiredDlg::CResetRequiredDlg(CWnd* parent) : CDialog(IDD_RESET_REQUIRED, parent) {}

}  // namespace corvane::corv
