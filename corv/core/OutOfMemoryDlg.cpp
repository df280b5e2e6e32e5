#include "corv/core/OutOfMemoryDlg.h"

#include "corv/res/resource.h"

COutOfMemoryDlg::COutOfMemoryDlg(CWnd* parent) : CFaceDialog(IDD_OUT_OF_MEMORY, parent) {}
