/*
 * Runs the editor page for camera sequences: a step grid shows one sequence, a title grid lists
 * the sequences, and buttons save, print and transfer them. A click on a title row goes to the
 * page's SelectSequence, which points the step grid at that sequence. Text entered in a step cell
 * passes through OnCellChange to a Store method for its column, which checks it, makes the step if
 * the row has none yet, and writes to the configuration document. Cell texts are read back from
 * the document, so a changed cell needs just a redraw. The two grids must be bound to a document
 * before they show rows.
 */
#include "corv/editors/SeqPge.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"
#include "corv/editors/ValueDialogs.h"

#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/ReceiverCommand.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Sequences.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

namespace corvane::corv {

using editor_text::Decimal;
using editor_text::DecimalValue;
using editor_text::IsDigits;
using editor_text::IsSignedDigits;

namespace {

// These two kinds pick the widths, row heights and first-time flag in CGridSize. They must differ,
// or the step grid and the title grid would overwrite each other's column widths.
constexpr int kStepGridSizeKind = 3;
constexpr int kTitleGridSizeKind = 4;
// Caps the characters typed into a camera cell; the real range check is made against the capacity
// table in StoreCamera.
constexpr int kCameraTextLimit = 4;

enum : UINT {
    IDS_LOGICAL_MONITOR_RANGE = 9,
    IDS_MONITOR_NUMERIC = 61992,
    IDS_MONITOR_RANGE = 61993,
    IDS_CAMERA_NUMERIC = 62012,
    IDS_MONITOR_MODIFIED = 62016,
    IDS_CAMERA_RANGE = 62018,
    IDS_STEP_NUMBER = 62180,
    IDS_STEP_CAMERA = 62181,
    IDS_STEP_MONITOR = 62182,
    IDS_STEP_DWELL = 62183,
    IDS_STEP_FUNCTION = 62184,
    IDS_DWELL_SALVO = 62185,
    IDS_DWELL_HOLD = 62186,
    IDS_DWELL_UNLOAD = 62187,
    IDS_FUNCTION_NONE = 62188,
    IDS_SECONDS = 62205,
    IDS_STEP_DATA = 62211,
    IDS_DATA_BLOCK_INPUT = 62213,
    IDS_DWELL_RANGE = 62214,
    IDS_DWELL_MODIFIED = 62215,
    IDS_CAMERA_MODIFIED = 62218,
    IDS_CAMERA_UNDEFINED = 62219,
    IDS_DATA_NEEDS_FUNCTION = 62220,
    IDS_NO_STEPS = 62221,
    IDS_TITLE_MODIFIED = 62222,
    IDS_LOGICAL_MONITOR_MISSING = 62236,
    IDS_CAMERA_TRUNK = 62267,
    IDS_SECOND = 63774,
};

// The count in the array type has to grow with the list, or an added string no longer compiles.
// The texts for Salvo, Hold, Unload and None are also compared with cell input, and StoreDwell
// depends on "second" being the beginning of "seconds", so a change of wording changes what the
// cells accept.
constexpr std::array<AfxStringResource, 30> kSequenceStrings{{
    {IDS_LOGICAL_MONITOR_RANGE, "Logical monitor numbers must be in the range 1 - "},
    {IDS_MONITOR_NUMERIC, "Monitor Number must be numeric value"},
    {IDS_MONITOR_RANGE, "Monitor Number must be in the range of 1 to "},
    {IDS_CAMERA_NUMERIC, "Camera Number must be numeric value"},
    {IDS_MONITOR_MODIFIED, "Monitor Number modified successfully"},
    {IDS_CAMERA_RANGE, "Camera Number must be in the range of 1 to "},
    {IDS_STEP_NUMBER, "Step #"},
    {IDS_STEP_CAMERA, "Camera"},
    {IDS_STEP_MONITOR, "Monitor"},
    {IDS_STEP_DWELL, "Dwell"},
    {IDS_STEP_FUNCTION, "Function"},
    {IDS_DWELL_SALVO, "Salvo"},
    {IDS_DWELL_HOLD, "Hold"},
    {IDS_DWELL_UNLOAD, "Unload"},
    {IDS_FUNCTION_NONE, "None"},
    {IDS_SECONDS, "seconds"},
    {IDS_STEP_DATA, "Data"},
    {IDS_DATA_BLOCK_INPUT, "Block input not allowed for Data column"},
    {IDS_DWELL_RANGE, "Dwell Time must be -1, -2, -3, or in range of 1-"},
    {IDS_DWELL_MODIFIED, "Dwell Time modified successfully"},
    {IDS_CAMERA_MODIFIED, "Camera number modified successfully"},
    {IDS_CAMERA_UNDEFINED, "Logical Camera Number not defined"},
    {IDS_DATA_NEEDS_FUNCTION, "Function must be entered before data"},
    {IDS_NO_STEPS, "No sequence steps available"},
    {IDS_TITLE_MODIFIED, "Sequence Title modified successfully"},
    {IDS_LOGICAL_MONITOR_MISSING, "The logical monitor number does not exist."},
    {IDS_CAMERA_TRUNK, "Camera's Installation is defined as trunk"},
    {IDS_SECOND, "second"},
    {IDS_PAGE_NOT_ON_LINE, "Transfer can not be performed - system is not On-Line"},
    {57345, "For Help, press F1"},
}};

// Called from the constructors of both grids and of the page, since it is not fixed which is built
// first; the once flag makes the later calls do nothing.
void RegisterSequenceStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kSequenceStrings); });
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The width is a count of units, multiplied by the grid's DefaultWidthUnit() when the columns are
// first sized.
struct ColumnSpec {
    UINT header;
    int width;
    CRuntimeClass* cellClass;
};

const ColumnSpec& StepColumn(int column)
{
    static const ColumnSpec kColumns[kStepColumns] = {
        {IDS_STEP_NUMBER, 6, RUNTIME_CLASS(CHeaderCell)},        {IDS_STEP_CAMERA, 8, RUNTIME_CLASS(CSeqCamNumberEdit)},
        {IDS_STEP_MONITOR, 8, RUNTIME_CLASS(CSeqMonNumberEdit)}, {IDS_STEP_DWELL, 9, RUNTIME_CLASS(CDwellEdit)},
        {IDS_STEP_FUNCTION, 15, RUNTIME_CLASS(CFunctionCombo)},  {IDS_STEP_DATA, 12, RUNTIME_CLASS(CDataCombo)},
    };
    return kColumns[column];
}

constexpr int kTitleWidths[kSequenceTitleColumns] = {5, 13, 8};
constexpr LPCTSTR kTitleHeaders[kSequenceTitleColumns] = {"Seq #", "Title", "Relative"};

// Gives null when the cell sits in another kind of grid, so the cell editors test the result
// before they use it.
CSeqGrid* StepGridOf(CGridEngine& engine)
{
    return dynamic_cast<CSeqGrid*>(&engine);
}

// Works on the in-place editor, which exists only after CreateEditor of the base class has run;
// call it after that. Without an editor it does nothing.
void LimitEditor(CEditCell& cell, int count)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->LimitText(count);
}

CCapacity* CapacityOf(CConfigurationDocument* document)
{
    return document != nullptr ? document->GetCapacity() : nullptr;
}

