/*
 * Edits the configuration's command script in an edit control on a property page. Activating the
 * page copies the script's bytes into the edit, and changes typed there go straight back into the
 * script, so saving, printing and transfers read the script and never the edit. A loading flag
 * keeps the first direction from setting off the second. Resizing goes through two free functions
 * that work out positions and captions from plain sizes.
 */
#include "corv/editors/CommandScriptPage.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/res/resource.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Script.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "platform/ui/VirtualKeys.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CExQSLPge, CPropertyPage)

namespace {

// The %ld must match the long that OnEditNotify passes to Format.
constexpr std::array<AfxStringResource, 3> kScriptStrings{{
    {IDS_SCRIPT_EMPTY, "Command Script is empty!"},
    {IDS_SCRIPT_TOO_LONG, "The Command Script can hold no more than %ld characters. The text was not changed."},
    {IDS_PAGE_NOT_ON_LINE, "Transfer can not be performed - system is not On-Line"},
}};

void RegisterScriptStrings()
{
    // Each page constructed comes through here, and the flag keeps the table from being registered
    // a second time.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kScriptStrings); });
}

// The buttons in their row, left to right.
constexpr std::array<int, 5> kButtonIds{IDC_SCRIPT_SAVE, IDC_SCRIPT_PRINT, IDC_SCRIPT_DOWNLOAD, IDC_SCRIPT_UPLOAD,
                                        IDC_SCRIPT_HELP};

constexpr int kMaxButtonCx = 75;
constexpr int kMargin = 10;

constexpr DWORD kEditHelpContext = 129594;

}  // namespace

// Places the edit above one row of five buttons. For a client area of 500 by 300 and buttons 20
// high, the edit starts at 10, 10 and is 480 wide and 250 high; the buttons sit at y 270, each 75
// wide and 90 apart, from x 10 to x 370. The max calls keep sizes from going negative in a very
// small window.
ScriptPageLayout ScriptPageLayoutFor(int clientCx, int clientCy, int buttonCy)
{
    ScriptPageLayout layout{};
    const int editY = buttonCy / 2;
    const int editCx = std::max(clientCx - 2 * kMargin, 0);
    // The buttons keep half their height free below them and above them.
    const int buttonY = std::max(clientCy - buttonCy - buttonCy / 2, editY);
    layout.edit = {kMargin, editY, editCx, std::max(buttonY - buttonCy / 2 - editY, 0)};
    // Five buttons and four gaps of a fifth take 5.8 button widths, so a sixth of the edit's width
    // keeps the row within the edit's edges.
    layout.buttonCx = std::min(kMaxButtonCx, editCx / 6);
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        layout.buttons.push_back(
            {kMargin + int(i) * (layout.buttonCx + layout.buttonCx / 5), buttonY, layout.buttonCx, buttonCy});
    return layout;
}

// Cuts a caption to the characters that fit, less one for the button's border. With a button 50
// wide and characters averaging 6, 50 / 6 - 1 leaves 7 characters. A width of zero or less returns
// the caption whole and avoids dividing by zero.
CString FitScriptButtonCaption(const CString& caption, int buttonCx, int averageCharCx)
{
    if (averageCharCx <= 0)
        return caption;
    const int fits = std::max(buttonCx / averageCharCx - 1, 0);
    return caption.GetLength() > fits ? caption.Left(fits) : caption;
}

CString ScriptTextOf(CScript& script)
{
    const std::span<BYTE> bytes = script.GetBuffer();
    // A script that fills its buffer has no zero byte; the search then stops at the buffer's end,
    // and the std::string supplies the terminator that CString needs. Bytes after the first zero
    // are ignored.
    const auto end = std::find(bytes.begin(), bytes.end(), BYTE(0));
    return CString(std::string(bytes.begin(), end).c_str());
}

CExQSLPge::CExQSLPge() : CPropertyPage(IDD_COMMAND_SCRIPT)
{
    RegisterScriptStrings();
}

