// The normal alarm sheet's three table pages: CAlarmGroupPge ("Groups", the monitor groups'
// alarm settings), CAlarmMonitorPge ("Monitors", each monitor's group, arming and type) and
// CAlarmAlarmPge ("Alarms", the normal alarms). All three transfer the alarm tables together,
// share the Auto Set... dialog CNormalAlarmConfigDlg and start the alarm set-up wizard.
// UI thread only.
#pragma once

#include "corv/editors/AlarmAlarmGrid.h"
#include "corv/editors/MonitorGroupGrids.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/PropPage.h"
#include "corv/gridkit/TablePrintGrid.h"

#include "platform/ui/Brush.h"
#include "platform/ui/Dialog.h"

#include <memory>

namespace corvane::corv {

class CConfigurationDocument;

inline constexpr UINT IDD_NORMAL_ALARM_CONFIG = 160;
inline constexpr UINT IDD_ALARM_MONITOR_PAGE = 165;
inline constexpr UINT IDD_ALARM_GROUP_PAGE = 166;
inline constexpr UINT IDD_ALARM_ALARM_PAGE = 167;
inline constexpr int IDC_ALARM_MONITOR_GRID = 1045;
inline constexpr int IDC_ALARM_GROUP_GRID = 1047;
inline constexpr int IDC_ALARM_ALARM_GRID = 1051;
inline constexpr int IDC_NORMAL_ALARM_BASIC = 1215;
inline constexpr int IDC_NORMAL_ALARM_AUTOBUILD = 1216;
inline constexpr int IDC_NORMAL_ALARM_DISPLAY = 1217;
inline constexpr int IDC_NORMAL_ALARM_OK = 1218;

// The normal alarm sheet's tabs, as the view remembers the current one.
enum NormalAlarmTab : SHORT { kNormalAlarmGroupsTab = 0, kNormalAlarmMonitorsTab = 1, kNormalAlarmAlarmsTab = 2 };

// A page's grid that the page can make again over its placeholder, in the same place and size,
// when the rows it shows have changed.
class CRebuildableGrid : public CEditorGrid {
public:
    explicit CRebuildableGrid(std::unique_ptr<CGridCtrl> grid);

    void Rebuild(std::unique_ptr<CGridCtrl> grid, CPropPage& page, int placeholderId);
    CGridCtrl& Grid() const { return m_pGrid->Grid(); }

    BOOL CreateOver(CWnd& placeholder, CPropPage& page) override { return m_pGrid->CreateOver(placeholder, page); }
    CWnd* GetWindow() override { return m_pGrid->GetWindow(); }
    void Resize(int cx, int cy) override;
    void RecalcGridLayout(int mode) override { m_pGrid->RecalcGridLayout(mode); }
    LONG GetCurrentRow() const override { return m_pGrid->GetCurrentRow(); }
    LONG GetCurrentColumn() const override { return m_pGrid->GetCurrentColumn(); }
    void ShowColumn(LONG column, BOOL show) override { m_pGrid->ShowColumn(column, show); }
    void EndCellEdit() override { m_pGrid->EndCellEdit(); }
    void ClearSelectedCells() override { m_pGrid->ClearSelectedCells(); }
    void SetSelection(LONG row, LONG column) override { m_pGrid->SetSelection(row, column); }
    BOOL CanEdit(Edit edit) const override { return m_pGrid->CanEdit(edit); }
    void DoEdit(Edit edit) override { m_pGrid->DoEdit(edit); }

private:
    std::unique_ptr<CPageGrid> m_pGrid;
    int m_nCx = 0;
    int m_nCy = 0;
};

// "Normal Alarm Configuration": which standard set-up Auto Set... makes.
class CNormalAlarmConfigDlg : public CDialog {
public:
    explicit CNormalAlarmConfigDlg(CWnd* parent = nullptr);

    // 0 basic, 1 autobuild, 2 display and sequence; valid after IDOK.
    SHORT m_nMode = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    // The dialog and its texts stand on the button face.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // The warning before all three tables change; IDOK to go on.
    virtual int ConfirmChange();

private:
    CBrush m_brushFace;
};

// What the three pages share: the buttons, the transfers, Auto Set... and the wizard.
class CNormalAlarmTablePage : public CPropPage {
    DECLARE_DYNAMIC(CNormalAlarmTablePage)

public:
    CNormalAlarmTablePage(UINT dialogId, SHORT tab);

    BOOL HasOwnButtonCaptions() override { return 1; }
    int GetButtonCount() override { return 7; }
    int GetButtonId(int index) override;
    void GetButtonCaption(CString& caption, int index) override;
    int GetSheetIndex() override { return 2; }
    int GetGridLayout() override { return 3; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;

    // The page's tab becomes the one the view remembers, then the page activates.
    BOOL OnSetActive() override;

protected:
    BOOL OnCommand(UINT id) override;
    // The standard set-up chosen in the dialog; FALSE when the operator cancelled.
    virtual BOOL ChooseAutoSetMode(SHORT& mode);
    void OnAutoSet();
    CConfigurationDocument* Document() const;
    // The grid's engine, null without a grid.
    CGridEngine* Engine() const;
    void PrintAs(int alarmSubPage);

private:
    SHORT m_nTab;
    CString m_strLabels[7];
};

class CAlarmGroupPge : public CNormalAlarmTablePage {
    DECLARE_DYNCREATE(CAlarmGroupPge)

public:
    CAlarmGroupPge();

    int GetGridPlaceholderId() override { return IDC_ALARM_GROUP_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_ALARM_GROUP_PAGE; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    BOOL OnSetActive() override;

    CCustomAlarmGrid* GetGroupGrid() const;

protected:
    void OnPrint() override { PrintAs(0); }
};

class CAlarmMonitorPge : public CNormalAlarmTablePage {
    DECLARE_DYNCREATE(CAlarmMonitorPge)

public:
    CAlarmMonitorPge();

    int GetGridPlaceholderId() override { return IDC_ALARM_MONITOR_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_ALARM_MONITOR_PAGE; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    BOOL OnSetActive() override;

    CAlarmGroupGrid* GetMonitorGrid() const;

protected:
    void OnPrint() override { PrintAs(1); }
};

class CAlarmAlarmPge : public CNormalAlarmTablePage {
    DECLARE_DYNCREATE(CAlarmAlarmPge)

public:
    CAlarmAlarmPge();

    int GetGridPlaceholderId() override { return IDC_ALARM_ALARM_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_ALARM_ALARM_PAGE; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    // An alarm that changed type since the grid was made: the grid is made again.
    BOOL OnSetActive() override;

    CAlarmAlarmGrid* GetAlarmGrid() const;

protected:
    void OnPrint() override { PrintAs(2); }
};

// The print grid of the normal alarm sheet's Groups (code 3), Monitors (4) or Alarms (5)
// table over document; null for any other code.
std::unique_ptr<ITablePrintGrid> MakeNormalAlarmPrintGrid(int code, CConfigurationDocument& document);

}  // namespace corvane::corv
