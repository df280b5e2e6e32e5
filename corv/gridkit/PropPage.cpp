/*
 * Runs a table page: it creates the grid and sizes it with the buttons, sends button commands to
 * the derived page's table operations, and keeps the host informed of which page is current.
 * OnInitDialog sets the button count and the grid, and OnSize does nothing until that count is
 * there. Transfers go through the host, which must be on line and must agree to pause the status
 * application before the table is touched. A page may have no host or no grid, so the handlers
 * test for both.
 */
#include "corv/gridkit/PropPage.h"

#include "corv/gridkit/GridEngine.h"
#include "corv/gridkit/GridStrings.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CPropPage, CPropertyPage)

namespace {

constexpr std::array<AfxStringResource, 6> kPageStrings{{
    {IDS_PAGE_SAVE, "Save"},
    {IDS_PAGE_PRINT, "Print..."},
    {IDS_PAGE_DOWNLOAD, "Download"},
    {IDS_PAGE_UPLOAD, "Upload"},
    {IDS_PAGE_HELP, "Help"},
    {IDS_PAGE_NOT_ON_LINE, "Transfer can not be performed - system is not On-Line"},
}};

void RegisterPageStrings()
{
    // Every page constructor comes through here; the flag keeps the table from being registered
    // again for each page.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kPageStrings); });
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

constexpr int kMaxButtonCx = 78;

// A command that paused the status application and started no transfer ends the pause: a
// transfer's end would have, and nothing else will. A refused warning, for one, starts none.
void ResumeUnlessTransferring(CEditorHost& host)
{
    if (!host.IsBusy())
        host.ResumeStatusApplication();
}

}  // namespace

// With a client area of 600 by 400, buttons 24 high, kind 1 and 5 buttons, the band is 44, the
// grid 575 by 316, and the buttons 78 wide at y 326, with x running 10, 101, 192 and so on. Kind 3
// gives up another 73 in height and a net 27 in width, which makes the grid 548 by 243.
PageLayout PageLayoutFor(int clientCx, int clientCy, int buttonCy, int layoutKind, int buttonCount)
{
    PageLayout layout{};
    const int band = buttonCy + 20;
    layout.gridCy = clientCy - band - 40 - (layoutKind == 3 ? 73 : 0);
    layout.gridCx = clientCx - 25 + (10 * layoutKind - 10) - (layoutKind == 3 ? 47 : 0);
    // Dividing by one more than the count leaves room for the gaps of a sixth of a button, and
    // keeps the divisor above zero for a page without buttons.
    layout.buttonCx = std::min(layout.gridCx / (buttonCount + 1), kMaxButtonCx);
    const int y = layout.gridCy + band / 2 - buttonCy / 2;
    for (int i = 0; i < buttonCount; ++i)
        layout.buttons.push_back({10 + i * (layout.buttonCx + layout.buttonCx / 6), y, layout.buttonCx, buttonCy});
    return layout;
}

// At 78 pixels and 6 per character, 13 characters stay. A character width of zero or less would
// make the division meaningless, so the caption then comes back whole; a negative button width
// gives an empty one.
CString FitButtonCaption(const CString& caption, int buttonCx, int averageCharCx)
{
    if (averageCharCx <= 0)
        return caption;
    const int fits = buttonCx / averageCharCx;
    return caption.GetLength() > fits ? caption.Left(std::max(fits, 0)) : caption;
}

CPropPage::CPropPage(UINT templateId) : CPropertyPage(templateId)
{
    RegisterPageStrings();
    // OnSize pairs these captions with buttons by index, so a page without captions of its own has
    // to return its button ids in this same order.
    const UINT ids[] = {IDS_PAGE_SAVE, IDS_PAGE_PRINT, IDS_PAGE_DOWNLOAD, IDS_PAGE_UPLOAD, IDS_PAGE_HELP};
    for (int i = 0; i < 5; ++i)
        m_strCaptions[i] = LoadText(ids[i]);
}

CPropPage::~CPropPage() = default;

void CPropPage::GetButtonCaption(CString& caption, int)
{
    caption.Empty();
}

CEditorHost* CPropPage::GetHost() const
{
    return m_pHost;
}

int CPropPage::EnableControls(BOOL enable)
{
    if (m_hWnd == nullptr)
        return 0;
    CEditorHost* host = GetHost();
    const bool keepAutoSetOff = host != nullptr && host->GetSystemModel() == kModel6900;
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i) {
        const int id = GetButtonId(i);
        // The button was disabled in OnInitDialog for this model; skipping it here keeps a later
        // enable from bringing it back. The returned count still includes it.
        if (keepAutoSetOff && id == IDC_PAGE_AUTO_SET)
            continue;
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(enable);
    }
    return count;
}

