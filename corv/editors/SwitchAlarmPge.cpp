/*
 * Edits the switch alarms in a grid whose rows come from a list of alarm numbers taken when the
 * grid is bound. Cell texts are read from the alarm, its first alarm camera and its arm switch
 * bits; an accepted entry goes through OnCellChange to one of the Store methods, which write
 * straight back to the alarm. The two receiver cells ask the grid whether the row has a usable
 * camera before they open a list. Because the row list is a snapshot, the page rebuilds the grid
 * on activation when the host has marked it as out of date.
 */
#include "corv/editors/SwitchAlarmPge.h"

#include "corv/editors/AlarmPge.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/ReceiverCommand.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/AlarmCameras.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Monitors.h"

#include "corv/core/model/ConfigurationDocument.h"

#include <array>
#include <mutex>

namespace corvane::corv {

using editor_text::Decimal;
using editor_text::DecimalValue;
using editor_text::IsDigits;

namespace {

// The key under which CGridSize holds this grid's column widths, row heights and first-time flag.
constexpr int kGridSizeKind = 20;
// The camera type that StoreCamera refuses.
constexpr LONG kTrunkCamera = 2;

enum : UINT {
    IDS_SWITCH_CAMERA = 63100,
    IDS_SWITCH_RECEIVER = 63101,
    IDS_SWITCH_MONITOR = 63102,
    IDS_CAMERA_NOT_NUMERIC = 63103,
    IDS_CAMERA_NOT_CONFIGURED = 63104,
    IDS_CAMERA_MODIFIED = 63105,
    IDS_MONITOR_MODIFIED = 63107,
    IDS_SWITCH_DATA = 63108,
    IDS_CAMERA_NONE_INPUT = 63162,
    IDS_CAMERA_TRUNK = 62267,
};

constexpr std::array<AfxStringResource, 10> kSwitchStrings{{
    {IDS_SWITCH_CAMERA, "Camera"},
    {IDS_SWITCH_RECEIVER, "Receiver/Driver"},
    {IDS_SWITCH_MONITOR, "Monitor"},
    {IDS_CAMERA_NOT_NUMERIC, "Camera number must be numerical value"},
    {IDS_CAMERA_NOT_CONFIGURED, "Camera number is not configured in Camera table"},
    {IDS_CAMERA_MODIFIED, "Camera number modified successfully"},
    {IDS_MONITOR_MODIFIED, "Monitor status modified successfully"},
    {IDS_SWITCH_DATA, "Data"},
    {IDS_CAMERA_NONE_INPUT, "Input denied because corresponding Camera is set to none"},
    {IDS_CAMERA_TRUNK, "Camera's Installation is defined as trunk"},
}};

CString Text(UINT id)
{
    // Registration has to come before the first LoadString, and call_once keeps it from being
    // repeated.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kSwitchStrings); });
    CString text;
    text.LoadString(id);
    return text;
}

// Null when the cell sits in some other kind of grid, so the callers test the result before using
// it.
CSwitchAlarmGrid* SwitchGridOf(CGridEngine& engine)
{
    return dynamic_cast<CSwitchAlarmGrid*>(&engine);
}

// Puts a fresh list into the cell's own pointer and lays it over the cell's text area. The
// selection field is 4 less than the area's height, so an area 20 high gets a field of 16.
void OpenListOver(std::unique_ptr<CGridInPlaceList>& list, CGridEngine& parent, int row, int column)
{
    list = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(row, column, parent.MakeGridDC());
    list->MoveWindow(rect);
    list->SetSelectionHeight(rect.bottom - rect.top - 4);
}

// The function index of a command, 0 for none or a code of no known function.
int FunctionOf(LONG code)
{
    return DecodeReceiverCommand(DWORD(code)).function.value_or(kReceiverNone);
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CSwitchCamEdit, CEditCell)
IMPLEMENT_DYNCREATE(CReceiverCmdCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CReceiverDataCombo, CDropDownListCell)

void CSwitchCamEdit::CreateEditor(CGridEngine& parent)
{
    // The base class has to run first, since it makes the editor that GetEditor returns below.
    CEditCell::CreateEditor(parent);
    CSwitchAlarmGrid* grid = SwitchGridOf(parent);
    CConfigurationDocument* document = grid != nullptr ? grid->GetDocument() : nullptr;
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    // A limit of 999 allows three characters and one of 1000 allows four; without a capacity it
    // stays at three.
    const int limit = capacity != nullptr && capacity->GetLogicalCameraNumberLimit() >= 1000 ? 4 : 3;
    if (CGridInPlaceEdit* editor = GetEditor())
        editor->LimitText(limit);
}

void CReceiverCmdCombo::BeginEdit(BOOL open)
{
    CSwitchAlarmGrid* grid = SwitchGridOf(*m_pGrid);
    // Only a request to open the list is refused; a call with open FALSE goes on to the base
    // class.
    if (open && grid != nullptr && !grid->HasValidCamera(m_nRow)) {
        grid->RefuseWithoutCamera();
        return;
    }
    CDropDownListCell::BeginEdit(open);
}

void CReceiverCmdCombo::CreateEditor(CGridEngine& parent)
{
    OpenListOver(m_pList, parent, m_nRow, m_nCol);
    for (const ReceiverFunctionInfo& function : kReceiverFunctions)
        m_pList->AddString(function.name);
}

void CReceiverDataCombo::BeginEdit(BOOL open)
{
    CSwitchAlarmGrid* grid = SwitchGridOf(*m_pGrid);
    if (open && grid != nullptr) {
        if (!grid->HasValidCamera(m_nRow)) {
            grid->RefuseWithoutCamera();
            return;
        }
        // A command without a function has no data to choose.
        CAlarmCamera* camera = grid->CameraOf(m_nRow);
        // The choices depend on the stored command code, so the function has to be chosen before
        // its data.
        if (camera == nullptr || !ReceiverParameterChoicesOf(FunctionOf(camera->GetRemoteFunction())).bEnabled)
            return;
    }
    CDropDownListCell::BeginEdit(open);
}

void CReceiverDataCombo::CreateEditor(CGridEngine& parent)
{
    OpenListOver(m_pList, parent, m_nRow, m_nCol);
    CSwitchAlarmGrid* grid = SwitchGridOf(parent);
    CAlarmCamera* camera = grid != nullptr ? grid->CameraOf(m_nRow) : nullptr;
    // The list is built from the function stored now, with that function's own preselected entry.
    // A row without an alarm camera is treated as having the function kReceiverNone.
    const ReceiverParameterChoices choices = ReceiverParameterChoicesOf(
        camera != nullptr ? FunctionOf(camera->GetRemoteFunction()) : kReceiverNone);
    for (const CString& item : choices.items)
        m_pList->AddString(item);
    m_pList->SetCurSel(choices.nSelected);
}

// ---- grid ----

CSwitchAlarmGrid::CSwitchAlarmGrid(CEditorHost* host) : m_pHost(host)
{
    // Until BindTo finds a document there is only the header row and the four columns before the
    // monitors.
    m_nMaxRows = 1;
    m_nMaxColumns = kSwitchFirstMonitorColumn;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    SetColumnClass(kSwitchCameraColumn, RUNTIME_CLASS(CSwitchCamEdit));
    SetColumnClass(kSwitchReceiverColumn, RUNTIME_CLASS(CReceiverCmdCombo));
    SetColumnClass(kSwitchDataColumn, RUNTIME_CLASS(CReceiverDataCombo));
}

CSwitchAlarmGrid::~CSwitchAlarmGrid() = default;

void CSwitchAlarmGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    // The grid keeps both pointers and owns neither, so document and sizes have to outlive its use
    // of them.
    m_pDocument = document;
    m_pSizes = sizes;
    // Without sizes the width and height arrays set earlier stay in use.
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kGridSizeKind);
    }
    m_rows.clear();
    if (document == nullptr || document->GetCapacity() == nullptr || document->GetAlarms() == nullptr) {
        // A document lacking its capacity or alarm table counts as no document. Clearing the
        // pointer makes AlarmOf answer null, which stops the cell methods from reading or storing.
        m_pDocument = nullptr;
        m_nMaxRows = 1;
        return;
    }
    m_rows = AlarmsOfType(*document, kSwitchAlarm);
    // The header takes row 0, so five alarms give six rows and grid row r shows m_rows[r - 1].
    m_nMaxRows = static_cast<int>(m_rows.size()) + 1;
    // The monitor columns are fixed when the grid is made.
    if (m_nMonitors == 0) {
        // A count of 0 means the columns have not been made yet. With a limit of 16 there are 20
        // columns, the monitors taking 4 to 19; binding again keeps them.
        m_nMonitors = static_cast<int>(document->GetCapacity()->GetMonitorLimit());
        m_nMaxColumns = kSwitchFirstMonitorColumn + m_nMonitors;
        for (int column = kSwitchFirstMonitorColumn; column < m_nMaxColumns; ++column)
            SetColumnClass(column, RUNTIME_CLASS(CCheckBoxCell));
    }
}

