// COutOfMemoryDlg: the "Out of Memory" dialog that tells the operator an operation failed for
// want of memory; OK closes it. UI thread.
#pragma once

#include "platform/ui/Dialog.h"

class COutOfMemoryDlg : public CDialog {
public:
    explicit COutOfMemoryDlg(CWnd* parent = nullptr);
};
