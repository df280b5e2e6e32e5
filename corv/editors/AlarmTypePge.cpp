/*
 * Lets the user choose each alarm's type in a two-column grid and passes the effects of a change
 * on to the rest of the alarm sheet. Row n stands for alarm n, and cell texts are read from the
 * document on request, so the grid keeps no copy. A store matches the text to a type, writes it to
 * the alarm, flags the grids of the old and new type for rebuilding and then posts one update of
 * the tabs. That update reaches the owning alarm page through a handler the type page installs
 * when it creates the grid.
 */
#include "corv/editors/AlarmTypePge.h"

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

#include <array>
#include <mutex>

namespace corvane::corv {

using editor_text::Decimal;

namespace {

constexpr int kGridSizeKind = 21;

enum : UINT {
    IDS_ALARM_TYPE_MODIFIED = 63006,
    IDS_ALARM_TYPE_UNKNOWN = 63090,
};

constexpr std::array<AfxStringResource, 2> kTypeStrings{{
    {IDS_ALARM_TYPE_MODIFIED, "Alarm Type modified successfully"},
    {IDS_ALARM_TYPE_UNKNOWN, "Alarm Type must be Normal, Switch or Custom"},
}};

// The table is registered on the first call, before any LoadString; call_once keeps that to a
// single time even with several threads.
CString Text(UINT id)
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kTypeStrings); });
    CString text;
    text.LoadString(id);
    return text;
}

// The grid of the alarms of a type (0 Alarms, 1 Switch, 2 Custom) that lists an alarm of the
// stored type: the Alarms grid lists only type 0, but any unknown value counts as Normal.
int GridOfType(SHORT type)
{
    return type == kSwitchAlarm || type == kCustomAlarm ? type : kNormalAlarm;
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CAlarmTypeCombo, CDropDownListCell)

void CAlarmTypeCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(m_nRow, m_nCol, parent.MakeGridDC());
    m_pList->MoveWindow(rect);
    // The closed list is made 4 less than the cell's text area: a height of 20 gives 16.
    m_pList->SetSelectionHeight(rect.bottom - rect.top - 4);
    // These are the same texts TypeText returns. OnCellChange finds the type by comparing with
    // them, so both places must change together.
    for (UINT id : {IDS_ALARM_NORMAL, IDS_ALARM_SWITCH, IDS_ALARM_CUSTOM})
        m_pList->AddString(AlarmText(id));
}

// ---- grid ----

CAlarmTypeGrid::CAlarmTypeGrid(CEditorHost* host) : m_pHost(host)
{
    // Just the header row until BindTo finds a document and its alarm limit.
    m_nMaxRows = 1;
    m_nMaxColumns = kAlarmTypeColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    SetColumnClass(kAlarmTypeColumn, RUNTIME_CLASS(CAlarmTypeCombo));
}

CAlarmTypeGrid::~CAlarmTypeGrid() = default;

// Without capacity or alarms the grid falls back to the header row and no document, so AlarmOf
// returns null for each row. The sizes stay bound in that case.
void CAlarmTypeGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kGridSizeKind);
    }
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    if (capacity == nullptr || document->GetAlarms() == nullptr) {
        m_pDocument = nullptr;
        m_nMaxRows = 1;
        return;
    }
    // One more than the limit, because row 0 is the header: a limit of 64 gives 65 rows, numbered
    // 0 to 64.
    m_nMaxRows = static_cast<int>(capacity->GetAlarmLimit()) + 1;
}

void CAlarmTypeGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // Binding comes before the base class's InitGrid, so that it starts with the final row count
    // and the stored sizes.
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

CAlarm* CAlarmTypeGrid::AlarmOf(int row) const
{
    // The row doubles as the alarm number, counted from 1. The header row and rows past the end
    // give null, which callers treat as nothing to show or store.
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    CAlarms* alarms = m_pDocument->GetAlarms();
    return alarms != nullptr ? alarms->GetAt(row) : nullptr;
}

CString CAlarmTypeGrid::TypeText(SHORT type)
{
    switch (type) {
    case kSwitchAlarm:
        return AlarmText(IDS_ALARM_SWITCH);
    case kCustomAlarm:
        return AlarmText(IDS_ALARM_CUSTOM);
    default:
        return AlarmText(IDS_ALARM_NORMAL);
    }
}

void CAlarmTypeGrid::InitializeColWidths()
{
    // The flag says that default widths are still due. It is cleared afterwards, so a grid built
    // later keeps the widths held in the size object.
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    SetColWidth(kAlarmTypeNumberColumn, 8 * unit, FALSE);
    SetColWidth(kAlarmTypeColumn, 10 * unit, FALSE);
    m_pSizes->InitWidths(kGridSizeKind) = FALSE;
}

void CAlarmTypeGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row == 0)
        text = column == kAlarmTypeNumberColumn ? AlarmText(IDS_ALARM_NUMBER)
               : column == kAlarmTypeColumn     ? AlarmText(IDS_ALARM_TYPE)
                                                : CString();
    else if (column == kAlarmTypeNumberColumn)
        text = Decimal(row);
    else
        OnGetCellText(row, column, text);
}

void CAlarmTypeGrid::OnGetCellText(int row, int column, CString& text)
{
    // Emptied first, so a row without an alarm shows blank and not the text the caller passed in.
    text.Empty();
    CAlarm* alarm = AlarmOf(row);
    if (alarm == nullptr)
        return;
    if (column == kAlarmTypeNumberColumn)
        text = Decimal(row);
    else if (column == kAlarmTypeColumn)
        text = TypeText(alarm->GetAlarmType());
}

void CAlarmTypeGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CAlarmTypeGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

void CAlarmTypeGrid::OnCellChange(int row, int column, const CString& text)
{
    CAlarm* alarm = AlarmOf(row);
    if (alarm == nullptr || column != kAlarmTypeColumn)
        return;
    // -1 marks no match, which works because the three candidates are not negative. The comparison
    // ignores case, so a typed "switch" is accepted.
    SHORT type = -1;
    for (SHORT candidate : {kNormalAlarm, kSwitchAlarm, kCustomAlarm})
        if (text.CompareNoCase(TypeText(candidate)) == 0)
            type = candidate;
    if (type < 0) {
        // A cleared cell keeps its type quietly; any other text is no type at all.
        if (!text.IsEmpty())
            Refuse(Text(IDS_ALARM_TYPE_UNKNOWN));
        return;
    }
    // The raw stored value is kept, not the shown one. A stored 7 shows as Normal; choosing Normal
    // then still counts as a change, and GridOfType maps both values to the Normal grid.
    const SHORT before = alarm->GetAlarmType();
    alarm->SetAlarmType(type);
    ShowStatus(Text(IDS_ALARM_TYPE_MODIFIED));
    // The type is read back from the alarm, so the rest runs only if the stored value really
    // differs. Choosing the same type again ends here, after the success message.
    if (alarm->GetAlarmType() == before)
        return;
    if (m_pHost != nullptr) {
        // The alarm leaves one grid and joins another, so both lists are out of date.
        m_pHost->SetAlarmGridRebuild(GridOfType(before), TRUE);
        m_pHost->SetAlarmGridRebuild(GridOfType(type), TRUE);
    }
    // The tabs change only once the store is done: the sheet holding this grid is refitted.
    if (m_typesChanged && !m_bUpdatePosted) {
        // Several changes before the UI loop runs share one update. The flag must be set before
        // AfterStore, because without a window the task runs at once: set afterwards, it would
        // stay true and block later updates.
        m_bUpdatePosted = true;
        AfterStore([this] {
            // Cleared before the handler runs, so a type change made from within it can post a new
            // update.
            m_bUpdatePosted = false;
            if (m_typesChanged)
                m_typesChanged();
        });
    }
}

void CAlarmTypeGrid::AfterStore(std::function<void()> task)
{
    // Without a window there is no queue to post to, so the task runs inside the store itself.
    if (GetHwndIfAny() != nullptr)
        PostTask(std::move(task));
    else
        task();
}

void CAlarmTypeGrid::OnRButtonDown(UINT flags, POINT point)
{
    OnRButtonDownFill(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// ---- page ----

IMPLEMENT_DYNCREATE(CAlarmTypePge, CPropPage)

CAlarmTypePge::CAlarmTypePge() : CAlarmEditorPage(IDD_ALARM_TYPE_PAGE, 0) {}

UINT CAlarmTypePge::GetColumnHelpId(int column)
{
    return column == 0 ? 64201 : 0;
}

std::unique_ptr<CEditorGrid> CAlarmTypePge::CreateGrid()
{
    auto grid = std::make_unique<CAlarmTypeGrid>(GetHost());
    // The sheet is looked up when the handler runs, not captured here, so a page without a sheet
    // simply does nothing.
    grid->SetTypesChangedHandler([this] {
        if (CAlarmSht* sheet = GetAlarmSheet())
            sheet->GetOwner().RefreshSheetPages();
    });
    return std::make_unique<CPageGrid>(std::move(grid));
}

// Unwraps the grid from the CPageGrid that CreateGrid put around it; null when the page has no
// grid yet or it is of another class.
CAlarmTypeGrid* CAlarmTypePge::GetTypeGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CAlarmTypeGrid*>(&grid->Grid()) : nullptr;
}

BOOL CAlarmTypePge::OnSetActive()
{
    // Done before the base class activates the page, and regardless of whether that succeeds.
    RememberTab();
    return CPropPage::OnSetActive();
}

void CAlarmTypePge::OnPrint()
{
    CAlarmTypeGrid* grid = GetTypeGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    printer.PrintGrid(kPrintAlarms, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