// The list over the cell, emptied, as the table cells fill their own.
void CreateEmptyList(std::unique_ptr<CGridInPlaceList>& list, CGridEngine& parent, int row, int column)
{
    list = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(row, column, parent.MakeGridDC());
    list->MoveWindow(rect);
    // The selection bar is 4 pixels lower than the cell: a cell from y 20 to y 40 gets a bar of
    // 16.
    list->SetSelectionHeight(rect.bottom - rect.top - 4);
}

// A step can exist in the table and still be empty. The remote function counts as absent when the
// top byte of its 32 bits is zero, so lower bits alone do not keep a step. The cast to DWORD makes
// a value with the top bit set compare as large instead of negative.
bool IsEmptyStep(CSequenceStep& step)
{
    return step.GetCamera() == 0 && step.GetMonitor() == 0 && step.GetDwellTime() == 0 &&
           DWORD(step.GetRemoteFunction()) < 0x1000000;
}

// Counts decimal digits by dividing: 3600 goes to 360, 36 and 3, which gives 4. Zero and negative
// values give 1.
int DigitsOf(LONG value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CSeqCamNumberEdit, CEditCell)
IMPLEMENT_DYNCREATE(CSeqMonNumberEdit, CEditCell)
IMPLEMENT_DYNCREATE(CDwellEdit, CEditCell)
IMPLEMENT_DYNCREATE(CFunctionCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CDataCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CSeqTitleEdit, CEditCell)

void CSeqCamNumberEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, kCameraTextLimit);
}

// Monitor cells take three characters on kModel6900 and two on other models, or when the grid has
// no document.
void CSeqMonNumberEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CSeqGrid* grid = StepGridOf(parent);
    const bool model6900 = grid != nullptr && grid->GetDocument() != nullptr &&
                           grid->GetDocument()->GetSystemModel() == kModel6900;
    LimitEditor(*this, model6900 ? 3 : 2);
}

void CDwellEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CSeqGrid* grid = StepGridOf(parent);
    CCapacity* capacity = grid != nullptr ? CapacityOf(grid->GetDocument()) : nullptr;
    const LONG limit = capacity != nullptr ? capacity->GetSequenceStepDwellTimeLimit() : 0;
    // At least two characters are allowed so that -1, -2 and -3 can be typed even when the limit
    // has one digit. A limit of 3600 allows four.
    LimitEditor(*this, std::max(2, DigitsOf(limit)));
}

// Offers the names from kReceiverFunctions; StoreFunction later turns the chosen name back into a
// command, so the list and the encoder must know the same names.
void CFunctionCombo::CreateEditor(CGridEngine& parent)
{
    CreateEmptyList(m_pList, parent, m_nRow, m_nCol);
    for (const ReceiverFunctionInfo& function : kReceiverFunctions)
        m_pList->AddString(function.name);
}

// The choices depend on the function already stored in the same row, so the list is filled anew
// for each edit from the decoded command.
void CDataCombo::CreateEditor(CGridEngine& parent)
{
    CreateEmptyList(m_pList, parent, m_nRow, m_nCol);
    CSeqGrid* grid = StepGridOf(parent);
    CSequenceStep* step = grid != nullptr ? grid->StepAt(m_nRow) : nullptr;
    // No step in this row means no function to take data for. The list has already been created at
    // this point and is disabled, so the cell still has its list object but accepts no choice.
    if (step == nullptr) {
        m_pList->EnableWindow(FALSE);
        if (grid != nullptr)
            grid->Refuse(Text(IDS_DATA_NEEDS_FUNCTION));
        return;
    }
    const DecodedReceiverCommand decoded = DecodeReceiverCommand(DWORD(step->GetRemoteFunction()));
    // A command that decodes to no known function is treated as kReceiverNone, so the lookup has a
    // function to work with in either case.
    const ReceiverParameterChoices choices = ReceiverParameterChoicesOf(decoded.function.value_or(kReceiverNone));
    for (const CString& item : choices.items)
        m_pList->AddString(item);
    if (!choices.bEnabled || choices.items.empty())
        m_pList->EnableWindow(FALSE);
}

void CSeqTitleEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    auto* grid = dynamic_cast<CSeqTitleGrid*>(&parent);
    LimitEditor(*this, grid != nullptr ? grid->TitleLength() : 0);
}

// ---- step grid ----

IMPLEMENT_DYNAMIC(CSeqGrid, CGridCtrl)

CSeqGrid::CSeqGrid(CEditorHost* host, LONG sequence) : m_pHost(host), m_nSequence(std::max<LONG>(1, sequence))
{
    RegisterSequenceStrings();
    // Just the header row until BindTo finds a usable document.
    m_nMaxRows = 1;
    m_nMaxColumns = kStepColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    // Starts at 1 because column 0, the step number, is a fixed column and already has its header
    // class.
    for (int column = 1; column < kStepColumns; ++column)
        SetColumnClass(column, StepColumn(column).cellClass);
}

CSeqGrid::~CSeqGrid() = default;

// Connects the grid to a document and to the stored column sizes. The width and height members
// point into the CGridSize object, so that object must outlive the grid. A document without a
// capacity or sequence table is dropped, leaving the header row; the Store methods count on this
// when they use GetCapacity() without a test.
void CSeqGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kStepGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kStepGridSizeKind);
    }
    if (CapacityOf(document) == nullptr || document->GetSequences() == nullptr) {
        m_pDocument = nullptr;
        m_nMaxRows = 1;
        return;
    }
    m_nMaxRows = StepRows();
}

// Binding comes before the base call, so that the row count and the width arrays already belong to
// the document when the base class sets up the grid.
void CSeqGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

// Switches the grid to another sequence and returns the new row count, header included; a result
// of 1 tells SelectSequence that there is no step row. Numbers below 1 become 1. Layout and redraw
// wait until the grid has been initialized.
int CSeqGrid::SetSequence(LONG sequence)
{
    m_nSequence = std::max<LONG>(1, sequence);
    m_nMaxRows = StepRows();
    if (m_bInitialized) {
        CGridEngine::RecalcGridLayout(0, 0);
        Invalidate(FALSE);
    }
    return m_nMaxRows;
}

// Works out the rows: a header, the sequence's own steps, and one row for each step still free in
// the shared pool. The own steps are added back because the reserved count is taken off the total.
// With a total of 1000, 990 reserved and 5 own steps, the result is 1000 - 990 + 5 + 1 = 16 rows.
// With 1010 reserved it would be -4, and the lower bound makes it 6.
int CSeqGrid::StepRows() const
{
    CCapacity* capacity = CapacityOf(m_pDocument);
    CSequences* sequences = m_pDocument != nullptr ? m_pDocument->GetSequences() : nullptr;
    if (capacity == nullptr || sequences == nullptr)
        return 1;
    CSequence* sequence = Sequence();
    const LONG own = sequence != nullptr ? sequence->GetSteps().GetCount() : 0;
    const LONG rows = capacity->GetSequenceStepTotalLimit() - sequences->GetReservedSteps() + own + 1;
    // A table read from the switcher may hold more steps than the pool: the sequence's own
    // steps stay on show whatever the pool says.
    return static_cast<int>(std::max<LONG>(rows, own + 1));
}

// Looks the sequence up in the table at each call and keeps no pointer, so a change of m_nSequence
// or of the table takes effect at once. Null when nothing is bound.
CSequence* CSeqGrid::Sequence() const
{
    CSequences* sequences = m_pDocument != nullptr ? m_pDocument->GetSequences() : nullptr;
    return sequences != nullptr ? sequences->GetAt(m_nSequence) : nullptr;
}