CExQSLPge::~CExQSLPge() = default;

CScript* CExQSLPge::GetScript() const
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    return document != nullptr ? document->GetConfiguration().GetScript() : nullptr;
}

// Returns 0 when the host, document or capacity is missing, which OnInitDialog treats like a
// script that can hold nothing.
LONG CExQSLPge::GetLengthLimit() const
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    CCapacity* capacity = document != nullptr ? document->GetConfiguration().GetCapacity() : nullptr;
    return capacity != nullptr ? capacity->GetQSLScriptDataLengthLimit() : 0;
}

void CExQSLPge::EnableControls(BOOL enable)
{
    if (m_hWnd == nullptr)
        return;
    for (int id : kButtonIds)
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(enable);
}

BOOL CExQSLPge::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // OnSize puts shortened captions on the buttons, so the full ones are kept here and each
    // resize cuts afresh from them.
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        GetDlgItemText(kButtonIds[i], m_strCaptions[i]);
    // No limit (0) would be the edit's largest: a script table without bytes holds nothing.
    const LONG limit = GetLengthLimit();
    SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_LIMITTEXT, WPARAM(std::max<LONG>(limit, 1)));
    // The limit of 1 set above would still let one character in, so the edit is disabled as well.
    if (limit <= 0)
        if (CWnd* edit = GetDlgItem(IDC_SCRIPT_EDIT))
            edit->EnableWindow(FALSE);
    EnableControls(m_pHost == nullptr || !m_pHost->IsBusy());
    return TRUE;
}

BOOL CExQSLPge::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    if (m_pHost != nullptr) {
        m_pHost->SetCurrentGridPage(nullptr);
        m_pHost->SetPageIndex(9);
    }
    if (CScript* script = GetScript()) {
        // The flag makes OnEditNotify ignore any EN_CHANGE raised by filling the edit, which would
        // otherwise write the loaded text back into the script.
        m_bLoading = true;
        SetDlgItemText(IDC_SCRIPT_EDIT, ScriptTextOf(*script));
        m_bLoading = false;
    }
    if (m_pHost != nullptr)
        m_pHost->FitSheetToView();
    return TRUE;
}

BOOL CExQSLPge::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    if (m_pHost != nullptr)
        m_pHost->SetRowToShow(1);
    return TRUE;
}