BOOL CPropPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_nButtons = GetButtonCount();
    m_pGrid = CreateGrid();
    CEditorHost* host = GetHost();
    if (host != nullptr && host->GetSystemModel() == kModel6900)
        if (CWnd* autoSet = GetDlgItem(IDC_PAGE_AUTO_SET))
            autoSet->EnableWindow(FALSE);
    // While a transfer is running the page opens with its buttons disabled. Without a host they
    // are enabled.
    EnableControls(host == nullptr || !host->IsBusy());
    if (m_pGrid != nullptr)
        if (CWnd* placeholder = GetDlgItem(GetGridPlaceholderId()); placeholder != nullptr)
            if (m_pGrid->CreateOver(*placeholder, *this) && m_pGrid->GetWindow() != nullptr)
                m_pGrid->GetWindow()->SetFocus();
    // FALSE tells the dialog manager that the focus has been placed here; TRUE would let it move
    // the focus from the grid to the first control.
    return FALSE;
}

void CPropPage::OnSize(UINT, int cx, int cy)
{
    if (cx == 0 || cy == 0 || m_nButtons == 0)
        return;
    // The first button's current height serves for the whole row, so without that button no layout
    // is done at all.
    CWnd* first = GetDlgItem(GetButtonId(0));
    RECT buttonRect{};
    if (first == nullptr || !GetWindowRect(first->m_hWnd, &buttonRect))
        return;
    const int buttonCy = buttonRect.bottom - buttonRect.top;
    const PageLayout layout = PageLayoutFor(cx, cy, buttonCy, GetGridLayout(), m_nButtons);
    if (m_pGrid != nullptr && m_pGrid->GetWindow() != nullptr)
        m_pGrid->Resize(layout.gridCx, layout.gridCy);
    // Dialog units are a quarter of the font's average character width.
    RECT unit{0, 0, 4, 8};
    // After the mapping, unit.right holds the average character width in pixels, which
    // FitButtonCaption divides by.
    MapDialogRect(unit);
    for (int i = 0; i < m_nButtons; ++i) {
        CWnd* button = GetDlgItem(GetButtonId(i));
        if (button == nullptr)
            continue;
        const SheetPlacement& at = layout.buttons[static_cast<size_t>(i)];
        SetWindowPos(button->m_hWnd, nullptr, at.x, at.y, at.cx, at.cy, SWP_NOZORDER);
        CString caption;
        // The standard captions cover five buttons. A page with more has to supply its own, or the
        // rest are given empty text.
        if (HasOwnButtonCaptions())
            GetButtonCaption(caption, i);
        else if (i < 5)
            caption = m_strCaptions[i];
        button->SetWindowText(FitButtonCaption(caption, layout.buttonCx, unit.right));
    }
    if (m_pGrid != nullptr)
        m_pGrid->RecalcGridLayout(0);
}

void CPropPage::OnOK()
{
    // Enter belongs to the grid's current cell; the page closes nothing.
}

BOOL CPropPage::OnCommand(UINT id)
{
    switch (static_cast<int>(id)) {
    case IDC_PAGE_DOWNLOAD:
        OnDownload();
        return TRUE;
    case IDC_PAGE_UPLOAD:
        OnUpload();
        return TRUE;
    case IDC_PAGE_SAVE:
        OnSave();
        return TRUE;
    case IDC_PAGE_PRINT:
        OnPrint();
        return TRUE;
    case IDC_PAGE_HELP:
        return TRUE;
    default:
        return CPropertyPage::OnCommand(id);
    }
}

