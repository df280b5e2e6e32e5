/*
 * Shows the monitor outputs in a grid, one row per physical output, and writes edits back to the
 * configuration. CMonitrpg creates a CMonGrid inside a CPageGrid, and InitGrid binds it to the
 * host's document; until then its cells are empty. Cell texts are not cached: OnGetCellText reads
 * the CMonitor each time, and edits, pastes, fills and undos come back as text through
 * OnCellChange, which stores them by column. The cell classes decide which in-place editor opens
 * and how much it takes. A Remembered record per row keeps what a cell's text cannot carry, such
 * as special title characters and the settings of a row that lost its number.
 */
#include "corv/editors/MonitorEditor.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/CharacterEntryDlg.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Sequences.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/TextBstr.h"

#include "platform/ole/Variant.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace corvane::corv {

using editor_text::Decimal;
using editor_text::DecimalValue;
using editor_text::IsDigits;
using editor_text::IsSignedDigits;

namespace {

// Selects the monitor grid's own widths and heights in the document's CGridSize.
constexpr int kGridSizeKind = 1;
// The logical number of an output that has none. It differs from 0, which shows as two blanks in
// the number column where this one shows a single blank.
constexpr LONG kUnconfiguredMonitor = -1;
constexpr SHORT kTrunkCamera = 2;

enum : UINT {
    IDS_VIDEO_LOSS_DISPLAY = 10,
    IDS_X_RANGE = 61980,
    IDS_Y_RANGE = 61981,
    // The four brightness ids must stay consecutive and in this order: BindTo loads them as
    // IDS_BRIGHTEST + 0 to 3, and brightness 1 to 4 indexes the result.
    IDS_BRIGHTEST = 62020,
    IDS_BRIGHT = 62021,
    IDS_DARK = 62022,
    IDS_DARKEST = 62023,
    IDS_AREA_STATUS = 62024,
    IDS_AREA_TITLE = 62025,
    IDS_MONITOR_NUMBER = 62026,
    IDS_MONITOR_ICON = 62027,
    IDS_MONITOR_TITLE = 62028,
    IDS_X_COORDINATE = 62029,
    IDS_Y_COORDINATE = 62030,
    IDS_BRIGHTNESS = 62031,
    IDS_MONITOR_DISPLAY = 62032,
    IDS_STATUS_DISPLAY = 62034,
    IDS_STARTUP_CAMERA = 62035,
    IDS_TITLE_MODIFIED = 62036,
    IDS_X_MODIFIED = 62037,
    IDS_Y_MODIFIED = 62038,
    IDS_BRIGHTNESS_MODIFIED = 62039,
    IDS_DISPLAY_MODIFIED = 62040,
    IDS_AREA_MODIFIED = 62042,
    IDS_CAMERA_MODIFIED = 62043,
    IDS_CAMERA_NUMERIC = 62044,
    IDS_CAMERA_RANGE = 62045,
    IDS_DISPLAY_TITLE_STATUS = 62046,
    IDS_DISPLAY_TIME_DATE = 62047,
    IDS_DISPLAY_ALL = 62048,
    IDS_DISPLAY_NONE = 62049,
    IDS_NUMBER_NUMERIC = 62230,
    IDS_NUMBER_MODIFIED = 62231,
    IDS_NUMBER_RANGE = 62232,
    IDS_OUTPUT = 62233,
    IDS_NUMBER_FIRST = 62235,
    IDS_CAMERA_TRUNK = 62267,
    IDS_TAKE_OVER_CONSEQUENCE = 63807,
    IDS_NUMBER_USED = 63809,
    IDS_NUMBER_USED_BY = 63810,
    IDS_TAKE_OVER_OUTPUT = 63811,
    IDS_MONITOR_TITLE_PREFIX = 63812,
    IDS_CAMERA_MISSING = 63813,
    IDS_NUMBERS_IN_USE = 63850,
};

// The range texts end in a blank because the limit is appended to them, giving for example
// "Monitor Number must be in the range of 1 to 99". The take-over texts are fragments as well, and
// ConfirmTakeOver puts the output numbers between them.
constexpr std::array<AfxStringResource, 45> kMonitorStrings{{
    {IDS_VIDEO_LOSS_DISPLAY, "Video Loss Display"},
    {IDS_X_RANGE, "Monitor X-coordinate must be in the range of 1 to "},
    {IDS_Y_RANGE, "Monitor Y-coordinate must be in the range of 1 to "},
    {IDS_BRIGHTEST, "Brightest "},
    {IDS_BRIGHT, "Bright "},
    {IDS_DARK, "Dark"},
    {IDS_DARKEST, "Darkest"},
    {IDS_AREA_STATUS, "Status"},
    {IDS_AREA_TITLE, "Title"},
    {IDS_MONITOR_NUMBER, "Monitor Number"},
    {IDS_MONITOR_ICON, "Icon"},
    {IDS_MONITOR_TITLE, "Monitor Title"},
    {IDS_X_COORDINATE, "X-coordinate"},
    {IDS_Y_COORDINATE, "Y-coordinate"},
    {IDS_BRIGHTNESS, "Brightness"},
    {IDS_MONITOR_DISPLAY, "Monitor Display"},
    {IDS_STATUS_DISPLAY, "Status Display"},
    {IDS_STARTUP_CAMERA, "Start-up Camera"},
    {IDS_TITLE_MODIFIED, "Monitor Title modified successfully"},
    {IDS_X_MODIFIED, "Monitor X-coordinate modified successfully"},
    {IDS_Y_MODIFIED, "Monitor Y-coordinate modified successfully"},
    {IDS_BRIGHTNESS_MODIFIED, "Monitor Brightness modified successfully"},
    {IDS_DISPLAY_MODIFIED, "Monitor Display modified successfully"},
    {IDS_AREA_MODIFIED, "Monitor Title Area Content modified successfully"},
    {IDS_CAMERA_MODIFIED, "Monitor Start-up Camera modified successfully"},
    {IDS_CAMERA_NUMERIC, "Monitor Start-up Camera must be numeric value"},
    {IDS_CAMERA_RANGE, "Monitor Start-up Camera must be in the range of 1 to "},
    {IDS_DISPLAY_TITLE_STATUS, "Title/Status"},
    {IDS_DISPLAY_TIME_DATE, "Time/Date"},
    {IDS_DISPLAY_ALL, "All"},
    {IDS_DISPLAY_NONE, "None"},
    {IDS_NUMBER_NUMERIC, "Monitor Number must be numeric"},
    {IDS_NUMBER_MODIFIED, "Monitor Number modified successfully"},
    {IDS_NUMBER_RANGE, "Monitor Number must be in the range of 1 to "},
    {IDS_OUTPUT, "Output"},
    {IDS_NUMBER_FIRST, "A valid logical monitor number must be entered before this selection can be made"},
    {IDS_CAMERA_TRUNK, "Camera's Installation is defined as trunk"},
    {IDS_TAKE_OVER_CONSEQUENCE, " to become unconfigured."},
    {IDS_NUMBER_USED, "Monitor Number "},
    {IDS_NUMBER_USED_BY, " is already used by output "},
    {IDS_TAKE_OVER_OUTPUT, "Continuing will cause the output "},
    {IDS_MONITOR_TITLE_PREFIX, "Monitor "},
    {IDS_CAMERA_MISSING, "Logical Camera Number does not exist"},
    {IDS_NUMBERS_IN_USE, "One or more monitor numbers are already in use.  Continuing will cause the inputs with "
                         "duplicate camera numbers to become unconfigured."},
}};

void RegisterMonitorStrings()
{
    // Each grid's constructor calls this, so the flag keeps a second grid from registering the
    // same table again.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kMonitorStrings); });
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// What the grid needs to know about a column: the string id of its heading, its starting width in
// multiples of DefaultWidthUnit, and the class of its cells.
struct ColumnSpec {
    UINT header;
    int width;
    CRuntimeClass* cellClass;
};

// The table is indexed by the column constants, so an entry must stand at its column's position.
// There is no range check here; a caller that may hold a larger column tests it against
// kMonitorColumns first, as OnGetFixedCellText does.
const ColumnSpec& Column(int column)
{
    static const ColumnSpec kColumns[kMonitorColumns] = {
        {IDS_OUTPUT, 9, RUNTIME_CLASS(CHeaderCell)},
        {IDS_MONITOR_ICON, 6, RUNTIME_CLASS(CMonIconEdit)},
        {IDS_MONITOR_NUMBER, 12, RUNTIME_CLASS(CMonNumEdit)},
        {IDS_MONITOR_TITLE, 11, RUNTIME_CLASS(CMonTitleEdit)},
        {IDS_X_COORDINATE, 10, RUNTIME_CLASS(CXcoordCombo)},
        {IDS_Y_COORDINATE, 10, RUNTIME_CLASS(CYcoordCombo)},
        {IDS_BRIGHTNESS, 10, RUNTIME_CLASS(CBrightnessCombo)},
        {IDS_MONITOR_DISPLAY, 14, RUNTIME_CLASS(CMonitorDisplayCombo)},
        {IDS_STATUS_DISPLAY, 14, RUNTIME_CLASS(CTitleAreaCombo)},
        {IDS_VIDEO_LOSS_DISPLAY, 14, RUNTIME_CLASS(CEnableVidlossBox)},
        {IDS_STARTUP_CAMERA, 14, RUNTIME_CLASS(CStartupCamEdit)},
    };
    return kColumns[column];
}

// Null when the engine is not a monitor grid; the cells then fall back to a plain editor or an
// empty list.
CMonGrid* MonitorGridOf(CGridEngine& engine)
{
    return dynamic_cast<CMonGrid*>(&engine);
}

// The count of digits of the largest number a column takes, at least one.
int DigitsOf(LONG limit)
{
    // A limit of 250 allows three digits. The lower bound of one keeps the editor usable when the
    // limit is unknown and passed as 0.
    return std::max(1, Decimal(limit).GetLength());
}

// Has no effect on a cell without an open editor, so it must follow the call that creates the
// editor.
void LimitEditor(CEditCell& cell, int count)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->LimitText(count);
}

// An editor that takes nothing for the row, and says why.
void DisableEditor(CEditCell& cell, CMonGrid& grid)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->EnableWindow(FALSE);
    // The editor is already disabled at this point, so the beep and the status text tell the user
    // what has to be entered first.
    grid.Refuse(Text(IDS_NUMBER_FIRST));
}

