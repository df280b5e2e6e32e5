// The switch alarm editor: CSwitchAlarmPge, the alarm sheet's "Switch" tab, over
// CSwitchAlarmGrid, one row per alarm of type Switch: the camera its first alarm camera switches
// to the monitors ticked in the row, with that camera's receiver/driver command. UI thread only.
#pragma once

#include "corv/editors/AlarmEditorPage.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"

#include <vector>

namespace corvane::corv {

class CAlarm;
class CAlarmCamera;
class CConfigurationDocument;
class CGridSize;

inline constexpr UINT IDD_SWITCH_ALARM_PAGE = 163;
inline constexpr int IDC_SWITCH_ALARM_GRID = 1041;

enum SwitchAlarmColumn : int {
    kSwitchNumberColumn = 0,
    kSwitchCameraColumn = 1,
    kSwitchReceiverColumn = 2,
    kSwitchDataColumn = 3,
    kSwitchFirstMonitorColumn = 4,
};

class CSwitchCamEdit : public CEditCell {
    DECLARE_DYNCREATE(CSwitchCamEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

// The receiver/driver function of the row's camera; without a camera the list does not open.
class CReceiverCmdCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CReceiverCmdCombo)

public:
    void BeginEdit(BOOL open) override;
    void CreateEditor(CGridEngine& parent) override;
};

// The data of the row's function; without a camera or a function the list does not open.
class CReceiverDataCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CReceiverDataCombo)

public:
    void BeginEdit(BOOL open) override;
    void CreateEditor(CGridEngine& parent) override;
};

class CSwitchAlarmGrid : public CGridCtrl {
public:
    explicit CSwitchAlarmGrid(CEditorHost* host);
    ~CSwitchAlarmGrid() override;

    // Binds the grid to document's switch alarms as they are now.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    // The alarms of type Switch again, after types changed.
    void Rebuild();
    // The alarm of a data row, null outside them or unbound.
    CAlarm* AlarmOf(int row) const;
    // The row's first alarm camera, null without one.
    CAlarmCamera* CameraOf(int row) const;
    // The row's first alarm camera is a configured camera.
    BOOL HasValidCamera(int row) const;
    // On the model 6900 only monitors with a logical number have a column.
    void ShowMonitorColumns();
    int GetMonitorCount() const { return m_nMonitors; }
    CConfigurationDocument* GetDocument() const { return m_pDocument; }

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    void GridOnChar(UINT key, UINT repeat, UINT flags) override;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);
    // The refusal of a receiver/driver entry for a row without a camera.
    void RefuseWithoutCamera();

protected:
    void OnRButtonDown(UINT flags, POINT point) override;

private:
    void StoreCamera(int row, CAlarm& alarm, const CString& text);
    void StoreFunction(int row, CAlarm& alarm, const CString& text);
    void StoreData(CAlarm& alarm, const CString& text);
    void StoreMonitor(int monitor, CAlarm& alarm, const CString& text);

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    // The alarm number of each data row.
    std::vector<LONG> m_rows;
    int m_nMonitors = 0;
};

class CSwitchAlarmPge : public CAlarmEditorPage {
    DECLARE_DYNCREATE(CSwitchAlarmPge)

public:
    CSwitchAlarmPge();

    int GetGridPlaceholderId() override { return IDC_SWITCH_ALARM_GRID; }
    UINT GetColumnHelpId(int column) override;
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    BOOL OnSetActive() override;

    CSwitchAlarmGrid* GetSwitchGrid() const;

protected:
    void OnPrint() override;
};

}  // namespace corvane::corv
