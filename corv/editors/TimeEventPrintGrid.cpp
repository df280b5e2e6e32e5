/*
 * Feeds the table printer from a time event grid. The printer asks for counts, sizes, texts and
 * selection by row and column, and each question is answered by the grid, so paper and screen
 * agree. The Function cell is the exception: its text is extended from the event's function data.
 * The grid is either the page's own, which must outlive this object, or a windowless one made and
 * owned here.
 */
#include "corv/editors/TimeEventPrintGrid.h"

#include "corv/editors/TimeEventGrid.h"
#include "corv/gridkit/ReceiverCommand.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/TimeEvents.h"

namespace corvane::corv {

namespace {

constexpr int kFunctionColumn = 6;

TimeEventPrintFields FieldsOf(const TimeEventFunctionData& data)
{
    TimeEventPrintFields fields;
    fields.function = data.function;
    fields.sequence = int(data.sequence);
    fields.monitor = int(data.monitor);
    fields.action = data.sequenceAction;
    fields.camera = int(data.camera);
    // The remote function number is split into a command name and its parameter, which print as
    // separate fields.
    const DecodedReceiverCommand command = DecodeReceiverCommand(DWORD(data.remoteFunction));
    fields.receiverFunction = command.strName;
    fields.parameterText = command.strParameter;
    fields.message = TypedFromEightBit(data.text);
    fields.message.TrimRight(' ');
    // One range serves two kinds of function: arming alarms prints first and last alarm, the
    // others first and last monitor.
    const bool alarms = data.function == kTimeEventArmAlarms;
    fields.first = int(alarms ? data.alarm : data.monitor);
    fields.last = int(alarms ? data.lastAlarm : data.lastMonitor);
    return fields;
}

}  // namespace

CTimeEventPrintGrid::CTimeEventPrintGrid(CTimeEventGrid& grid) : m_grid(grid) {}

// The owned pointer is declared before the reference, so it is already set when the reference
// binds to it.
CTimeEventPrintGrid::CTimeEventPrintGrid(CEditorHost* host)
    : m_pOwnGrid(std::make_unique<CTimeEventGrid>(host)), m_grid(*m_pOwnGrid)
{
    // Without a window InitGrid never runs, so the rows and texts are built here.
    m_pOwnGrid->PrepareTexts();
}

CTimeEventPrintGrid::~CTimeEventPrintGrid() = default;

int CTimeEventPrintGrid::GetColCount() const
{
    return CTimeEventGrid::kColumnCount;
}

int CTimeEventPrintGrid::GetRowCount() const
{
    // Row 0 holds the headings and is not counted: 101 grid rows give 100.
    return std::max(m_grid.m_nMaxRows - 1, 0);
}

int CTimeEventPrintGrid::GetColWidth(int col) const
{
    // Width 0 means hidden, so a visible column gets at least 1.
    return m_grid.IsColumnHidden(col) ? 0 : std::max(m_grid.CGridEngine::GetColWidth(col), 1);
}

int CTimeEventPrintGrid::GetRowHeight(int row) const
{
    return m_grid.IsRowHidden(row) ? 0 : std::max(m_grid.CGridEngine::GetRowHeight(row), 1);
}

CString CTimeEventPrintGrid::GetPrintText(int row, int col) const
{
    if (row == 0 || col == 0)
        return m_grid.GetHeaderText(row, col);
    const CString text = m_grid.GetCellText(row, col);
    CTimeEvent* event = m_grid.GetEvent(row);
    if (col != kFunctionColumn || event == nullptr)
        return text;
    return TimeEventFunctionText(text, FieldsOf(m_grid.FunctionDataOf(*event)));
}

bool CTimeEventPrintGrid::IsCellSelected(int row, int col) const
{
    return m_grid.CellSelected(row, col) != 0;
}

}  // namespace corvane::corv