// The in-place list over the cell, as the list cell makes it, with the column's items.
void CreateListOver(std::unique_ptr<CGridInPlaceList>& list, CGridEngine& parent, int row, int column)
{
    list = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(row, column, parent.MakeGridDC());
    list->MoveWindow(rect);
    list->SetSelectionHeight(rect.bottom - rect.top - 4);
    // Filled from ListItems, whose texts the Store methods compare with later, so the list and the
    // accepted values cannot drift apart.
    if (CMonGrid* grid = MonitorGridOf(parent))
        for (const CString& item : grid->ListItems(column))
            list->AddString(item);
}

// The title of monitor as its 16-bit characters.
std::vector<SHORT> WideTitleOf(const CMonitor& monitor, WORD length)
{
    // The buffer starts as blanks, so a position that GetWideChars does not write reads as a
    // space. The result has exactly length characters, which StoreTitle and RestoreSettings rely
    // on when they compare sizes.
    std::vector<SHORT> chars(length, SHORT(' '));
    monitor.GetWideChars(chars);
    return chars;
}

// A list text as the cells show it and as a paste brings it back, trailing blanks aside.
bool SameItem(const CString& text, const CString& item)
{
    // Works on copies because TrimRight changes the string in place. "Brightest " from the string
    // table thus matches a pasted "Brightest", while leading blanks and letter case still count.
    CString a = text;
    CString b = item;
    a.TrimRight();
    b.TrimRight();
    return a == b;
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CMonIconEdit, CEditCell)
IMPLEMENT_DYNCREATE(CMonNumEdit, CEditCell)
IMPLEMENT_DYNCREATE(CMonTitleEdit, CEditCell)
IMPLEMENT_DYNCREATE(CXcoordCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CYcoordCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CBrightnessCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CMonitorDisplayCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CTitleAreaCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CEnableVidlossBox, CCheckBoxCell)
IMPLEMENT_DYNCREATE(CStartupCamEdit, CEditCell)

void CMonIconEdit::OnLButtonDown(UINT flags, int x, int y)
{
    // The click goes to the grid instead of the edit cell's own handler, since an icon is not
    // edited as text. OnCellChange accordingly has no case for the icon column.
    m_pGrid->GridOnLButtonDown(flags, x, y);
}

void CMonIconEdit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    m_pGrid->GridOnKeyDown(key, repeat, flags);
}