void CSwitchAlarmGrid::Rebuild()
{
    if (m_pDocument == nullptr)
        return;
    // The selection goes first, because its rows may no longer exist or may show other alarms
    // after binding.
    ClearSelectedRects();
    BindTo(m_pDocument, m_pSizes);
    // A current row past the end moves to the first data row, or to the header when no alarm is
    // left. If six rows shrink to three, row 5 becomes row 1.
    if (m_nCurRow >= m_nMaxRows)
        m_nCurRow = m_nMaxRows > 1 ? 1 : 0;
    if (m_nTopRow >= m_nMaxRows)
        m_nTopRow = 0;
    // Before the grid is initialized there is no layout to recalculate.
    if (m_bInitialized) {
        RecalcGridLayout(0, 0);
        Invalidate(TRUE);
    }
}

void CSwitchAlarmGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // Binding comes before the base call, so that the row and column counts and the size arrays
    // are already set when the engine initializes.
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

CAlarm* CSwitchAlarmGrid::AlarmOf(int row) const
{
    // The header row and rows past the list have no alarm. The upper bound also protects the index
    // into m_rows below.
    if (m_pDocument == nullptr || row < 1 || row > static_cast<int>(m_rows.size()))
        return nullptr;
    CAlarms* alarms = m_pDocument->GetAlarms();
    return alarms != nullptr ? alarms->GetAt(m_rows[static_cast<size_t>(row - 1)]) : nullptr;
}

