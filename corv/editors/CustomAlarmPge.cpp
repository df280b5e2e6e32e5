/*
 * Shows the custom alarms as grid rows and writes edits of the enable flag and the two action
 * texts straight into the alarm objects. BindTo collects the alarm numbers into m_rows, and
 * AlarmOf turns a row back into its alarm for cell texts, changes and the length budget. The two
 * texts of an alarm share one combined limit: a cell editor is limited when it opens, and
 * StoreAction checks again by reading back what the alarm kept. The page wraps the grid, rebuilds
 * it when the host has a rebuild pending, and prints it.
 */
#include "corv/editors/CustomAlarmPge.h"

#include "corv/editors/AlarmPge.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/TextBstr.h"

#include <array>
#include <mutex>

namespace corvane::corv {

using editor_text::Decimal;

namespace {

// The key to this grid's column widths, row heights and first-time width flag in CGridSize; all of
// them must be asked for with the same kind.
constexpr int kGridSizeKind = 17;

enum : UINT {
    IDS_ACTION_ENABLE = 63200,
    IDS_ACTIVATION_ACTION = 63201,
    IDS_DEACTIVATION_ACTION = 63202,
    IDS_ACTION_ENABLE_MODIFIED = 63203,
    IDS_ACTIVATION_MODIFIED = 63204,
    IDS_DEACTIVATION_MODIFIED = 63205,
    IDS_ACTION_BUFFER_FULL = 63206,
};

constexpr std::array<AfxStringResource, 7> kCustomStrings{{
    {IDS_ACTION_ENABLE, "Action Enable"},
    {IDS_ACTIVATION_ACTION, "Activation Action"},
    {IDS_DEACTIVATION_ACTION, "Deactivation Action"},
    {IDS_ACTION_ENABLE_MODIFIED, "Alarm Action status modified successfully"},
    {IDS_ACTIVATION_MODIFIED, "Alarm Activation Action modified successfully"},
    {IDS_DEACTIVATION_MODIFIED, "Alarm Deactivation Action modified successfully"},
    {IDS_ACTION_BUFFER_FULL, "Activation / Deactivation Action buffer is full"},
}};

CString Text(UINT id)
{
    // The table is registered on the first call, before LoadString looks for an id in it, and
    // call_once keeps later calls from registering it again.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kCustomStrings); });
    CString text;
    text.LoadString(id);
    return text;
}

CString ActivationOf(CAlarm& alarm)
{
    // The BSTR from the getter belongs to this function: it is turned into a CString first and
    // freed afterwards.
    BSTR text = alarm.GetActivationAction();
    CString result = TextFromBstr(text);
    SysFreeString(text);
    return result;
}

CString DeactivationOf(CAlarm& alarm)
{
    BSTR text = alarm.GetDeactivationAction();
    CString result = TextFromBstr(text);
    SysFreeString(text);
    return result;
}

// Limits the action editor of cell to what the budget leaves, or shuts it when nothing is left.
void LimitActionEditor(CEditCell& cell, CGridEngine& parent)
{
    auto* grid = dynamic_cast<CActivationGrid*>(&parent);
    CGridInPlaceEdit* editor = cell.GetEditor();
    if (grid == nullptr || editor == nullptr)
        return;
    // The room is measured once, as the editor opens, from the other text as the alarm holds it at
    // that moment.
    const int room = grid->ActionRoom(cell.m_nRow, cell.m_nCol);
    // A Win32 edit control takes a limit of 0 as its largest length, not as no text at all, so a
    // full budget has to disable the editor instead of passing the 0 on.
    if (room <= 0) {
        editor->EnableWindow(FALSE);
        grid->RefuseFullBudget();
        return;
    }
    editor->LimitText(room);
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CActivationEdit, CEditCell)
IMPLEMENT_DYNCREATE(CDeActivationEdit, CEditCell)

void CActivationEdit::CreateEditor(CGridEngine& parent)
{
    // The base class makes the editor, so it must run before there is anything to limit.
    CEditCell::CreateEditor(parent);
    LimitActionEditor(*this, parent);
}

void CDeActivationEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitActionEditor(*this, parent);
}

// ---- grid ----

CActivationGrid::CActivationGrid(CEditorHost* host) : m_pHost(host)
{
    // The count includes the header row, so 1 means a grid without alarms.
    m_nMaxRows = 1;
    m_nMaxColumns = kActivationColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    SetColumnClass(kActionEnableColumn, RUNTIME_CLASS(CCheckBoxCell));
    SetColumnClass(kActivationActionColumn, RUNTIME_CLASS(CActivationEdit));
    SetColumnClass(kDeactivationActionColumn, RUNTIME_CLASS(CDeActivationEdit));
}

CActivationGrid::~CActivationGrid() = default;

// Row r shows alarm m_rows[r - 1]. With custom alarms 4, 9 and 12, m_nMaxRows becomes 4 and row 2
// stands for alarm 9. A document without a capacity or an alarm table is treated as no document:
// the grid keeps only its header, and a later Rebuild returns at once.
void CActivationGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kGridSizeKind);
    }
    m_rows.clear();
    if (document == nullptr || document->GetCapacity() == nullptr || document->GetAlarms() == nullptr) {
        m_pDocument = nullptr;
        m_nMaxRows = 1;
        return;
    }
    m_rows = AlarmsOfType(*document, kCustomAlarm);
    m_nMaxRows = static_cast<int>(m_rows.size()) + 1;
}

