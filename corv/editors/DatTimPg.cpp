/*
 * Edits three options of the miscellaneous set-up in plain controls. The radio buttons and the
 * date list write to the document at once and report it in the status text, while the duration
 * passes through the dialog data exchange and is stored only after its range check. That check
 * runs when the edit loses the focus and again when the page is left, where a failure keeps the
 * page active. Setup finds the set-up object through the host at each use, so the page keeps no
 * pointer to it.
 */
#include "corv/editors/DatTimPg.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/MiscPg.h"
#include "corv/editors/TableTransfers.h"
#include "corv/editors/res/MiscellaneousIds.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/MiscellaneousSetup.h"

#include "platform/ui/Controls.h"
#include "platform/ui/CustomWnd.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Rect.h"

#include <algorithm>
#include <array>

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CDatTimPg, CPropertyPage)

namespace {

// The date formats in the order of their DateFormat values.
constexpr LPCTSTR kDateFormats[] = {"MM/DD/YY", "DD/MM/YY", "YY/MM/DD"};

struct ButtonHelp {
    int id;
    DWORD help;
};
// The order is the buttons' order from left to right and also the index into m_strCaptions, so
// both arrays must keep the same length.
constexpr std::array<ButtonHelp, 5> kButtons{{
    {IDC_MISC_SAVE, 1006},
    {IDC_MISC_PRINT, 1260},
    {IDC_MISC_DOWNLOAD, 1000},
    {IDC_MISC_UPLOAD, 1002},
    {IDC_MISC_HELP, 1004},
}};

// The context is complete here, whereas the help number of a button is added to kControlHelpBase
// in HelpContextOf.
struct ControlHelp {
    int id;
    DWORD context;
};
constexpr ControlHelp kControlHelp[] = {
    {IDC_DATE_FORMAT, 129581},
    {IDC_12_HOUR, 129582},
    {IDC_24_HOUR, 129582},
    {IDC_BROADCAST_DURATION, 129766},
};
constexpr DWORD kPageHelp = 131216;

constexpr int kMaxButtonCx = 78;

bool Contains(const RECT& rect, POINT point)
{
    // The right and bottom edges lie outside, as in Win32 rectangles, so two controls that touch
    // never both claim a point.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Counts by dividing: 250 becomes 25, then 2, which gives 3 digits. Values below 10, 0 included,
// give 1.
int DecimalDigits(int value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

CDatTimPg::CDatTimPg() : CPropertyPage(IDD_MISCELLANEOUS_PAGE) {}

CDatTimPg::~CDatTimPg() = default;

CMiscellaneousSetup* CDatTimPg::Setup() const
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    return document != nullptr ? document->GetConfiguration().GetMiscellaneousSetup() : nullptr;
}

int CDatTimPg::BroadcastDurationLimit() const
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    CCapacity* capacity = document != nullptr ? document->GetConfiguration().GetCapacity() : nullptr;
    return capacity != nullptr ? int(capacity->GetBroadcastDurationLimit()) : 0;
}

BOOL CDatTimPg::OnInitDialog()
{
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DATE_FORMAT))) {
        for (LPCTSTR format : kDateFormats)
            combo->AddString(format);
        // Choosing an entry by code with SetCurSel sends no CBN_SELCHANGE, so ShowSettings can set
        // the list without writing to the document.
        combo->SetNotify([this](UINT code) {
            if (code == CBN_SELCHANGE)
                OnDateFormatChange();
        });
    }
    // The member must hold the document's value before the base class runs, because the base's
    // data exchange puts it into the edit.
    if (CMiscellaneousSetup* setup = Setup())
        m_nBroadcastDuration = int(setup->GetOption(MiscellaneousOption::BroadcastDuration));
    CPropertyPage::OnInitDialog();
    // OnSize overwrites the buttons' texts with cut captions. The full ones are kept here, so that
    // a button that grows wider can show its whole caption again.
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (CWnd* button = GetDlgItem(kButtons[i].id))
            button->GetWindowText(m_strCaptions[i]);
    }
    // The edit takes as many characters as the limit has digits. A limit of 250 allows three, so
    // 999 can still be typed and is left to the range check.
    SendDlgItemMessage(IDC_BROADCAST_DURATION, EM_LIMITTEXT, WPARAM(DecimalDigits(BroadcastDurationLimit())));
    EnableControls(m_pHost == nullptr || !m_pHost->IsBusy());
    return TRUE;
}

void CDatTimPg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BROADCAST_DURATION, m_nBroadcastDuration);
    // The check belongs right after its DDX call, since it applies to the control exchanged last.
    DDV_MinMaxInt(pDX, m_nBroadcastDuration, 1, BroadcastDurationLimit());
}

