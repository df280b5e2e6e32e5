// The main sheet's "Alarm" tab: CAlarmPge holds nothing but a sheet of its own, CAlarmSht,
// whose tabs are the alarm editors: Type always, then Normal, Switch and Custom, each only
// while some alarm has that type, always in this order. The view keeps the tabs, the current
// tab and the grid-rebuild flags, so that a rebuilt main sheet reopens the alarm sheet as it
// was. UI thread only.
#pragma once

#include "corv/editors/AlarmTypePge.h"
#include "corv/editors/CustomAlarmPge.h"
#include "corv/editors/NormalAlarmPge.h"
#include "corv/editors/SwitchAlarmPge.h"

#include <vector>

namespace corvane::corv {

class CAlarmPge;
class CAlarms;

inline constexpr UINT IDD_ALARM_EDITOR_PAGE = 132;
// The Alarm tab of the main sheet.
inline constexpr int kAlarmPageTab = 2;

// The alarm sheet's tab kinds, as the view's tab list stores them.
enum AlarmTabKind : BYTE {
    kAlarmTypeTab = 0,
    kNormalAlarmTab = 1,
    kSwitchAlarmTab = 2,
    kCustomAlarmTab = 3,
};

// Which alarm types the alarms of a table use.
struct AlarmTypesInUse {
    bool normal = false;
    bool switched = false;
    bool custom = false;
    friend bool operator==(const AlarmTypesInUse&, const AlarmTypesInUse&) = default;
};
// Over the alarms 1 to limit; a stored type other than Switch and Custom counts as Normal.
AlarmTypesInUse AlarmTypesOf(CAlarms& alarms, LONG limit);
// The tabs for types: Type, then those in use in the order Normal, Switch, Custom.
std::vector<BYTE> AlarmTabsFor(const AlarmTypesInUse& types);
// The tabs a remembered tab list stands for: unknown kinds and repeats dropped, Type first,
// the others in their order; all four for an empty list.
std::vector<BYTE> AlarmTabsFromList(const std::vector<BYTE>& remembered);

class CAlarmSht : public CPropertySheet {
    DECLARE_DYNAMIC(CAlarmSht)

public:
    // The pages get the host of owner, on whose window the sheet is made; selectPage is the
    // tab the view remembers.
    CAlarmSht(LPCTSTR caption, CAlarmPge& owner, UINT selectPage);

    // The tabs of the view's tab list (all four when it is empty).
    void AddPages();
    // Makes the tabs kinds, in that order, moving as few pages as it can; the page that was
    // current stays current when it is still there.
    void ShowTabs(const std::vector<BYTE>& kinds);
    // The kinds of the tabs, in tab order.
    std::vector<BYTE> TabKinds() const;
    CPropertyPage* PageOfKind(BYTE kind);

    // Enables or disables the controls of every alarm editor page.
    void EnablePages(BOOL enable);
    // The sheet takes its parent's client area.
    void FitToParent();
    // Shift+F1 goes to the window, Alt with minus is swallowed, the rest is the sheet's.
    BOOL PreTranslateMessage(MSG* msg) override;

    CAlarmPge& GetOwner() const { return m_owner; }

    CAlarmTypePge m_typePage;
    CNormalAlarmPge m_normalPage;
    CSwitchAlarmPge m_switchPage;
    CCustomAlarmPge m_customPage;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    // The sheet deletes itself once its window is gone.
    void PostNcDestroy() override;

private:
    CAlarmPge& m_owner;
};

class CAlarmPge : public CPropPage {
    DECLARE_DYNCREATE(CAlarmPge)

public:
    CAlarmPge();
    ~CAlarmPge() override;

    int GetButtonCount() override { return 0; }
    int GetButtonId(int) override { return 0; }
    int GetGridPlaceholderId() override { return 0; }
    UINT GetColumnHelpId(int) override { return 0; }
    UINT GetDialogId() override { return IDD_ALARM_EDITOR_PAGE; }
    std::unique_ptr<CEditorGrid> CreateGrid() override { return nullptr; }
    int GetSheetIndex() override { return kAlarmPageTab; }
    CCorvaneTable* GetTable() override { return nullptr; }
    void DownloadTable() override {}
    void UploadTable() override {}

    // To the alarm sheet's pages.
    int EnableControls(BOOL enable) override;
    // The alarm sheet's remembered page becomes active too.
    BOOL OnSetActive() override;
    // The current alarm sheet page is left as well.
    BOOL OnKillActive() override;

    // Which types the document's alarms use now; TRUE when the tabs shown do not match them.
    BOOL CountAlarmTypes();
    // The tabs follow the types last counted; the view's tab list follows the tabs.
    void UpdateSheetPages();
    // Both, after the alarm types changed, and a redraw.
    void RefreshSheetPages();
    // The alarm sheet's tab for a kind of the wizard's pages: 0 Type; 1, 2, 3 the normal alarm
    // sheet's Groups, Monitors, Alarms; 4 Switch; 5 Custom. FALSE when that tab is not there.
    BOOL ShowSubPage(SHORT kind);

    // Null before the page's window exists and after it is gone.
    CAlarmSht* GetAlarmSheet() const { return m_pSheet; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    friend class CAlarmSht;
    void SheetGone() { m_pSheet = nullptr; }

    CAlarmSht* m_pSheet = nullptr;
    AlarmTypesInUse m_shown{true, true, true};
    AlarmTypesInUse m_needed;
};

}  // namespace corvane::corv