CAlarmCamera* CSwitchAlarmGrid::CameraOf(int row) const
{
    CAlarm* alarm = AlarmOf(row);
    // A switch alarm uses only slot 0 of its camera collection here.
    return alarm != nullptr ? alarm->GetAlarmCameraCollection().GetCameraAt(0) : nullptr;
}

BOOL CSwitchAlarmGrid::HasValidCamera(int row) const
{
    CAlarmCamera* slot = CameraOf(row);
    // Camera 0 stands for none. A slot got from CameraOf also proves that m_pDocument is not null,
    // which the next step relies on.
    if (slot == nullptr || slot->GetCamera() == 0)
        return FALSE;
    CCameras* cameras = m_pDocument->GetCameras();
    CCamera* camera = cameras != nullptr ? cameras->GetAt(slot->GetCamera()) : nullptr;
    // A camera in the table still does not count until it has a logical number above 0.
    return camera != nullptr && camera->GetLogicalNumber() > 0;
}

void CSwitchAlarmGrid::ShowMonitorColumns()
{
    if (m_pDocument == nullptr || m_pDocument->GetSystemModel() != kModel6900)
        return;
    CMonitors* monitors = m_pDocument->GetMonitors();
    // Monitors are numbered from 1 and columns counted from 0, so k = 0 is monitor 1 in column 4.
    // A logical number of -1 hides the column.
    for (int k = 0; k < m_nMonitors; ++k) {
        CNumberedObject* monitor = monitors != nullptr ? monitors->GetAt(k + 1) : nullptr;
        CGridEngine::ShowColumn(kSwitchFirstMonitorColumn + k, monitor != nullptr && monitor->GetLogicalNumber() != -1,
                                FALSE);
    }
}

