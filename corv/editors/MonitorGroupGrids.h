// The grids of the normal alarm sheet's Groups and Monitors pages. CCustomAlarmGrid shows one
// row per monitor group: its arming, its armed and unarmed step and review monitors, capture
// time, acknowledge rule, dwell time, relay action and acknowledging keyboards. CAlarmGroupGrid
// shows one row per monitor: its group, arming and whether it responds by steps or for review.
// Both write every accepted entry at once into the document's rows; a refused one beeps,
// changes nothing and says why in the status bar. UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include <vector>

namespace corvane::corv {

class CConfigurationDocument;
class CGridSize;
class CMonitor;
class CMonitorGroup;

enum CustomAlarmColumn : int {
    kGroupNumberColumn = 0,
    kGroupArmColumn = 1,
    kGroupArmedStepColumn = 2,
    kGroupUnarmedStepColumn = 3,
    kGroupArmedReviewColumn = 4,
    kGroupUnarmedReviewColumn = 5,
    kGroupCaptureTimeColumn = 6,
    kGroupAcknowledgeColumn = 7,
    kGroupDwellTimeColumn = 8,
    kGroupRelayColumn = 9,
    kGroupKeyboardsColumn = 10,
    kGroupColumns = 11,
};

enum AlarmGroupColumn : int {
    kAlarmMonitorNumberColumn = 0,
    kAlarmMonitorGroupColumn = 1,
    kAlarmMonitorArmColumn = 2,
    kAlarmMonitorTypeColumn = 3,
    kAlarmMonitorColumns = 4,
};

// The Groups grid's cells.
class CMonitorListEdit : public CEditCell {
    DECLARE_DYNAMIC(CMonitorListEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};
class CArmedStepMonEdit : public CMonitorListEdit {
    DECLARE_DYNCREATE(CArmedStepMonEdit)
};
class CUnArmedStepMonEdit : public CMonitorListEdit {
    DECLARE_DYNCREATE(CUnArmedStepMonEdit)
};
class CArmedReviewMonEdit : public CMonitorListEdit {
    DECLARE_DYNCREATE(CArmedReviewMonEdit)
};
class CUnArmedReviewMonEdit : public CMonitorListEdit {
    DECLARE_DYNCREATE(CUnArmedReviewMonEdit)
};
class CCaptureTimeEdit : public CEditCell {
    DECLARE_DYNCREATE(CCaptureTimeEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};
class CDwellTimeEdit : public CEditCell {
    DECLARE_DYNCREATE(CDwellTimeEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
    // The editor opened by a double click shows the bare number.
    void OnLButtonDblClk(UINT flags, int x, int y) override;
};
class CRelayActionCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CRelayActionCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};
class CKeyboardListEdit : public CEditCell {
    DECLARE_DYNCREATE(CKeyboardListEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

// The Monitors grid's cells.
class CAlmGroupEdit : public CEditCell {
    DECLARE_DYNCREATE(CAlmGroupEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};
class CAlmTypeCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CAlmTypeCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

// What both grids share: the document, status texts and the fill of the right button.
class CNormalAlarmGridBase : public CGridCtrl {
public:
    explicit CNormalAlarmGridBase(CEditorHost* host) : m_pHost(host) {}

    CConfigurationDocument* GetDocument() const { return m_pDocument; }
    BOOL IsModel6900() const;
    void InitGrid() override;
    // Binds the grid to document; sizes, when given, are the document's grid sizes, which the
    // grid's widths then live in. A null document leaves the grid empty.
    virtual void BindTo(CConfigurationDocument* document, CGridSize* sizes) = 0;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);
    // A right click that no fill took, on a data cell.
    virtual void OnRightClickCell(int, int) {}

protected:
    void BindSizes(CConfigurationDocument* document, CGridSize* sizes, int kind);
    // Default widths in units while the document's first-layout flag for the grid is set.
    void ApplyDefaultWidths(const std::vector<int>& units);
    void OnRButtonDown(UINT flags, POINT point) override;

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    int m_nSizeKind = 0;
};

class CCustomAlarmGrid : public CNormalAlarmGridBase {
public:
    explicit CCustomAlarmGrid(CEditorHost* host);

    void BindTo(CConfigurationDocument* document, CGridSize* sizes) override;
    // The group of a data row, null outside them or unbound.
    CMonitorGroup* GroupOf(int row) const;
    // The next text of the dwell time cell of row leaves out its unit, once.
    void SetBareNumber(int row) { m_nBareNumberRow = row; }
    // The monitor set column (2 to 5) shows for group.
    std::vector<BYTE> MonitorSetOf(CMonitorGroup& group, int column) const;

    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    void GridOnMouseMove(UINT flags, int x, int y) override;
    void GridOnLButtonDown(UINT flags, int x, int y) override;
    void GridOnLButtonUp(UINT flags, int x, int y) override;

    void OnRightClickCell(int row, int column) override;

protected:
    // The capture time dialog over seconds with its limit; TRUE with the new time on OK.
    virtual BOOL EditCaptureTime(int& seconds, int limit);

private:
    // The monitors parsed from text join group row as (armed, mode); those of current that
    // are not named again leave every group. kLogicalList* on the model 6900, else 2 or 0.
    int ApplyMonitorList(int row, BOOL armed, SHORT mode, const std::vector<BYTE>& current, const CString& text);
    void StoreArm(CMonitorGroup& group, const CString& text);
    void StoreMonitorList(int row, int column, const CString& text);
    void StoreCaptureTime(CMonitorGroup& group, CString text);
    void StoreDwellTime(CMonitorGroup& group, CString text);
    void StoreKeyboards(CMonitorGroup& group, const CString& text);
    size_t MonitorSetBytes() const;
    CString ListText(const std::vector<BYTE>& bits) const;

    int m_nBareNumberRow = 0;
};

class CAlarmGroupGrid : public CNormalAlarmGridBase {
public:
    explicit CAlarmGroupGrid(CEditorHost* host);

    void BindTo(CConfigurationDocument* document, CGridSize* sizes) override;
    CMonitor* MonitorOf(int row) const;
    // On the model 6900 a monitor without a logical number has no row.
    void HideUnnumberedMonitors();
    int GroupTextLimit() const;

    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    void GridOnMouseMove(UINT flags, int x, int y) override;
    void GridOnLButtonDown(UINT flags, int x, int y) override;
    void GridOnLButtonUp(UINT flags, int x, int y) override;
};

}  // namespace corvane::corv
