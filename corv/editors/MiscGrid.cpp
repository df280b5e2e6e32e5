/*
 * Shows the yes/no options of the document's miscellaneous set-up as check box rows, on screen and
 * in print. One constant table ties each grid row to its option, capacity flag, label and help
 * number, and labels, visibility, cell texts and edits are all looked up through it by row number.
 * The grid keeps no option values of its own: it reads and writes them through the host's document
 * on each call. The print grid reads the same document and can borrow the column widths, row
 * heights and selection of a grid on screen.
 */
#include "corv/editors/MiscGrid.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/res/MiscellaneousIds.h"
#include "corv/gridkit/GridDC.h"
#include "corv/gridkit/GridSize.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/MiscellaneousSetup.h"

#include "platform/ui/DC.h"
#include "platform/ui/Rect.h"

#include <array>

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CMiscColumn, CHeaderCell)
IMPLEMENT_DYNAMIC(CMiscGrid, CGridCtrl)

namespace {

namespace O = MiscellaneousOption;
namespace C = CapacityIndex;

// The entry at index row - 1 describes that grid row, so the order here is the order on screen.
// Moving, adding or removing an entry also means adjusting the row constants below and
// kMiscOptionRows; with too few entries the array would still compile, its last rows filled with
// zeros.
constexpr std::array<MiscOptionRow, kMiscOptionRows> kOptionRows{{
    {O::EnableKeyboardPasswordLogin, C::EnableKeyboardPasswordLoginAvailable, IDS_ENABLE_KEYBOARD_PASSWORD_LOGIN,
     64245},
    {O::EnableConsolePasswordLogin, C::EnableConsolePasswordLoginAvailable, IDS_ENABLE_CONSOLE_PASSWORD_LOGIN, 64246},
    {O::AdministratorLoginMultiKbds, C::AdministratorLoginMultipleKeyboardsAvailable, IDS_PRIORITY_1_MULTIPLE_LOGINS,
     64034},
    {O::UserLoginDefaultCamera, C::UserLoginDefaultCameraAvailable, IDS_USE_DEFAULT_CAMERA, 64035},
    {O::PrimaryKbdsOnPortExpander, C::PrimaryKeyboardsOnPortExpanderAvailable, IDS_KEYBOARDS_ON_PORT_EXPANDER, 64036},
    {O::CameraDisplayLeadingZero, C::CameraDisplayLeadingZeroAvailable, IDS_DISPLAY_LEADING_ZEROS, 64037},
    {O::CameraDisplayFourDigits, C::CameraDisplayFourDigitsAvailable, IDS_FOUR_DIGITS_ON_OVERLAY, 64038},
    {O::CameraDisplayControlStatus, C::CameraDisplayControlStatusAvailable, IDS_CAMERA_CONTROL_STATUS, 64243},
    {O::BiphaseCrosspointSet1, C::BiphaseCrosspointSet1Available, 0, 64039},
    {O::BiphaseCrosspointSet2, C::BiphaseCrosspointSet2Available, 0, 64039},
    {O::BiphaseCrosspointsLogical, C::BiphaseCrosspointsLogicalAvailable, IDS_LOGICAL_CAMERA_ID_IN_CROSSPOINTS, 64040},
    {O::PrintLogLimitedFormat, C::PrintLogLimitedFormatAvailable, IDS_LIMITED_PRINTING, 64041},
    {O::UsePhysicalCameraNumberForOSRD, C::UsePhysicalCameraNumberForOSRDAvailable, IDS_PHYSICAL_CAMERA_NUMBER_FOR_OSRD,
     64060},
    {O::EnableVariableSpeedOSRD, C::EnableVariableSpeedOSRDAvailable, IDS_VARIABLE_SPEED_RECEIVER_DRIVER, 64042},
    {O::EnableVideoLossSyncOverride, C::EnableVideoLossSyncOverrideAvailable, IDS_VIDEO_LOSS_DISPLAY, 64244},
    {O::BiphaseAlarmSet1, C::BiphaseAlarmSet1Available, 0, 64043},
    {O::BiphaseAlarmSet2, C::BiphaseAlarmSet2Available, 0, 64043},
    {O::BiphaseAlarmSet3, C::BiphaseAlarmSet3Available, 0, 64043},
    {O::BiphaseAlarmSet4, C::BiphaseAlarmSet4Available, 0, 64043},
    {O::BiphaseAlarmCrosspoints, C::BiphaseAlarmCrosspointsAvailable, IDS_MONITORS_IN_ALARM_TO_BIPHASE_PORT, 64044},
    {O::ExpandConsolePort, C::ExpandConsolePortAvailable, IDS_CONSOLE_PORT_EXPANDER_MODE, 64231},
    {O::ExpandPrinterPort, C::ExpandPrinterPortAvailable, IDS_PRINTER_PORT_EXPANDER_MODE, 64232},
}};

// Grid rows, counted from 1, that must match the places in kOptionRows: the ninth entry is the
// first crosspoint set, entries 16 to 19 are the alarm sets, and 21 and 22 are the two port
// expanders.
constexpr int kFirstCrosspointRow = 9;
constexpr int kFirstAlarmSetRow = 16;
constexpr int kLastAlarmSetRow = 19;
constexpr int kConsolePortRow = 21;
constexpr int kPrinterPortRow = 22;
// Up to this many monitors one biphase set covers them all.
constexpr LONG kMonitorsOfOneSet = 16;

// Default widths in grid width units.
constexpr int kNameColumnWidth = 33;
constexpr int kEnableColumnWidth = 6;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// False for the header row and for negative rows. Callers test this before MiscOptionRowAt, which
// throws on such rows.
bool IsOptionRow(int row)
{
    return row >= 1 && row <= kMiscOptionRows;
}

// Labels the two crosspoint set rows with the monitors each covers. A limit of 16 gives 1-16 in
// the first row and a blank in the second; a limit of 64 gives 1-32 and 33-64. With an odd limit
// the second row takes the extra monitor: 33 gives 1-16 and 17-33.
CString CrosspointLabel(int row, LONG monitorLimit)
{
    const CString monitor = Text(IDS_MONITOR);
    const CString activations = Text(IDS_ACTIVATIONS_TO_BIPHASE_PORT);
    CString label;
    const bool split = monitorLimit > kMonitorsOfOneSet;
    if (row == kFirstCrosspointRow)
        label.Format("%s 1-%ld %s", monitor.GetString(), split ? monitorLimit / 2 : monitorLimit,
                     activations.GetString());
    else if (split)
        label.Format("%s %ld-%ld %s", monitor.GetString(), monitorLimit / 2 + 1, monitorLimit, activations.GetString());
    else
        label = " ";
    return label;
}

}  // namespace