void CSwitchAlarmGrid::InitializeColWidths()
{
    // The flag lives in the sizes object, not in the grid, so default widths are laid out once and
    // a grid made later keeps the widths stored there.
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    SetColWidth(kSwitchNumberColumn, 8 * unit, FALSE);
    SetColWidth(kSwitchCameraColumn, 8 * unit, FALSE);
    SetColWidth(kSwitchReceiverColumn, 14 * unit, FALSE);
    SetColWidth(kSwitchDataColumn, 12 * unit, FALSE);
    for (int column = kSwitchFirstMonitorColumn; column < m_nMaxColumns; ++column)
        SetColWidth(column, 9 * unit, FALSE);
    m_pSizes->InitWidths(kGridSizeKind) = FALSE;
}

void CSwitchAlarmGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    // Below the header, the number column reads the row list directly and the other columns show
    // the same text as a data cell.
    if (row != 0) {
        if (column == kSwitchNumberColumn)
            text = row <= static_cast<int>(m_rows.size()) ? Decimal(m_rows[static_cast<size_t>(row - 1)]) : CString();
        else
            OnGetCellText(row, column, text);
        return;
    }
    switch (column) {
    case kSwitchNumberColumn:
        text = AlarmText(IDS_ALARM_NUMBER);
        break;
    case kSwitchCameraColumn:
        text = Text(IDS_SWITCH_CAMERA);
        break;
    case kSwitchReceiverColumn:
        text = Text(IDS_SWITCH_RECEIVER);
        break;
    case kSwitchDataColumn:
        text = Text(IDS_SWITCH_DATA);
        break;
    default: {
        // Column 4 is monitor 1 and column 9 is monitor 6. On the model 6900 the heading shows the
        // monitor's logical number instead, when the table has that monitor.
        LONG number = column - kSwitchFirstMonitorColumn + 1;
        if (m_pDocument != nullptr && m_pDocument->GetSystemModel() == kModel6900)
            if (CMonitors* monitors = m_pDocument->GetMonitors())
                if (CNumberedObject* monitor = monitors->GetAt(number))
                    number = monitor->GetLogicalNumber();
        text = Text(IDS_SWITCH_MONITOR) + " " + Decimal(number);
        break;
    }
    }
}

void CSwitchAlarmGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CAlarm* alarm = AlarmOf(row);
    CAlarmCamera* slot = CameraOf(row);
    if (alarm == nullptr)
        return;
    switch (column) {
    case kSwitchNumberColumn:
        text = Decimal(m_rows[static_cast<size_t>(row - 1)]);
        break;
    case kSwitchCameraColumn: {
        // The slot holds the physical number but the operator sees the logical one. A physical
        // number with no camera in the table reads "None", just as 0 does.
        const LONG physical = slot != nullptr ? slot->GetCamera() : 0;
        CCameras* cameras = m_pDocument->GetCameras();
        CCamera* camera = physical != 0 && cameras != nullptr ? cameras->GetAt(physical) : nullptr;
        text = camera != nullptr ? Decimal(camera->GetLogicalNumber()) : CString("None");
        break;
    }
    case kSwitchReceiverColumn: {
        const DecodedReceiverCommand command = DecodeReceiverCommand(
            DWORD(slot != nullptr ? slot->GetRemoteFunction() : 0));
        // A code that decodes to no known function is shown as "None".
        text = command.function ? command.strName : CString("None");
        break;
    }
    case kSwitchDataColumn: {
        const DecodedReceiverCommand command = DecodeReceiverCommand(
            DWORD(slot != nullptr ? slot->GetRemoteFunction() : 0));
        // With no function the data cell stays empty, even if the decoder gives a parameter.
        if (command.function.value_or(kReceiverNone) != kReceiverNone)
            text = command.strParameter;
        break;
    }
    default:
        // The bit index counts from the first monitor column, so column 6 shows bit 2; the check
        // box cell works with "1" and "0".
        if (column >= kSwitchFirstMonitorColumn && column < m_nMaxColumns)
            text = alarm->GetArmSwitchSet().GetBit(column - kSwitchFirstMonitorColumn) ? "1" : "0";
        break;
    }
}

void CSwitchAlarmGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CSwitchAlarmGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

void CSwitchAlarmGrid::RefuseWithoutCamera()
{
    Refuse(Text(IDS_CAMERA_NONE_INPUT));
}

void CSwitchAlarmGrid::OnCellChange(int row, int column, const CString& text)
{
    CAlarm* alarm = AlarmOf(row);
    // Entries into a hidden monitor column are dropped, so filling a range cannot change monitors
    // that are not shown.
    if (alarm == nullptr || IsColumnHidden(column))
        return;
    switch (column) {
    case kSwitchCameraColumn:
        StoreCamera(row, *alarm, text);
        break;
    case kSwitchReceiverColumn:
        StoreFunction(row, *alarm, text);
        break;
    case kSwitchDataColumn:
        StoreData(*alarm, text);
        break;
    default:
        if (column >= kSwitchFirstMonitorColumn && column < m_nMaxColumns)
            StoreMonitor(column - kSwitchFirstMonitorColumn, *alarm, text);
        break;
    }
}

// Takes the logical number the operator typed and stores the physical one. If logical camera 101
// is physical 7, the slot gets 7 and the cell shows 101 again. All checks come before SetCamera,
// so a refused entry leaves the alarm as it was.
void CSwitchAlarmGrid::StoreCamera(int row, CAlarm& alarm, const CString& text)
{
    // "None" in any letter case becomes 0, which skips the camera checks and stores physical
    // number 0.
    const CString number = text.CompareNoCase("None") == 0 ? CString("0") : text;
    if (!number.IsEmpty() && !IsDigits(number)) {
        Refuse(Text(IDS_CAMERA_NOT_NUMERIC));
        return;
    }
    LONG physical = 0;
    if (const LONG logical = DecimalValue(number); logical != 0) {
        CCameras* cameras = m_pDocument->GetCameras();
        physical = cameras != nullptr ? cameras->PhysicalNumber(logical) : 0;
        CCamera* camera = physical != 0 ? cameras->GetAt(physical) : nullptr;
        if (camera == nullptr) {
            Refuse(Text(IDS_CAMERA_NOT_CONFIGURED));
            return;
        }
        if (camera->GetCameraType() == kTrunkCamera) {
            Refuse(Text(IDS_CAMERA_TRUNK));
            return;
        }
    }
    alarm.GetAlarmCameraCollection().SetCamera(0, physical);
    // Both cells take their text from the same alarm camera slot, so they are repainted along with
    // it.
    InvalidateCell(row, kSwitchReceiverColumn, TRUE);
    InvalidateCell(row, kSwitchDataColumn, TRUE);
    ShowStatus(Text(IDS_CAMERA_MODIFIED));
}

void CSwitchAlarmGrid::StoreFunction(int row, CAlarm& alarm, const CString& text)
{
    CAlarmCamera* slot = alarm.GetAlarmCameraCollection().GetCameraAt(0);
    if (slot == nullptr)
        return;
    CString name = text;
    // The alarm is marked as modified only when the call reports success.
    if (SetReceiverCommandName(*slot, name, TRUE))
        alarm.SetModified(TRUE);
    // The data text is decoded from the same command code as the function, so a new function can
    // change it.
    InvalidateCell(row, kSwitchDataColumn, TRUE);
}

