// The two warnings of the configuration-file dialog: the chosen file exists already, or is
// open already. Each shows the path centred above its texts and ends with IDOK (go on with
// that file) or IDCANCEL (choose another name; also Escape and the close box). The path is
// placed 10 pixels in from the client area's left and right edges, from 15 to 55 pixels
// below its top, in the dialog's font. The programs that run them compile in
// res/FileWarnings.rc. GUI thread only.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

namespace corvane::corv {

// What the two warnings share: a path, and a button for each answer.
class CPathWarningDlg : public CDialog {
public:
    CPathWarningDlg(UINT templateId, UINT okId, UINT cancelId, LPCTSTR path, CWnd* parent);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;

private:
    UINT m_nOkId;
    UINT m_nCancelId;
    CString m_strPath;
    CStatic m_pathText;
};

// "A file with this name already exists.": "Load Existing File" gives IDOK, "Select New
// Name" IDCANCEL.
class CFileExistsDlg : public CPathWarningDlg {
public:
    CFileExistsDlg(LPCTSTR path, CWnd* parent = nullptr);
};

// "A file with this name is already open.": "Use Open File" gives IDOK, "Change" IDCANCEL.
class CFileOpenDlg : public CPathWarningDlg {
public:
    CFileOpenDlg(LPCTSTR path, CWnd* parent = nullptr);
};

}  // namespace corvane::corv