// Typed characters are swallowed, so typing on an icon starts no text entry.
void CMonIconEdit::OnChar(UINT, UINT, UINT) {}

void CMonIconEdit::OnLButtonDblClk(UINT, int, int) {}

// Unlike the title and camera cells, this one does not ask TakesSettings: entering a number here
// is how an unconfigured row becomes configured.
void CMonNumEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CMonGrid* grid = MonitorGridOf(parent);
    LimitEditor(*this, DigitsOf(grid != nullptr ? grid->LogicalNumberLimit() : 0));
}

// The base call comes first, because both the length limit and the disabling act on the editor it
// leaves in the cell. A row without a number gets a disabled editor rather than an input that
// StoreTitle would drop.
void CMonTitleEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CMonGrid* grid = MonitorGridOf(parent);
    if (grid == nullptr)
        return;
    if (!grid->TakesSettings(m_nRow)) {
        DisableEditor(*this, *grid);
        return;
    }
    LimitEditor(*this, grid->TitleLength());
}

// The list opens even on a row without a number. The refusal comes later, when the Store method of
// the column finds that TakesSettings is false; the other list cells work the same way.
void CXcoordCombo::CreateEditor(CGridEngine& parent)
{
    CreateListOver(m_pList, parent, m_nRow, m_nCol);
}

void CYcoordCombo::CreateEditor(CGridEngine& parent)
{
    CreateListOver(m_pList, parent, m_nRow, m_nCol);
}

void CBrightnessCombo::CreateEditor(CGridEngine& parent)
{
    CreateListOver(m_pList, parent, m_nRow, m_nCol);
}

void CMonitorDisplayCombo::CreateEditor(CGridEngine& parent)
{
    CreateListOver(m_pList, parent, m_nRow, m_nCol);
}

void CTitleAreaCombo::CreateEditor(CGridEngine& parent)
{
    CreateListOver(m_pList, parent, m_nRow, m_nCol);
}

// The length limit follows the logical camera numbers, because the user types a logical number
// here although the monitor stores the physical one.
void CStartupCamEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CMonGrid* grid = MonitorGridOf(parent);
    if (grid == nullptr)
        return;
    if (!grid->TakesSettings(m_nRow)) {
        DisableEditor(*this, *grid);
        return;
    }
    CCapacity* capacity = grid->GetDocument() != nullptr ? grid->GetDocument()->GetCapacity() : nullptr;
    LimitEditor(*this, DigitsOf(capacity != nullptr ? capacity->GetLogicalCameraNumberLimit() : 0));
}

// ---- grid ----

CMonGrid::CMonGrid(CEditorHost* host) : m_pHost(host)
{
    // Must come before the first Text call, since Text finds its strings through the registered
    // table.
    RegisterMonitorStrings();
    // A provisional row count. BindTo replaces it with the real one; without a usable document it
    // stays, and the cells remain empty because MonitorOf returns null for each row.
    m_nMaxRows = 100;
    m_nMaxColumns = kMonitorColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    for (int column = 1; column < kMonitorColumns; ++column)
        SetColumnClass(column, Column(column).cellClass);
}

CMonGrid::~CMonGrid() = default;

// Attaches the grid to a document and its stored sizes, and derives from the capacity how many
// rows and which columns there are. The cell texts and stores depend on this having run.
void CMonGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kGridSizeKind);
    }
    // A document without a capacity or a monitor table is dropped again. A non-null m_pDocument
    // therefore had both when it was bound, which is why the Store methods use GetCapacity and
    // GetMonitors without a test.
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    if (capacity == nullptr || document->GetMonitors() == nullptr) {
        m_pDocument = nullptr;
        return;
    }
    // Row 0 is the heading and row n is physical output n, so a limit of 16 gives 17 rows, while
    // m_remembered holds 16 records, one per output.
    m_nMaxRows = static_cast<int>(capacity->GetMonitorLimit()) + 1;
    m_remembered.assign(static_cast<size_t>(m_nMaxRows - 1), Remembered{});
    // Starting from the current numbers lets StoreNumber fall back on a row's number before that
    // row has been edited.
    for (int row = 1; row < m_nMaxRows; ++row)
        if (CMonitor* monitor = MonitorOf(row))
            RememberedOf(row).number = monitor->GetLogicalNumber();
    for (int i = 0; i < 4; ++i)
        m_brightnessTexts[i] = Text(IDS_BRIGHTEST + static_cast<UINT>(i));
    // The icon column shows only while the page says the document was opened through automation.
    CGridEngine::ShowColumn(kMonitorIconColumn, FALSE, FALSE);
    // A limit of 0 means that this configuration has no logical monitor numbers. The number column
    // would be useless, and TakesSettings then accepts each existing output.
    if (capacity->GetLogicalMonitorNumberLimit() == 0)
        CGridEngine::ShowColumn(kMonitorNumberColumn, FALSE, FALSE);
    if (!capacity->GetVideoLossDetection())
        CGridEngine::ShowColumn(kMonitorVideoLossColumn, FALSE, FALSE);
}

