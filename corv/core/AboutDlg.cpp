#include "corv/core/AboutDlg.h"

#include "corv/res/resource.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}