void CExQSLPge::OnEditNotify(UINT id, UINT code)
{
    if (id != IDC_SCRIPT_EDIT)
        return;
    if (code == EN_MAXTEXT) {
        // The edit took nothing of what would not fit: the script stays as it was.
        MessageBeep(MB_ICONEXCLAMATION);
        CString text;
        text.Format(IDS_SCRIPT_TOO_LONG, long(GetLengthLimit()));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (code != EN_CHANGE || m_bLoading)
        return;
    if (CScript* script = GetScript()) {
        CString text;
        GetDlgItemText(IDC_SCRIPT_EDIT, text);
        // The text is cut to the buffer's size before it is stored: with a buffer of 100 bytes, a
        // text of 120 characters passes on its first 100.
        script->SetScriptData(text.Left(std::min<int>(text.GetLength(), int(script->GetBuffer().size()))));
    }
}

// Enter reaches the page as the OK command. The base class is not called; the edit gets the focus
// and the key instead.
void CExQSLPge::OnOK()
{
    FocusEdit();
    SendDlgItemMessage(IDC_SCRIPT_EDIT, WM_KEYDOWN, VK_RETURN);
}

BOOL CExQSLPge::OnCommand(UINT id)
{
    switch (static_cast<int>(id)) {
    case IDC_SCRIPT_SAVE:
        OnSave();
        return TRUE;
    case IDC_SCRIPT_PRINT:
        OnPrint();
        return TRUE;
    case IDC_SCRIPT_DOWNLOAD:
        OnDownload();
        return TRUE;
    case IDC_SCRIPT_UPLOAD:
        OnUpload();
        return TRUE;
    case IDC_SCRIPT_HELP:
        // The program has no help to show.
        return TRUE;
    default:
        return CPropertyPage::OnCommand(id);
    }
}

void CExQSLPge::OnSave()
{
    if (CScript* script = GetScript(); script != nullptr && m_pHost != nullptr)
        m_pHost->SaveTable(script);
}

void CExQSLPge::OnPrint()
{
    CScript* script = GetScript();
    const CString text = script != nullptr ? ScriptTextOf(*script) : CString();
    // A missing script and an empty one get the same message, and nothing is printed.
    if (text.IsEmpty()) {
        MessageBeep(MB_OK);
        AfxMessageBox(IDS_SCRIPT_EMPTY);
        return;
    }
    CTablePrinter(this).PrintText(text);
}

// Returns the host only when a transfer may start. This is more than a query: a non-null result
// means SuspendStatusApplication has succeeded, so call it only when the transfer follows at once.
// It also means that GetScript() was not null, which is why OnDownload and OnUpload use the script
// unchecked.
CEditorHost* CExQSLPge::TransferHost()
{
    if (m_pHost == nullptr || GetScript() == nullptr)
        return nullptr;
    if (!m_pHost->IsOnLine()) {
        MessageBeep(MB_OK);
        CString text;
        text.LoadString(IDS_PAGE_NOT_ON_LINE);
        m_pHost->SetStatusText(text);
        return nullptr;
    }
    // Asked last, so that a missing script or an off-line system is turned down without suspending
    // anything.
    return m_pHost->SuspendStatusApplication() ? m_pHost : nullptr;
}

void CExQSLPge::OnDownload()
{
    if (TransferHost() != nullptr)
        GetScript()->Download(nullptr, 0);
}

void CExQSLPge::OnUpload()
{
    if (TransferHost() == nullptr)
        return;
    CScript* script = GetScript();
    script->Upload(nullptr, script->GetObjectType());
}

void CExQSLPge::FocusEdit()
{
    if (CWnd* edit = GetDlgItem(IDC_SCRIPT_EDIT))
        edit->SetFocus();
}

BOOL CExQSLPge::CanEdit(CEditorGrid::Edit edit)
{
    if (m_hWnd == nullptr)
        return FALSE;
    DWORD first = 0;
    DWORD end = 0;
    // The two pointers receive full 32-bit positions, whereas the message's return value has only
    // 16 bits for each and fails on long texts. Equal positions mean a caret without a selection,
    // leaving nothing to copy, cut or clear.
    SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_GETSEL, WPARAM(&first), LPARAM(&end));
    switch (edit) {
    case CEditorGrid::Edit::Copy:
    case CEditorGrid::Edit::Cut:
    case CEditorGrid::Edit::Clear:
        return first != end;
    case CEditorGrid::Edit::Paste:
        return IsClipboardTextAvailable();
    case CEditorGrid::Edit::Undo:
        return SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_CANUNDO) != 0;
    case CEditorGrid::Edit::SelectAll:
        return TRUE;
    }
    return FALSE;
}

// Sends the edit its own clipboard and undo messages. The resulting changes come back as
// EN_CHANGE, so OnEditNotify updates the script and nothing needs storing here.
void CExQSLPge::DoEdit(CEditorGrid::Edit edit)
{
    if (m_hWnd == nullptr)
        return;
    switch (edit) {
    case CEditorGrid::Edit::Copy:
        SendDlgItemMessage(IDC_SCRIPT_EDIT, WM_COPY);
        break;
    case CEditorGrid::Edit::Cut:
        SendDlgItemMessage(IDC_SCRIPT_EDIT, WM_CUT);
        break;
    case CEditorGrid::Edit::Paste:
        SendDlgItemMessage(IDC_SCRIPT_EDIT, WM_PASTE);
        break;
    case CEditorGrid::Edit::Clear:
        SendDlgItemMessage(IDC_SCRIPT_EDIT, WM_CLEAR);
        break;
    case CEditorGrid::Edit::Undo:
        SendDlgItemMessage(IDC_SCRIPT_EDIT, WM_UNDO);
        break;
    case CEditorGrid::Edit::SelectAll:
        // A start of 0 with an end of -1 selects the whole text.
        SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_SETSEL, 0, LPARAM(-1));
        break;
    }
    FocusEdit();
}

