// The custom alarm editor: CCustomAlarmPge, the alarm sheet's "Custom" tab, over
// CActivationGrid, one row per alarm of type Custom: whether its actions run, and the command
// texts sent when it activates and when it deactivates, which share one length budget.
// UI thread only.
#pragma once

#include "corv/editors/AlarmEditorPage.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"

#include <vector>

namespace corvane::corv {

class CAlarm;
class CConfigurationDocument;
class CGridSize;

inline constexpr UINT IDD_CUSTOM_ALARM_PAGE = 164;
inline constexpr int IDC_CUSTOM_ALARM_GRID = 1043;

enum ActivationColumn : int {
    kActivationNumberColumn = 0,
    kActionEnableColumn = 1,
    kActivationActionColumn = 2,
    kDeactivationActionColumn = 3,
    kActivationColumns = 4,
};

// The editors of the two action texts take what the other text leaves of the budget.
class CActivationEdit : public CEditCell {
    DECLARE_DYNCREATE(CActivationEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CDeActivationEdit : public CEditCell {
    DECLARE_DYNCREATE(CDeActivationEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CActivationGrid : public CGridCtrl {
public:
    explicit CActivationGrid(CEditorHost* host);
    ~CActivationGrid() override;

    // Binds the grid to document's custom alarms as they are now.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    // The alarms of type Custom again, after types changed.
    void Rebuild();
    CAlarm* AlarmOf(int row) const;
    // What the budget leaves the action text of column (2 or 3) in row: the combined limit
    // less the other text's length.
    int ActionRoom(int row, int column) const;

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);
    // The refusal of an action text for a full budget.
    void RefuseFullBudget();

protected:
    void OnRButtonDown(UINT flags, POINT point) override;

private:
    void StoreAction(CAlarm& alarm, int column, const CString& text);

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    std::vector<LONG> m_rows;
};

class CCustomAlarmPge : public CAlarmEditorPage {
    DECLARE_DYNCREATE(CCustomAlarmPge)

public:
    CCustomAlarmPge();

    int GetGridPlaceholderId() override { return IDC_CUSTOM_ALARM_GRID; }
    UINT GetColumnHelpId(int column) override;
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    BOOL OnSetActive() override;

    CActivationGrid* GetActivationGrid() const;

protected:
    void OnPrint() override;
};

}  // namespace corvane::corv
