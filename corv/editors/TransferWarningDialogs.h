// The warnings before a group of tables moves, which the group's page commands show first:
// CParameterTransferDlg before the parameter tables (the communication-port set-up, the
// miscellaneous set-up and the options) and CLockoutWarningDlg before the lockout tables.
// Each one's OK button reads "Download" or, for an upload, "Upload"; DoModal answers IDOK to
// go on and IDCANCEL (also Escape and the close box) to move nothing. The programs that show
// them compile in res/Transfer.rc. GUI thread only.
#pragma once

#include "platform/ui/Dialog.h"

namespace corvane::corv {

class CTransferWarningDlg : public CDialog {
public:
    enum Mode { kUpload = 0, kDownload = 1 };

protected:
    CTransferWarningDlg(UINT templateId, Mode mode, CWnd* parent);

    // An upload's OK button reads "Upload".
    BOOL OnInitDialog() override;

private:
    Mode m_nMode;
};

class CParameterTransferDlg : public CTransferWarningDlg {
public:
    explicit CParameterTransferDlg(Mode mode, CWnd* parent = nullptr);
};

class CLockoutWarningDlg : public CTransferWarningDlg {
public:
    explicit CLockoutWarningDlg(Mode mode, CWnd* parent = nullptr);
};

}  // namespace corvane::corv