void CMonGrid::InitGrid()
{
    // Binding comes before the base call so that the base set-up already works with the right row
    // count, sizes and hidden columns.
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

// The row serves directly as the physical output number, valid from 1 to m_nMaxRows - 1. Returns
// null for the heading row, a row out of range, an unbound grid or an output the table does not
// hold, so callers have to test the result.
CMonitor* CMonGrid::MonitorOf(int row) const
{
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    CMonitors* monitors = m_pDocument->GetMonitors();
    return monitors != nullptr ? monitors->GetAt(row) : nullptr;
}

// 0 when the grid is unbound; StoreTitle and the right button treat 0 as no title to edit.
WORD CMonGrid::TitleLength() const
{
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    return capacity != nullptr ? static_cast<WORD>(capacity->GetMonitorTitleLength()) : 0;
}

LONG CMonGrid::LogicalNumberLimit() const
{
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    return capacity != nullptr ? capacity->GetLogicalMonitorNumberLimit() : 0;
}

// With logical numbers in use, just the unconfigured value blocks the settings, so number 0 passes
// here. StoreTitle applies a stricter test of its own and wants a number above 0.
BOOL CMonGrid::TakesSettings(int row) const
{
    CMonitor* monitor = MonitorOf(row);
    return monitor != nullptr && (LogicalNumberLimit() == 0 || monitor->GetLogicalNumber() != kUnconfiguredMonitor);
}

// The choices of a list column, in display order. Columns without a list give an empty vector, and
// so do the two position columns while there is no capacity. A position limit of 3 gives "1", "2"
// and "3".
std::vector<CString> CMonGrid::ListItems(int column) const
{
    std::vector<CString> items;
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    switch (column) {
    case kMonitorXColumn:
    case kMonitorYColumn:
        if (capacity != nullptr) {
            const LONG limit = column == kMonitorXColumn ? capacity->GetMonitorOverlayXPositionLimit()
                                                         : capacity->GetMonitorOverlayYPositionLimit();
            for (LONG n = 1; n <= limit; ++n)
                items.push_back(Decimal(n));
        }
        break;
    case kMonitorBrightnessColumn:
        items.assign(std::begin(m_brightnessTexts), std::end(m_brightnessTexts));
        break;
    case kMonitorDisplayColumn:
        for (UINT id : {IDS_DISPLAY_TITLE_STATUS, IDS_DISPLAY_TIME_DATE, IDS_DISPLAY_ALL, IDS_DISPLAY_NONE})
            items.push_back(Text(id));
        break;
    case kMonitorStatusColumn:
        items.push_back(Text(IDS_AREA_STATUS));
        items.push_back(Text(IDS_AREA_TITLE));
        break;
    default:
        break;
    }
    return items;
}

void CMonGrid::InitializeColWidths()
{
    // The flag lives in the CGridSize, not in the grid. The first grid sets the default widths and
    // clears it, so a later grid bound to the same sizes keeps the widths it finds there.
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    // With a unit of 8, the output column becomes 72 wide and the monitor number column 96.
    for (int column = 0; column < kMonitorColumns; ++column)
        SetColWidth(column, Column(column).width * unit, FALSE);
    m_pSizes->InitWidths(kGridSizeKind) = FALSE;
}

void CMonGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row == 0)
        text = column < kMonitorColumns ? Text(Column(column).header) : CString();
    else if (column == 0)
        text = Decimal(row);
    else
        OnGetCellText(row, column, text);
}

// Turns the stored physical camera number into what the user knows it by. A camera with a positive
// logical number shows that number, -1 shows "Unconfigured", and what remains shows the physical
// number, so physical camera 5 with logical number 0 reads "Trunk 5". Needs a bound document,
// which OnGetCellText ensures by finding the monitor first.
CString CMonGrid::CameraText(LONG physical) const
{
    CCameras* cameras = m_pDocument->GetCameras();
    CCamera* camera = cameras != nullptr ? cameras->GetAt(physical) : nullptr;
    if (camera == nullptr)
        return " ";
    const LONG number = camera->GetLogicalNumber();
    if (number == -1)
        return "Unconfigured";
    if (number > 0)
        return Decimal(number);
    return "Trunk " + Decimal(physical);
}

// The texts are also what an undo or a paste hands back to OnCellChange, so the blanks carry
// meaning: " " stands for a cell without a value, and "  " in the number column for number 0.
// Changing one of them means changing the tests in the Store methods too.
void CMonGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CMonitor* monitor = MonitorOf(row);
    if (monitor == nullptr)
        return;
    if (column == kMonitorOutputColumn) {
        text = Decimal(row);
        return;
    }
    const LONG number = monitor->GetLogicalNumber();
    if (number == kUnconfiguredMonitor && LogicalNumberLimit() > 0) {
        text = " ";
        return;
    }
    // Without logical numbers every output shows its settings; with them, number 0 shows none.
    const bool blank = number == 0 && LogicalNumberLimit() > 0;
    switch (column) {
    case kMonitorIconColumn: {
        // The description belongs to this code once returned, so its text is copied out before
        // VariantClear releases it.
        VARIANT description = monitor->GetIconTypeDescription();
        text = description.vt == VT_BSTR ? TextFromBstr(description.bstrVal) : CString();
        VariantClear(&description);
        break;
    }
    case kMonitorNumberColumn:
        // Two blanks, not one: StoreNumber takes a single blank as unconfigured and two blanks as
        // number 0.
        text = number == 0 ? CString("  ") : Decimal(number);
        break;
    case kMonitorTitleColumn:
        text = blank ? CString(" ") : monitor->GetText();
        break;
    case kMonitorXColumn:
        text = blank ? CString(" ") : Decimal(monitor->GetOverlayXPosition());
        break;
    case kMonitorYColumn:
        text = blank ? CString(" ") : Decimal(monitor->GetOverlayYPosition());
        break;
    case kMonitorBrightnessColumn: {
        // Stored values run from 1 to 4 and the texts from 0 to 3. A value outside the range
        // leaves the cell empty rather than reading past the array.
        const SHORT brightness = monitor->GetOverlayBrightness();
        if (blank)
            text = " ";
        else if (brightness >= 1 && brightness <= 4)
            text = m_brightnessTexts[brightness - 1];
        break;
    }
    case kMonitorDisplayColumn: {
        const BOOL titles = monitor->GetOverlayEnableTitles();
        const BOOL date = monitor->GetOverlayEnableDate();
        // The two flags together make one of four choices: both on is "All", titles alone
        // "Title/Status", date alone "Time/Date", and neither "None". StoreDisplay holds the
        // reverse mapping and must agree with this one.
        const UINT id = titles && date ? IDS_DISPLAY_ALL
                        : titles       ? IDS_DISPLAY_TITLE_STATUS
                        : date         ? IDS_DISPLAY_TIME_DATE
                                       : IDS_DISPLAY_NONE;
        text = blank ? CString(" ") : Text(id);
        break;
    }
    case kMonitorStatusColumn:
        text = blank ? CString(" ") : Text(monitor->GetOverlayDisplayStatus() ? IDS_AREA_STATUS : IDS_AREA_TITLE);
        break;
    case kMonitorVideoLossColumn:
        text = monitor->GetEnableVideoLossResponse() ? "1" : "0";
        break;
    case kMonitorCameraColumn:
        text = blank ? CString(" ") : CameraText(monitor->GetDefaultCamera());
        break;
    default:
        break;
    }
}

void CMonGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CMonGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

int CMonGrid::Ask(const CString& text, UINT type)
{
    return CWnd::MessageBox(text, nullptr, type);
}

// Both first and last are included.
void CMonGrid::InvalidateRow(int row, int first, int last)
{
    for (int column = first; column <= last; ++column)
        InvalidateCell(row, column, TRUE);
}

