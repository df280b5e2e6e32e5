// COutOfMemoryDlg: the "Out of Memory" dialog that tells the operator an operation failed for
// want of memory; OK closes it. UI thread.
#pragma once

#include "corv/core/FaceDialog.h"

namespace corvane::corv {

class COutOfMemoryDlg : public CFaceDialog {
public:
    explicit COutOfMemoryDlg(CWnd* parent = nullptr);
};

}  // namespace corvane::corv
