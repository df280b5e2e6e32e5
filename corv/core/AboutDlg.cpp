/*
 * Adds the link to the About dialog as it opens and handles the link's command, leaving other
 * commands to the base dialog.
 */
#include "corv/core/AboutDlg.h"

#include "corv/res/resource.h"

#include "platform/ui/WindowStyles.h"

namespace corvane::corv {

namespace {

// The link's top-left corner, in dialog units.
constexpr LONG kLinkLeft = 40;
constexpr LONG kLinkTop = 49;

}  // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CFaceDialog(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    // Right equals left and bottom equals top, so this sets a position only; MapDialogRect turns
    // it into pixels.
    RECT place{kLinkLeft, kLinkTop, kLinkLeft, kLinkTop};
    MapDialogRect(place);
    // SS_NOTIFY makes a static control report clicks, which arrive in OnCommand.
    m_link.Create(kAboutAddress, WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, this, IDC_ABOUT_LINK);
    return result;
}

BOOL CAboutDlg::OnCommand(UINT id)
{
    if (id != IDC_ABOUT_LINK)
        return CDialog::OnCommand(id);
    EndDialog(IDOK);
    OpenAddress(kAboutAddress);
    return TRUE;
}

}  // namespace corvane::corv