// Looks for the first record of the paste that lies outside the fixed rows and columns, as heading
// cells are not stored. With one fixed row and records for rows 0, 1 and 2 of a column, the answer
// is true for row 1 alone.
bool CMonGrid::IsFirstStoreOfPaste(int row, int column) const
{
    for (const CGridSelectedCell& record : m_selectedCells)
        if (record.m_nRow >= m_nFixedRows && record.m_nCol >= m_nFixedColumns)
            return record.m_nRow == row && record.m_nCol == column;
    return false;
}

// For a cell the paste left as it was: its record no longer counts as saved, so there is no
// earlier text to bring back for it.
void CMonGrid::ForgetSavedCell(int row, int column)
{
    for (CGridSelectedCell& record : m_selectedCells)
        if (record.m_nRow == row && record.m_nCol == column)
            record.m_bSaved = false;
}

// The single way in for changed cell texts, whether typed, pasted, filled or undone. The flags
// m_bPasting, m_bFilling and m_bUndoing tell the Store methods which of these is running, since
// the same text can mean different things in each.
void CMonGrid::OnCellChange(int row, int column, const CString& text)
{
    CMonitor* monitor = MonitorOf(row);
    // A column that is not shown is not edited, whatever a paste or fill covers.
    if (monitor == nullptr || IsColumnHidden(column))
        return;
    if (m_bPasting) {
        // m_bPasteStopped outlasts the paste that set it, so the first store of the next paste has
        // to clear it.
        if (IsFirstStoreOfPaste(row, column))
            m_bPasteStopped = false;
        // Once the user has cancelled a take-over, the remaining cells of that paste are skipped
        // and lose their saved mark.
        if (m_bPasteStopped) {
            ForgetSavedCell(row, column);
            return;
        }
    }
    switch (column) {
    case kMonitorNumberColumn:
        StoreNumber(row, *monitor, text);
        break;
    case kMonitorTitleColumn:
        StoreTitle(row, *monitor, text);
        break;
    case kMonitorXColumn:
    case kMonitorYColumn:
        StorePosition(row, column, *monitor, text);
        break;
    case kMonitorBrightnessColumn:
        StoreBrightness(row, *monitor, text);
        break;
    case kMonitorDisplayColumn:
        StoreDisplay(row, *monitor, text);
        break;
    case kMonitorStatusColumn:
        StoreStatusArea(row, *monitor, text);
        break;
    case kMonitorVideoLossColumn:
        // A check box cell delivers "1" or "0"; a text other than "1" switches the response off.
        monitor->SetEnableVideoLossResponse(text == "1");
        break;
    case kMonitorCameraColumn:
        StoreCamera(row, *monitor, text);
        break;
    default:
        break;
    }
}

// Takes a snapshot of the row's settings for RestoreSettings. The logical number is not part of
// it, because Unconfigure and StoreNumber maintain that field under rules of their own.
void CMonGrid::RememberSettings(int row, CMonitor& monitor)
{
    Remembered& remembered = RememberedOf(row);
    remembered.set = true;
    remembered.title = WideTitleOf(monitor, TitleLength());
    remembered.x = monitor.GetOverlayXPosition();
    remembered.y = monitor.GetOverlayYPosition();
    remembered.brightness = monitor.GetOverlayBrightness();
    remembered.titles = monitor.GetOverlayEnableTitles();
    remembered.date = monitor.GetOverlayEnableDate();
    remembered.status = monitor.GetOverlayDisplayStatus();
    remembered.videoLoss = monitor.GetEnableVideoLossResponse();
    remembered.camera = monitor.GetDefaultCamera();
}

void CMonGrid::RestoreSettings(int row, CMonitor& monitor)
{
    const Remembered& remembered = RememberedOf(row);
    // Without an earlier snapshot the record holds just defaults, and writing those would
    // overwrite the monitor's real settings.
    if (!remembered.set)
        return;
    // A title remembered at another length does not fit the monitor's current title and is left
    // out, while the other settings are still restored.
    if (remembered.title.size() == TitleLength())
        monitor.SetWideChars(remembered.title);
    monitor.SetOverlayXPosition(remembered.x);
    monitor.SetOverlayYPosition(remembered.y);
    monitor.SetOverlayBrightness(remembered.brightness);
    monitor.SetOverlayEnableTitles(remembered.titles);
    monitor.SetOverlayEnableDate(remembered.date);
    monitor.SetOverlayDisplayStatus(remembered.status);
    monitor.SetEnableVideoLossResponse(remembered.videoLoss);
    // Cameras count from 1, so a smaller remembered value names no camera and the present one
    // stays.
    if (remembered.camera >= 1)
        monitor.SetDefaultCamera(remembered.camera);
}

// Takes the output out of the sequence steps that use it by setting their monitor to 0; the steps
// themselves stay, so their count and positions do not move. RestoreSettings does not put these
// references back. Sequences and steps both count from 1.
void CMonGrid::RemoveFromSequences(LONG physical)
{
    CSequences* sequences = m_pDocument->GetSequences();
    if (sequences == nullptr)
        return;
    const LONG limit = m_pDocument->GetCapacity()->GetSequenceLimit();
    for (LONG n = 1; n <= limit; ++n) {
        CSequence* sequence = sequences->GetAt(n);
        if (sequence == nullptr)
            continue;
        CSequenceSteps& steps = sequence->GetSteps();
        for (LONG position = 1; position <= steps.GetCount(); ++position)
            if (CSequenceStep* step = steps.GetStepAt(position); step != nullptr && step->GetMonitor() == physical)
                step->SetMonitor(0);
    }
}

// Takes the logical number from an output and drops what refers to the output. It serves both the
// row being edited and the row whose number another output takes over.
void CMonGrid::Unconfigure(int row, CMonitor& monitor)
{
    // Everything the row held is remembered before the number goes, which resets the row.
    RememberSettings(row, monitor);
    // A number of 0 or -1 does not overwrite the record, which keeps the last real number the row
    // had.
    if (monitor.GetLogicalNumber() > 0)
        RememberedOf(row).number = monitor.GetLogicalNumber();
    monitor.SetLogicalNumber(kUnconfiguredMonitor);
    monitor.SetMonitorGroup(0);
    RemoveFromSequences(row);
    if (m_pHost != nullptr)
        m_pHost->SetNormalAlarmRefresh();
    InvalidateRow(row, kMonitorNumberColumn, kMonitorCameraColumn);
}

