// CNormalAlarmPge: the alarm sheet's "Normal" tab. It holds nothing but a sheet of its own,
// CNormalAlarmSht, with the pages Groups, Monitors and Alarms; the view remembers which of them
// was current, and the sheet opens on it again. The page passes its host, its activation and
// the enabling of controls on to the sheet's pages. UI thread only.
#pragma once

#include "corv/editors/NormalAlarmPages.h"

#include "platform/ui/PropertySheet.h"

namespace corvane::corv {

class CNormalAlarmPge;

inline constexpr UINT IDD_NORMAL_ALARM_PAGE = 162;

class CNormalAlarmSht : public CPropertySheet {
public:
    // The pages get the host of owner, on whose window the sheet is made, and selectPage is
    // the tab shown first.
    CNormalAlarmSht(LPCTSTR caption, CNormalAlarmPge& owner, UINT selectPage);

    // Enables or disables the command buttons of the three pages.
    void EnablePages(BOOL enable);
    // Fills the owner page's client area and lays the tabs and the current page out in it.
    void FitToParent();
    // Shift+F1 goes to the window, Alt with minus is swallowed, the rest is the sheet's.
    BOOL PreTranslateMessage(MSG* msg) override;

    CAlarmGroupPge m_groupPage;
    CAlarmMonitorPge m_monitorPage;
    CAlarmAlarmPge m_alarmPage;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    // The sheet deletes itself once its window is gone.
    void PostNcDestroy() override;

private:
    CNormalAlarmPge& m_owner;
};

class CNormalAlarmPge : public CPropertyPage {
    DECLARE_DYNCREATE(CNormalAlarmPge)

public:
    CNormalAlarmPge();
    ~CNormalAlarmPge() override;

    // The view the pages of the inner sheet report to; set before the page's window is made.
    void SetHost(CEditorHost* host);
    CEditorHost* GetHost() const;

    // To the inner sheet's pages.
    void EnablePages(BOOL enable);
    // The inner sheet, when there is one, fits the page again.
    void FitSheetToParent();

    // The tab becomes the alarm sheet's remembered one, and the inner sheet's remembered page
    // is activated too.
    BOOL OnSetActive() override;
    // The inner page is left as well.
    BOOL OnKillActive() override;

    // Null before the page's window exists and after it is gone.
    CNormalAlarmSht* GetNormalSheet() const { return m_pSheet; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    friend class CNormalAlarmSht;
    void SheetGone() { m_pSheet = nullptr; }

    CEditorHost* m_pHost = nullptr;
    CNormalAlarmSht* m_pSheet = nullptr;
};

}  // namespace corvane::corv
