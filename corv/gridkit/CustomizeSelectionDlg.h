// CCustomizeSelectionDlg: picks the columns of a grid that print (moved between "To Print"
// and "Not To Print") and the range of rows, counted among the rows shown. Column numbers in
// the list given that the grid does not have are dropped.
//
// UI thread only.
#pragma once

#include "corv/gridkit/TablePrintGrid.h"
#include "platform/ui/Dialog.h"

#include <vector>

namespace corvane::corv {

class CCustomizeSelectionDlg : public CDialog {
public:
    // startRow and endRow are grid rows; columns as the dialog writes it ("3,12").
    CCustomizeSelectionDlg(const ITablePrintGrid& grid, int startRow, int endRow, const CString& columns,
                           CWnd* parent = nullptr);

    // The number of grid rows of non-zero height from row 1 on.
    int GetMaxRow() const { return m_nMaxRow; }
    bool IsColumnMarked(int col) const;

    // On IDOK: grid rows, and the columns of "To Print" in its order.
    int m_nStartRow;
    int m_nEndRow;
    CString m_strColumns;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    void OnOK() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    void MarkColumn(int col, bool mark);
    void MarkSelected(int listId, bool mark);
    void FillLists();
    void ResetButtons();
    void OnSelChange(int listId);
    // The grid row where the count of rows shown reaches count (the last row for a count
    // beyond them); and the other way round.
    int GridRowOf(int count) const;
    int CountOf(int gridRow) const;

    const ITablePrintGrid& m_grid;
    int m_nMaxRow;
    std::vector<BYTE> m_columns;  // bit c % 8 of byte c / 8 for column c
};

}  // namespace corvane::corv
