/*
 * Hosts the alarm editors as a tabbed sheet inside one page of the main sheet and keeps the tabs
 * in step with the alarm types in use. The page counts the types in the document, turns them into
 * a list of tab kinds and lets the sheet add or remove pages until it matches. The editor pages
 * are members of the sheet, so taking a tab away leaves its page object alive for a later return.
 * The host holds the tab list and the current index, which are written back when the tabs are
 * fitted, when a sub-page is shown and when the page is left. The sheet lives on the heap and
 * deletes itself with its window, telling the page first.
 */
#include "corv/editors/AlarmPge.h"

#include "corv/editors/EditorDocument.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/KeyState.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"
#include "platform/win32/Messages.h"

#include <algorithm>

namespace corvane::corv {

namespace {

constexpr LPCTSTR kAlarmSheetCaption = "Tarvel GUI Corvane Server -- Alarm Sheet";

// The tab control and the current page inside the sheet of width by height.
constexpr int kTabBottomMargin = 5;
// Offsets and reductions work together: in a sheet of 400 by 300 the page sits at 7,27 with a size
// of 389 by 261, so it ends at 396,288, inside the tab control, which is 295 high.
constexpr int kPageLeft = 7;
constexpr int kPageTop = 27;
constexpr int kPageWidthLess = 11;
constexpr int kPageHeightLess = 39;

// The normal alarm sheet's pages for the wizard's kinds 1 to 3.
constexpr SHORT kFirstNormalKind = 1;
constexpr SHORT kLastNormalKind = 3;
constexpr SHORT kSwitchKind = 4;
constexpr SHORT kCustomKind = 5;

}  // namespace

// Numbers without an alarm are skipped, and a limit below 1 leaves all three flags false, which
// later yields the Type tab alone.
AlarmTypesInUse AlarmTypesOf(CAlarms& alarms, LONG limit)
{
    AlarmTypesInUse types;
    for (LONG n = 1; n <= limit; ++n) {
        CAlarm* alarm = alarms.GetAt(n);
        if (alarm == nullptr)
            continue;
        switch (alarm->GetAlarmType()) {
        case kSwitchAlarm:
            types.switched = true;
            break;
        case kCustomAlarm:
            types.custom = true;
            break;
        default:
            types.normal = true;
            break;
        }
    }
    return types;
}

// The order of the pushes is the tab order; ShowTabs compares lists position by position, so
// another order here would make it move pages.
std::vector<BYTE> AlarmTabsFor(const AlarmTypesInUse& types)
{
    std::vector<BYTE> tabs{kAlarmTypeTab};
    if (types.normal)
        tabs.push_back(kNormalAlarmTab);
    if (types.switched)
        tabs.push_back(kSwitchAlarmTab);
    if (types.custom)
        tabs.push_back(kCustomAlarmTab);
    return tabs;
}

// Works by asking for each known kind in turn instead of walking the remembered list, which is
// what drops repeats and strangers: 3,1,3,9 becomes 0,1,3.
std::vector<BYTE> AlarmTabsFromList(const std::vector<BYTE>& remembered)
{
    if (remembered.empty())
        return {kAlarmTypeTab, kNormalAlarmTab, kSwitchAlarmTab, kCustomAlarmTab};
    std::vector<BYTE> tabs{kAlarmTypeTab};
    for (BYTE kind : {kNormalAlarmTab, kSwitchAlarmTab, kCustomAlarmTab})
        if (std::find(remembered.begin(), remembered.end(), kind) != remembered.end())
            tabs.push_back(kind);
    return tabs;
}

// ---- sheet ----

IMPLEMENT_DYNAMIC(CAlarmSht, CPropertySheet)

CAlarmSht::CAlarmSht(LPCTSTR caption, CAlarmPge& owner, UINT selectPage)
    : CPropertySheet(caption, &owner, selectPage), m_owner(owner)
{
    // The index handed to the base class counts tabs of the remembered list. AddPages chooses the
    // current tab again by kind, because the cleaned list may place it elsewhere.
    AddPages();
}

// Gives a pointer to a member of the sheet, which the caller must not delete; null for an unknown
// kind.
CPropertyPage* CAlarmSht::PageOfKind(BYTE kind)
{
    switch (kind) {
    case kAlarmTypeTab:
        return &m_typePage;
    case kNormalAlarmTab:
        return &m_normalPage;
    case kSwitchAlarmTab:
        return &m_switchPage;
    case kCustomAlarmTab:
        return &m_customPage;
    default:
        return nullptr;
    }
}

// Reads the kinds back from the pages really in the sheet by comparing addresses, so it stays
// right whatever order pages were added or removed in.
std::vector<BYTE> CAlarmSht::TabKinds() const
{
    std::vector<BYTE> kinds;
    for (int index = 0; index < GetPageCount(); ++index) {
        const CPropertyPage* page = GetPage(index);
        if (page == &m_typePage)
            kinds.push_back(kAlarmTypeTab);
        else if (page == &m_normalPage)
            kinds.push_back(kNormalAlarmTab);
        else if (page == &m_switchPage)
            kinds.push_back(kSwitchAlarmTab);
        else if (page == &m_customPage)
            kinds.push_back(kCustomAlarmTab);
    }
    return kinds;
}

void CAlarmSht::AddPages()
{
    // Host and sheet are handed to the pages before the first AddPage. Without a host the sheet
    // still gets all four tabs, with the first one current.
    CEditorHost* host = m_owner.GetHost();
    m_typePage.SetHost(host);
    m_switchPage.SetHost(host);
    m_customPage.SetHost(host);
    m_normalPage.SetHost(host);
    m_typePage.SetAlarmSheet(this);
    m_switchPage.SetAlarmSheet(this);
    m_customPage.SetAlarmSheet(this);
    // The remembered list may repeat a tab or hold one that is no tab: the sheet's tabs are
    // each kind once, in their order, and the remembered current tab stays current.
    const std::vector<BYTE> remembered = host != nullptr ? host->GetAlarmTabList() : std::vector<BYTE>{};
    const SHORT current = host != nullptr ? host->GetAlarmSheetIndex() : 0;
    const std::vector<BYTE> tabs = AlarmTabsFromList(remembered);
    for (BYTE kind : tabs)
        AddPage(PageOfKind(kind));
    // The remembered index is turned into a kind and looked up in the cleaned list. With 0,3,1
    // remembered and index 1, the kind is 3; the tabs become 0,1,3 and index 2 is selected. An
    // index out of range, or a kind that was dropped, selects tab 0.
    int select = 0;
    if (current >= 0 && static_cast<size_t>(current) < remembered.size())
        if (const auto found = std::find(tabs.begin(), tabs.end(), remembered[static_cast<size_t>(current)]);
            found != tabs.end())
            select = static_cast<int>(found - tabs.begin());
    SetActivePage(select);
    if (host != nullptr) {
        // List and index are stored together, since the index has a meaning only against the list
        // it was computed for.
        host->GetAlarmTabList() = tabs;
        host->SetAlarmSheetIndex(static_cast<SHORT>(select));
    }
}

// Works in three steps: drop unwanted tabs, keep the longest matching front part, then rebuild the
// rest. Going from 0,3 to 0,1,3 drops nothing at first, matches one tab, takes 3 out and adds 1
// and 3. Going from 0,1,2,3 to 0,2,3 takes out tab 1 and is then done. Each kind must be one
// PageOfKind knows.
void CAlarmSht::ShowTabs(const std::vector<BYTE>& kinds)
{
    CPropertyPage* current = GetActivePage();
    // Tabs no longer wanted go first, from the back, so that what stays keeps its order.
    std::vector<BYTE> have = TabKinds();
    for (size_t index = have.size(); index-- > 0;)
        if (std::find(kinds.begin(), kinds.end(), have[index]) == kinds.end())
            RemovePage(static_cast<int>(index));
    // Pages join only at the end: what follows the first tab out of place goes and comes back.
    have = TabKinds();
    size_t same = 0;
    while (same < have.size() && same < kinds.size() && have[same] == kinds[same])
        ++same;
    // Counting down keeps the lower indexes valid while pages are taken out.
    for (size_t index = have.size(); index-- > same;)
        RemovePage(static_cast<int>(index));
    for (size_t index = same; index < kinds.size(); ++index)
        AddPage(PageOfKind(kinds[index]));
    // The current page may have been taken out and added again above, which can leave another page
    // active. Without a window, or when the page is gone for good, the selection is left as it is.
    if (m_hWnd != nullptr && current != nullptr && GetPageIndex(current) >= 0 && GetActivePage() != current)
        SetActivePage(current);
}

// The normal page is asked through EnablePages, not EnableControls, because it holds a sheet with
// pages of its own.
void CAlarmSht::EnablePages(BOOL enable)
{
    m_typePage.EnableControls(enable);
    m_normalPage.EnablePages(enable);
    m_switchPage.EnableControls(enable);
    m_customPage.EnableControls(enable);
}

void CAlarmSht::FitToParent()
{
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    RECT client{};
    if (m_hWnd != nullptr && m_owner.m_hWnd != nullptr && GetClientRect(m_owner.m_hWnd, &client))
        SetWindowPos(m_hWnd, nullptr, 0, 0, int(client.right), int(client.bottom), SWP_NOZORDER);
}

BOOL CAlarmSht::PreTranslateMessage(MSG* msg)
{
    // A negative GetKeyState means the key is down. WM_SYSKEYDOWN counts as Alt by itself, so the
    // route does not depend on the key state alone.
    const SheetKey key{static_cast<UINT>(msg->wParam), msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN,
                       GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN};
    switch (RouteSheetKey(key)) {
    case SheetKeyRoute::Window:
        // FALSE lets the message go on to normal dispatch, while TRUE below ends its handling
        // here.
        return FALSE;
    case SheetKeyRoute::Swallow:
        return TRUE;
    case SheetKeyRoute::Sheet:
        break;
    }
    return CPropertySheet::PreTranslateMessage(msg);
}

BOOL CAlarmSht::OnInitDialog()
{
    FitToParent();
    return TRUE;
}

// Tab control and page are sized separately, and only the active page is touched. The normal page
// must then refit its inner sheet to the new size.
void CAlarmSht::OnSize(UINT, int cx, int cy)
{
    CTabCtrl* tabs = GetTabControl();
    if (tabs != nullptr && tabs->m_hWnd != nullptr)
        SetWindowPos(tabs->m_hWnd, nullptr, 0, 0, cx, cy - kTabBottomMargin, SWP_NOZORDER);
    CPropertyPage* page = GetActivePage();
    if (page == nullptr || page->m_hWnd == nullptr)
        return;
    SetWindowPos(page->m_hWnd, nullptr, kPageLeft, kPageTop, cx - kPageWidthLess, cy - kPageHeightLess, SWP_NOZORDER);
    if (page == &m_normalPage)
        m_normalPage.FitSheetToParent();
}

void CAlarmSht::PostNcDestroy()
{
    // The owner's pointer has to be cleared before the object goes, as m_owner is read through
    // this. Since the sheet deletes itself, it must be created with new and nobody else may delete
    // it.
    m_owner.SheetGone();
    delete this;
}

// ---- page ----

IMPLEMENT_DYNCREATE(CAlarmPge, CPropPage)

CAlarmPge::CAlarmPge() : CPropPage(IDD_ALARM_EDITOR_PAGE) {}

// DestroyWindow leads to PostNcDestroy, which calls SheetGone on this page. That works here
// because the members still exist while the destructor body runs.
CAlarmPge::~CAlarmPge()
{
    // A sheet still standing goes with the page; it deletes itself with its window.
    if (m_pSheet != nullptr)
        m_pSheet->DestroyWindow();
}

BOOL CAlarmPge::OnInitDialog()
{
    CPropPage::OnInitDialog();
    CountAlarmTypes();
    CEditorHost* host = GetHost();
    // Read before the sheet is constructed, because its constructor writes a possibly different
    // index to the host. A negative index becomes 0.
    const SHORT start = host != nullptr ? host->GetAlarmSheetIndex() : 0;
    auto* sheet = new CAlarmSht(kAlarmSheetCaption, *this, UINT(std::max<SHORT>(start, 0)));
    sheet->EnableStackedTabs(FALSE);
    // A sheet whose first page cannot be made has deleted itself with its window.
    if (!sheet->Create(this, WS_CHILD | WS_VISIBLE | WS_SYSMENU))
        return FALSE;
    // Set only after Create succeeded, so a failed creation leaves the pointer null. Messages that
    // arrive during creation find null too, and the handlers here return early.
    m_pSheet = sheet;
    // Called whatever CountAlarmTypes returned: the sheet was built from the remembered tabs,
    // which need not match the document's types.
    UpdateSheetPages();
    EnableControls(host == nullptr || !host->IsBusy());
    // FALSE tells the dialog manager not to set the default focus.
    return FALSE;
}

void CAlarmPge::OnSize(UINT, int, int)
{
    if (m_pSheet != nullptr)
        m_pSheet->FitToParent();
}

int CAlarmPge::EnableControls(BOOL enable)
{
    if (m_pSheet != nullptr)
        m_pSheet->EnablePages(enable);
    return 0;
}

// Any missing link from host to alarms or capacity counts as no type in use. The result is
// measured against m_shown, which moves only in UpdateSheetPages, so repeated counts keep
// returning TRUE until the tabs have been fitted.
BOOL CAlarmPge::CountAlarmTypes()
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    CConfigurationDocument* configuration = document != nullptr ? &document->GetConfiguration() : nullptr;
    CAlarms* alarms = configuration != nullptr ? configuration->GetAlarms() : nullptr;
    CCapacity* capacity = configuration != nullptr ? configuration->GetCapacity() : nullptr;
    m_needed = alarms != nullptr && capacity != nullptr ? AlarmTypesOf(*alarms, capacity->GetAlarmLimit())
                                                        : AlarmTypesInUse{};
    return m_needed == m_shown ? FALSE : TRUE;
}