const MiscOptionRow& MiscOptionRowAt(int row)
{
    // Row 0 wraps round to a huge index and row 23 is one past the end; at() throws
    // std::out_of_range for both instead of reading outside the table.
    return kOptionRows.at(static_cast<size_t>(row - 1));
}

CString MiscOptionLabel(int row, LONG monitorLimit, SHORT model)
{
    if (!IsOptionRow(row))
        return CString();
    // These rows and the alarm sets have label id 0 in the table, so their text has to be built
    // before the lookup at the end is reached.
    if (row == kFirstCrosspointRow || row == kFirstCrosspointRow + 1)
        return CrosspointLabel(row, monitorLimit);
    if (row >= kFirstAlarmSetRow && row <= kLastAlarmSetRow) {
        CString label;
        // Row 16 is numbered 1 and row 19 is numbered 4. The temporary strings live until the
        // statement ends, so the pointers passed to Format stay valid during the call.
        label.Format("%s%d %s", Text(IDS_ALARM_SET).GetString(), row - kFirstAlarmSetRow + 1,
                     Text(IDS_ACTIVATIONS_TO_BIPHASE_PORT).GetString());
        return label;
    }
    // The model 6900 has its port expander on the port the others call the printer's.
    if (row == kPrinterPortRow && model == kModel6900)
        return Text(IDS_CONSOLE_PORT_EXPANDER_MODE);
    return Text(MiscOptionRowAt(row).label);
}

