/*
 * Puts a warning between the chosen name and its acceptance when the name checks are on.
 */
#include "corv/core/ConfigFileDialog.h"

#include "corv/core/CorvApp.h"
#include "corv/editors/FileWarningDialogs.h"

#include <unistd.h>

namespace corvane::corv {

CConfigFileDialog::CConfigFileDialog(BOOL checkNames, BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName,
                                     DWORD flags, LPCTSTR filter, CWnd* parent)
    : CFileDialog(openFileDialog, defaultExt, fileName, flags, filter, parent), m_bCheckNames(checkNames)
{
}

BOOL CConfigFileDialog::OnFileNameOK()
{
    // FALSE lets the dialog close with the name; TRUE keeps it open.
    if (!m_bCheckNames)
        return FALSE;
    const CString path = GetPathName();
    CCorvDoc* document = nullptr;
    auto* app = dynamic_cast<CCorvApp*>(AfxGetApp());
    // Tested before the file's existence and returning either way, so a document both open and on
    // disk raises one warning, not two.
    if (app != nullptr && app->FindOpenDocument(path, document)) {
        CFileOpenDlg warning(path);
        return warning.DoModal() != IDOK;
    }
    if (access(path, F_OK) != 0)
        return FALSE;
    CFileExistsDlg warning(path);
    return warning.DoModal() != IDOK;
}

}  // namespace corvane::corv