// Returns the step as stored, even an empty one; use ShownStepAt to learn whether the row has
// anything to display.
CSequenceStep* CSeqGrid::StepAt(LONG s) const
{
    CSequence* sequence = Sequence();
    return sequence != nullptr ? sequence->GetSteps().GetStepAt(s) : nullptr;
}

// Hides empty steps from display. Such steps arise when a step is made further down and EnsureStep
// fills the gap before it; their rows look blank but carry the star after the number.
CSequenceStep* CSeqGrid::ShownStepAt(LONG s) const
{
    CSequenceStep* step = StepAt(s);
    return step != nullptr && !IsEmptyStep(*step) ? step : nullptr;
}

// Sets the default widths once per CGridSize. The flag lives there and is cleared at the end, so a
// grid created later with the same sizes keeps the widths stored by then.
void CSeqGrid::InitializeColWidths()
{
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kStepGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    for (int column = 0; column < kStepColumns; ++column)
        SetColWidth(column, StepColumn(column).width * unit, FALSE);
    m_pSizes->InitWidths(kStepGridSizeKind) = FALSE;
}

void CSeqGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row == 0)
        text = column < kStepColumns ? Text(StepColumn(column).header) : CString();
    else
        OnGetCellText(row, column, text);
}

void CSeqGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    if (m_pDocument == nullptr || row < 1)
        return;
    if (column == kStepNumberColumn) {
        text = Decimal(row);
        // The star marks a step that exists in the table, including an empty one, so it uses
        // StepAt and not ShownStepAt.
        if (StepAt(row) != nullptr)
            text += "*";
        return;
    }
    CSequenceStep* step = ShownStepAt(row);
    if (step == nullptr) {
        // Blank cells give a single space, not an empty text. Undo and paste may hand that space
        // back, and IsCleared then reads it as a cleared cell.
        text = " ";
        return;
    }
    switch (column) {
    case kStepCameraColumn: {
        const LONG camera = step->GetCamera();
        CCameras* cameras = m_pDocument->GetCameras();
        // A step stores the physical camera number, while the user types and reads the logical
        // one, so the camera's row is needed to translate it.
        CCamera* row6 = camera != 0 && cameras != nullptr ? cameras->GetAt(camera) : nullptr;
        if (camera == 0 || row6 == nullptr) {
            // Camera 0 means none. A number with no row in the camera table is shown as stored,
            // since there is no logical number to show.
            text = camera == 0 ? " " : Decimal(camera);
            break;
        }
        // Three cases: -1 is shown as unconfigured, a positive number is shown as it is, and any
        // other value is shown as a trunk with the physical number. Camera 12 with logical number
        // 0 reads "Trunk 12".
        const LONG logical = row6->GetLogicalNumber();
        if (logical == -1)
            text = "Unconfigured";
        else if (logical > 0)
            text = Decimal(logical);
        else
            text = "Trunk " + Decimal(camera);
        break;
    }
    case kStepMonitorColumn: {
        const LONG monitor = step->GetMonitor();
        if (monitor == 0) {
            text = " ";
        } else if (m_pDocument->GetSystemModel() == kModel6900) {
            // On this model the step's monitor is translated to its logical number, the reverse of
            // what StoreMonitor does on input. Without a matching monitor the stored number is
            // shown.
            CMonitors* monitors = m_pDocument->GetMonitors();
            CNumberedObject* shown = monitors != nullptr ? monitors->GetAt(monitor) : nullptr;
            text = shown != nullptr ? Decimal(shown->GetLogicalNumber()) : Decimal(monitor);
        } else {
            text = Decimal(monitor);
        }
        break;
    }
    case kStepDwellColumn: {
        // Negative values are modes and positive ones are seconds: -2 reads "Hold", 1 reads "1
        // second" and 10 reads "10 seconds". Zero means that no dwell is set and shows blank.
        // StoreDwell accepts these same texts, so a shown value can be stored again.
        const SHORT dwell = step->GetDwellTime();
        if (dwell == -1)
            text = Text(IDS_DWELL_SALVO);
        else if (dwell == -2)
            text = Text(IDS_DWELL_HOLD);
        else if (dwell == -3)
            text = Text(IDS_DWELL_UNLOAD);
        else if (dwell > 0)
            text = Decimal(dwell) + " " + Text(dwell == 1 ? IDS_SECOND : IDS_SECONDS);
        else
            text = " ";
        break;
    }
    case kStepFunctionColumn:
    case kStepDataColumn: {
        // Function and data come from one packed value, so both columns decode the same number and
        // take different halves of the result.
        const DecodedReceiverCommand decoded = DecodeReceiverCommand(DWORD(step->GetRemoteFunction()));
        text = column == kStepFunctionColumn ? decoded.strName : decoded.strParameter;
        // Without a function any decoded parameter has no meaning, so the data cell stays empty.
        if (column == kStepDataColumn && decoded.function.value_or(kReceiverNone) == kReceiverNone)
            text.Empty();
        break;
    }
    default:
        break;
    }
}

void CSeqGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

// Beeps and explains in the status bar. It changes no data itself; callers return right after it,
// which leaves the stored value as it was.
void CSeqGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

// A lone space is what blank cells show, so it counts as cleared while undoing or pasting. When
// typed, it goes on to the column's own check instead.
BOOL CSeqGrid::IsCleared(const CString& text) const
{
    return text.IsEmpty() || (text == " " && (m_bUndoing || m_bPasting));
}

// The title grid's number column has a star when the sequence has steps, so its row is redrawn
// when the step count leaves or reaches zero. The pointer is null until the page hands the title
// grid over in OnInitDialog.
void CSeqGrid::RedrawTitleRow()
{
    if (m_pTitleGrid != nullptr)
        for (int column = 0; column < kSequenceTitleColumns; ++column)
            m_pTitleGrid->InvalidateCell(static_cast<int>(m_nSequence), column, TRUE);
}

void CSeqGrid::MarkModified()
{
    if (CSequence* sequence = Sequence())
        sequence->SetModified(TRUE);
}

// Returns step s and lengthens the sequence first if it is too short: entering a value in row 7 of
// a sequence with 3 steps makes steps 4 to 7, of which 4 to 6 stay empty. Call it after the input
// has passed its checks, so that a refused entry makes no steps. Null means that there is no such
// step to write to, and callers answer with the message about missing steps.
CSequenceStep* CSeqGrid::EnsureStep(LONG s)
{
    CSequence* sequence = Sequence();
    if (sequence == nullptr || s < 1)
        return nullptr;
    CSequenceSteps& steps = sequence->GetSteps();
    const LONG before = steps.GetCount();
    if (before < s) {
        steps.ForceLength(s);
        // ForceLength may stop short of s, so the redraw goes no further than the steps that are
        // really there. The number cells need it for their new stars.
        for (int row = 1; row <= static_cast<int>(std::min(s, steps.GetCount())); ++row)
            InvalidateCell(row, kStepNumberColumn, TRUE);
        // The sequence had no steps before, so its star in the title grid may have to appear.
        if (before == 0)
            RedrawTitleRow();
    }
    return steps.GetStepAt(s);
}

