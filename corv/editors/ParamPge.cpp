/*
 * Nests a property sheet inside a tab page and keeps the two in step. OnInitDialog makes the sheet
 * on the sub-page the host remembers; from then on size, activation and enabling pass from the
 * page to the sheet and its pages. The sheet lives on the heap and deletes itself in
 * PostNcDestroy, after SheetGone has cleared the page's pointer. That pointer is therefore tested
 * before it is used.
 */
#include "corv/editors/ParamPge.h"

#include "corv/gridkit/PropShtLayout.h"

#include "platform/ui/KeyState.h"
#include "platform/ui/Rect.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"
#include "platform/win32/Messages.h"

namespace corvane::corv {

namespace {

// The sheet's tab control and its current page in a sheet of width by height.
constexpr int kTabBottomMargin = 5;
// A sheet of 400 by 300 gets tabs of 400 by 295 and, at 7, 27, a page of 388 by 255.
constexpr int kPageLeft = 7;
constexpr int kPageTop = 27;
constexpr int kPageWidthLess = 12;
constexpr int kPageHeightLess = 45;

}  // namespace

// ---- sheet ----

CParamSht::CParamSht(CParamPge& owner, UINT selectPage)
    : CPropertySheet(LPCTSTR(""), &owner, selectPage), m_owner(owner)
{
    // Each page has its host before the sheet can create its window. The order of the AddPage
    // calls fixes the indexes that selectPage and GetParameterSubPage refer to.
    m_commPortPage.SetHost(owner.GetHost());
    m_dateTimePage.SetHost(owner.GetHost());
    m_miscPage.SetHost(owner.GetHost());
    AddPage(&m_commPortPage);
    AddPage(&m_dateTimePage);
    AddPage(&m_miscPage);
}

void CParamSht::EnablePages(BOOL enable)
{
    m_commPortPage.EnableControls(enable);
    m_dateTimePage.EnableControls(enable);
    m_miscPage.EnableControls(enable);
}

BOOL CParamSht::PreTranslateMessage(MSG* msg)
{
    // GetKeyState is negative while a key is down. WM_SYSKEYDOWN counts as Alt held by itself.
    const SheetKey key{static_cast<UINT>(msg->wParam), msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN,
                       GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN};
    switch (RouteSheetKey(key)) {
    case SheetKeyRoute::Window:
        // FALSE lets the message go on to its window; TRUE ends its handling here.
        return FALSE;
    case SheetKeyRoute::Swallow:
        return TRUE;
    case SheetKeyRoute::Sheet:
        break;
    }
    return CPropertySheet::PreTranslateMessage(msg);
}

BOOL CParamSht::OnInitDialog()
{
    RECT client{};
    if (m_owner.m_hWnd != nullptr && GetClientRect(m_owner.m_hWnd, &client))
        SetWindowPos(m_hWnd, nullptr, 0, 0, int(client.right), int(client.bottom), SWP_NOZORDER);
    return TRUE;
}

void CParamSht::OnSize(UINT, int cx, int cy)
{
    // Sizes can arrive before the tab control or a page has a window, hence the tests.
    CTabCtrl* tabs = GetTabControl();
    if (tabs != nullptr && tabs->m_hWnd != nullptr)
        SetWindowPos(tabs->m_hWnd, nullptr, 0, 0, cx, cy - kTabBottomMargin, SWP_NOZORDER);
    CPropertyPage* page = GetActivePage();
    if (page != nullptr && page->m_hWnd != nullptr)
        SetWindowPos(page->m_hWnd, nullptr, kPageLeft, kPageTop, cx - kPageWidthLess, cy - kPageHeightLess,
                     SWP_NOZORDER);
}

void CParamSht::PostNcDestroy()
{
    // Must come before the delete, since m_owner is a member of the object being deleted.
    m_owner.SheetGone();
    delete this;
}

// ---- page ----

CParamPge::CParamPge() : CPropPage(IDD_PARAMETER_PAGE) {}

// DestroyWindow leads back into SheetGone on this page, which works because the members still
// exist while the destructor's body runs.
CParamPge::~CParamPge()
{
    // A sheet still standing goes with the page; it deletes itself with its window.
    if (m_pSheet != nullptr)
        m_pSheet->DestroyWindow();
}

BOOL CParamPge::OnInitDialog()
{
    CPropPage::OnInitDialog();
    CEditorHost* host = GetHost();
    const SHORT start = host != nullptr ? host->GetParameterSubPage() : kCommPortSubPage;
    auto* sheet = new CParamSht(*this, UINT(start));
    sheet->EnableStackedTabs(FALSE);
    // A sheet whose first page cannot be made has deleted itself with its window.
    if (!sheet->Create(this, WS_CHILD | WS_VISIBLE | WS_SYSMENU))
        return FALSE;
    // Set only once Create has succeeded, and before EnableControls, which does nothing while the
    // pointer is null.
    m_pSheet = sheet;
    EnableControls(host == nullptr || !host->IsBusy());
    return FALSE;
}

void CParamPge::OnSize(UINT, int cx, int cy)
{
    if (m_pSheet != nullptr && m_pSheet->m_hWnd != nullptr)
        SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER);
}

int CParamPge::EnableControls(BOOL enable)
{
    if (m_pSheet != nullptr)
        m_pSheet->EnablePages(enable);
    return 0;
}

BOOL CParamPge::OnSetActive()
{
    if (!CPropPage::OnSetActive())
        return FALSE;
    CEditorHost* host = GetHost();
    if (m_pSheet == nullptr || host == nullptr)
        return TRUE;
    // Pages get their windows only when first shown, so the remembered one may not have any yet.
    if (CPropertyPage* page = m_pSheet->GetPage(host->GetParameterSubPage());
        page != nullptr && page->m_hWnd != nullptr)
        page->OnSetActive();
    return TRUE;
}

BOOL CParamPge::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // The current page's in-place editor closes before the tab goes out of sight.
    if (CPropertyPage* page = m_pSheet != nullptr ? m_pSheet->GetActivePage() : nullptr;
        page != nullptr && page->m_hWnd != nullptr)
        page->OnKillActive();
    if (CEditorHost* host = GetHost())
        host->SetRowToShow(1);
    return TRUE;
}

}  // namespace corvane::corv