void CDatTimPg::EnableControls(BOOL enable)
{
    // The call may come before the page has its window; OnInitDialog then sets the state from the
    // host.
    if (m_hWnd == nullptr)
        return;
    for (const ButtonHelp& button : kButtons) {
        if (CWnd* control = GetDlgItem(button.id))
            control->EnableWindow(button.id == IDC_MISC_PRINT ? FALSE : enable);
    }
}

void CDatTimPg::ShowSettings()
{
    CMiscellaneousSetup* setup = Setup();
    if (setup == nullptr)
        return;
    m_nBroadcastDuration = int(setup->GetOption(MiscellaneousOption::BroadcastDuration));
    SetDlgItemInt(IDC_BROADCAST_DURATION, UINT(m_nBroadcastDuration));
    const LONG timeFormat = setup->GetOption(MiscellaneousOption::TimeFormat);
    // Any other value leaves the radio buttons as they are. CheckRadioButton sends no click, so
    // showing the value does not store it again.
    if (timeFormat == 0 || timeFormat == 1)
        CheckRadioButton(IDC_12_HOUR, IDC_24_HOUR, timeFormat == 0 ? IDC_12_HOUR : IDC_24_HOUR);
    // The option's value serves as the list index, which holds as long as the combo box keeps the
    // order of kDateFormats.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DATE_FORMAT)))
        combo->SetCurSel(int(setup->GetOption(MiscellaneousOption::DateFormat)));
}

BOOL CDatTimPg::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    if (m_pHost != nullptr) {
        m_pHost->SetCurrentGridPage(nullptr);
        m_pHost->SetParameterSubPage(kParameterMiscellaneousPage);
    }
    ShowSettings();
    GotoDlgCtrl(GetDlgItem(IDC_DATE_FORMAT));
    if (m_pHost != nullptr)
        m_pHost->FitSheetToView();
    return TRUE;
}

BOOL CDatTimPg::OnKillActive()
{
    // FALSE makes the sheet stay on this page, so a refused duration has to be corrected before
    // another tab can be shown.
    if (!StoreBroadcastDuration())
        return FALSE;
    if (m_pHost != nullptr)
        m_pHost->SetRowToShow(1);
    return TRUE;
}

BOOL CDatTimPg::StoreBroadcastDuration()
{
    // A refusal shows a message box, which takes the focus from the edit and can send EN_KILLFOCUS
    // while UpdateData is still running. Without the flag that would start a second check and a
    // second message inside the first.
    if (m_bChecking)
        return FALSE;
    m_bChecking = true;
    const BOOL valid = UpdateData(TRUE);
    m_bChecking = false;
    // After a failed range check the member already holds the refused number, but the document
    // keeps its old one.
    if (!valid)
        return FALSE;
    if (CMiscellaneousSetup* setup = Setup())
        setup->SetOption(MiscellaneousOption::BroadcastDuration, m_nBroadcastDuration);
    return TRUE;
}

// An entry that is not stored here is still checked by OnKillActive when the page is left.
void CDatTimPg::OnEditNotify(UINT id, UINT code)
{
    if (int(id) != IDC_BROADCAST_DURATION || code != EN_KILLFOCUS)
        return;
    // The focus leaving the program's windows is no end of the entry.
    if (GetFocus() != nullptr)
        StoreBroadcastDuration();
}

void CDatTimPg::OnDateFormatChange()
{
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DATE_FORMAT));
    CMiscellaneousSetup* setup = Setup();
    if (combo == nullptr || setup == nullptr)
        return;
    // The index is -1 when nothing is selected. Within the range it is stored unchanged as the
    // DateFormat value, so YY/MM/DD becomes 2.
    const int index = combo->GetCurSel();
    if (index < 0 || index >= int(std::size(kDateFormats)))
        return;
    setup->SetOption(MiscellaneousOption::DateFormat, index);
    ShowStatus(IDS_DATE_FORMAT_MODIFIED);
}

void CDatTimPg::SetTimeFormat(int format)
{
    if (CMiscellaneousSetup* setup = Setup()) {
        setup->SetOption(MiscellaneousOption::TimeFormat, format);
        ShowStatus(IDS_TIME_FORMAT_MODIFIED);
    }
}

void CDatTimPg::ShowStatus(UINT id)
{
    m_strStatus.LoadString(id);
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(m_strStatus);
}