// Removes empty steps from the end backwards, starting at n, and stops at the first one with
// content. It acts only if n is the last step: of five steps with 4 and 5 empty, n = 5 leaves
// three, while n = 4 removes nothing because that would shift step 5.
void CSeqGrid::TrimTrailingEmptySteps(LONG n)
{
    CSequence* sequence = Sequence();
    if (sequence == nullptr)
        return;
    // The wait cursor is set up only when the grid has a window, so the method also works on a
    // grid that was never shown.
    std::optional<CWaitCursor> wait;
    if (GetHwndIfAny() != nullptr)
        wait.emplace();
    CSequenceSteps& steps = sequence->GetSteps();
    // Each removal lowers the count by one along with n, which keeps n equal to the last step for
    // the next round.
    for (; n >= 1 && n == steps.GetCount(); --n) {
        CSequenceStep* step = steps.GetStepAt(n);
        if (step == nullptr || !IsEmptyStep(*step))
            break;
        steps.Remove(n);
        InvalidateCell(static_cast<int>(n), kStepNumberColumn, TRUE);
        InvalidateCell(static_cast<int>(n), kStepDataColumn, TRUE);
    }
    if (steps.GetCount() == 0)
        RedrawTitleRow();
}

// Removes count steps from s on. The position stays at s because later steps move up: removing 2
// at step 3 of 5 takes out the old steps 3 and 4. More than count steps may go, since empty ones
// left at the end are trimmed too, so callers compare the step count before and after.
void CSeqGrid::RemoveSteps(LONG s, LONG count)
{
    CSequence* sequence = Sequence();
    if (sequence == nullptr)
        return;
    CSequenceSteps& steps = sequence->GetSteps();
    for (LONG i = 0; i < count && s <= steps.GetCount(); ++i) {
        // Has to be worked out before the removal, which changes the count.
        const bool last = s == steps.GetCount();
        steps.Remove(s);
        if (last)
            TrimTrailingEmptySteps(s - 1);
    }
    if (steps.GetCount() == 0)
        RedrawTitleRow();
}

// Inserts an empty place at the current row and moves the later steps down. The header row is
// ignored.
void CSeqGrid::InsertStep()
{
    CSequence* sequence = Sequence();
    const LONG s = m_nCurRow;
    if (sequence == nullptr || s < 1)
        return;
    CSequenceSteps& steps = sequence->GetSteps();
    const LONG before = steps.GetCount();
    if (s > before) {
        // Past the end there is nothing to move down: the step is made where it is typed.
        return;
    }
    // Null means that no step could be added. Otherwise the call hands over a reference, which is
    // released below because the grid finds its steps through the table and keeps no pointer.
    LPDISPATCH added = steps.Insert(s);
    if (added == nullptr) {
        Refuse(Text(IDS_NO_STEPS));
        return;
    }
    added->Release();
    Invalidate(FALSE);
}

