// CSettingsChangedDlg: asks the operator, after going on line, whether to keep the serial
// settings with which the hardware server reached a controller, shown in the report text.
// DoModal answers IDYES or IDNO (Escape and the close box answer IDCANCEL, which keeps
// nothing either). The programs that show it compile in res/SettingsChanged.rc. GUI thread
// only.
#pragma once

#include "platform/ui/Dialog.h"

namespace corvane::corv {

class CSettingsChangedDlg : public CDialog {
public:
    CSettingsChangedDlg(CWnd* parent, LPCTSTR text);

protected:
    // Puts the report into the text.
    BOOL OnInitDialog() override;
    // Yes and No end the dialog with their ids.
    BOOL OnCommand(UINT id) override;

private:
    CString m_strText;
};

}  // namespace corvane::corv
