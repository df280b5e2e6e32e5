/*
 * Puts the editor pages together as one sheet and keeps them sized and supplied with their host.
 * Both constructors end in AddPages, which hands the host to the pages and fixes the tab order.
 * Sizes flow from the parent's client area through FitToView to the sheet, and from OnSize to the
 * tab control and the active page.
 */
#include "corv/editors/PropSht.h"

#include "platform/ui/KeyState.h"
#include "platform/ui/Rect.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/win32/Messages.h"

#include <initializer_list>

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CPropSht, CPropertySheet)

CPropSht::CPropSht(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage), m_pParent(parent), m_pHost(dynamic_cast<CEditorHost*>(parent))
{
    AddPages();
}

CPropSht::CPropSht(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage), m_pParent(parent), m_pHost(dynamic_cast<CEditorHost*>(parent))
{
    AddPages();
}

CPropSht::~CPropSht() = default;

// The list order gives each page its tab index, so it must agree with the tab constants: the alarm
// page is third, index 2, and the command script page tenth, index 9.
void CPropSht::AddPages()
{
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             &m_cameraPage, &m_monitorPage, &m_alarmPage, &m_userPage, &m_sequencePage, &m_lockoutPage,
             &m_timeEventPage, &m_keyboardPage, &m_parameterPage, &m_commandScriptPage, &m_serviceRequestActionsPage}) {
        // The cast gives null for a page that is not a CPropPage.
        if (auto* tablePage = dynamic_cast<CPropPage*>(page))
            tablePage->SetHost(m_pHost);
        AddPage(page);
    }
    // The loop misses these two: one fails the cast, the other is not in the list.
    m_commandScriptPage.SetHost(m_pHost);
    m_audioGroupPage.SetHost(m_pHost);
}

CPropPage* CPropSht::GetTabPage(int tab) const
{
    return dynamic_cast<CPropPage*>(GetPage(tab));
}

void CPropSht::EnablePages(BOOL enable)
{
    // GetTabPage gives null for the command script page, hence the separate call after the loop.
    for (int tab = 0; tab < GetPageCount(); ++tab)
        if (CPropPage* page = GetTabPage(tab))
            page->EnableControls(enable);
    m_commandScriptPage.EnableControls(enable);
}

void CPropSht::FitToView()
{
    if (m_hWnd == nullptr || m_pParent == nullptr || m_pParent->m_hWnd == nullptr)
        return;
    RECT client{};
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    if (GetClientRect(m_pParent->m_hWnd, &client))
        SetWindowPos(m_hWnd, nullptr, 0, 0, int(client.right), int(client.bottom), SWP_NOZORDER);
}

BOOL CPropSht::OnInitDialog()
{
    FitToView();
    return TRUE;
}

void CPropSht::OnSize(UINT, int cx, int cy)
{
    CPropertyPage* page = GetActivePage();
    CTabCtrl* tabs = GetTabControl();
    if (page == nullptr || page->m_hWnd == nullptr || tabs == nullptr || tabs->m_hWnd == nullptr)
        return;
    const SheetLayout layout = SheetLayoutFor(cx, cy);
    SetWindowPos(tabs->m_hWnd, nullptr, layout.tab.x, layout.tab.y, layout.tab.cx, layout.tab.cy, SWP_NOZORDER);
    SetWindowPos(page->m_hWnd, nullptr, layout.page.x, layout.page.y, layout.page.cx, layout.page.cy, SWP_NOZORDER);
    // Runs last, so that an override finds the page at its new size.
    if (const int tab = GetActiveIndex(); PageHasInnerLayout(tab))
        LayOutPageInside(tab);
}

BOOL CPropSht::PreTranslateMessage(MSG* msg)
{
    // WM_SYSKEYDOWN counts as Alt held, whatever GetKeyState reports.
    const SheetKey key{static_cast<UINT>(msg->wParam), msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN,
                       GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN};
    switch (RouteSheetKey(key)) {
    // FALSE lets the message go on to its window without the sheet's own key handling; TRUE ends
    // it here.
    case SheetKeyRoute::Window:
        return FALSE;
    case SheetKeyRoute::Swallow:
        return TRUE;
    case SheetKeyRoute::Sheet:
        break;
    }
    return CPropertySheet::PreTranslateMessage(msg);
}

// The host hears of the end while the object still exists. The sheet must have been made with new,
// and nothing may touch it after the delete.
void CPropSht::PostNcDestroy()
{
    if (m_pHost != nullptr)
        m_pHost->SheetDestroyed(this);
    delete this;
}

}  // namespace corvane::corv
