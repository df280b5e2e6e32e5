// What the cell classes do with the mouse and keys, and how their editors open, store and
// close. Their drawing is in GridCellDrawing.cpp.
#include "corv/gridkit/GridCells.h"

#include "corv/gridkit/GridEngine.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "platform/ui/VirtualKeys.h"

#include <algorithm>

namespace corvane::corv {

// CTwoStateCell gets the DYNAMIC form because it has no default constructor: it has a runtime
// class, but cannot be created from it. The other classes can.
IMPLEMENT_DYNCREATE(CHeaderCell, CGridCellObject)
IMPLEMENT_DYNCREATE(CEditCell, CGridCellObject)
IMPLEMENT_DYNCREATE(CDropDownListCell, CGridCellObject)
IMPLEMENT_DYNAMIC(CTwoStateCell, CGridCellObject)
IMPLEMENT_DYNCREATE(CCheckBoxCell, CTwoStateCell)
IMPLEMENT_DYNCREATE(CRadioButtonCell, CTwoStateCell)

namespace {

// The drawn cells work in 0.01 mm.
constexpr int kCellMapMode = MM_HIMETRIC;
// The check box and radio button are 4 mm square.
constexpr int kBoxSide = 400;
// The dropped list shows its items and one row more, up to this many.
constexpr int kMaxDroppedItems = 6;

// Takes in one pixel row more above the editor, so that the repaint after closing covers it too.
RECT GrownUp(RECT rect)
{
    rect.top -= 1;
    return rect;
}

bool OnPage(const CGridCellObject& cell)
{
    return cell.m_pGrid->RowVisible(cell.m_nRow) && cell.m_pGrid->ColVisible(cell.m_nCol);
}

}  // namespace

CHeaderCell::CHeaderCell()
{
    m_nMapMode = kCellMapMode;
}

// ---- edit cell ----

CEditCell::CEditCell()
{
    m_nMapMode = kCellMapMode;
}

// Defined here, where CGridInPlaceEdit is a complete type, which unique_ptr needs in order to
// delete it.
CEditCell::~CEditCell() = default;

void CEditCell::CreateEditor(CGridEngine& parent)
{
    m_pEdit = parent.CreateInPlaceEdit();
    m_pEdit->SetModify(FALSE);
}

void CEditCell::DestroyEditor()
{
    m_pEdit.reset();
}

// Opening has two cases: without an editor one is created and filled from the table; with one,
// typed text is stored and the editor stays. Closing stores typed text, then destroys the editor
// unless the table vetoed the text.
void CEditCell::BeginEdit(BOOL open)
{
    // Cleared on every path, so a caller that wants the flag on, such as OpenSelected, must set it
    // after this call.
    m_pGrid->m_bEditing = 0;
    if (open) {
        if (!OnPage(*this))
            return;
        if (!m_pEdit) {
            CreateEditor(*m_pGrid);
            CString text = CurrentText();
            // Trailing blanks are left out of the editor: "AB  " is shown as "AB", with the caret
            // right after the B.
            text.TrimRight(' ');
            m_pEdit->SetWindowText(text);
            m_pEdit->MoveWindow(m_pGrid->GetTextRect(m_nRow, m_nCol, m_pGrid->MakeGridDC()));
            m_pEdit->ShowWindow();
            m_pEdit->SetFocus();
            m_pEdit->SetCaretAtEnd();
            // Cleared again after the filling, so that just the user's typing counts as a change
            // and closing an untouched editor stores nothing.
            m_pEdit->SetModify(FALSE);
        } else if (m_pEdit->GetModify()) {
            // Cleared before the store, so that a nested call during it does not store the same
            // text again.
            m_pEdit->SetModify(FALSE);
            StoreWithUndo(m_pEdit->GetWindowText());
            m_pGrid->OnCurrentCellMoved(m_nRow, m_nCol, 2, 2);
            m_pEdit->SetFocus();
            m_pEdit->SetCaretAtEnd();
        }
        return;
    }
    if (!m_pEdit)
        return;
    if (m_pEdit->GetModify() && !m_pGrid->m_bVetoMove) {
        CString text = m_pEdit->GetWindowText();
        // An emptied editor is stored as one blank on closing.
        if (text.IsEmpty())
            text = " ";
        m_pEdit->SetModify(FALSE);
        StoreWithUndo(text);
        m_pGrid->OnCurrentCellMoved(m_nRow, m_nCol, 2, 2);
    }
    // Tested again because the store above may have set the flag. Marking the text as modified
    // lets a later close store it once the veto is gone.
    if (m_pGrid->m_bVetoMove) {
        // The table refused the text: the user corrects it where it stands.
        m_pEdit->SetFocus();
        m_pEdit->SelectAll();
        m_pEdit->SetModify(TRUE);
        return;
    }
    // The rectangle must be read while the editor's window still exists; the cell under it is
    // repainted afterwards.
    const RECT rect = GrownUp(m_pEdit->GetWindowRect());
    DestroyEditor();
    m_pGrid->InvalidateRect(&rect, TRUE);
}

void CEditCell::OnLeaveCell()
{
    // Without an editor nothing is called, because BeginEdit would clear the grid's m_bEditing
    // even though this cell was not being edited.
    if (m_pEdit)
        BeginEdit(FALSE);
}

void CEditCell::EndEdit()
{
    BeginEdit(FALSE);
}

void CEditCell::OnLButtonDown(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonDown(flags, x, y);
    ShowHelpPrompt();
}

void CEditCell::OpenSelected()
{
    BeginEdit(TRUE);
    // There is no editor if the cell is off the page.
    if (!m_pEdit)
        return;
    m_pEdit->SelectAll();
    m_pEdit->ScrollCaret();
    m_pGrid->m_bEditing = 1;
}

void CEditCell::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_F2)
        OpenSelected();
    else
        m_pGrid->GridOnKeyDown(key, repeat, flags);
}

