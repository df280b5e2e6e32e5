/*
 * Nests a property sheet of three table pages inside one page of an outer sheet. The page makes
 * the inner sheet while its own dialog is initialised and keeps a plain pointer to it; the sheet
 * deletes itself after its window is gone and clears that pointer through SheetGone. Size changes
 * and activation travel from the page to the sheet and on to its current page. SetHost has to be
 * called before the page's window is made, since the start tab and the inner pages' host are read
 * at that moment.
 */
#include "corv/editors/NormalAlarmPge.h"

#include "corv/gridkit/PropShtLayout.h"

#include "platform/ui/KeyState.h"
#include "platform/ui/Rect.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"
#include "platform/win32/Messages.h"

namespace corvane::corv {

namespace {

// The inner sheet's tab control and its current page in a sheet of width by height.
constexpr int kTabWidthLess = 3;
// In a sheet of 400 by 300 the page stands at 7, 27 and measures 388 by 265, which leaves 5 free
// at the right and 8 at the bottom.
constexpr int kPageLeft = 7;
constexpr int kPageTop = 27;
constexpr int kPageWidthLess = 12;
constexpr int kPageHeightLess = 35;

}  // namespace

// ---- sheet ----

CNormalAlarmSht::CNormalAlarmSht(LPCTSTR caption, CNormalAlarmPge& owner, UINT selectPage)
    : CPropertySheet(caption, &owner, selectPage), m_owner(owner)
{
    // The host is handed over once, here; a later SetHost on the owner does not pass it on to
    // these pages.
    m_groupPage.SetHost(owner.GetHost());
    m_monitorPage.SetHost(owner.GetHost());
    m_alarmPage.SetHost(owner.GetHost());
    // The order of adding gives the pages the indexes 0, 1 and 2, which must agree with
    // NormalAlarmTab because the remembered tab is used as a page index.
    AddPage(&m_groupPage);
    AddPage(&m_monitorPage);
    AddPage(&m_alarmPage);
}

void CNormalAlarmSht::EnablePages(BOOL enable)
{
    m_groupPage.EnableControls(enable);
    m_monitorPage.EnableControls(enable);
    m_alarmPage.EnableControls(enable);
}

BOOL CNormalAlarmSht::PreTranslateMessage(MSG* msg)
{
    // Any WM_SYSKEYDOWN counts as Alt held, whatever GetKeyState reports.
    const SheetKey key{static_cast<UINT>(msg->wParam), msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN,
                       GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN};
    switch (RouteSheetKey(key)) {
    case SheetKeyRoute::Window:
        return FALSE;
    case SheetKeyRoute::Swallow:
        return TRUE;
    case SheetKeyRoute::Sheet:
        break;
    }
    return CPropertySheet::PreTranslateMessage(msg);
}

BOOL CNormalAlarmSht::OnInitDialog()
{
    FitToParent();
    return TRUE;
}

void CNormalAlarmSht::FitToParent()
{
    RECT client{};
    if (m_hWnd == nullptr || m_owner.m_hWnd == nullptr || !GetClientRect(m_owner.m_hWnd, &client))
        return;
    SetWindowPos(m_hWnd, nullptr, 0, 0, int(client.right), int(client.bottom), SWP_NOZORDER);
    // Called directly because Windows sends no WM_SIZE when the size stays the same, and the tabs
    // and page must be laid out even then.
    OnSize(0, int(client.right), int(client.bottom));
}

void CNormalAlarmSht::OnSize(UINT, int cx, int cy)
{
    CTabCtrl* tabs = GetTabControl();
    if (tabs != nullptr && tabs->m_hWnd != nullptr)
        SetWindowPos(tabs->m_hWnd, nullptr, 0, 0, cx - kTabWidthLess, cy, SWP_NOZORDER);
    CPropertyPage* page = GetActivePage();
    if (page != nullptr && page->m_hWnd != nullptr)
        SetWindowPos(page->m_hWnd, nullptr, kPageLeft, kPageTop, cx - kPageWidthLess, cy - kPageHeightLess,
                     SWP_NOZORDER);
}

void CNormalAlarmSht::PostNcDestroy()
{
    // The owner is told first, as m_owner is a member and cannot be used after the delete.
    m_owner.SheetGone();
    delete this;
}

// ---- page ----

IMPLEMENT_DYNCREATE(CNormalAlarmPge, CPropertyPage)

CNormalAlarmPge::CNormalAlarmPge() : CPropertyPage(IDD_NORMAL_ALARM_PAGE) {}

// DestroyWindow leads back into SheetGone on this page, so it has to run here, while the page's
// members still exist. A delete as well would free the sheet twice.
CNormalAlarmPge::~CNormalAlarmPge()
{
    // A sheet still standing goes with the page; it deletes itself with its window.
    if (m_pSheet != nullptr)
        m_pSheet->DestroyWindow();
}

void CNormalAlarmPge::SetHost(CEditorHost* host)
{
    m_pHost = host;
}

CEditorHost* CNormalAlarmPge::GetHost() const
{
    return m_pHost;
}

BOOL CNormalAlarmPge::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const SHORT remembered = m_pHost != nullptr ? m_pHost->GetNormalAlarmSheetIndex() : SHORT(kNormalAlarmGroupsTab);
    // A remembered value outside the three tabs, such as -1 or 3, opens Groups.
    const SHORT start = remembered >= kNormalAlarmGroupsTab && remembered <= kNormalAlarmAlarmsTab
                            ? remembered
                            : SHORT(kNormalAlarmGroupsTab);
    auto* sheet = new CNormalAlarmSht("Normal Alarm Sheet", *this, UINT(start));
    sheet->EnableStackedTabs(FALSE);
    // A sheet whose first page cannot be made has deleted itself with its window.
    if (!sheet->Create(this, WS_CHILD | WS_VISIBLE | WS_SYSMENU))
        return FALSE;
    // Stored only after Create has succeeded, so a failed sheet never leaves a dangling pointer
    // here.
    m_pSheet = sheet;
    EnablePages(m_pHost == nullptr || !m_pHost->IsBusy());
    return FALSE;
}