// A mouse click on a button takes the focus from the duration edit first, so OnEditNotify has
// checked the entry before the button's command arrives here.
BOOL CDatTimPg::OnCommand(UINT id)
{
    switch (int(id)) {
    case IDC_12_HOUR:
        SetTimeFormat(0);
        return TRUE;
    case IDC_24_HOUR:
        SetTimeFormat(1);
        return TRUE;
    case IDC_MISC_SAVE:
        if (m_pHost != nullptr)
            m_pHost->SaveTable(Setup());
        return TRUE;
    case IDC_MISC_DOWNLOAD:
        if (m_pHost != nullptr)
            DownloadParameterTables(*m_pHost);
        return TRUE;
    case IDC_MISC_UPLOAD:
        if (m_pHost != nullptr)
            UploadParameterTables(*m_pHost);
        return TRUE;
    case IDC_MISC_PRINT:
    case IDC_MISC_HELP:
        // Nothing to print; the program has no help to show.
        return TRUE;
    default:
        return CPropertyPage::OnCommand(id);
    }
}

void CDatTimPg::OnOK() {}

void CDatTimPg::OnSize(UINT, int cx, int cy)
{
    // Sizes before the captions were taken from the template wait for the first after.
    CWnd* first = GetDlgItem(IDC_MISC_SAVE);
    RECT buttonRect{};
    if (cx == 0 || cy == 0 || m_strCaptions[0].IsEmpty() || first == nullptr ||
        !GetWindowRect(first->m_hWnd, &buttonRect))
        return;
    const int buttonCy = buttonRect.bottom - buttonRect.top;
    // For a client area of 500 by 400 and buttons 23 high, the frame is 480 by 304, the buttons
    // are min(78, 80) = 78 wide and stand at y = 334, and they start at x = 10, 103, 196, 289 and
    // 382. In a narrower page a button gets a sixth of the frame, so five buttons with gaps of a
    // fifth still fit below it.
    const int frameCx = cx - 20;
    const int frameCy = cy - buttonCy - 73;
    if (CWnd* frame = GetDlgItem(IDC_MISC_FRAME))
        SetWindowPos(frame->m_hWnd, nullptr, 10, 10, frameCx, frameCy, SWP_NOZORDER);
    const int buttonCx = std::min(kMaxButtonCx, frameCx / 6);
    const int y = 10 + frameCy + 20;
    // Dialog units are a quarter of the font's average character width.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(unit);
    int x = 10;
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (CWnd* button = GetDlgItem(kButtons[i].id)) {
            SetWindowPos(button->m_hWnd, nullptr, x, y, buttonCx, buttonCy, SWP_NOZORDER);
            button->SetWindowText(FitButtonCaption(m_strCaptions[i], buttonCx, int(unit.right)));
        }
        // The position moves on even if a button is absent, so the others keep their places.
        x += buttonCx + buttonCx / 5;
    }
}

BOOL CDatTimPg::OnEraseBkgnd(CDC*)
{
    // The focus moves only when it is on the tab control, so a repaint does not pull it out of the
    // duration edit during typing.
    CWnd* focus = GetFocus();
    if (focus != nullptr && focus->GetDlgCtrlID() == AFX_IDC_TAB_CONTROL)
        GotoDlgCtrl(GetDlgItem(IDC_DATE_FORMAT));
    return FALSE;
}

// Buttons are searched first, then the other controls; 0 or an id in neither table gives the
// page's own context. The Save button, for example, gives kControlHelpBase + 1006.
DWORD CDatTimPg::HelpContextOf(int controlId)
{
    for (const ButtonHelp& button : kButtons) {
        if (button.id == controlId)
            return kControlHelpBase + button.help;
    }
    for (const ControlHelp& control : kControlHelp) {
        if (control.id == controlId)
            return control.context;
    }
    return kPageHelp;
}

// The rectangles are taken relative to the page, so the point must be given in the page's
// coordinates as well. The first control that contains it decides.
DWORD CDatTimPg::HelpHitTest(POINT point)
{
    RECT rect{};
    for (const ButtonHelp& button : kButtons) {
        CWnd* control = GetDlgItem(button.id);
        if (control != nullptr && GetWindowRectIn(*control, *this, &rect) && Contains(rect, point))
            return HelpContextOf(button.id);
    }
    for (const ControlHelp& entry : kControlHelp) {
        CWnd* control = GetDlgItem(entry.id);
        if (control != nullptr && GetWindowRectIn(*control, *this, &rect) && Contains(rect, point))
            return entry.context;
    }
    return kPageHelp;
}

DWORD CDatTimPg::OnHelp()
{
    CWnd* focus = GetFocus();
    // Without a focused window the id is 0, which leads to the page's context.
    return HelpContextOf(focus != nullptr ? focus->GetDlgCtrlID() : 0);
}

}  // namespace corvane::corv