void CPropPage::OnDownload()
{
    CEditorHost* host = GetHost();
    if (host == nullptr)
        return;
    if (!host->IsOnLine()) {
        MessageBeep(MB_OK);
        host->SetStatusText(LoadText(IDS_PAGE_NOT_ON_LINE));
        return;
    }
    // A declined pause leaves nothing to resume, so the command simply ends here.
    if (!host->SuspendStatusApplication())
        return;
    DownloadTable();
    // If the call above started a transfer the host is busy and the pause stays for the transfer's
    // end to lift.
    ResumeUnlessTransferring(*host);
}

void CPropPage::OnUpload()
{
    CEditorHost* host = GetHost();
    if (host == nullptr)
        return;
    if (!host->IsOnLine()) {
        MessageBeep(MB_OK);
        host->SetStatusText(LoadText(IDS_PAGE_NOT_ON_LINE));
        return;
    }
    if (!host->SuspendStatusApplication())
        return;
    UploadTable();
    ResumeUnlessTransferring(*host);
    // This follows the return of UploadTable and does not depend on whether a transfer began.
    if (host->GetSystemModel() == kModel6900)
        host->SetNormalAlarmRefresh();
}

void CPropPage::OnSave()
{
    if (CEditorHost* host = GetHost())
        host->SaveTable(GetTable());
}

// A button takes precedence over a column, and a column over the page. Button 1000 gives 0x103E8.
// Grid columns count from 1 here but from 0 in GetColumnHelpId, so column 3 asks for index 2.
DWORD CPropPage::HelpContextFor(int buttonId, LONG column)
{
    if (buttonId != 0)
        return kControlHelpBase + static_cast<DWORD>(buttonId);
    if (column > 0)
        return kControlHelpBase + GetColumnHelpId(static_cast<int>(column - 1));
    return kPageHelpBase + GetDialogId();
}

DWORD CPropPage::OnHelp()
{
    int buttonId = 0;
    // The null test matters: with no focus window, a button id that has no control would compare
    // equal to it.
    if (CWnd* focus = CWnd::GetFocus(); focus != nullptr)
        for (int i = 0; i < GetButtonCount(); ++i)
            if (GetDlgItem(GetButtonId(i)) == focus)
                buttonId = GetButtonId(i);
    const LONG column = m_pGrid != nullptr ? m_pGrid->GetCurrentColumn() : 0;
    return HelpContextFor(buttonId, column);
}

BOOL CPropPage::Activate(SHORT index, BOOL showColumn)
{
    CPropertySheet* sheet = GetSheet();
    // When the sheet refuses the change, the host's current page and tab index are left as they
    // were.
    if (sheet == nullptr || !sheet->SetActivePage(this))
        return 0;
    CEditorHost* host = GetHost();
    if (host != nullptr)
        host->SetCurrentGridPage(this);
    if (m_pGrid != nullptr) {
        if (CWnd* window = m_pGrid->GetWindow())
            window->SetFocus();
        if (showColumn)
            m_pGrid->ShowColumn(1, host != nullptr && host->IsEmbeddedDocument());
    }
    if (host != nullptr) {
        host->SetPageIndex(index);
        host->FitSheetToView();
    }
    return 1;
}

BOOL CPropPage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    if (CEditorHost* host = GetHost()) {
        host->SetCurrentGridPage(this);
        host->SetPageIndex(static_cast<SHORT>(GetSheetIndex()));
    }
    return TRUE;
}

BOOL CPropPage::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return 0;
    CEditorHost* host = GetHost();
    if (host != nullptr)
        host->NotePageLeft();
    if (m_pGrid != nullptr) {
        // The edit is ended before the selection is cleared, and both happen only once the base
        // class has agreed to let the page go.
        m_pGrid->EndCellEdit();
        m_pGrid->ClearSelectedCells();
    }
    if (host != nullptr) {
        // The prompt is a grid string, so that table is registered before LoadText asks for it.
        RegisterGridStrings();
        host->SetStatusText(LoadText(IDS_GRID_HELP_PROMPT));
    }
    return 1;
}

}  // namespace corvane::corv
