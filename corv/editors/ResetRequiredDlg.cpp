#include "corv/editors/ResetRequiredDlg.h"

#include "corv/editors/res/resource.h"

CResetRequiredDlg::CResetRequiredDlg(CWnd* parent) : CDialog(IDD_RESET_REQUIRED, parent) {}