// Deletes whole steps, but only if each selected block begins in the step number column. Otherwise
// it returns FALSE without touching anything, and KeyDown lets the base class treat the key as a
// plain Delete on cells.
BOOL CSeqGrid::DeleteSelectedSteps()
{
    if (m_selection.empty() ||
        !std::all_of(m_selection.begin(), m_selection.end(), [](const RECT& rect) { return rect.left == 0; }))
        return FALSE;
    // Undo puts the texts back into the rows they stood in.
    SelectionCells();
    // The texts must be saved before the first removal, because afterwards the same rows show
    // other steps.
    for (CGridSelectedCell& record : m_selectedCells) {
        OnGetCellText(record.m_nRow, record.m_nCol, record.m_strSaved);
        record.m_bSaved = true;
    }
    m_bUndoAvailable = 1;
    std::vector<RECT> blocks = m_selection;
    // Sorting from top to bottom is needed for the running offset below, which corrects later
    // blocks for the steps removed above them.
    std::sort(blocks.begin(), blocks.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    LONG removed = 0;
    int firstRow = 0;
    for (const RECT& block : blocks) {
        // A block that includes the header starts at row 1 instead; one that covers nothing but
        // the header gets a count of 0 and is skipped.
        const LONG top = std::max<LONG>(1, block.top);
        const LONG count = block.bottom - top + 1;
        if (count <= 0)
            continue;
        CSequence* sequence = Sequence();
        const LONG before = sequence != nullptr ? sequence->GetSteps().GetCount() : 0;
        // Steps below an earlier block have moved up by the number removed. With blocks 2-3 and
        // 6-7 in a sequence of ten, the second removal starts at 6 - 2 = 4, which is where old
        // step 6 now stands.
        RemoveSteps(top - removed, count);
        const LONG after = sequence != nullptr ? sequence->GetSteps().GetCount() : 0;
        if (firstRow == 0)
            firstRow = static_cast<int>(top);
        // Uses the real difference and not count, since a block can reach past the last step or
        // cause empty steps to be trimmed.
        removed += before - after;
    }
    ClearSelectedRects();
    // Puts the cursor on the first deleted row, in the camera column, provided that the row still
    // lies within the grid.
    if (firstRow > 0 && firstRow < m_nMaxRows)
        SetCurCell(firstRow, 1, 0, 0, 0);
    Invalidate(FALSE);
    return TRUE;
}

// Cuts cells as the base class does and then, if whole rows were selected, also takes their steps
// out so that the later ones close up.
void CSeqGrid::OnEditCut()
{
    const bool wholeRows = !m_selection.empty() && std::all_of(m_selection.begin(), m_selection.end(),
                                                               [](const RECT& rect) { return rect.left == 0; });
    // Copied before the base call, so the removal below does not depend on what the cut leaves in
    // m_selection.
    const std::vector<RECT> blocks = m_selection;
    CGridEngine::OnEditCut();
    if (!wholeRows)
        return;
    std::vector<RECT> sorted = blocks;
    std::sort(sorted.begin(), sorted.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    LONG removed = 0;
    for (const RECT& block : sorted) {
        const LONG top = std::max<LONG>(1, block.top);
        CSequence* sequence = Sequence();
        const LONG before = sequence != nullptr ? sequence->GetSteps().GetCount() : 0;
        // The same offset rule as in DeleteSelectedSteps: blocks go from top to bottom, each
        // shifted up by the steps already removed.
        RemoveSteps(top - removed, block.bottom - top + 1);
        removed += before - (sequence != nullptr ? sequence->GetSteps().GetCount() : 0);
    }
    Invalidate(FALSE);
}

// Takes a new cell text into the document. An unbound grid, the header and rows past the end are
// turned away here, so the Store methods can use m_pDocument without testing it.
void CSeqGrid::OnCellChange(int row, int column, const CString& text)
{
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return;
    const LONG s = row;
    // A step that comes into view, or leaves it, changes every cell of its row.
    const bool shownBefore = ShownStepAt(s) != nullptr;
    StoreColumn(row, column, text);
    if ((ShownStepAt(s) != nullptr) != shownBefore)
        for (int other = kStepCameraColumn; other < kStepColumns; ++other)
            InvalidateCell(row, other, TRUE);
}

void CSeqGrid::StoreColumn(int row, int column, const CString& text)
{
    const LONG s = row;
    switch (column) {
    case kStepCameraColumn:
        StoreCamera(s, text);
        break;
    case kStepMonitorColumn:
        StoreMonitor(s, text);
        break;
    case kStepDwellColumn:
        StoreDwell(s, text);
        break;
    case kStepFunctionColumn:
        StoreFunction(row, s, text);
        break;
    case kStepDataColumn:
        StoreData(s, text);
        break;
    default:
        break;
    }
}

// Takes a logical camera number and stores the physical one. Clearing sets 0 in an existing step
// and never makes a new one. The checks come before EnsureStep, so a refused number leaves the
// sequence at its old length.
void CSeqGrid::StoreCamera(LONG s, const CString& text)
{
    if (IsCleared(text)) {
        if (CSequenceStep* step = StepAt(s))
            step->SetCamera(0);
        return;
    }
    // Signed input passes this test, so "-5" is answered with the range message and not with the
    // one about numeric values.
    if (!IsSignedDigits(text)) {
        Refuse(Text(IDS_CAMERA_NUMERIC));
        return;
    }
    const LONG n = DecimalValue(text);
    const LONG limit = m_pDocument->GetCapacity()->GetLogicalCameraNumberLimit();
    if (n < 1 || n > limit) {
        Refuse(Text(IDS_CAMERA_RANGE) + Decimal(limit));
        return;
    }
    CCameras* cameras = m_pDocument->GetCameras();
    // A result of 0 means that no camera has this logical number; the lookup is then skipped and
    // the entry refused as undefined.
    const LONG physical = cameras != nullptr ? cameras->PhysicalNumber(n) : 0;
    CCamera* camera = physical > 0 ? cameras->GetAt(physical) : nullptr;
    if (camera == nullptr) {
        Refuse(Text(IDS_CAMERA_UNDEFINED));
        return;
    }
    // Trunk cameras cannot be put in a step by typing, though OnGetCellText can still display one
    // that is already stored there.
    if (camera->GetCameraType() == static_cast<SHORT>(CameraInstallation::Trunk)) {
        Refuse(Text(IDS_CAMERA_TRUNK));
        return;
    }
    CSequenceStep* step = EnsureStep(s);
    if (step == nullptr) {
        Refuse(Text(IDS_NO_STEPS));
        return;
    }
    step->SetCamera(physical);
    ShowStatus(Text(IDS_CAMERA_MODIFIED));
}

// On kModel6900 the input is a logical number and is translated; on other models it is stored as
// typed. The two branches check against different capacity limits. As with cameras, clearing makes
// no step and a refused entry changes nothing.
void CSeqGrid::StoreMonitor(LONG s, const CString& text)
{
    if (IsCleared(text)) {
        if (CSequenceStep* step = StepAt(s))
            step->SetMonitor(0);
        return;
    }
    if (!IsDigits(text)) {
        Refuse(Text(IDS_MONITOR_NUMERIC));
        return;
    }
    const LONG n = DecimalValue(text);
    CCapacity& capacity = *m_pDocument->GetCapacity();
    LONG physical = n;
    if (m_pDocument->GetSystemModel() == kModel6900) {
        const LONG limit = capacity.GetLogicalMonitorNumberLimit();
        if (n < 1 || n > limit) {
            Refuse(Text(IDS_LOGICAL_MONITOR_RANGE) + Decimal(limit));
            return;
        }
        CMonitors* monitors = m_pDocument->GetMonitors();
        // Zero stands for no such monitor. It must not be stored, since 0 in a step means that no
        // monitor is set.
        physical = monitors != nullptr ? monitors->PhysicalNumber(n) : 0;
        if (physical == 0) {
            Refuse(Text(IDS_LOGICAL_MONITOR_MISSING));
            return;
        }
    } else {
        const LONG limit = capacity.GetMonitorLimit();
        if (n < 1 || n > limit) {
            Refuse(Text(IDS_MONITOR_RANGE) + Decimal(limit));
            return;
        }
    }
    CSequenceStep* step = EnsureStep(s);
    if (step == nullptr) {
        Refuse(Text(IDS_NO_STEPS));
        return;
    }
    step->SetMonitor(physical);
    ShowStatus(Text(IDS_MONITOR_MODIFIED));
}

// Accepts the words for the three modes, the numbers -1 to -3, or seconds up to the capacity
// limit, with or without the unit. Clearing sets 0, which shows as blank.
void CSeqGrid::StoreDwell(LONG s, const CString& text)
{
    if (IsCleared(text)) {
        if (CSequenceStep* step = StepAt(s))
            step->SetDwellTime(0);
        return;
    }
    const LONG limit = m_pDocument->GetCapacity()->GetSequenceStepDwellTimeLimit();
    LONG dwell = 0;
    if (text == Text(IDS_DWELL_SALVO)) {
        dwell = -1;
    } else if (text == Text(IDS_DWELL_HOLD)) {
        dwell = -2;
    } else if (text == Text(IDS_DWELL_UNLOAD)) {
        dwell = -3;
    } else {
        CString number = text;
        // "10 seconds", as the cell shows it, is 10.
        if (const int unit = number.Find(Text(IDS_SECOND)); unit >= 0) {
            // Searching for "second" finds "seconds" as well. In "10 seconds" the unit begins at
            // position 3, which leaves "10 " and, with the space removed, "10".
            number = number.Left(unit);
            if (!number.IsEmpty() && number[number.GetLength() - 1] == ' ')
                number = number.Left(number.GetLength() - 1);
        }
        const bool numeric = IsSignedDigits(number);
        dwell = numeric ? DecimalValue(number) : 0;
        // Zero is refused because it is the stored value for no dwell; emptying the cell is the
        // way to get it. With a limit of 60, the entries 0, -4 and 61 are refused, while -3 and 60
        // pass.
        if (!numeric || dwell == 0 || dwell < -3 || dwell > limit) {
            Refuse(Text(IDS_DWELL_RANGE) + Decimal(limit));
            return;
        }
    }
    CSequenceStep* step = EnsureStep(s);
    if (step == nullptr) {
        Refuse(Text(IDS_NO_STEPS));
        return;
    }
    step->SetDwellTime(static_cast<SHORT>(dwell));
    ShowStatus(Text(IDS_DWELL_MODIFIED));
}

// Sets or clears the function of a step. A real function may make the step; an empty text or
// "None" works on an existing step and can remove it when nothing else is left in it.
void CSeqGrid::StoreFunction(int row, LONG s, const CString& text)
{
    CString name = text;
    if (!IsCleared(text) && text != Text(IDS_FUNCTION_NONE)) {
        // A name that is no function (a stray paste) makes no step.
        if (EncodeReceiverCommand(text, 0) == 0)
            return;
        CSequenceStep* step = EnsureStep(s);
        if (step == nullptr) {
            Refuse(Text(IDS_NO_STEPS));
            return;
        }
        if (SetReceiverCommandName(*step, name, TRUE)) {
            // The data cell shows the parameter of this same command, so it has to be redrawn with
            // the function.
            InvalidateCell(row, kStepDataColumn, TRUE);
            MarkModified();
        }
        return;
    }
    CSequenceStep* step = StepAt(s);
    if (step == nullptr || !SetReceiverCommandName(*step, name, TRUE))
        return;
    // Cannot be null here, because StepAt has just found a step through the same lookup.
    CSequence* sequence = Sequence();
    // The last step with no camera, monitor or dwell has nothing left once its function is gone,
    // so it is trimmed together with empty steps before it. A step in the middle stays, since
    // removing it would renumber those after it.
    if (s == sequence->GetSteps().GetCount() && step->GetCamera() == 0 && step->GetMonitor() == 0 &&
        step->GetDwellTime() == 0)
        TrimTrailingEmptySteps(s);
    else
        InvalidateCell(row, kStepDataColumn, TRUE);
    MarkModified();
}

// Never makes a step: data belongs to a function, so a row without a step ignores the text. The
// sequence is marked as changed only if the parameter was taken.
void CSeqGrid::StoreData(LONG s, const CString& text)
{
    CSequenceStep* step = StepAt(s);
    if (step != nullptr && SetReceiverCommandParameter(*step, text))
        MarkModified();
}

// This and the next two mouse handlers call CGridEngine directly and so pass over CGridCtrl, the
// immediate base class.
void CSeqGrid::GridOnMouseMove(UINT flags, int x, int y)
{
    CGridEngine::GridOnMouseMove(flags, x, y);
}

void CSeqGrid::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonDown(flags, x, y);
}

void CSeqGrid::GridOnLButtonUp(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonUp(flags, x, y);
}

void CSeqGrid::OnRButtonDown(UINT flags, POINT point)
{
    RightButtonDown(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

void CSeqGrid::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    KeyDown(key, repeat, flags);
}

// Insert adds a step, and Delete removes whole steps when full rows are selected; otherwise the
// key goes on. The base handler is named in full because this class's own OnKeyDown leads back
// here and would recurse without end.
void CSeqGrid::KeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_INSERT) {
        InsertStep();
        return;
    }
    if (key == VK_DELETE && DeleteSelectedSteps())
        return;
    CGridCtrl::OnKeyDown(key, repeat, flags);
}