void CEditCell::OnChar(UINT key, UINT, UINT)
{
    // Makes this cell the current one before the key is looked at, so Enter and Tab can also move
    // the current cell here, though they open no editor.
    if (m_pGrid->m_nCurRow != m_nRow || m_pGrid->m_nCurColumn != m_nCol)
        m_pGrid->SetCurCell(m_nRow, m_nCol, 0, 0, 0);
    if (key == VK_RETURN || key == VK_TAB)
        return;
    BeginEdit(TRUE);
    if (m_pEdit && m_pEdit->HasFocus()) {
        // Typing replaces the old text: the editor is emptied and the key that opened it is sent
        // on as its first character. Without the focus the key is dropped and the text stays.
        m_pEdit->SetWindowText(CString());
        m_pEdit->SendChar(key);
    }
}

void CEditCell::OnLButtonDblClk(UINT, int, int)
{
    OpenSelected();
}

// ---- drop-down list cell ----

CDropDownListCell::CDropDownListCell()
{
    m_nMapMode = kCellMapMode;
}

CDropDownListCell::~CDropDownListCell() = default;

void CDropDownListCell::CreateEditor(CGridEngine& parent)
{
    // Destroys an old list before the new one is created, so that the two do not exist side by
    // side.
    m_pList.reset();
    m_pList = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(m_nRow, m_nCol, parent.MakeGridDC());
    m_pList->MoveWindow(rect);
    m_pList->SetSelectionHeight(rect.bottom - rect.top - 4);
    for (char item = 'A'; item <= 'J'; ++item)
        m_pList->AddString(CString(item));
}

void CDropDownListCell::DestroyEditor()
{
    m_pList.reset();
}

// Opening an open list changes nothing, and closing stores nothing: a pick has already been stored
// by OnSelEndOk.
void CDropDownListCell::BeginEdit(BOOL open)
{
    if (open) {
        if (!OnPage(*this) || m_pList)
            return;
        CreateEditor(*m_pGrid);
        const CString text = CurrentText();
        for (int index = 0; index < m_pList->GetCount(); ++index) {
            // The match is exact. If no item equals the cell's text, no selection is made here,
            // and OnSelEndOk ignores a negative index.
            if (m_pList->GetItemText(index) == text) {
                m_pList->SetCurSel(index);
                break;
            }
        }
        m_pList->ShowWindow();
        m_pList->SetFocus();
        m_pGrid->m_bEditing = 1;
        return;
    }
    m_pGrid->m_bEditing = 0;
    if (!m_pList)
        return;
    const RECT rect = GrownUp(m_pList->GetWindowRect());
    DestroyEditor();
    m_pGrid->InvalidateRect(&rect, FALSE);
}