BOOL IsMiscOptionShown(int row, const CCapacity& capacity, SHORT model)
{
    if (!IsOptionRow(row))
        return FALSE;
    // Tested before the capacity flag, so a set flag cannot bring this row back on that model. The
    // printer port row still follows its own flag.
    if (row == kConsolePortRow && model == kModel6900)
        return FALSE;
    return capacity.GetValue(MiscOptionRowAt(row).availability) != 0;
}

// ---- CMiscColumn ----

CMiscColumn::CMiscColumn() = default;

void CMiscColumn::Draw(CGridDC& dc, int row, int column, const RECT& cell, const RECT& text)
{
    CDC* painter = dc.GetDC();
    if (!painter)
        return;
    // The fill comes first because it covers the whole cell. The frame takes the outermost pixels,
    // and the white top and left lines and grey bottom and right lines lie one pixel inside it,
    // which makes the cell look raised.
    painter->FillSolidRect(cell, m_pGrid->m_clrFixedBack);
    painter->FrameRect(cell, kDarkGrey);
    painter->DrawLine(cell.left + 1, cell.bottom - 2, cell.left + 1, cell.top, kWhite);
    painter->DrawLine(cell.left + 1, cell.top + 1, cell.right - 1, cell.top + 1, kWhite);
    painter->DrawLine(cell.left + 1, cell.bottom - 2, cell.right - 1, cell.bottom - 2, kDarkGrey);
    painter->DrawLine(cell.right - 2, cell.top + 1, cell.right - 2, cell.bottom - 1, kDarkGrey);

    CString label;
    // The label is fetched at each drawing, so it follows the document's current capacity and
    // model without being cached.
    m_pGrid->OnGetFixedCellText(row, column, label);
    const UINT across = row == 0 ? DT_CENTER : DT_LEFT;
    // DT_NOPREFIX draws an ampersand in a label as it is instead of underlining the next letter.
    painter->DrawText(label, text, across | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- CMiscGrid ----

CMiscGrid::CMiscGrid(CEditorHost* host) : m_pHost(host)
{
    // The row count includes the header, 23 for 22 options, and the column count includes the name
    // column.
    m_nMaxRows = kMiscGridRows;
    m_nMaxColumns = kMiscGridColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CMiscColumn));
    // The check box column works with the texts "1" and "0", which OnGetCellText supplies and
    // OnCellChange turns back into option values.
    SetColumnClass(1, RUNTIME_CLASS(CCheckBoxCell));
}

CMiscGrid::~CMiscGrid() = default;

CEditorDocument* CMiscGrid::Document() const
{
    // Null without a host as well as without a document, so one test by the caller covers both. A
    // document found here also proves that m_pHost is not null.
    return m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
}

BOOL CMiscGrid::CreateOver(CWnd& placeholder, CPropPage& page)
{
    RECT place{};
    ::GetClientRect(placeholder.m_hWnd, &place);
    // The grid becomes a child of the page under the placeholder's own control id.
    return Create(&page, UINT(placeholder.GetDlgCtrlID()), place);
}

