// Cut, copy, paste, delete, undo and fill, all on the selected-cell list. Every write goes
// through OnCellChange, so the table behind the grid validates each cell; each record saves
// the text it replaces, which Undo puts back (and a second Undo puts back again).
#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridEngine.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <string_view>

namespace corvane::corv {

namespace {

// Sets flag for the duration of a scope.
class FlagScope {
public:
    explicit FlagScope(BOOL& flag) : m_flag(flag) { m_flag = 1; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    // Writes 0 and not the former value, so two scopes on the same flag must not be nested: the
    // inner one would end the outer one early.
    ~FlagScope() { m_flag = 0; }

private:
    BOOL& m_flag;
};

bool IsLineEnd(char ch)
{
    return ch == '\r' || ch == '\n';
}

// Lines end at CR LF, CR or LF; a line break at the very end starts no further line.
struct ClipShape {
    int lines = 0;
    int width = 0;
};

// Gives the line count and the field count of the widest line: "a\tb\r\nc\r\n" is 2 lines, width
// 2. A blank line counts as one field, and empty text has 0 lines.
ClipShape Measure(std::string_view text)
{
    ClipShape shape;
    size_t at = 0;
    while (at < text.size()) {
        int fields = 1;
        while (at < text.size() && !IsLineEnd(text[at])) {
            if (text[at] == '\t')
                ++fields;
            ++at;
        }
        // Steps over the CR of a CR LF pair; the next test steps over the LF, so that the pair
        // ends one line and not two.
        if (at < text.size() && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        if (at < text.size())
            ++at;
        ++shape.lines;
        shape.width = std::max(shape.width, fields);
    }
    return shape;
}

// The field that starts at `at`; `at` moves past its separator.
std::string_view NextField(std::string_view text, size_t& at)
{
    // A tab and a line end both close a field: "a\tb\r\nc" gives a, b and c, leaving `at` at 2, 5
    // and 6. The view points into text, so the text must outlive it.
    const size_t start = at;
    while (at < text.size() && text[at] != '\t' && !IsLineEnd(text[at]))
        ++at;
    const std::string_view field = text.substr(start, at - start);
    if (at < text.size()) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        ++at;
    }
    return field;
}

long long Area(const RECT& rect)
{
    // Selection bounds are inclusive, hence the + 1: columns 2 to 4 and rows 5 to 6 are 3 * 2 = 6
    // cells.
    return static_cast<long long>(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
}

bool IsCheckBoxClass(const CRuntimeClass* cellClass)
{
    const CRuntimeClass* checkBox = RUNTIME_CLASS(CCheckBoxCell);
    // Accepts the check box class and classes derived directly from it; a class two levels down
    // does not count. Null gives false.
    return cellClass == checkBox || (cellClass && cellClass->m_pBaseClass == checkBox);
}

}  // namespace

BOOL CGridEngine::IsDataCell(int row, int column) const
{
    return row >= m_nFixedRows && column >= m_nFixedColumns && row < m_nMaxRows && column < m_nMaxColumns;
}

void CGridEngine::BeginSaving()
{
    // Marks left by an earlier operation would make Undo write back texts that this one did not
    // replace.
    for (CGridSelectedCell& record : m_selectedCells)
        record.m_bSaved = false;
}

void CGridEngine::StoreCell(CGridSelectedCell& record, const CString& text)
{
    // The old text is read and the record marked before the change, so that a paste stopped by
    // this very store also puts this cell back.
    OnGetCellText(record.m_nRow, record.m_nCol, record.m_strSaved);
    record.m_bSaved = true;
    OnCellChange(record.m_nRow, record.m_nCol, text);
    InvalidateCell(record.m_nRow, record.m_nCol, TRUE);
}

void CGridEngine::SaveSingleCellForUndo(int row, int column)
{
    // The record takes the column first, then the row.
    CGridSelectedCell record{column, row, CString(), true};
    OnGetCellText(row, column, record.m_strSaved);
    m_selectedCells.clear();
    m_selectedCells.push_back(record);
    // The next operation on the selection lists its cells again.
    m_bCellsChanged = 1;
    m_bUndoAvailable = 1;
}

// Works on m_selectedCells as it stands, so SelectionCells must have run. Two rows of two cells
// give "a\tb\r\nc\td", without a line break at the end.
void CGridEngine::GetClipText(CString& text)
{
    text.Empty();
    // The list may still hold the record of a single-cell change when nothing is selected, so the
    // selection itself is tested.
    if (m_selection.empty())
        return;
    bool first = true;
    int previousRow = 0;
    for (const CGridSelectedCell& record : m_selectedCells) {
        if (!first)
            text += record.m_nRow == previousRow ? "\t" : "\r\n";
        CString cell;
        if (record.m_nRow < m_nFixedRows)
            OnGetFixedCellText(record.m_nRow, record.m_nCol, cell);
        else
            OnGetCellText(record.m_nRow, record.m_nCol, cell);
        text += cell;
        previousRow = record.m_nRow;
        first = false;
    }
}

BOOL CGridEngine::CreateClipData(CGridClipData& data)
{
    SelectionCells();
    CString text;
    GetClipText(text);
    // One empty cell gives no text, and the clipboard keeps what it had. Several empty cells still
    // give tabs or line breaks and are copied.
    if (text.IsEmpty())
        return FALSE;
    data.text.assign(text.GetString(), static_cast<size_t>(text.GetLength()));
    data.text.push_back('\0');
    return TRUE;
}

void CGridEngine::OnEditCopy()
{
    {
        FlagScope copying(m_bCopying);
        CGridClipData data;
        if (CreateClipData(data))
            SetClipboardData(data);
    }
    // SelectionCells worked on the same list that holds the saved texts, so an earlier operation
    // can no longer be undone.
    m_bUndoAvailable = 0;
}

void CGridEngine::OnEditCut()
{
    // The copy comes first: clearing destroys the text, and it also makes Undo available again
    // after OnEditCopy turned it off.
    OnEditCopy();
    OnEditClear();
}

void CGridEngine::RefreshEditorText(const CString& text)
{
    if (!m_bEditing)
        return;
    auto* cell = dynamic_cast<CEditCell*>(CurrentCell());
    if (!cell || !cell->GetEditor())
        return;
    CString shown = text;
    shown.TrimRight(' ');
    cell->GetEditor()->SetWindowText(shown);
    cell->GetEditor()->SelectAll();
    cell->GetEditor()->ScrollCaret();
}

void CGridEngine::OnEditClear()
{
    SelectionCells();
    BeginSaving();
    for (CGridSelectedCell& record : m_selectedCells) {
        if (IsDataCell(record.m_nRow, record.m_nCol))
            StoreCell(record, CString());
    }
    m_bUndoAvailable = 1;
    // An open editor holds its own copy of the text and has to be emptied as well.
    if (m_bEditing) {
        if (auto* cell = dynamic_cast<CEditCell*>(CurrentCell()); cell && cell->GetEditor())
            cell->GetEditor()->SetWindowText(CString());
    }
}

void CGridEngine::OnEditPaste()
{
    if (!IsClipboardTextAvailable())
        return;
    std::string clip;
    if (!GetClipboardText(clip))
        return;
    FlagScope pasting(m_bPasting);
    // The view ends at the first NUL and points into clip, which must stay unchanged while it is
    // used.
    const std::string_view text(clip.c_str());
    const ClipShape shape = Measure(text);
    if (shape.lines == 0)
        return;

    SelectionCells();
    // Each selected block must be exactly as wide as the widest line; with no selection the paste
    // is refused too.
    const bool widthsMatch = !m_selection.empty() &&
                             std::all_of(m_selection.begin(), m_selection.end(),
                                         [&](const RECT& r) { return r.right - r.left + 1 == shape.width; });
    if (!widthsMatch) {
        MessageBox(IDS_GRID_PASTE_AREA, MB_OK);
        return;
    }
    long long selected = 0;
    for (const RECT& rect : m_selection)
        selected += Area(rect);
    // Three lines of two fields need 6 cells; with 4 selected the user is asked, and after OK the
    // first 4 fields are stored and the rest dropped.
    if (selected < static_cast<long long>(shape.lines) * shape.width &&
        MessageBox(IDS_GRID_PASTE_TRUNCATE, MB_OKCANCEL) == IDCANCEL)
        return;

    BeginSaving();
    m_bPasteStopped = 0;
    if (!IsColumnHidden(0)) {
        size_t at = 0;
        for (CGridSelectedCell& record : m_selectedCells) {
            if (at >= text.size())
                break;
            // The field is taken even if the cell is not a data cell, so that the fields after it
            // still meet their own cells.
            const std::string_view field = NextField(text, at);
            if (IsDataCell(record.m_nRow, record.m_nCol))
                StoreCell(record, CString(field.data(), static_cast<int>(field.size())));
            // A store can lead to StopPaste, so the flag is tested after each one.
            if (m_bPasteStopped)
                break;
        }
    }
    // A stopped paste is all or nothing: the cells already written, the last one included, get
    // their old texts back.
    if (m_bPasteStopped) {
        m_bPasteStopped = 0;
        RestoreStoredCells();
    } else {
        m_bUndoAvailable = 1;
    }
    if (m_bEditing) {
        CString current;
        // Read back from the table and not taken from the clipboard, so the editor shows what was
        // really stored.
        OnGetCellText(m_nCurRow, m_nCurColumn, current);
        RefreshEditorText(current);
    }
}

void CGridEngine::StopPaste()
{
    if (m_bPasting)
        m_bPasteStopped = 1;
}

void CGridEngine::RestoreStoredCells()
{
    FlagScope undoing(m_bUndoing);
    // Last stored first, so that a cell whose store moved another one's value puts it back
    // before that one is restored.
    for (auto record = m_selectedCells.rbegin(); record != m_selectedCells.rend(); ++record) {
        if (!record->m_bSaved)
            continue;
        OnCellChange(record->m_nRow, record->m_nCol, record->m_strSaved);
        // A restored record is no longer marked, so Undo passes over it.
        record->m_bSaved = false;
        InvalidateCell(record->m_nRow, record->m_nCol, TRUE);
    }
}

void CGridEngine::OnEditUndo()
{
    if (!m_bUndoAvailable)
        return;
    FlagScope undoing(m_bUndoing);
    const CGridSelectedCell* last = nullptr;
    for (CGridSelectedCell& record : m_selectedCells) {
        if (!record.m_bSaved || !IsDataCell(record.m_nRow, record.m_nCol))
            continue;
        CString current;
        // Swaps the two texts: if "5" replaced "3", Undo writes "3" and keeps "5" in the record,
        // so the next Undo writes "5" again.
        OnGetCellText(record.m_nRow, record.m_nCol, current);
        OnCellChange(record.m_nRow, record.m_nCol, record.m_strSaved);
        record.m_strSaved = current;
        InvalidateCell(record.m_nRow, record.m_nCol, TRUE);
        last = &record;
    }
    if (last) {
        CString restored;
        OnGetCellText(last->m_nRow, last->m_nCol, restored);
        RefreshEditorText(restored);
    }
}

// From a check box, a fill may cover check boxes and header cells; from another data cell, the
// whole selection must lie in the current column.
BOOL CGridEngine::FillAllowed()
{
    if (IsCheckBoxClass(GetCellClass(m_nCurRow, m_nCurColumn))) {
        return std::all_of(m_selectedCells.begin(), m_selectedCells.end(), [this](const CGridSelectedCell& record) {
            const CRuntimeClass* cellClass = GetCellClass(record.m_nRow, record.m_nCol);
            return IsCheckBoxClass(cellClass) || cellClass == RUNTIME_CLASS(CHeaderCell);
        });
    }
    if (!IsDataCell(m_nCurRow, m_nCurColumn))
        return FALSE;
    return std::all_of(m_selectedCells.begin(), m_selectedCells.end(),
                       [this](const CGridSelectedCell& record) { return record.m_nCol == m_nCurColumn; });
}

// TRUE means the click was dealt with here, even if the user declined or the fill was not allowed.
// FALSE comes from a click outside the cells, or after the clicked cell was made current.
BOOL CGridEngine::OnRButtonDownFill(UINT, int x, int y)
{
    SelectionCells();
    m_bUndoAvailable = 0;
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return FALSE;
    if (m_selectedCells.size() > 1 && CellSelected(hit.m_nRow, hit.m_nCol)) {
        if (HasIconColumn() && hit.m_nCol == 1) {
            Beep();
            SetStatusText(IDS_GRID_ICON_COLUMN);
            return TRUE;
        }
        // The question is put after FillAllowed agrees, so the user is not asked about a fill that
        // cannot be done.
        if (FillAllowed() && MessageBox(IDS_GRID_FILL_QUESTION, MB_YESNO) == IDYES) {
            FlagScope filling(m_bFilling);
            CString value;
            OnGetCellText(m_nCurRow, m_nCurColumn, value);
            BeginSaving();
            for (CGridSelectedCell& record : m_selectedCells) {
                if (IsDataCell(record.m_nRow, record.m_nCol))
                    StoreCell(record, value);
            }
            m_bUndoAvailable = 1;
        }
        return TRUE;
    }
    SetCurCell(hit.m_nRow, hit.m_nCol, 0, 0, 0);
    return FALSE;
}

BOOL CGridEngine::CanClear() const
{
    // Without an open editor this needs a single block of more than one cell.
    return m_bEditing || (m_selection.size() == 1 && Area(m_selection.front()) > 1);
}

BOOL CGridEngine::CanCopy() const
{
    return m_bEditing || IsDataCell(m_nCurRow, m_nCurColumn) || (!m_selection.empty() && Area(m_selection.front()) > 1);
}

BOOL CGridEngine::CanPaste()
{
    if (!OpenClipboard())
        return FALSE;
    // Kept before closing: once opened, the clipboard must be closed again on both outcomes, and a
    // failed close is reported without changing the answer.
    const BOOL available = IsClipboardTextAvailable();
    if (!CloseClipboard())
        MessageBox(IDS_GRID_CLIPBOARD_CLOSE, MB_OK);
    return available;
}

}  // namespace corvane::corv
