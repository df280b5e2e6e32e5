/*
 * Runs a tabbed sheet as a child window inside a property page. The page creates the sheet when
 * its own dialog starts, keeps it as large as itself and passes activation, deactivation and
 * enabling on to the sheet's pages. The sheet takes its host from the parent, gives it to its
 * seven member pages and lays out the tabs and the held page whenever it is resized. The sheet
 * owns itself: when its window goes, it first has the page clear its pointer and then deletes
 * itself.
 */
#include "corv/editors/LckoutPge.h"

#include "corv/gridkit/PropShtLayout.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/Rect.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"
#include "platform/win32/Messages.h"

namespace corvane::corv {

namespace {

// The sheet's tab control and its current page in a sheet of width by height.
constexpr int kTabBottomMargin = 5;
// A sheet of 400 by 300 puts its page at 7, 27 with a size of 389 by 261, while the tabs take 400
// by 295.
constexpr int kPageLeft = 7;
constexpr int kPageTop = 27;
constexpr int kPageWidthLess = 11;
constexpr int kPageHeightLess = 39;

// A page passes on its own host; any other parent must itself be a host. A null or unrelated
// parent gives null, which the sheet tolerates.
CEditorHost* HostOf(CWnd* parent)
{
    if (auto* page = dynamic_cast<CPropPage*>(parent))
        return page->GetHost();
    return dynamic_cast<CEditorHost*>(parent);
}

LPCTSTR AppName()
{
    LPCTSTR name = AfxGetAppName();
    return name != nullptr ? name : "";
}

}  // namespace

// ---- sheet ----

IMPLEMENT_DYNAMIC(CLockSht, CPropertySheet)

CLockSht::CLockSht(CWnd* parent) : CLockSht(AppName(), parent, 0) {}

CLockSht::CLockSht(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage), m_pParent(parent), m_pHost(HostOf(parent))
{
    AddPages();
}

CLockSht::CLockSht(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage), m_pParent(parent), m_pHost(HostOf(parent))
{
    AddPages();
}

void CLockSht::AddPages()
{
    // The order fixes each page's tab index, and GetHeldPage looks pages up by that index, so a
    // page moved here would answer to another sub-page number.
    for (CRightsPage* page :
         {static_cast<CRightsPage*>(&m_userCameraPage), static_cast<CRightsPage*>(&m_userRemotePage),
          static_cast<CRightsPage*>(&m_userMonitorPage), static_cast<CRightsPage*>(&m_userKeyboardPage),
          static_cast<CRightsPage*>(&m_keyboardCameraPage), static_cast<CRightsPage*>(&m_keyboardRemotePage),
          static_cast<CRightsPage*>(&m_keyboardMonitorPage)}) {
        page->SetHost(m_pHost);
        AddPage(page);
    }
}

void CLockSht::EnableControls(BOOL enable)
{
    for (int index = 0; index < GetPageCount(); ++index)
        if (auto* page = dynamic_cast<CPropPage*>(GetPage(index)))
            page->EnableControls(enable);
}

CPropertyPage* CLockSht::GetHeldPage() const
{
    // The host's remembered page can differ from the active one. A page gets its window only when
    // first shown, so callers have to expect null.
    CPropertyPage* page = m_pHost != nullptr ? GetPage(m_pHost->GetLockoutSubPage()) : GetActivePage();
    return page != nullptr && page->m_hWnd != nullptr ? page : nullptr;
}

BOOL CLockSht::PreTranslateMessage(MSG* msg)
{
    // WM_SYSKEYDOWN counts as Alt held even when the key state says otherwise.
    const SheetKey key{static_cast<UINT>(msg->wParam), msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN,
                       GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN};
    switch (RouteSheetKey(key)) {
    case SheetKeyRoute::Window:
        // FALSE lets the message go on to be dispatched; TRUE ends its handling here.
        return FALSE;
    case SheetKeyRoute::Swallow:
        return TRUE;
    case SheetKeyRoute::Sheet:
        break;
    }
    return CPropertySheet::PreTranslateMessage(msg);
}

BOOL CLockSht::OnInitDialog()
{
    RECT client{};
    if (m_pParent != nullptr && m_pParent->m_hWnd != nullptr && GetClientRect(m_pParent->m_hWnd, &client))
        SetWindowPos(m_hWnd, nullptr, 0, 0, int(client.right), int(client.bottom), SWP_NOZORDER);
    return TRUE;
}

void CLockSht::OnSize(UINT, int cx, int cy)
{
    // Size messages can arrive before the held page has a window; then the tabs are left alone
    // too.
    CPropertyPage* page = GetHeldPage();
    if (page == nullptr)
        return;
    CTabCtrl* tabs = GetTabControl();
    if (tabs != nullptr && tabs->m_hWnd != nullptr)
        SetWindowPos(tabs->m_hWnd, nullptr, 0, 0, cx, cy - kTabBottomMargin, SWP_NOZORDER);
    SetWindowPos(page->m_hWnd, nullptr, kPageLeft, kPageTop, cx - kPageWidthLess, cy - kPageHeightLess, SWP_NOZORDER);
}

void CLockSht::PostNcDestroy()
{
    // The page must drop its pointer before the delete, or it would keep a dangling one. The sheet
    // therefore has to come from new.
    if (auto* owner = dynamic_cast<CLckoutPge*>(m_pParent))
        owner->SheetGone();
    delete this;
}

// ---- page ----

IMPLEMENT_DYNCREATE(CLckoutPge, CPropPage)

CLckoutPge::CLckoutPge() : CPropPage(IDD_LOCKOUT_EDITOR) {}

// The object is still a CLckoutPge here, so the cast in PostNcDestroy finds it and SheetGone can
// clear m_pSheet.
CLckoutPge::~CLckoutPge()
{
    // A sheet still standing goes with the page; it deletes itself with its window.
    if (m_pSheet != nullptr)
        m_pSheet->DestroyWindow();
}

BOOL CLckoutPge::OnInitDialog()
{
    CPropPage::OnInitDialog();
    CEditorHost* host = GetHost();
    const SHORT start = host != nullptr ? host->GetLockoutSubPage() : 0;
    // A remembered sub-page below 0 or from kRightsKindCount up opens the first page instead.
    auto* sheet = new CLockSht(AppName(), this, UINT(start >= 0 && start < kRightsKindCount ? start : 0));
    sheet->EnableStackedTabs(FALSE);
    // A sheet whose first page cannot be made has deleted itself with its window.
    if (!sheet->Create(this, WS_CHILD | WS_VISIBLE | WS_SYSMENU))
        return FALSE;
    // Stored only once Create has succeeded, so a failure leaves the pointer null. EnableControls
    // reaches the pages through it and so has to follow.
    m_pSheet = sheet;
    EnableControls(host == nullptr || !host->IsBusy());
    return FALSE;
}

void CLckoutPge::OnSize(UINT, int cx, int cy)
{
    if (m_pSheet != nullptr && m_pSheet->m_hWnd != nullptr)
        SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER);
}

int CLckoutPge::EnableControls(BOOL enable)
{
    if (m_pSheet != nullptr)
        m_pSheet->EnableControls(enable);
    return 0;
}

BOOL CLckoutPge::OnSetActive()
{
    if (!CPropPage::OnSetActive())
        return FALSE;
    if (m_pSheet == nullptr)
        return TRUE;
    if (CPropertyPage* page = m_pSheet->GetHeldPage())
        page->OnSetActive();
    return TRUE;
}

BOOL CLckoutPge::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // The host is told only after the base class has agreed to leave.
    if (CEditorHost* host = GetHost())
        host->NotePageLeft();
    // The current page's in-place editor closes before the tab goes out of sight.
    if (CPropertyPage* page = m_pSheet != nullptr ? m_pSheet->GetActivePage() : nullptr;
        page != nullptr && page->m_hWnd != nullptr)
        page->OnKillActive();
    return TRUE;
}

}  // namespace corvane::corv