// Decides by column what a right click does. The data column is dealt with first, as its choices
// depend on the function in each row and one value cannot fill a block. Elsewhere the base class
// may use the click to fill a selection, and only if it does not does a click in the dwell column
// open the dialog.
void CSeqGrid::RightButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return;
    if (hit.m_nCol == kStepDataColumn) {
        // Refuses when the clicked cell is part of a selection larger than one cell. A single
        // block whose left equals right and top equals bottom is just that cell, and goes on to be
        // selected below.
        if (CellSelected(hit.m_nRow, hit.m_nCol) && m_selection.size() > 0 &&
            !(m_selection.size() == 1 && m_selection[0].left == m_selection[0].right &&
              m_selection[0].top == m_selection[0].bottom)) {
            Refuse(Text(IDS_DATA_BLOCK_INPUT));
            return;
        }
        ClearSelectedRects();
        SetCurCell(hit.m_nRow, hit.m_nCol, 0, 0, 0);
        Select(hit.m_nCol, hit.m_nRow, hit.m_nCol, hit.m_nRow, hit.m_nRow, hit.m_nCol, -1, TRUE);
        return;
    }
    if (OnRButtonDownFill(flags, x, y))
        return;
    if (hit.m_nCol == kStepDwellColumn)
        EditDwellAt(hit.m_nRow);
}

// Sets the dwell of one row through the dialog instead of typed text. The row must lie below the
// header and within the grid.
void CSeqGrid::EditDwellAt(int row)
{
    if (row < 1 || row >= m_nMaxRows || m_pDocument == nullptr)
        return;
    CSequenceStep* step = EnsureStep(row);
    if (step == nullptr) {
        Refuse(Text(IDS_NO_STEPS));
        return;
    }
    // Starting values for the dialog, handed to DwellPresetOf along with the stored dwell so that
    // it can replace them.
    int choice = kDwellNumber;
    int seconds = 2;
    DwellPresetOf(step->GetDwellTime(), choice, seconds);
    int dwell = 0;
    if (!EditDwell(choice, seconds, dwell))
        return;
    // Must come before the new value is set, because undo needs the text that the cell shows now.
    SaveSingleCellForUndo(row, kStepDwellColumn);
    step->SetDwellTime(static_cast<SHORT>(dwell));
    // The row may have looked blank until now and its number may lack a star, so the whole row is
    // redrawn and not just the dwell cell.
    for (int column = 0; column < kStepColumns; ++column)
        InvalidateCell(row, column, TRUE);
    ShowStatus(Text(IDS_DWELL_MODIFIED));
}

// Returns TRUE only when the dialog ends with OK; otherwise dwellTime is left as the caller set
// it.
BOOL CSeqGrid::EditDwell(int choice, int seconds, int& dwellTime)
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    CDwellDlg dialog(document, this);
    dialog.m_nChoice = choice;
    dialog.m_nSeconds = seconds;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    dwellTime = dialog.GetDwellTime();
    return TRUE;
}

// ---- title grid ----

CSeqTitleGrid::CSeqTitleGrid(CEditorHost* host, CSeqPge* page) : m_pHost(host), m_pPage(page)
{
    RegisterSequenceStrings();
    m_nMaxRows = 1;
    m_nMaxColumns = kSequenceTitleColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    SetColumnClass(kSequenceTitleColumn, RUNTIME_CLASS(CSeqTitleEdit));
    SetColumnClass(kSequenceRelativeColumn, RUNTIME_CLASS(CCheckBoxCell));
}

CSeqTitleGrid::~CSeqTitleGrid() = default;

// As in the step grid, a document without capacity or sequences is dropped and the header row is
// left. Otherwise there is one row per possible sequence plus the header: a limit of 60 gives 61
// rows.
void CSeqTitleGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kTitleGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kTitleGridSizeKind);
    }
    CCapacity* capacity = CapacityOf(document);
    if (capacity == nullptr || document->GetSequences() == nullptr) {
        m_pDocument = nullptr;
        m_nMaxRows = 1;
        return;
    }
    m_nMaxRows = static_cast<int>(capacity->GetSequenceLimit()) + 1;
}

void CSeqTitleGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

// Applies the default widths the first time and then clears the flag for this grid's own kind, so
// the step grid's flag is not affected.
void CSeqTitleGrid::InitializeColWidths()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    CGridSize* sizes = document != nullptr ? &document->GetGridSize() : nullptr;
    if (sizes == nullptr || !sizes->InitWidths(kTitleGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    for (int column = 0; column < kSequenceTitleColumns; ++column)
        SetColWidth(column, kTitleWidths[column] * unit, FALSE);
    sizes->InitWidths(kTitleGridSizeKind) = FALSE;
}

// Row number and sequence number are the same here. The header, rows past the end and an unbound
// grid give null, which the callers take as nothing to show or store.
CSequence* CSeqTitleGrid::SequenceOf(int row) const
{
    CSequences* sequences = m_pDocument != nullptr ? m_pDocument->GetSequences() : nullptr;
    return sequences != nullptr && row >= 1 && row < m_nMaxRows ? sequences->GetAt(row) : nullptr;
}

WORD CSeqTitleGrid::TitleLength() const
{
    CCapacity* capacity = CapacityOf(m_pDocument);
    return capacity != nullptr ? static_cast<WORD>(capacity->GetSequenceTitleLength()) : 0;
}

void CSeqTitleGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row == 0)
        text = column < kSequenceTitleColumns ? kTitleHeaders[column] : "";
    else
        OnGetCellText(row, column, text);
}

void CSeqTitleGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CSequence* sequence = SequenceOf(row);
    if (sequence == nullptr)
        return;
    switch (column) {
    case kSequenceNumberColumn:
        text = Decimal(row);
        // The star means that the sequence has at least one step. The step grid has this row
        // redrawn through RedrawTitleRow when that may have changed.
        if (sequence->GetSteps().GetCount() > 0)
            text += "*";
        break;
    case kSequenceTitleColumn:
        text = sequence->GetText();
        break;
    case kSequenceRelativeColumn:
        // The check box cell exchanges its state as text; OnCellChange reads the same "1" back as
        // a tick.
        text = sequence->GetRelative() ? "1" : "0";
        break;
    default:
        break;
    }
}

void CSeqTitleGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

// Stores a title or the relative flag. Empty text is ignored, so it neither erases a title nor
// changes the flag.
void CSeqTitleGrid::OnCellChange(int row, int column, const CString& text)
{
    CSequence* sequence = SequenceOf(row);
    if (sequence == nullptr || text.IsEmpty())
        return;
    if (column == kSequenceTitleColumn) {
        sequence->SetTitle(text);
        ShowStatus(Text(IDS_TITLE_MODIFIED));
    } else if (column == kSequenceRelativeColumn) {
        // Only a tick sets the flag; a blank from a paste or clear is no tick.
        sequence->SetRelative(text == "1");
    }
}

// The base class handles the click first. The page is then asked to switch only when another
// sequence was clicked, so a click in the current row does not reset the step grid's cursor and
// selection.
void CSeqTitleGrid::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonDown(flags, x, y);
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (hit.m_nRow < 1 || hit.m_nRow >= m_nMaxRows ||
        (hit.m_nCol != kSequenceTitleColumn && hit.m_nCol != kSequenceRelativeColumn))
        return;
    ShowStatus(Text(57345));
    if (m_pPage != nullptr && m_pPage->GetStepGrid() != nullptr &&
        m_pPage->GetStepGrid()->GetSequenceNumber() != hit.m_nRow)
        m_pPage->SelectSequence(hit.m_nRow);
}

// ---- transfer mode dialogs ----

CSeqTransferModeDlg::CSeqTransferModeDlg(UINT templateId, UINT entireId, CWnd* parent)
    : CDialog(templateId, parent), m_nEntireId(entireId)
{
}

// Ends the dialog with the chosen mode as its result. Other commands go to the base class, and
// OnTransferButton treats a result that is neither mode as a cancel.
BOOL CSeqTransferModeDlg::OnCommand(UINT id)
{
    if (id == UINT(IDC_SEQUENCE_CURRENT)) {
        EndDialog(kTransferCurrentSequence);
        return TRUE;
    }
    if (id == m_nEntireId) {
        EndDialog(kTransferEntireTable);
        return TRUE;
    }
    return CDialog::OnCommand(id);
}

// The download and upload dialogs share the button for the current sequence and differ in their
// template and in the id of the button for the entire table.
CSeqDownloadModeDlg::CSeqDownloadModeDlg(CWnd* parent)
    : CSeqTransferModeDlg(IDD_SEQUENCE_DOWNLOAD_MODE, IDC_SEQUENCE_DOWNLOAD_ENTIRE, parent)
{
}

CSeqUploadModeDlg::CSeqUploadModeDlg(CWnd* parent)
    : CSeqTransferModeDlg(IDD_SEQUENCE_UPLOAD_MODE, IDC_SEQUENCE_UPLOAD_ENTIRE, parent)
{
}

// ---- page ----

IMPLEMENT_DYNCREATE(CSeqPge, CPropPage)

CSeqPge::CSeqPge() : CPropPage(IDD_SEQUENCE_EDITOR)
{
    RegisterSequenceStrings();
}

CSeqPge::~CSeqPge() = default;

// The order must match kCaptions in OnSize, which walks both lists with the same index. An index
// outside the list gives 0.
int CSeqPge::GetButtonId(int index)
{
    static const int kIds[] = {IDC_SEQUENCE_SAVE, IDC_SEQUENCE_PRINT, IDC_SEQUENCE_DOWNLOAD, IDC_SEQUENCE_UPLOAD,
                               IDC_SEQUENCE_HELP};
    return index >= 0 && index < 5 ? kIds[index] : 0;
}

UINT CSeqPge::GetColumnHelpId(int column)
{
    return column >= 0 && column < 5 ? UINT(64021 + column) : 0;
}

// Starts with the sequence the host remembers, which SelectSequence updates, so a page created
// again opens on the last one chosen. The step grid is wrapped in a CPageGrid, and GetStepGrid
// unwraps it.
std::unique_ptr<CEditorGrid> CSeqPge::CreateGrid()
{
    CEditorHost* host = GetHost();
    const LONG sequence = host != nullptr ? std::max<SHORT>(1, host->GetSequenceToPrint()) : 1;
    return std::make_unique<CPageGrid>(std::make_unique<CSeqGrid>(host, sequence));
}

// Null while the page has no grid or if the wrapper holds another kind, so callers test it.
CSeqGrid* CSeqPge::GetStepGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CSeqGrid*>(&grid->Grid()) : nullptr;
}

CConfigurationDocument* CSeqPge::Document() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CCorvaneTable* CSeqPge::GetTable()
{
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetSequences() : nullptr;
}

BOOL CSeqPge::OnInitDialog()
{
    CPropPage::OnInitDialog();
    // Made after the base call, and before the step grid is given a pointer to it. The page owns
    // the title grid; the step grid only borrows it.
    m_pTitleGrid = std::make_unique<CSeqTitleGrid>(GetHost(), this);
    // The title grid takes over the placeholder's control id. The rectangle is temporary, as
    // OnSize gives the grid its real place.
    if (CWnd* placeholder = GetDlgItem(IDC_SEQUENCE_TITLE_GRID))
        m_pTitleGrid->Create(this, static_cast<UINT>(placeholder->GetDlgCtrlID()), RECT{0, 0, 100, 100});
    CSeqGrid* steps = GetStepGrid();
    if (steps != nullptr)
        steps->SetTitleGrid(m_pTitleGrid.get());
    const int row = steps != nullptr ? static_cast<int>(steps->GetSequenceNumber()) : 1;
    if (m_pTitleGrid->m_hWnd != nullptr) {
        if (row < m_pTitleGrid->m_nMaxRows) {
            m_pTitleGrid->SetCurCell(row, kSequenceTitleColumn, 0, 0, 0);
            // Selects the whole row of the sequence shown, with the title cell as the current one,
            // so both grids start on the same sequence.
            m_pTitleGrid->Select(0, row, kSequenceTitleColumns - 1, row, row, kSequenceTitleColumn, -1, FALSE);
        }
        m_pTitleGrid->SetFocus();
    }
    // FALSE tells the dialog manager that the focus has been set here and is not to be moved to
    // the first control.
    return FALSE;
}