void CAlarmPge::UpdateSheetPages()
{
    if (m_pSheet == nullptr)
        return;
    m_pSheet->ShowTabs(AlarmTabsFor(m_needed));
    m_shown = m_needed;
    if (CEditorHost* host = GetHost()) {
        // The list is taken from the sheet after the change, not from m_needed, so that list and
        // index describe the same tabs. An active index of -1 is stored as 0.
        host->GetAlarmTabList() = m_pSheet->TabKinds();
        host->SetAlarmSheetIndex(static_cast<SHORT>(std::max(m_pSheet->GetActiveIndex(), 0)));
    }
}

void CAlarmPge::RefreshSheetPages()
{
    if (CountAlarmTypes())
        UpdateSheetPages();
    if (m_hWnd != nullptr)
        Invalidate();
}

// Kinds 1 to 3 share one tab and differ in the inner sheet's index: kind 3 picks the normal page
// and stores inner index 2. An unknown kind, or a tab not in the sheet, returns before anything is
// stored.
BOOL CAlarmPge::ShowSubPage(SHORT kind)
{
    if (m_pSheet == nullptr)
        return FALSE;
    CPropertyPage* page = nullptr;
    if (kind == 0)
        page = &m_pSheet->m_typePage;
    else if (kind >= kFirstNormalKind && kind <= kLastNormalKind)
        page = &m_pSheet->m_normalPage;
    else if (kind == kSwitchKind)
        page = &m_pSheet->m_switchPage;
    else if (kind == kCustomKind)
        page = &m_pSheet->m_customPage;
    const int index = page != nullptr ? m_pSheet->GetPageIndex(page) : -1;
    if (index < 0)
        return FALSE;
    CEditorHost* host = GetHost();
    if (host != nullptr && page == &m_pSheet->m_normalPage)
        host->SetNormalAlarmSheetIndex(static_cast<SHORT>(kind - kFirstNormalKind));
    // A page that is already current sees no tab change, so its OnSetActive is called directly to
    // let it react to the request.
    if (m_pSheet->GetActivePage() == page)
        page->OnSetActive();
    else if (!m_pSheet->SetActivePage(index))
        return FALSE;
    if (host != nullptr)
        host->SetAlarmSheetIndex(static_cast<SHORT>(index));
    return TRUE;
}