void CNormalAlarmPge::OnSize(UINT, int, int)
{
    FitSheetToParent();
}

void CNormalAlarmPge::EnablePages(BOOL enable)
{
    if (m_pSheet != nullptr)
        m_pSheet->EnablePages(enable);
}

void CNormalAlarmPge::FitSheetToParent()
{
    if (m_pSheet != nullptr && m_pSheet->m_hWnd != nullptr)
        m_pSheet->FitToParent();
}

BOOL CNormalAlarmPge::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    if (m_pHost == nullptr)
        return TRUE;
    if (CPropertySheet* alarmSheet = GetSheet()) {
        const int index = alarmSheet->GetPageIndex(this);
        if (index >= 0)
            m_pHost->SetAlarmSheetIndex(static_cast<SHORT>(index));
    }
    if (m_pSheet == nullptr)
        return TRUE;
    // The page is looked up by the remembered index; one whose window has not been made yet is
    // passed over.
    if (CPropertyPage* page = m_pSheet->GetPage(m_pHost->GetNormalAlarmSheetIndex());
        page != nullptr && page->m_hWnd != nullptr) {
        page->SetFocus();
        page->OnSetActive();
    }
    return TRUE;
}

BOOL CNormalAlarmPge::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // The current page's in-place editor closes before the tab goes out of sight.
    if (CPropertyPage* page = m_pSheet != nullptr ? m_pSheet->GetActivePage() : nullptr;
        page != nullptr && page->m_hWnd != nullptr)
        page->OnKillActive();
    // The host is told last, when the inner page has already been left.
    if (m_pHost != nullptr)
        m_pHost->NotePageLeft();
    return TRUE;
}

}  // namespace corvane::corv