void CActivationGrid::Rebuild()
{
    if (m_pDocument == nullptr)
        return;
    // The selection refers to the old rows, so it goes before they are collected again.
    ClearSelectedRects();
    BindTo(m_pDocument, m_pSizes);
    // The list may have become shorter. If the current row was 5 and two alarms remain, m_nMaxRows
    // is 3 and the current row becomes 1; with no alarm left it falls back to the header row 0.
    if (m_nCurRow >= m_nMaxRows)
        m_nCurRow = m_nMaxRows > 1 ? 1 : 0;
    if (m_nTopRow >= m_nMaxRows)
        m_nTopRow = 0;
    // Before the grid is initialized there is no layout to work out again; the new row count alone
    // is enough.
    if (m_bInitialized) {
        RecalcGridLayout(0, 0);
        Invalidate(TRUE);
    }
}

void CActivationGrid::InitGrid()
{
    // Binding comes first, so that the base class starts with the row count and the stored sizes
    // in place.
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

// Null for the header row, for a row past the last alarm and for an unbound grid. The other
// methods rely on this as their range check: OnGetCellText, for one, indexes m_rows only after it
// got an alarm.
CAlarm* CActivationGrid::AlarmOf(int row) const
{
    if (m_pDocument == nullptr || row < 1 || row > static_cast<int>(m_rows.size()))
        return nullptr;
    CAlarms* alarms = m_pDocument->GetAlarms();
    return alarms != nullptr ? alarms->GetAt(m_rows[static_cast<size_t>(row - 1)]) : nullptr;
}

int CActivationGrid::ActionRoom(int row, int column) const
{
    CAlarm* alarm = AlarmOf(row);
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    if (alarm == nullptr || capacity == nullptr)
        return 0;
    // Only the other column's text counts, because the cell's own text is what the edit replaces.
    // With a combined limit of 60 and a deactivation text of 45 characters, the activation column
    // gets 15. The result falls below zero if the other text alone exceeds the limit.
    const CString other = column == kActivationActionColumn ? DeactivationOf(*alarm) : ActivationOf(*alarm);
    return static_cast<int>(capacity->GetAlarmCustomCommandCombinedLengthLimit()) - other.GetLength();
}

void CActivationGrid::InitializeColWidths()
{
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    const int widths[kActivationColumns] = {8, 10, 22, 22};
    for (int column = 0; column < kActivationColumns; ++column)
        SetColWidth(column, widths[column] * unit, FALSE);
    // Cleared once the defaults are set, so a later call with the same sizes returns early and
    // keeps the widths they hold by then.
    m_pSizes->InitWidths(kGridSizeKind) = FALSE;
}

void CActivationGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row != 0) {
        if (column == kActivationNumberColumn)
            text = row <= static_cast<int>(m_rows.size()) ? Decimal(m_rows[static_cast<size_t>(row - 1)]) : CString();
        else
            OnGetCellText(row, column, text);
        return;
    }
    static const UINT kHeaders[kActivationColumns] = {IDS_ALARM_NUMBER, IDS_ACTION_ENABLE, IDS_ACTIVATION_ACTION,
                                                      IDS_DEACTIVATION_ACTION};
    // The number column's title is not in kCustomStrings, so it comes from AlarmText; its entry in
    // kHeaders only keeps the index equal to the column.
    text = column == kActivationNumberColumn           ? AlarmText(IDS_ALARM_NUMBER)
           : column > 0 && column < kActivationColumns ? Text(kHeaders[column])
                                                       : CString();
}

void CActivationGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CAlarm* alarm = AlarmOf(row);
    if (alarm == nullptr)
        return;
    switch (column) {
    case kActivationNumberColumn:
        text = Decimal(m_rows[static_cast<size_t>(row - 1)]);
        break;
    case kActionEnableColumn:
        // The check box column carries its state as the text "1" or "0", and OnCellChange compares
        // with "1" on the way back.
        text = alarm->GetEnableAction() ? "1" : "0";
        break;
    case kActivationActionColumn:
        text = ActivationOf(*alarm);
        break;
    case kDeactivationActionColumn:
        text = DeactivationOf(*alarm);
        break;
    default:
        break;
    }
}

void CActivationGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CActivationGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

void CActivationGrid::RefuseFullBudget()
{
    Refuse(Text(IDS_ACTION_BUFFER_FULL));
}

void CActivationGrid::OnCellChange(int row, int column, const CString& text)
{
    CAlarm* alarm = AlarmOf(row);
    if (alarm == nullptr)
        return;
    switch (column) {
    case kActionEnableColumn:
        alarm->SetEnableAction(text == "1");
        ShowStatus(Text(IDS_ACTION_ENABLE_MODIFIED));
        break;
    case kActivationActionColumn:
    case kDeactivationActionColumn:
        StoreAction(*alarm, column, text);
        break;
    default:
        break;
    }
}

// The setters are not asked for a result. The text is read back and compared, and a difference
// counts as a refusal, so the success message appears only for a text the alarm really holds.
void CActivationGrid::StoreAction(CAlarm& alarm, int column, const CString& text)
{
    const bool activation = column == kActivationActionColumn;
    if (activation)
        alarm.SetActivationAction(text);
    else
        alarm.SetDeactivationAction(text);
    // The alarm keeps its text when both would not fit the budget, as a paste may ask.
    if ((activation ? ActivationOf(alarm) : DeactivationOf(alarm)) != text) {
        RefuseFullBudget();
        return;
    }
    ShowStatus(Text(activation ? IDS_ACTIVATION_MODIFIED : IDS_DEACTIVATION_MODIFIED));
}

void CActivationGrid::OnRButtonDown(UINT flags, POINT point)
{
    OnRButtonDownFill(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// ---- page ----

IMPLEMENT_DYNCREATE(CCustomAlarmPge, CPropPage)

CCustomAlarmPge::CCustomAlarmPge() : CAlarmEditorPage(IDD_CUSTOM_ALARM_PAGE, 3) {}

UINT CCustomAlarmPge::GetColumnHelpId(int column)
{
    static const UINT kIds[] = {64205, 64206, 64207};
    return column >= 0 && column < 3 ? kIds[column] : 0;
}

std::unique_ptr<CEditorGrid> CCustomAlarmPge::CreateGrid()
{
    return std::make_unique<CPageGrid>(std::make_unique<CActivationGrid>(GetHost()));
}

CActivationGrid* CCustomAlarmPge::GetActivationGrid() const
{
    // GetGrid returns the wrapper made in CreateGrid, so the inner grid is reached in two steps.
    // The result is null as long as the page has no such grid.
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CActivationGrid*>(&grid->Grid()) : nullptr;
}

BOOL CCustomAlarmPge::OnSetActive()
{
    CEditorHost* host = GetHost();
    // The request is withdrawn as it is served, so the rows are collected once for it. If there is
    // no grid yet nothing is lost, since InitGrid collects the rows itself.
    if (host != nullptr && host->IsAlarmGridRebuildPending(kCustomAlarm)) {
        host->SetAlarmGridRebuild(kCustomAlarm, FALSE);
        if (CActivationGrid* grid = GetActivationGrid())
            grid->Rebuild();
    }
    RememberTab();
    return CPropPage::OnSetActive();
}

void CCustomAlarmPge::OnPrint()
{
    CActivationGrid* grid = GetActivationGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    // The context names the alarm sheet's tab and must be set before PrintGrid, which is given
    // only the general alarm kind.
    TablePrintContext context;
    context.alarmSubPage = kCustomAlarmTab;
    printer.SetContext(context);
    printer.PrintGrid(kPrintAlarms, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
