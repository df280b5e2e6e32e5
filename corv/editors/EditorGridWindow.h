// CEditorGridWindow: a table page's grid window as the page base asks for it (CEditorGrid),
// over the table's own grid control, which it owns. UI thread only.
#pragma once

#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include <memory>

namespace corvane::corv {

class CEditorGridWindow : public CEditorGrid {
public:
    explicit CEditorGridWindow(std::unique_ptr<CGridCtrl> grid);
    ~CEditorGridWindow() override;

    BOOL CreateOver(CWnd& placeholder, CPropPage& page) override;
    CWnd* GetWindow() override;
    void Resize(int cx, int cy) override;
    void RecalcGridLayout(int mode) override;
    LONG GetCurrentRow() const override;
    LONG GetCurrentColumn() const override;
    void ShowColumn(LONG column, BOOL show) override;
    void EndCellEdit() override;
    void ClearSelectedCells() override;
    void SetSelection(LONG row, LONG column) override;
    BOOL CanEdit(Edit edit) const override;
    void DoEdit(Edit edit) override;

    CGridCtrl& GetGrid() const { return *m_pGrid; }

private:
    std::unique_ptr<CGridCtrl> m_pGrid;
    BOOL m_bCreated = FALSE;
};

}  // namespace corvane::corv