// Translates this page's button ids into the shared page button ids before adding the base, so the
// help contexts are built from the shared ids. Any other id, including the 0 that OnHelp passes
// when no control of the page has the focus, gives the context of the page itself.
DWORD CExQSLPge::HelpContextFor(int controlId)
{
    switch (controlId) {
    case IDC_SCRIPT_SAVE:
        return kControlHelpBase + IDC_PAGE_SAVE;
    case IDC_SCRIPT_PRINT:
        return kControlHelpBase + IDC_PAGE_PRINT;
    case IDC_SCRIPT_DOWNLOAD:
        return kControlHelpBase + IDC_PAGE_DOWNLOAD;
    case IDC_SCRIPT_UPLOAD:
        return kControlHelpBase + IDC_PAGE_UPLOAD;
    case IDC_SCRIPT_HELP:
        return kControlHelpBase + IDC_PAGE_HELP;
    case IDC_SCRIPT_EDIT:
        return kEditHelpContext;
    default:
        return kPageHelpBase + IDD_COMMAND_SCRIPT;
    }
}

DWORD CExQSLPge::OnHelp()
{
    CWnd* focus = CWnd::GetFocus();
    // A window outside this page may carry the same id as one of its controls, so the id must lead
    // back to the very window that has the focus.
    return HelpContextFor(focus != nullptr && GetDlgItem(focus->GetDlgCtrlID()) == focus ? focus->GetDlgCtrlID() : 0);
}

void CExQSLPge::OnSize(UINT, int cx, int cy)
{
    CWnd* first = GetDlgItem(kButtonIds[0]);
    RECT buttonRect{};
    // A minimized window reports a size of zero, and a size message can arrive before the buttons
    // exist; the layout stays as it is in both cases. The first button's height serves for the
    // whole row and is never changed.
    if (cx == 0 || cy == 0 || first == nullptr || !GetWindowRect(first->m_hWnd, &buttonRect))
        return;
    const ScriptPageLayout layout = ScriptPageLayoutFor(cx, cy, int(buttonRect.bottom - buttonRect.top));
    if (CWnd* edit = GetDlgItem(IDC_SCRIPT_EDIT))
        SetWindowPos(edit->m_hWnd, nullptr, layout.edit.x, layout.edit.y, layout.edit.cx, layout.edit.cy, SWP_NOZORDER);
    // Dialog units are a quarter of the font's average character width.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(unit);
    for (std::size_t i = 0; i < kButtonIds.size(); ++i) {
        CWnd* button = GetDlgItem(kButtonIds[i]);
        if (button == nullptr)
            continue;
        const SheetPlacement& at = layout.buttons[i];
        SetWindowPos(button->m_hWnd, nullptr, at.x, at.y, at.cx, at.cy, SWP_NOZORDER);
        button->SetWindowText(FitScriptButtonCaption(m_strCaptions[i], layout.buttonCx, int(unit.right)));
    }
}

BOOL CExQSLPge::OnEraseBkgnd(CDC*)
{
    // Takes the focus from the sheet's tab control when the page is about to be repainted, so that
    // typing goes to the script. Focus held by another control is left alone.
    if (CWnd* focus = CWnd::GetFocus(); focus != nullptr && focus->GetDlgCtrlID() == AFX_IDC_TAB_CONTROL)
        FocusEdit();
    return FALSE;
}

}  // namespace corvane::corv