// Asks before output holder loses number n. For number 7 on output 3 the question reads "Monitor
// Number 7 is already used by output 3." and goes on to say that output 3 will become
// unconfigured. Cancelling during a paste also stops the rest of that paste.
bool CMonGrid::ConfirmTakeOver(LONG n, LONG holder)
{
    CString question = Text(IDS_NUMBER_USED) + Decimal(n) + Text(IDS_NUMBER_USED_BY) + Decimal(holder) + ".\n\r" +
                       Text(IDS_TAKE_OVER_OUTPUT) + Decimal(holder) + Text(IDS_TAKE_OVER_CONSEQUENCE);
    // Each number a paste takes from another output is a question of its own.
    if (m_bPasting)
        question = Text(IDS_NUMBERS_IN_USE) + "\n\r" + question;
    if (Ask(question, MB_OKCANCEL) == IDOK)
        return true;
    if (m_bPasting)
        m_bPasteStopped = true;
    return false;
}

// Stores, changes or removes a logical number. The text is taken by value because a replayed pair
// of blanks is replaced by the remembered number further down.
void CMonGrid::StoreNumber(int row, CMonitor& monitor, CString text)
{
    const LONG limit = LogicalNumberLimit();
    if (limit == 0)
        return;
    const bool replaying = m_bUndoing || m_bPasting;
    const LONG current = monitor.GetLogicalNumber();
    // An emptied cell unconfigures the row. A single blank does so just in an undo or a paste,
    // where it is the display text of an unconfigured row; typed by the user, it goes on to the
    // numeric check.
    if (text.IsEmpty() || (text == " " && replaying)) {
        if (current != kUnconfiguredMonitor)
            Unconfigure(row, monitor);
        return;
    }
    const bool wasUnconfigured = current == kUnconfiguredMonitor;
    // Undoing the removal of a number also has to bring back the settings that went with it, as
    // the cell's text holds the number alone.
    if (wasUnconfigured && m_bUndoing) {
        RestoreSettings(row, monitor);
        InvalidateRow(row, kMonitorTitleColumn, kMonitorCameraColumn);
    }
    Remembered& remembered = RememberedOf(row);
    // Two blanks are the display text of number 0. They have an effect only when the row is at 0
    // now and a real number is remembered: with 12 remembered, the text becomes "12" and runs
    // through the checks below like a typed one.
    if (text == "  " && replaying) {
        if (current != 0 || remembered.number <= 0)
            return;
        text = Decimal(remembered.number);
    }
    if (!IsSignedDigits(text)) {
        Refuse(Text(IDS_NUMBER_NUMERIC));
        return;
    }
    const LONG n = DecimalValue(text);
    // With a limit of 99, both 0 and 100 are refused, so neither the number 0 nor the unconfigured
    // value can be typed in.
    if (n <= 0 || n > limit) {
        Refuse(Text(IDS_NUMBER_RANGE) + Decimal(limit));
        return;
    }
    // Entering the number the row already has changes nothing, so it brings up no message and no
    // redraw.
    if (n == current)
        return;
    CMonitors& monitors = *m_pDocument->GetMonitors();
    // 0 means that no output has the number. If row 5 is given number 7 while output 3 holds it,
    // the user is asked, output 3 is unconfigured, and then row 5 takes 7. In this order the
    // number never belongs to two outputs at once.
    const LONG holder = monitors.PhysicalNumber(n);
    if (holder != 0 && holder != row) {
        if (!ConfirmTakeOver(n, holder)) {
            if (m_bPasting)
                ForgetSavedCell(row, kMonitorNumberColumn);
            return;
        }
        if (CMonitor* other = MonitorOf(holder))
            Unconfigure(holder, *other);
    }
    monitor.SetLogicalNumber(n);
    // Reads the number back, because nothing may be remembered, retitled or announced unless the
    // monitor really took it.
    if (monitor.GetLogicalNumber() != n)
        return;
    remembered.number = n;
    if (m_pHost != nullptr)
        m_pHost->SetNormalAlarmRefresh();
    // An undo has put the row's own title back.
    if (wasUnconfigured && !m_bUndoing)
        monitor.SetText(Text(IDS_MONITOR_TITLE_PREFIX) + Decimal(n));
    // A number taken over from another output brings no success message, as the user has already
    // answered a question about it.
    if (holder == 0)
        ShowStatus(Text(IDS_NUMBER_MODIFIED) + " " + Decimal(n));
    // The whole row is redrawn, since gaining a number turns its blank settings into visible ones.
    InvalidateRow(row, kMonitorNumberColumn, kMonitorCameraColumn);
}

// Remembers the old title in wide characters before writing the new one. Undo and fill ignore the
// text argument and work on these characters, because the plain text may not represent special
// ones.
void CMonGrid::StoreTitle(int row, CMonitor& monitor, const CString& text)
{
    const LONG number = monitor.GetLogicalNumber();
    if (LogicalNumberLimit() > 0 && number <= 0)
        return;
    const WORD length = TitleLength();
    if (length == 0)
        return;
    std::vector<SHORT>& remembered = RememberedOf(row).title;
    std::vector<SHORT> current = WideTitleOf(monitor, length);
    // An undo swaps the current and the remembered title, so a second undo reverses the first:
    // after "A" was changed to "B", undo writes "A" and remembers "B". If the remembered title has
    // another length, the current one takes its place and the title stays as it is.
    if (m_bUndoing) {
        if (remembered.size() != current.size())
            remembered = current;
        monitor.SetWideChars(remembered);
        remembered = std::move(current);
        return;
    }
    remembered = std::move(current);
    if (m_bFilling) {
        // The source's special characters go with the fill.
        if (CMonitor* source = MonitorOf(m_nCurRow))
            monitor.SetWideChars(WideTitleOf(*source, length));
        return;
    }
    monitor.SetText(text);
    ShowStatus(Text(IDS_TITLE_MODIFIED));
}

