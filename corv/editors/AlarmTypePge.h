// The alarm type editor: CAlarmTypePge, the alarm sheet's "Type" tab, over CAlarmTypeGrid, one
// row per alarm with its type (Normal, Switch or Custom). The type decides which of the other
// alarm tabs exist and which of their grids lists the alarm, so a change asks for the tabs to
// be fitted again once the store is done, and for the grids of both types to be built anew.
// UI thread only.
#pragma once

#include "corv/editors/AlarmEditorPage.h"
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"

#include <functional>

namespace corvane::corv {

class CAlarm;
class CConfigurationDocument;
class CGridSize;

inline constexpr UINT IDD_ALARM_TYPE_PAGE = 161;
inline constexpr int IDC_ALARM_TYPE_GRID = 1037;

enum AlarmTypeColumn : int {
    kAlarmTypeNumberColumn = 0,
    kAlarmTypeColumn = 1,
    kAlarmTypeColumns = 2,
};

class CAlarmTypeCombo : public CDropDownListCell {
    DECLARE_DYNCREATE(CAlarmTypeCombo)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CAlarmTypeGrid : public CGridCtrl {
public:
    // host: where status texts go, whose document the grid binds and whose grid-rebuild flags
    // a type change sets.
    explicit CAlarmTypeGrid(CEditorHost* host);
    ~CAlarmTypeGrid() override;

    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    CAlarm* AlarmOf(int row) const;
    // Runs once a store changed an alarm's type and has returned.
    void SetTypesChangedHandler(std::function<void()> handler) { m_typesChanged = std::move(handler); }

    // The text a stored type shows: any value but Switch and Custom shows as Normal.
    static CString TypeText(SHORT type);

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    // Hands task to the UI loop; a grid without a window runs it at once.
    virtual void AfterStore(std::function<void()> task);

private:
    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    std::function<void()> m_typesChanged;
    // A tab update already waits for the UI loop.
    bool m_bUpdatePosted = false;
};

class CAlarmTypePge : public CAlarmEditorPage {
    DECLARE_DYNCREATE(CAlarmTypePge)

public:
    CAlarmTypePge();

    int GetGridPlaceholderId() override { return IDC_ALARM_TYPE_GRID; }
    UINT GetColumnHelpId(int column) override;
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    BOOL OnSetActive() override;

    CAlarmTypeGrid* GetTypeGrid() const;

protected:
    void OnPrint() override;
};

}  // namespace corvane::corv