// Places the step grid on the left, the title grid on the right and the button row below. Sizes of
// zero are skipped, as is a call made while the Save button is missing, because its height sets
// the layout.
void CSeqPge::OnSize(UINT type, int cx, int cy)
{
    CPropPage::OnSize(type, cx, cy);
    if (cx == 0 || cy == 0)
        return;
    CSeqGrid* steps = GetStepGrid();
    CWnd* first = GetDlgItem(IDC_SEQUENCE_SAVE);
    RECT buttonRect{};
    if (first == nullptr || !GetWindowRect(first->m_hWnd, &buttonRect))
        return;
    const int buttonCy = buttonRect.bottom - buttonRect.top;
    // The step grid grows up to 600 pixels while the title grid stays at 200; beyond that the
    // title grid takes the extra width. A page 700 wide gives 488 and 200, one 900 wide gives 600
    // and 288. With the gap of 10, both leave 2 pixels free.
    const int stepCx = std::min(cx - 212, 600);
    const int titleCx = stepCx == 600 ? cx - 612 : 200;
    // Reserves the button height plus 62 pixels below the grids. With a page height of 500 and
    // buttons of 24 the grids get 414, and the buttons, centred in the rest, start at 414 + 43 -
    // 12 = 445.
    const int gridCy = std::max(0, cy - buttonCy - 62);
    if (steps != nullptr && steps->m_hWnd != nullptr) {
        SetWindowPos(steps->m_hWnd, nullptr, 0, 0, std::max(0, stepCx), gridCy, SWP_NOZORDER);
        if (steps->m_bInitialized)
            steps->CGridEngine::RecalcGridLayout(0, 0);
    }
    if (m_pTitleGrid != nullptr && m_pTitleGrid->m_hWnd != nullptr) {
        SetWindowPos(m_pTitleGrid->m_hWnd, nullptr, stepCx + 10, 0, std::max(0, titleCx), gridCy, SWP_NOZORDER);
        if (m_pTitleGrid->m_bInitialized)
            m_pTitleGrid->CGridEngine::RecalcGridLayout(0, 0);
    }
    // Five buttons share six parts of the width; the sixth part makes the six gaps, each a sixth
    // of a button wide. At 400 pixels a button is 64 wide with gaps of 10, which takes up 380.
    // Wide pages stop at 79.
    const int buttonCx = std::min((cx - 12) / 6, 79);
    // Four horizontal dialog units are the average character width of the dialog font, so after
    // the mapping unit.right holds that width in pixels for fitting the captions.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(unit);
    const int y = gridCy + (cy - gridCy) / 2 - buttonCy / 2;
    static const LPCTSTR kCaptions[] = {"Save", "Print...", "Download", "Upload", "Help"};
    for (int i = 0; i < 5; ++i) {
        CWnd* button = GetDlgItem(GetButtonId(i));
        if (button == nullptr)
            continue;
        SetWindowPos(button->m_hWnd, nullptr, buttonCx / 6 + i * (buttonCx + buttonCx / 6), y, buttonCx, buttonCy,
                     SWP_NOZORDER);
        button->SetWindowText(FitButtonCaption(kCaptions[i], buttonCx, unit.right));
    }
}

BOOL CSeqPge::OnCommand(UINT id)
{
    switch (static_cast<int>(id)) {
    case IDC_SEQUENCE_SAVE:
        // Save has its own button id on this page and is passed on as the common save command, so
        // the base class does the saving.
        return CPropPage::OnCommand(IDC_PAGE_SAVE);
    case IDC_SEQUENCE_PRINT:
        OnPrint();
        return TRUE;
    case IDC_SEQUENCE_DOWNLOAD:
        OnTransferButton(true);
        return TRUE;
    case IDC_SEQUENCE_UPLOAD:
        OnTransferButton(false);
        return TRUE;
    case IDC_SEQUENCE_HELP:
        return TRUE;
    default:
        return CPropPage::OnCommand(id);
    }
}

int CSeqPge::AskTransferMode(bool download)
{
    if (download) {
        CSeqDownloadModeDlg dialog(this);
        return static_cast<int>(dialog.DoModal());
    }
    CSeqUploadModeDlg dialog(this);
    return static_cast<int>(dialog.DoModal());
}

// Checks the line first, then asks for the mode, and suspends the status application last. A
// cancelled dialog therefore returns before anything has been suspended and needs no resume.
void CSeqPge::OnTransferButton(bool download)
{
    CEditorHost* host = GetHost();
    if (host == nullptr)
        return;
    if (!host->IsOnLine()) {
        MessageBeep(MB_OK);
        host->SetStatusText(Text(IDS_PAGE_NOT_ON_LINE));
        return;
    }
    const int mode = AskTransferMode(download);
    if (mode != kTransferCurrentSequence && mode != kTransferEntireTable)
        return;
    if (!host->SuspendStatusApplication())
        return;
    Transfer(download, mode);
    // A transfer's end resumes the status application; one that never started does here.
    if (!host->IsBusy())
        host->ResumeStatusApplication();
}

// Starts the transfer for the sequence in the step grid or for the whole table. Without a sequence
// table it returns at once, and the caller then resumes the status application if the host is not
// busy.
void CSeqPge::Transfer(bool download, int mode)
{
    CConfigurationDocument* document = Document();
    CSequences* sequences = document != nullptr ? document->GetSequences() : nullptr;
    if (sequences == nullptr)
        return;
    CSeqGrid* steps = GetStepGrid();
    const LONG current = steps != nullptr ? steps->GetSequenceNumber() : 1;
    if (mode == kTransferCurrentSequence) {
        if (download)
            sequences->DownloadSequence(current, nullptr, 0);
        else
            sequences->UploadSequence(current, nullptr, 0);
    } else if (download) {
        sequences->Download(nullptr, 0);
    } else {
        sequences->Upload(nullptr, 0);
    }
    // An upload can change how many steps the sequence has, so the same sequence is set again to
    // count the rows anew and redraw them.
    if (!download && steps != nullptr)
        steps->SetSequence(current);
    if (m_pTitleGrid != nullptr && m_pTitleGrid->m_hWnd != nullptr)
        m_pTitleGrid->Invalidate(FALSE);
}

// Moves the whole page to another sequence: it closes the edit, informs the host, switches the
// step grid and then marks the row in the title grid.
void CSeqPge::SelectSequence(LONG sequence)
{
    CSeqGrid* steps = GetStepGrid();
    if (steps == nullptr)
        return;
    if (CEditorGrid* grid = GetGrid()) {
        // The edit must end before the switch. Stores find their sequence through the grid's
        // current number, so text still being edited would otherwise land in the new sequence.
        grid->EndCellEdit();
        grid->ClearSelectedCells();
    }
    CEditorHost* host = GetHost();
    if (host != nullptr)
        host->SetSequenceToPrint(static_cast<SHORT>(sequence));
    const int rows = steps->SetSequence(sequence);
    // Just the header row is left when the sequence has no steps and the pool has none free, so
    // there is no cell to put the cursor on.
    if (rows <= 1) {
        MessageBeep(MB_OK);
        if (host != nullptr)
            host->SetStatusText(Text(IDS_NO_STEPS));
    } else if (steps->m_bInitialized) {
        steps->SetCurCell(1, 1, 0, 0, 0);
    }
    if (host != nullptr)
        host->SetCurrentGridPage(this);
    if (m_pTitleGrid != nullptr && m_pTitleGrid->m_hWnd != nullptr) {
        const int row = static_cast<int>(sequence);
        m_pTitleGrid->ClearSelectedRects();
        // Repeats the selection here because the sequence may be chosen by a caller other than a
        // click in the title grid; the old row is cleared first.
        m_pTitleGrid->Select(0, row, kSequenceTitleColumns - 1, row, row, kSequenceTitleColumn, -1, TRUE);
        m_pTitleGrid->SetFocus();
    }
}

// Prints the sequence currently in the step grid, and does nothing when the page has no such grid.
void CSeqPge::OnPrint()
{
    CSeqGrid* grid = GetStepGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    printer.PrintGrid(kPrintSequences, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
