// CGridPrintDialog: the print dialog of a grid, with three choices of what prints: all grid
// cells, the selected cells, or a customized selection of columns and rows (the Customize
// Selection dialog). In its set-up form it is the platform's printer set-up. Either way the
// printer chosen becomes the application's, and CreatePrinterDC gives the job's context.
//
// UI thread only.
#pragma once

#include "corv/gridkit/TablePrintGrid.h"
#include "platform/ui/PrintDialog.h"

class CDC;

namespace corvane::corv {

class CGridPrintDialog : public CPrintDialog {
public:
    // grid: what Customize Selection chooses from; null for the set-up form.
    CGridPrintDialog(BOOL setupOnly, const ITablePrintGrid* grid, CWnd* parent = nullptr);
    ~CGridPrintDialog() override;

    // IDOK or IDCANCEL; the results below hold on IDOK.
    INT_PTR DoModal() override;
    BOOL IsSetupOnly() const { return m_bSetupOnly; }

    // In and out: 0 all grid cells, 1 selected grid cells (offered only when it is 1 on the
    // way in), 2 customized selection.
    int m_nMode = 0;
    int m_nStartRow = 1;
    int m_nEndRow = 1;
    CString m_strColumns;  // comma-separated column numbers

private:
    class CForm;

    BOOL m_bSetupOnly;
    const ITablePrintGrid* m_pGrid;
    CWnd* m_pParent;
};

// The ground of the print selection dialogs and of their static texts: the button face.
HBRUSH PrintSelectionGround(CDC* pDC);

}  // namespace corvane::corv