void CSwitchAlarmGrid::StoreData(CAlarm& alarm, const CString& text)
{
    CAlarmCamera* slot = alarm.GetAlarmCameraCollection().GetCameraAt(0);
    // Data has no meaning without a function, so the entry is dropped without a message.
    if (slot == nullptr || FunctionOf(slot->GetRemoteFunction()) == kReceiverNone)
        return;
    if (SetReceiverCommandParameter(*slot, text))
        alarm.SetModified(TRUE);
}

void CSwitchAlarmGrid::StoreMonitor(int monitor, CAlarm& alarm, const CString& text)
{
    const CBitSet& current = alarm.GetArmSwitchSet();
    // The alarm takes the whole set at once, so one bit is changed in a copy and the rest carried
    // over. With monitors 1 and 3 ticked, ticking monitor 2 sets bit 1 and hands over 1, 2 and 3.
    CBitSet copy(current.GetLength());
    copy.Assign(current);
    copy.SetBit(monitor, text == "1");
    alarm.ReplaceArmSwitch(copy.GetData());
    ShowStatus(Text(IDS_MONITOR_MODIFIED));
}

void CSwitchAlarmGrid::GridOnChar(UINT key, UINT repeat, UINT flags)
{
    // The engine handles the key first, and the check then looks at whichever cell is current
    // afterwards.
    CGridCtrl::GridOnChar(key, repeat, flags);
    if ((m_nCurColumn == kSwitchReceiverColumn || m_nCurColumn == kSwitchDataColumn) && !HasValidCamera(m_nCurRow))
        RefuseWithoutCamera();
}

void CSwitchAlarmGrid::OnRButtonDown(UINT flags, POINT point)
{
    OnRButtonDownFill(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// ---- page ----

IMPLEMENT_DYNCREATE(CSwitchAlarmPge, CPropPage)

CSwitchAlarmPge::CSwitchAlarmPge() : CAlarmEditorPage(IDD_SWITCH_ALARM_PAGE, 2) {}

UINT CSwitchAlarmPge::GetColumnHelpId(int column)
{
    static const UINT kIds[] = {64202, 64203, 64228};
    return column >= 0 && column < 3 ? kIds[column] : 64204;
}

std::unique_ptr<CEditorGrid> CSwitchAlarmPge::CreateGrid()
{
    // The page needs a CEditorGrid, so the engine grid is wrapped in a CPageGrid; GetSwitchGrid
    // undoes the wrapping.
    return std::make_unique<CPageGrid>(std::make_unique<CSwitchAlarmGrid>(GetHost()));
}

CSwitchAlarmGrid* CSwitchAlarmPge::GetSwitchGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    // Null before the page has its grid, so the callers have to test for it.
    return grid != nullptr ? dynamic_cast<CSwitchAlarmGrid*>(&grid->Grid()) : nullptr;
}

BOOL CSwitchAlarmPge::OnSetActive()
{
    CEditorHost* host = GetHost();
    CSwitchAlarmGrid* grid = GetSwitchGrid();
    // The pending mark is cleared even when there is no grid yet; one made later reads the current
    // alarms in InitGrid.
    if (host != nullptr && host->IsAlarmGridRebuildPending(kSwitchAlarm)) {
        host->SetAlarmGridRebuild(kSwitchAlarm, FALSE);
        if (grid != nullptr)
            grid->Rebuild();
    }
    RememberTab();
    // Runs on each activation, after any rebuild, so changes to the monitors' logical numbers show
    // when the operator returns to the tab.
    if (grid != nullptr)
        grid->ShowMonitorColumns();
    return CPropPage::OnSetActive();
}

void CSwitchAlarmPge::OnPrint()
{
    CSwitchAlarmGrid* grid = GetSwitchGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    TablePrintContext context;
    context.alarmSubPage = kSwitchAlarmTab;
    // The context tells the printer which alarm tab is being printed, so it is set before
    // PrintGrid.
    printer.SetContext(context);
    printer.PrintGrid(kPrintAlarms, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