void CMonGrid::StorePosition(int row, int column, CMonitor& monitor, const CString& text)
{
    const bool x = column == kMonitorXColumn;
    // Clearing the cell returns the position to the monitor's default, before any check of the
    // row.
    if (text.IsEmpty()) {
        if (x)
            monitor.SetOverlayXPosition(monitor.GetDefaultOverlayXPosition());
        else
            monitor.SetOverlayYPosition(monitor.GetDefaultOverlayYPosition());
        return;
    }
    // The blank of a row without settings, undone or pasted, changes nothing.
    if (text == " " && (m_bUndoing || m_bPasting))
        return;
    if (!TakesSettings(row)) {
        Refuse(Text(IDS_NUMBER_FIRST));
        return;
    }
    CCapacity& capacity = *m_pDocument->GetCapacity();
    const LONG limit = x ? capacity.GetMonitorOverlayXPositionLimit() : capacity.GetMonitorOverlayYPositionLimit();
    // Text that is not all digits becomes 0 and fails the range test, so one message covers both
    // cases. With a limit of 24, "0", "25" and "abc" are refused alike.
    const LONG value = IsDigits(text) ? DecimalValue(text) : 0;
    if (value < 1 || value > limit) {
        Refuse(Text(x ? IDS_X_RANGE : IDS_Y_RANGE) + Decimal(limit));
        return;
    }
    if (x)
        monitor.SetOverlayXPosition(static_cast<SHORT>(value));
    else
        monitor.SetOverlayYPosition(static_cast<SHORT>(value));
    ShowStatus(Text(x ? IDS_X_MODIFIED : IDS_Y_MODIFIED));
}

void CMonGrid::StoreBrightness(int row, CMonitor& monitor, const CString& text)
{
    // 0 stands for no match. An emptied cell means 1, the brightest, and a list text gives its
    // position plus one, so "Dark" at index 2 is stored as 3.
    SHORT brightness = 0;
    if (text.IsEmpty()) {
        brightness = 1;
    } else {
        if (text == " " && (m_bUndoing || m_bPasting))
            return;
        if (!TakesSettings(row)) {
            Refuse(Text(IDS_NUMBER_FIRST));
            return;
        }
        for (int i = 0; i < 4; ++i)
            if (SameItem(text, m_brightnessTexts[i]))
                brightness = static_cast<SHORT>(i + 1);
    }
    if (brightness != 0)
        monitor.SetOverlayBrightness(brightness);
    // Beeps for an unknown text and also when the monitor did not keep the value, which reading it
    // back shows.
    if (brightness == 0 || monitor.GetOverlayBrightness() != brightness) {
        Beep();
        return;
    }
    ShowStatus(Text(IDS_BRIGHTNESS_MODIFIED));
}

void CMonGrid::StoreDisplay(int row, CMonitor& monitor, const CString& text)
{
    // Clearing the cell selects what the list calls "All".
    if (text.IsEmpty()) {
        monitor.SetOverlayEnableTitles(TRUE);
        monitor.SetOverlayEnableDate(TRUE);
        return;
    }
    if (text == " " && (m_bUndoing || m_bPasting))
        return;
    if (!TakesSettings(row)) {
        Refuse(Text(IDS_NUMBER_FIRST));
        return;
    }
    struct Choice {
        UINT id;
        BOOL titles;
        BOOL date;
    };
    static const Choice kChoices[] = {
        {IDS_DISPLAY_ALL, TRUE, TRUE},
        {IDS_DISPLAY_TIME_DATE, FALSE, TRUE},
        {IDS_DISPLAY_TITLE_STATUS, TRUE, FALSE},
        {IDS_DISPLAY_NONE, FALSE, FALSE},
    };
    // The text must match one of the four list items; anything else beeps and leaves both flags
    // alone.
    for (const Choice& choice : kChoices) {
        if (SameItem(text, Text(choice.id))) {
            monitor.SetOverlayEnableTitles(choice.titles);
            monitor.SetOverlayEnableDate(choice.date);
            ShowStatus(Text(IDS_DISPLAY_MODIFIED));
            return;
        }
    }
    Beep();
}

void CMonGrid::StoreStatusArea(int row, CMonitor& monitor, const CString& text)
{
    // Clearing the cell returns the title area to showing the status.
    if (text.IsEmpty()) {
        monitor.SetOverlayDisplayStatus(TRUE);
        return;
    }
    if (text == " " && (m_bUndoing || m_bPasting))
        return;
    if (!TakesSettings(row)) {
        Refuse(Text(IDS_NUMBER_FIRST));
        return;
    }
    if (SameItem(text, Text(IDS_AREA_STATUS))) {
        monitor.SetOverlayDisplayStatus(TRUE);
    } else if (SameItem(text, Text(IDS_AREA_TITLE))) {
        monitor.SetOverlayDisplayStatus(FALSE);
    } else {
        Beep();
        return;
    }
    ShowStatus(Text(IDS_AREA_MODIFIED));
}

// The user enters a logical camera number, but the monitor stores the physical one. If logical
// camera 12 is physical camera 30, then 30 is stored and CameraText turns it back into "12" for
// display.
void CMonGrid::StoreCamera(int row, CMonitor& monitor, const CString& text)
{
    if (text.IsEmpty()) {
        // This 1 is a physical camera number and is stored without the lookup below.
        monitor.SetDefaultCamera(1);
        return;
    }
    if (text == " " && (m_bUndoing || m_bPasting))
        return;
    if (!TakesSettings(row)) {
        Refuse(Text(IDS_NUMBER_FIRST));
        return;
    }
    // An undo brings back what the cell showed, "Trunk 5" or "Unconfigured" as well.
    if (!m_bUndoing && !IsDigits(text)) {
        Refuse(Text(IDS_CAMERA_NUMERIC));
        return;
    }
    const LONG n = DecimalValue(text);
    const LONG limit = m_pDocument->GetCapacity()->GetLogicalCameraNumberLimit();
    // An undo stays quiet here, because the text it brings back need not be a number the user
    // typed.
    if (n < 1 || n > limit) {
        if (!m_bUndoing)
            Refuse(Text(IDS_CAMERA_RANGE) + Decimal(limit));
        return;
    }
    CCameras* cameras = m_pDocument->GetCameras();
    // 0 means that no camera has this logical number, so GetAt is not asked for it.
    const LONG physical = cameras != nullptr ? cameras->PhysicalNumber(n) : 0;
    CCamera* camera = physical != 0 ? cameras->GetAt(physical) : nullptr;
    if (camera == nullptr) {
        Refuse(Text(IDS_CAMERA_MISSING));
        return;
    }
    if (camera->GetCameraType() == kTrunkCamera) {
        Refuse(Text(IDS_CAMERA_TRUNK));
        return;
    }
    monitor.SetDefaultCamera(physical);
    ShowStatus(Text(IDS_CAMERA_MODIFIED));
}

// ---- icon grid ----

CDocument* CMonGrid::GetIconDocument()
{
    // Null when the grid is unbound or the document's target is not a CDocument.
    return m_pDocument != nullptr ? dynamic_cast<CDocument*>(&m_pDocument->GetDocumentTarget()) : nullptr;
}

