// CPageGrid: a table grid window as its page sees it (CEditorGrid): made over the page's
// placeholder, sized by the page, and the target of the view's Edit commands. The page owns
// it; it owns the grid. UI thread only.
#pragma once

#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"
#include "corv/gridkit/TablePrintGrid.h"

#include <memory>

namespace corvane::corv {

class CPageGrid : public CEditorGrid {
public:
    explicit CPageGrid(std::unique_ptr<CGridCtrl> grid);
    ~CPageGrid() override;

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

    CGridCtrl& Grid() const { return *m_pGrid; }

private:
    std::unique_ptr<CGridCtrl> m_pGrid;
};

// What a table grid prints: its shown columns and rows with the texts its cells show. With
// a grid of its own (one made only to print a table) it keeps it.
class CEnginePrintGrid : public ITablePrintGrid {
public:
    explicit CEnginePrintGrid(CGridEngine& engine) : m_engine(engine) {}
    explicit CEnginePrintGrid(std::unique_ptr<CGridEngine> owned) : m_engine(*owned), m_pOwned(std::move(owned)) {}

    int GetColCount() const override;
    int GetRowCount() const override;
    int GetColWidth(int col) const override;
    int GetRowHeight(int row) const override;
    CString GetPrintText(int row, int col) const override;
    bool IsCellSelected(int row, int col) const override;

private:
    CGridEngine& m_engine;
    std::unique_ptr<CGridEngine> m_pOwned;
};

}  // namespace corvane::corv
