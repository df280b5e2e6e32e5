/*
 * Holds the chosen columns as one bit per grid column and rebuilds both list boxes from those bits
 * after each move, rather than shifting items between the lists. Rows are typed as positions among
 * the rows of non-zero height, and GridRowOf and CountOf convert between these and grid rows.
 * OnInitDialog turns the members given by the caller into this state, and OnOK writes the result
 * back to the same members. The grid is kept by reference, so it must outlive the dialog.
 */
#include "corv/gridkit/CustomizeSelectionDlg.h"

#include "corv/gridkit/GridPrintDialog.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/gridkit/res/PrintSelectionIds.h"
#include "platform/ui/Controls.h"

#include <algorithm>
#include <vector>

namespace corvane::corv {

namespace {

// The dialog's list box control; the template makes it one.
CListBox& ListOf(CWnd& dialog, int id)
{
    return *static_cast<CListBox*>(dialog.GetDlgItem(id));
}

int CountShownRows(const ITablePrintGrid& grid)
{
    int shown = 0;
    for (int row = 1; row <= grid.GetRowCount(); ++row)
        shown += grid.GetRowHeight(row) != 0 ? 1 : 0;
    return shown;
}

int DigitsOf(int value)
{
    int digits = 1;
    // Each pass drops one decimal digit: 250 becomes 25 and then 2, which gives 3. Zero counts as
    // one digit.
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

}  // namespace

CCustomizeSelectionDlg::CCustomizeSelectionDlg(const ITablePrintGrid& grid, int startRow, int endRow,
                                               const CString& columns, CWnd* parent)
    : CDialog(IDD_CUSTOMIZE_SELECTION, parent), m_nStartRow(startRow), m_nEndRow(endRow), m_strColumns(columns),
      m_grid(grid), m_nMaxRow(CountShownRows(grid))
{
}

bool CCustomizeSelectionDlg::IsColumnMarked(int col) const
{
    // Column 12 is bit 4 of byte 1. The size test also makes the answer false before OnInitDialog
    // has sized the vector.
    return col >= 0 && std::size_t(col / 8) < m_columns.size() && (m_columns[std::size_t(col / 8)] >> (col % 8)) & 1;
}

void CCustomizeSelectionDlg::MarkColumn(int col, bool mark)
{
    // A number typed beyond the grid has no column to mark.
    if (col < 0 || col >= m_grid.GetColCount())
        return;
    BYTE& bits = m_columns[std::size_t(col / 8)];
    const BYTE bit = BYTE(1u << (col % 8));
    bits = mark ? BYTE(bits | bit) : BYTE(bits & ~bit);
}

BOOL CCustomizeSelectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Rounds up to whole bytes, so 13 columns take 2. Assigning also clears marks left from an
    // earlier opening, and it must come before MarkColumn, which indexes the vector.
    m_columns.assign(std::size_t((std::max(0, m_grid.GetColCount()) + 7) / 8), 0);
    for (int col : ParseColumnList(m_strColumns))
        MarkColumn(col, true);
    FillLists();
    ResetButtons();
    SetDlgItemInt(IDC_START_ROW, UINT(CountOf(m_nStartRow)));
    SetDlgItemInt(IDC_END_ROW, UINT(CountOf(m_nEndRow)));
    CString maximum;
    maximum.Format("(Maximum Row: %d)", m_nMaxRow);
    SetDlgItemText(IDC_MAXIMUM_ROW, maximum);
    SendDlgItemMessage(IDC_START_ROW, EM_LIMITTEXT, WPARAM(DigitsOf(m_nMaxRow)));
    SendDlgItemMessage(IDC_END_ROW, EM_LIMITTEXT, WPARAM(DigitsOf(m_nMaxRow)));
    ListOf(*this, IDC_TO_PRINT).SetNotify([this](UINT code) {
        if (code == LBN_SELCHANGE)
            OnSelChange(IDC_TO_PRINT);
    });
    ListOf(*this, IDC_NOT_TO_PRINT).SetNotify([this](UINT code) {
        if (code == LBN_SELCHANGE)
            OnSelChange(IDC_NOT_TO_PRINT);
    });
    return TRUE;
}

void CCustomizeSelectionDlg::FillLists()
{
    CListBox& toPrint = ListOf(*this, IDC_TO_PRINT);
    CListBox& notToPrint = ListOf(*this, IDC_NOT_TO_PRINT);
    toPrint.ResetContent();
    notToPrint.ResetContent();
    for (int col = 1; col < m_grid.GetColCount(); ++col) {
        // Columns of zero width appear in neither list, but their marks stay in m_columns.
        if (m_grid.GetColWidth(col) == 0)
            continue;
        CListBox& list = IsColumnMarked(col) ? toPrint : notToPrint;
        // The item data carries the column number, because skipped columns make an item's position
        // differ from its column.
        list.SetItemData(list.AddString(m_grid.GetPrintText(0, col)), DWORD_PTR(col));
    }
}

void CCustomizeSelectionDlg::ResetButtons()
{
    // Refilling the lists drops their selection, so there is nothing to add or remove until
    // OnSelChange sees a new one.
    GetDlgItem(IDC_ADD)->EnableWindow(FALSE);
    GetDlgItem(IDC_REMOVE)->EnableWindow(FALSE);
    GetDlgItem(IDC_REMOVE_ALL)->EnableWindow(ListOf(*this, IDC_TO_PRINT).GetCount() > 0);
    GetDlgItem(IDC_ADD_ALL)->EnableWindow(ListOf(*this, IDC_NOT_TO_PRINT).GetCount() > 0);
}

void CCustomizeSelectionDlg::OnSelChange(int listId)
{
    const int otherId = listId == IDC_TO_PRINT ? IDC_NOT_TO_PRINT : IDC_TO_PRINT;
    // An index of -1 clears the whole selection. Only one list can then have selected items, so
    // Add and Remove are not enabled together.
    ListOf(*this, otherId).SetSel(-1, FALSE);
    const bool selected = ListOf(*this, listId).GetSelCount() > 0;
    GetDlgItem(IDC_REMOVE)->EnableWindow(listId == IDC_TO_PRINT && selected);
    GetDlgItem(IDC_ADD)->EnableWindow(listId == IDC_NOT_TO_PRINT && selected);
}

void CCustomizeSelectionDlg::MarkSelected(int listId, bool mark)
{
    CListBox& list = ListOf(*this, listId);
    // A negative count, which a list box returns on error, is taken as no selection.
    std::vector<int> selected(std::max(list.GetSelCount(), 0));
    list.GetSelItems(int(selected.size()), selected.data());
    // Only the bits change here. The lists are refilled after the loop, in OnCommand, so the
    // collected indexes stay valid throughout.
    for (int index : selected)
        MarkColumn(int(list.GetItemData(index)), mark);
}

BOOL CCustomizeSelectionDlg::OnCommand(UINT id)
{
    switch (id) {
    case IDC_ADD:
        MarkSelected(IDC_NOT_TO_PRINT, true);
        break;
    case IDC_ADD_ALL:
        // This also marks column 0 and hidden columns, but FillLists leaves them out, so they do
        // not reach m_strColumns.
        for (int col = 0; col < m_grid.GetColCount(); ++col)
            MarkColumn(col, true);
        break;
    case IDC_REMOVE:
        MarkSelected(IDC_TO_PRINT, false);
        break;
    case IDC_REMOVE_ALL:
        std::fill(m_columns.begin(), m_columns.end(), BYTE(0));
        break;
    default:
        return CDialog::OnCommand(id);
    }
    FillLists();
    ResetButtons();
    return TRUE;
}

int CCustomizeSelectionDlg::GridRowOf(int count) const
{
    // If rows 2 and 3 of five are hidden, count 2 gives row 4, since the sum stays at 1 until
    // then. A grid without rows gives 1.
    int shown = 0;
    int row = 1;
    for (; row <= m_grid.GetRowCount(); ++row) {
        shown += m_grid.GetRowHeight(row) != 0 ? 1 : 0;
        if (shown >= count)
            return row;
    }
    return std::max(1, row - 1);
}

int CCustomizeSelectionDlg::CountOf(int gridRow) const
{
    int shown = 0;
    for (int row = 1; row <= std::min(gridRow, m_grid.GetRowCount()); ++row)
        shown += m_grid.GetRowHeight(row) != 0 ? 1 : 0;
    // With rows 2 and 3 hidden, grid rows 1 to 3 all give 1 and row 4 gives 2. The lower bound
    // keeps 0 out of the edit boxes when no row is shown.
    return std::max(1, shown);
}

void CCustomizeSelectionDlg::OnOK()
{
    BOOL startRead = FALSE;
    BOOL endRead = FALSE;
    const int start = int(GetDlgItemInt(IDC_START_ROW, &startRead, TRUE));
    const int end = int(GetDlgItemInt(IDC_END_ROW, &endRead, TRUE));
    // An empty or non-numeric box is caught by its read flag. If no row of the grid is shown, the
    // maximum is 0 and every entry is refused.
    if (!startRead || !endRead || end < start || start <= 0 || end <= 0 || start > m_nMaxRow || end > m_nMaxRow) {
        MessageBeep(MB_OK);
        AfxMessageBox("Start/End row out of range");
        return;
    }
    // The members are set before the focus and column checks, so they can change while the dialog
    // stays open; callers should read them only after IDOK.
    m_nStartRow = GridRowOf(start);
    m_nEndRow = GridRowOf(end);
    // Enter in another control takes the rows but does not close.
    if (CWnd::GetFocus() != GetDlgItem(IDOK))
        return;
    CListBox& toPrint = ListOf(*this, IDC_TO_PRINT);
    if (toPrint.GetCount() <= 0) {
        MessageBeep(MB_OK);
        AfxMessageBox("Printing columns did not specify");
        return;
    }
    CString columns;
    for (int index = 0; index < toPrint.GetCount(); ++index) {
        CString number;
        // Columns 3 and 12 give "3,12", the form OnInitDialog parses when the dialog is opened
        // with it again.
        number.Format(index == 0 ? "%d" : ",%d", int(toPrint.GetItemData(index)));
        columns += number;
    }
    m_strColumns = columns;
    CDialog::OnOK();
}

HBRUSH CCustomizeSelectionDlg::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    return PrintSelectionGround(pDC);
}

}  // namespace corvane::corv