// A change of the outer tab does not change the inner one, so the inner page has to be activated
// from here: through SetActivePage when it has no window yet or is not current, otherwise by
// calling its OnSetActive.
BOOL CAlarmPge::OnSetActive()
{
    if (!CPropPage::OnSetActive())
        return FALSE;
    CEditorHost* host = GetHost();
    if (m_pSheet == nullptr || host == nullptr)
        return TRUE;
    m_pSheet->FitToParent();
    const int index = host->GetAlarmSheetIndex();
    CPropertyPage* page = m_pSheet->GetPage(index);
    if (page == nullptr || page->m_hWnd == nullptr || m_pSheet->GetActivePage() != page)
        m_pSheet->SetActivePage(index);
    else
        page->OnSetActive();
    return TRUE;
}

// The index is stored before the inner page is asked, so it is kept even when that page refuses.
// Its FALSE is passed on and keeps the main sheet on this tab.
BOOL CAlarmPge::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    if (m_pSheet == nullptr)
        return TRUE;
    CPropertyPage* page = m_pSheet->GetActivePage();
    if (CEditorHost* host = GetHost())
        host->SetAlarmSheetIndex(static_cast<SHORT>(std::max(m_pSheet->GetActiveIndex(), 0)));
    return page != nullptr && page->m_hWnd != nullptr ? page->OnKillActive() : TRUE;
}

}  // namespace corvane::corv
