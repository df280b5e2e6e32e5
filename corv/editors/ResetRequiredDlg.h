// CResetRequiredDlg: asks the operator, after the communication-port set-up went to the
// switcher, whether to reset the switcher now so that the new port parameters take effect.
// DoModal answers IDOK for "Reset System Now" and IDCANCEL for "Do Not Reset System" (also
// Escape and the close box). The programs that show it compile in res/Transfer.rc. GUI thread
// only.
#pragma once

#include "platform/ui/Dialog.h"

namespace corvane::corv {

class CResetRequiredDlg : public CDialog {
public:
    explicit CResetRequiredDlg(CWnd* parent = nullptr);
};

}  // namespace corvane::corv
