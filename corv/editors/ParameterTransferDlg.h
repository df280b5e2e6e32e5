// CParameterTransferDlg: warns the operator, before the parameter tables move, that the
// communication-port set-up, the miscellaneous set-up and the options all go together. Its OK
// button reads "Download" or, for an upload, "Upload"; DoModal answers IDOK to go on and
// IDCANCEL (also Escape and the close box) to move nothing. The programs that show it compile
// in res/Transfer.rc. GUI thread only.
#pragma once

#include "platform/ui/Dialog.h"

namespace corvane::corv {

class CParameterTransferDlg : public CDialog {
public:
    enum Mode { kUpload = 0, kDownload = 1 };

    CParameterTransferDlg(Mode mode, CWnd* parent = nullptr);

protected:
    // An upload's OK button reads "Upload".
    BOOL OnInitDialog() override;

private:
    Mode m_nMode;
};

}  // namespace corvane::corv