void CMonGrid::GetIconCaption(int row, CString& caption)
{
    // The caption is the title cell's text, so an output without a number is captioned with a
    // blank.
    OnGetCellText(row, kMonitorTitleColumn, caption);
}

LONG CMonGrid::GetIconLogicalNumber(LONG physicalNumber)
{
    CMonitor* monitor = MonitorOf(static_cast<int>(physicalNumber));
    // An unconfigured monitor returns -1, while 0 is also the answer when there is no monitor at
    // that number.
    return monitor != nullptr ? monitor->GetLogicalNumber() : 0;
}

// ---- right button ----

void CMonGrid::OnRButtonDown(UINT flags, POINT point)
{
    RightButtonDown(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// The fill gets the click first. If it does not use it, a click on an icon fires the configure
// event and one on a title opens the character dialog; other columns do nothing.
void CMonGrid::RightButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return;
    if (OnRButtonDownFill(flags, x, y))
        return;
    CMonitor* monitor = MonitorOf(hit.m_nRow);
    if (monitor == nullptr)
        return;
    if (hit.m_nCol == kMonitorIconColumn) {
        monitor->FireConfigureIcon();
        return;
    }
    if (hit.m_nCol != kMonitorTitleColumn)
        return;
    const WORD length = TitleLength();
    // A title the store would not take is not offered either.
    if (length == 0 || (LogicalNumberLimit() > 0 && monitor->GetLogicalNumber() <= 0)) {
        Refuse(Text(IDS_NUMBER_FIRST));
        return;
    }
    std::vector<SHORT> chars = WideTitleOf(*monitor, length);
    if (!EditTitleCharacters(chars))
        return;
    // This path bypasses OnCellChange, so it prepares the undo itself. Both the cell's text and
    // the wide characters have to be saved before SetWideChars, since StoreTitle undoes from the
    // remembered characters and not from the text.
    SaveSingleCellForUndo(hit.m_nRow, kMonitorTitleColumn);
    RememberedOf(hit.m_nRow).title = WideTitleOf(*monitor, length);
    monitor->SetWideChars(chars);
    InvalidateCell(hit.m_nRow, kMonitorTitleColumn, TRUE);
}

// Lets the user edit the title's character codes in a dialog. Returns FALSE on cancel and leaves
// chars as they were. Needs a bound document.
BOOL CMonGrid::EditTitleCharacters(std::vector<SHORT>& chars)
{
    CSpecialCharacterDlg dialog(this);
    // The dialog's buffer holds kMaxLength codes. Characters of a longer title beyond that are not
    // shown and stay unchanged, because the copy back uses the same length.
    dialog.m_nLength = std::min(static_cast<int>(chars.size()), CSpecialCharacterDlg::kMaxLength);
    dialog.m_nReserved = m_pDocument->GetSystemModel();
    // Codes count from 0, so a character set of 256 ends at code 255.
    dialog.m_nMaxCode = static_cast<int>(m_pDocument->GetCapacity()->GetCharacterSetSize()) - 1;
    std::copy_n(chars.begin(), dialog.m_nLength, dialog.m_codes);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    std::copy_n(dialog.m_codes, dialog.m_nLength, chars.begin());
    return TRUE;
}

// ---- page ----

IMPLEMENT_DYNCREATE(CMonitrpg, CPropPage)

CMonitrpg::CMonitrpg() : CPropPage(IDD_MONITOR_EDITOR) {}

// The array order is the order of the buttons. The bound of 5 has to follow the array when a
// button is added; an index outside it gives 0.
int CMonitrpg::GetButtonId(int index)
{
    static const int kIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
    return index >= 0 && index < 5 ? kIds[index] : 0;
}

UINT CMonitrpg::GetColumnHelpId(int column)
{
    // One help value per column, starting at column 1, so it must follow the order in Column. The
    // values are not consecutive: column 2, the monitor number, has 64242. The output column has
    // no help and gives 0.
    static const UINT kIds[] = {64006, 64242, 64007, 64008, 64009, 64010, 64011, 64012, 64247, 64013};
    return column >= 1 && column <= 10 ? kIds[column - 1] : 0;
}

std::unique_ptr<CEditorGrid> CMonitrpg::CreateGrid()
{
    // The monitor grid sits inside a CPageGrid, which is the grid the page itself knows.
    // GetMonitorGrid unwraps it again.
    return std::make_unique<CPageGrid>(std::make_unique<CMonGrid>(GetHost()));
}

// Null while the page has no grid or one of another kind, so callers test the result.
CMonGrid* CMonitrpg::GetMonitorGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CMonGrid*>(&grid->Grid()) : nullptr;
}

CConfigurationDocument* CMonitrpg::Document() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CCorvaneTable* CMonitrpg::GetTable()
{
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetMonitors() : nullptr;
}

void CMonitrpg::DownloadTable()
{
    if (CConfigurationDocument* document = Document(); document != nullptr && document->GetMonitors() != nullptr)
        document->GetMonitors()->Download(nullptr, 0);
}

void CMonitrpg::UploadTable()
{
    CConfigurationDocument* document = Document();
    if (document == nullptr || document->GetMonitors() == nullptr)
        return;
    document->GetMonitors()->Upload(nullptr, 0);
    // The model 6900's alarm pages list the monitors the switcher sent.
    if (CEditorHost* host = GetHost(); host != nullptr && document->GetSystemModel() == kModel6900)
        host->SetNormalAlarmRefresh();
    // The cells read the monitors afresh when they are drawn, so a redraw is enough to show the
    // uploaded values.
    if (CMonGrid* grid = GetMonitorGrid())
        grid->Invalidate(FALSE);
}

BOOL CMonitrpg::OnSetActive()
{
    if (!CPropPage::OnSetActive())
        return FALSE;
    CEditorHost* host = GetHost();
    // Decided on each activation, after BindTo has hidden the icon column: it appears just while
    // the host says the document is embedded.
    if (CEditorGrid* grid = GetGrid())
        grid->ShowColumn(kMonitorIconColumn, host != nullptr && host->IsEmbeddedDocument());
    return TRUE;
}

void CMonitrpg::OnPrint()
{
    CMonGrid* grid = GetMonitorGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    // Prints the inner engine grid and not the CPageGrid around it. The temporary adapter lives
    // until PrintGrid returns.
    printer.PrintGrid(kPrintMonitors, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
