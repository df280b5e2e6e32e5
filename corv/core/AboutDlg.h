// CAboutDlg: the About dialog with the program's name, version and rights lines. UI thread.
#pragma once

#include "platform/ui/Dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
};
