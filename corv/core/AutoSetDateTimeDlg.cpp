/*
 * Fills two edits with the current moment as the document formats it, then on OK has the same
 * document parse them into one time value, which is passed on only when both have been read.
 */
#include "corv/core/AutoSetDateTimeDlg.h"

#include "corv/core/CorvDoc.h"
#include "corv/res/resource.h"

#include "platform/mfc/OleDateTime.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

CAutoSetDateTimeDlg::CAutoSetDateTimeDlg(CCorvDoc* document, CWnd* parent)
    : CFaceDialog(IDD_AUTO_SET_DATE_TIME, parent), m_pDocument(document)
{
}

BOOL CAutoSetDateTimeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // One reading of the clock serves both edits, so the date and time agree even around midnight.
    const CTime now = CTime::GetCurrentTime();
    const CString time = m_pDocument->FormatTime(now);
    SendDlgItemMessage(IDC_TIME, EM_LIMITTEXT, static_cast<WPARAM>(time.GetLength()));
    SetDlgItemText(IDC_TIME, time);
    const CString date = m_pDocument->FormatDate(now);
    SendDlgItemMessage(IDC_DATE, EM_LIMITTEXT, static_cast<WPARAM>(date.GetLength()));
    SetDlgItemText(IDC_DATE, date);
    return TRUE;
}

void CAutoSetDateTimeDlg::OnOK()
{
    // What the entered date and time are read into; the C run time decides daylight saving.
    CTime entered(1980, 1, 1, 1, 1, 1, -1);
    CString text;
    GetDlgItemText(IDC_DATE, text);
    // Date and time are read in turn into the same value; returning before the base's OnOK is what
    // keeps the dialog open.
    if (!m_pDocument->ParseDate(text, entered)) {
        AfxMessageBox(IDS_INVALID_DATE, MB_OK);
        return;
    }
    GetDlgItemText(IDC_TIME, text);
    if (!m_pDocument->ParseTime(text, entered)) {
        AfxMessageBox(IDS_INVALID_TIME, MB_OK);
        return;
    }
    m_pDocument->SetSystemTimeMember(nullptr, 0, COleDateTime(entered.GetTime()));
    CDialog::OnOK();
}

}  // namespace corvane::corv
