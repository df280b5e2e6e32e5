// The cells of the time event grid's columns.
#include "corv/editors/TimeEventGrid.h"

#include "corv/editors/res/TimeEventIds.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/tables/TimeEvents.h"

#include "platform/ui/VirtualKeys.h"

namespace corvane::corv {

// The grid assigns these classes to its columns by RUNTIME_CLASS; dynamic creation lets a cell be
// made from that class information alone.
IMPLEMENT_DYNCREATE(CStartDateEdit, CEditCell)
IMPLEMENT_DYNCREATE(CStartTimeEdit, CEditCell)
IMPLEMENT_DYNCREATE(CEndDateEdit, CEditCell)
IMPLEMENT_DYNCREATE(CEndTimeEdit, CEditCell)

IMPLEMENT_DYNCREATE(CFunctionEdit, CEditCell)
IMPLEMENT_DYNCREATE(CIntervalCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CStatusCombo, CDropDownListCell)

namespace {

// Has to match the number of interval texts the grid loads, since both loops take consecutive
// string ids from IDS_TE_INTERVAL_FIRST.
constexpr int kIntervalCount = 6;

// The longest date or time text a cell's in-place edit takes.
constexpr int kDateTimeTextLimit = 8;

// Has to run after CEditCell::CreateEditor, because the limit is set on the in-place edit which
// that call leaves in the cell. Without an edit it does nothing.
void LimitDateTimeEditor(CEditCell& cell)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->LimitText(kDateTimeTextLimit);
}

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CTimeEventGrid* GridOf(const CGridCellObject& cell)
{
    return dynamic_cast<CTimeEventGrid*>(cell.m_pGrid);
}

template <std::size_t N>
void FillList(CGridInPlaceList& list, const UINT (&ids)[N])
{
    for (const UINT id : ids)
        list.AddString(Loaded(id));
}

// The in-place list over the cell, as the list cell makes it, without its items.
void CreateListOver(std::unique_ptr<CGridInPlaceList>& list, CGridEngine& parent, int row, int column)
{
    list = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(row, column, parent.MakeGridDC());
    list->MoveWindow(rect);
    // A text rectangle 20 high gives a selection height of 16.
    list->SetSelectionHeight(rect.bottom - rect.top - 4);
}

}  // namespace

void CStartDateEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitDateTimeEditor(*this);
}

void CStartTimeEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitDateTimeEditor(*this);
}

void CEndDateEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitDateTimeEditor(*this);
}

void CEndTimeEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitDateTimeEditor(*this);
}

void CEndTimeEdit::BeginEdit(BOOL open)
{
    CTimeEventGrid* grid = GridOf(*this);
    CTimeEvent* event = grid != nullptr ? grid->GetEvent(m_nRow) : nullptr;
    // Stops just the opening of a new edit; with m_pEdit already set, or open false, the base
    // class goes on as usual. A Forever end shows a blank time, so there is nothing to edit.
    if (open && !m_pEdit && event != nullptr && grid->IsForever(event->GetEndCTime())) {
        grid->Beep();
        grid->SetStatusText(IDS_TE_END_TIME_FOREVER);
        return;
    }
    CEditCell::BeginEdit(open);
}

void CFunctionEdit::Refuse()
{
    m_pGrid->Beep();
    m_pGrid->SetStatusText(IDS_TE_RIGHT_CLICK);
}

void CFunctionEdit::OnLButtonDown(UINT flags, int x, int y)
{
    // The grid handles the click first, so the hint is written after any text the click itself
    // leaves in the status bar.
    m_pGrid->GridOnLButtonDown(flags, x, y);
    m_pGrid->SetStatusText(IDS_TE_RIGHT_CLICK);
}

void CFunctionEdit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_F2) {
        Refuse();
        return;
    }
    CEditCell::OnKeyDown(key, repeat, flags);
}

void CFunctionEdit::OnChar(UINT key, UINT repeat, UINT flags)
{
    // Return and Tab go straight to the cell base class, past CEditCell. Other characters are
    // refused, since a function is chosen in the dialog that the right button opens.
    if (key == VK_RETURN || key == VK_TAB) {
        CGridCellObject::OnChar(key, repeat, flags);
        return;
    }
    Refuse();
}

void CFunctionEdit::OnLButtonDblClk(UINT, int, int)
{
    Refuse();
}

void CIntervalCombo::CreateEditor(CGridEngine& parent)
{
    CreateListOver(m_pList, parent, m_nRow, m_nCol);
    // Items are added in the order of the interval codes, from the same strings that StoreInterval
    // later compares the chosen text with.
    for (int interval = 0; interval < kIntervalCount; ++interval)
        m_pList->AddString(Loaded(UINT(IDS_TE_INTERVAL_FIRST + interval)));
}

void CStatusCombo::CreateEditor(CGridEngine& parent)
{
    CreateListOver(m_pList, parent, m_nRow, m_nCol);
    // The cell can display six statuses, but the list offers the two that StoreStatus accepts.
    FillList(*m_pList, {IDS_TE_STATUS_ENABLED, IDS_TE_STATUS_DISABLED});
}

}  // namespace corvane::corv