void CDropDownListCell::OnLeaveCell()
{
    BeginEdit(FALSE);
}

void CDropDownListCell::EndEdit()
{
    BeginEdit(FALSE);
}

void CDropDownListCell::OnLButtonDown(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonDown(flags, x, y);
    ShowHelpPrompt();
}

// Empty on purpose: the base class would hand the character to the engine.
void CDropDownListCell::OnChar(UINT, UINT, UINT) {}

void CDropDownListCell::OnLButtonDblClk(UINT, int, int) {}

void CDropDownListCell::StoreItem(int index)
{
    if (!m_pList || index < 0 || index >= m_pList->GetCount())
        return;
    // The target is the grid's current cell, not m_nRow and m_nCol. Its old text has to be saved
    // before OnCellChange replaces it.
    const int row = m_pGrid->m_nCurRow;
    const int column = m_pGrid->m_nCurColumn;
    m_pGrid->SaveSingleCellForUndo(row, column);
    m_pGrid->OnCellChange(row, column, m_pList->GetItemText(index));
}

void CDropDownListCell::OnSelEndOk()
{
    if (!m_pList || m_pList->GetCurSel() < 0)
        return;
    m_pGrid->m_bButtonDown = 1;
    StoreItem(m_pList->GetCurSel());
}

void CDropDownListCell::OnDropDown()
{
    // Three items give four rows; ten items would give eleven and are held to six.
    if (m_pList)
        m_pList->SetDroppedItems(std::min(m_pList->GetCount() + 1, kMaxDroppedItems));
}

void CDropDownListCell::RepositionEditor()
{
    if (!m_pList)
        return;
    const RECT rect = m_pGrid->GetTextRect(m_nRow, m_nCol, m_pGrid->MakeGridDC());
    m_pList->MoveWindow(rect);
    m_pList->SetSelectionHeight(rect.bottom - rect.top);
}

// ---- check box and radio button cells ----

namespace {

GridSize BoxSize(CGridEngine& grid, bool aspect)
{
    const CGridDC dc(kCellMapMode, grid.GetLogPixels(SB_HORZ), grid.GetLogPixels(SB_VERT));
    // The box side is in 0.01 mm: 400 is 4 mm, about 15 pixels at 96 pixels to the inch.
    const int width = dc.LengthXtoDP(kBoxSide);
    const int height = aspect ? width * dc.LogPixelsX() / dc.LogPixelsY() : dc.LengthYtoDP(kBoxSide);
    return GridSize{width, height};
}

}  // namespace

CTwoStateCell::CTwoStateCell(BOOL squareOnScreen) : m_bSquareOnScreen(squareOnScreen)
{
    m_nMapMode = kCellMapMode;
}

void CTwoStateCell::Initialize()
{
    // The size needs the grid's resolution, and m_pGrid is still null in the constructor. Until
    // this call the box is 0 by 0.
    const GridSize box = BoxSize(*m_pGrid, m_bSquareOnScreen != FALSE);
    m_nBoxWidth = box.cx;
    m_nBoxHeight = box.cy;
}

BOOL CTwoStateCell::IsChecked()
{
    return CurrentText() == "1";
}

void CTwoStateCell::SetChecked(BOOL checked)
{
    StoreWithUndo(checked ? "1" : "0");
}

void CTwoStateCell::OnLButtonDown(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonDown(flags, x, y);
    ShowHelpPrompt();
}

void CTwoStateCell::OnLButtonUp(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonUp(flags, x, y);
    // The mark flips on release, after the engine has handled the button. A cell with any text
    // other than "1", even an empty one, becomes "1".
    SetChecked(!IsChecked());
    // The redraw reads the text back, so the mark shows what the table holds.
    m_pGrid->InvalidateCell(m_nRow, m_nCol, FALSE);
}

void CTwoStateCell::OnChar(UINT key, UINT, UINT)
{
    if (key != VK_SPACE)
        return;
    SetChecked(!IsChecked());
    m_pGrid->InvalidateCell(m_nRow, m_nCol, FALSE);
}

CCheckBoxCell::CCheckBoxCell() : CTwoStateCell(TRUE) {}

CRadioButtonCell::CRadioButtonCell() : CTwoStateCell(FALSE) {}

}  // namespace corvane::corv
