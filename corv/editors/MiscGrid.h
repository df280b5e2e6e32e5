// The Options page's grid: one row per yes/no option of the miscellaneous set-up, a check box
// each, and only the rows whose option the document's capacity offers. The option rows'
// table, their labels and the print grid of the Options table are here too, apart from any
// window, for the view's printing and for tests. UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"
#include "corv/gridkit/TablePrintGrid.h"

#include <memory>

namespace corvane::corv {

class CCapacity;
class CEditorDocument;
class CEditorHost;

// The option rows are grid rows 1 to kMiscOptionRows; row 0 holds the headers.
inline constexpr int kMiscOptionRows = 22;
inline constexpr int kMiscGridRows = kMiscOptionRows + 1;
inline constexpr int kMiscGridColumns = 2;
// The document's grid-size record of this grid.
inline constexpr int kMiscGridSizeKind = 8;

struct MiscOptionRow {
    int option;        // MiscellaneousOption position
    int availability;  // CapacityIndex of the capacity's flag for it
    UINT label;        // string id; 0 where the label is built from numbers
    UINT help;         // the help context is kControlHelpBase + help
};

// Row 1 to kMiscOptionRows.
const MiscOptionRow& MiscOptionRowAt(int row);
// The row's label for a switcher of model with monitorLimit monitors.
CString MiscOptionLabel(int row, LONG monitorLimit, SHORT model);
// Whether the row shows: its capacity flag is set, and the console port's row never shows on
// the model 6900 (whose printer port row edits its console port).
BOOL IsMiscOptionShown(int row, const CCapacity& capacity, SHORT model);

// The option names' column: drawn as a raised header, its text left-aligned but in row 0.
class CMiscColumn : public CHeaderCell {
    DECLARE_DYNCREATE(CMiscColumn)

public:
    CMiscColumn();
    void Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text) override;
};

class CMiscGrid : public CGridCtrl, public CEditorGrid {
    DECLARE_DYNAMIC(CMiscGrid)

public:
    // host gives the document; without a document every row is empty and nothing is stored.
    explicit CMiscGrid(CEditorHost* host);
    ~CMiscGrid() override;

    // CEditorGrid.
    BOOL CreateOver(CWnd& placeholder, CPropPage& page) override;
    CWnd* GetWindow() override { return this; }
    void Resize(int cx, int cy) override;
    using CGridEngine::RecalcGridLayout;
    void RecalcGridLayout(int mode) override;
    LONG GetCurrentRow() const override { return m_nCurRow; }
    LONG GetCurrentColumn() const override { return m_nCurColumn; }
    using CGridEngine::ShowColumn;
    void ShowColumn(LONG column, BOOL show) override;
    void EndCellEdit() override;
    void ClearSelectedCells() override;
    void SetSelection(LONG row, LONG column) override;
    BOOL CanEdit(Edit edit) const override;
    void DoEdit(Edit edit) override;

    // Binds the document: its stored sizes for this grid, the rows its capacity does not
    // offer hidden, then the engine's binding.
    void InitGrid() override;
    // The default widths, only while the document's record says the grid was never laid out.
    void InitializeColWidths() override;
    // Header row: the column headers; column 0: the option's label.
    void OnGetFixedCellText(int row, int column, CString& text) override;
    // Column 1 of an option row: "1" when the option is set, else "0".
    void OnGetCellText(int row, int column, CString& text) override;
    // Column 1 of an option row: "1" sets the option, any other text clears it.
    void OnCellChange(int row, int column, const CString& text) override;

private:
    CEditorDocument* Document() const;

    CEditorHost* m_pHost;
};

// The Options table as it prints: the grid's rows and texts, the rows the capacity does not
// offer at height 0. With a grid its column widths and selection count, else every column is
// as wide as the grid's defaults would make it.
std::unique_ptr<ITablePrintGrid> MakeMiscPrintGrid(CEditorDocument& document, const CGridEngine* grid = nullptr);

}  // namespace corvane::corv