void CMiscGrid::Resize(int cx, int cy)
{
    // SWP_NOMOVE makes the two zeros meaningless: the grid keeps its position and only its size
    // changes.
    SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CMiscGrid::RecalcGridLayout(int mode)
{
    CGridEngine::RecalcGridLayout(mode, 0);
}

void CMiscGrid::ShowColumn(LONG column, BOOL show)
{
    CGridEngine::ShowColumn(int(column), show, TRUE);
}

void CMiscGrid::EndCellEdit()
{
    // Only the current cell is asked to finish; with no cell object there, nothing happens.
    if (CGridCellObject* cell = GetCell(m_nCurRow, m_nCurColumn))
        cell->EndEdit();
}

void CMiscGrid::ClearSelectedCells()
{
    ClearSelectedRects();
    CGridEngine::ClearSelectedCells();
    // Repaints without erasing the background first.
    Invalidate(FALSE);
}

void CMiscGrid::SetSelection(LONG row, LONG column)
{
    SetCurCell(int(row), int(column), 0, 0, 0);
}

BOOL CMiscGrid::CanEdit(Edit edit) const
{
    switch (edit) {
    case Edit::Copy:
        return CanCopy();
    case Edit::Cut:
        return CanCut();
    case Edit::Paste:
        // CanPaste cannot be called on a const grid, unlike the other queries here, hence the
        // cast.
        return const_cast<CMiscGrid*>(this)->CanPaste();
    case Edit::Clear:
        return CanClear();
    case Edit::Undo:
        return CanUndo();
    case Edit::SelectAll:
        return TRUE;
    }
    // Reached only by a value outside the cases above.
    return FALSE;
}

void CMiscGrid::DoEdit(Edit edit)
{
    switch (edit) {
    case Edit::Copy:
        OnCmdEditCopy();
        break;
    case Edit::Cut:
        OnCmdEditCut();
        break;
    case Edit::Paste:
        OnCmdEditPaste();
        break;
    case Edit::Clear:
        OnCmdEditClear();
        break;
    case Edit::Undo:
        OnEditUndo();
        break;
    case Edit::SelectAll:
        // The corner selects every cell.
        SetCurCell(0, 0, 0, 0, 0);
        break;
    }
}

void CMiscGrid::InitGrid()
{
    if (CEditorDocument* document = Document()) {
        CGridSize& sizes = document->GetGridSize();
        // The grid points into the document's own size record instead of copying it, so that
        // record must stay alive as long as the grid uses these pointers.
        m_pColWidths = &sizes.ColWidths(kMiscGridSizeKind);
        m_pRowHeights = &sizes.RowHeights(kMiscGridSizeKind);
        CConfigurationDocument& configuration = document->GetConfiguration();
        const CCapacity* capacity = configuration.GetCapacity();
        const SHORT model = configuration.GetSystemModel();
        // Each row is set both ways, shown or hidden, so a later call also brings back rows a new
        // capacity offers. Without a capacity every option row is hidden and only the header
        // remains.
        for (int row = 1; row <= kMiscOptionRows; ++row)
            ShowRow(row, capacity != nullptr && IsMiscOptionShown(row, *capacity, model), FALSE);
    }
    CGridCtrl::InitGrid();
}

void CMiscGrid::InitializeColWidths()
{
    CEditorDocument* document = Document();
    if (document == nullptr)
        return;
    // A reference to the document's flag, not a copy: clearing it at the end makes later calls
    // return early, so widths already stored are not overwritten by the defaults.
    BOOL& unsized = document->GetGridSize().InitWidths(kMiscGridSizeKind);
    if (!unsized)
        return;
    const int unit = DefaultWidthUnit();
    // With a unit of 8 the name column becomes 264 wide and the check box column 48.
    SetColWidth(0, kNameColumnWidth * unit, FALSE);
    SetColWidth(1, kEnableColumnWidth * unit, FALSE);
    CGridEngine::RecalcGridLayout(0, 0);
    unsized = FALSE;
}

void CMiscGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    // Emptied first so that each early return below leaves an empty text and not the caller's old
    // one.
    text.Empty();
    if (row == 0) {
        text = Text(column == 0 ? IDS_OPTIONS_COLUMN_HEADER : IDS_OPTIONS_ENABLE_HEADER);
        return;
    }
    CEditorDocument* document = Document();
    if (column != 0 || !IsOptionRow(row) || document == nullptr)
        return;
    CConfigurationDocument& configuration = document->GetConfiguration();
    const CCapacity* capacity = configuration.GetCapacity();
    // Without a capacity the monitor limit is passed as 0, which counts as not split in the
    // crosspoint labels.
    text = MiscOptionLabel(row, capacity != nullptr ? capacity->GetMonitorLimit() : 0, configuration.GetSystemModel());
}

void CMiscGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    if (!IsOptionRow(row))
        return;
    if (column == 0) {
        OnGetFixedCellText(row, column, text);
        return;
    }
    CEditorDocument* document = Document();
    CMiscellaneousSetup* setup = document != nullptr ? document->GetConfiguration().GetMiscellaneousSetup() : nullptr;
    // Any nonzero option value reads as "1". With no set-up table the text stays empty, which is
    // distinct from a cleared option's "0".
    if (setup != nullptr)
        text = setup->GetOption(MiscOptionRowAt(row).option) != 0 ? "1" : "0";
}

void CMiscGrid::OnCellChange(int row, int column, const CString& text)
{
    // Headers and option names are not stored; they come from the string table and the capacity.
    if (!IsOptionRow(row) || column < 1)
        return;
    CEditorDocument* document = Document();
    CMiscellaneousSetup* setup = document != nullptr ? document->GetConfiguration().GetMiscellaneousSetup() : nullptr;
    if (setup == nullptr)
        return;
    // The comparison is exact, so an empty text clears the option just as "0" does.
    setup->SetOption(MiscOptionRowAt(row).option, text == "1" ? 1 : 0);
    // Reached only after the value has been stored. The host needs no test, since the document was
    // obtained through it.
    m_pHost->SetStatusText(Text(IDS_OPTIONS_MODIFIED));
}

// ---- printing ----

namespace {

// Serves the Options table to the printer with or without a grid on screen. Texts come from the
// document in either case; only widths, heights and selection depend on the grid.
class CMiscPrintGrid : public ITablePrintGrid {
public:
    CMiscPrintGrid(CEditorDocument& document, const CGridEngine* grid) : m_document(document), m_pGrid(grid) {}

    int GetColCount() const override { return kMiscGridColumns; }
    // The header row is not counted, although row 0 is answered by the height and text methods.
    int GetRowCount() const override { return kMiscOptionRows; }
    int GetColWidth(int col) const override
    {
        if (m_pGrid != nullptr)
            return m_pGrid->GetColWidth(col);
        // Plain width units, 33 and 6, not multiplied by DefaultWidthUnit as the grid's own
        // defaults are.
        return col == 0 ? kNameColumnWidth : kEnableColumnWidth;
    }
    int GetRowHeight(int row) const override
    {
        if (m_pGrid != nullptr)
            return m_pGrid->GetRowHeight(row);
        CConfigurationDocument& configuration = m_document.GetConfiguration();
        const CCapacity* capacity = configuration.GetCapacity();
        // Height 0 drops a row the capacity does not offer. The header keeps height 1 even when
        // there is no capacity.
        return row == 0 || (capacity != nullptr && IsMiscOptionShown(row, *capacity, configuration.GetSystemModel()))
                   ? 1
                   : 0;
    }
    CString GetPrintText(int row, int col) const override
    {
        CConfigurationDocument& configuration = m_document.GetConfiguration();
        if (row == 0)
            return Text(col == 0 ? IDS_OPTIONS_COLUMN_HEADER : IDS_OPTIONS_ENABLE_HEADER);
        if (!IsOptionRow(row))
            return CString();
        if (col == 0) {
            const CCapacity* capacity = configuration.GetCapacity();
            return MiscOptionLabel(row, capacity != nullptr ? capacity->GetMonitorLimit() : 0,
                                   configuration.GetSystemModel());
        }
        const CMiscellaneousSetup* setup = configuration.GetMiscellaneousSetup();
        // A missing set-up table prints as "0".
        return setup != nullptr && setup->GetOption(MiscOptionRowAt(row).option) != 0 ? "1" : "0";
    }
    bool IsCellSelected(int row, int col) const override
    {
        // Without a grid no cell counts as selected.
        return m_pGrid != nullptr && m_pGrid->CellSelected(row, col);
    }

private:
    CEditorDocument& m_document;
    // May be null; each use tests it.
    const CGridEngine* m_pGrid;
};

}  // namespace

std::unique_ptr<ITablePrintGrid> MakeMiscPrintGrid(CEditorDocument& document, const CGridEngine* grid)
{
    // The result only refers to the document and the grid, so both must outlive it.
    return std::make_unique<CMiscPrintGrid>(document, grid);
}

}  // namespace corvane::corv
