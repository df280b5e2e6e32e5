/*
 * Runs both warnings through one base class: each derived dialog supplies only its template and
 * the IDs of its two buttons, and the base shows the path and turns those buttons into IDOK or
 * IDCANCEL.
 */
#include "corv/editors/FileWarningDialogs.h"

#include "corv/editors/res/resource.h"
#include "platform/ui/WindowStyles.h"

namespace corvane::corv {

namespace {

// Where the path goes, in pixels of the client area.
constexpr LONG kPathInset = 10;
constexpr LONG kPathTop = 15;
constexpr LONG kPathBottom = 55;

}  // namespace

CPathWarningDlg::CPathWarningDlg(UINT templateId, UINT okId, UINT cancelId, LPCTSTR path, CWnd* parent)
    : CDialog(templateId, parent), m_nOkId(okId), m_nCancelId(cancelId), m_strPath(path)
{
}

BOOL CPathWarningDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Measured from the actual client area, so the path follows the template's width: 300 pixels
    // wide puts it from 10 to 290.
    const RECT place{client.left + kPathInset, client.top + kPathTop, client.right - kPathInset,
                     client.top + kPathBottom};
    m_pathText.Create(m_strPath, WS_CHILD | WS_VISIBLE | SS_CENTER, place, this);
    return result;
}

BOOL CPathWarningDlg::OnCommand(UINT id)
{
    // The templates' buttons have IDs of their own, which the base class does not know as answers;
    // other commands go on to it.
    if (id == m_nOkId) {
        EndDialog(IDOK);
        return TRUE;
    }
    if (id == m_nCancelId) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CDialog::OnCommand(id);
}

CFileExistsDlg::CFileExistsDlg(LPCTSTR path, CWnd* parent)
    : CPathWarningDlg(IDD_FILE_EXISTS_WARNING, IDC_LOAD_EXISTING_FILE, IDC_SELECT_NEW_NAME, path, parent)
{
}

CFileOpenDlg::CFileOpenDlg(LPCTSTR path, CWnd* parent)
    : CPathWarningDlg(IDD_FILE_OPEN_WARNING, IDC_USE_OPEN_FILE, IDC_CHANGE, path, parent)
{
}

}  // namespace corvane::corv
