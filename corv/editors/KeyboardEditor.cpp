/*
 * Edits the keyboard table as a grid, one row per keyboard, inside a property page. The page makes
 * the grid; the grid binds to the host's document in InitGrid, reads each cell's text straight
 * from the keyboard objects and writes accepted changes straight back. OnCellChange sends each
 * column to its own store, which checks the text and either changes the keyboard or beeps and
 * shows the reason in the status line. Titles hold 16-bit characters that plain cell text does not
 * carry, so the grid remembers one earlier title per row for undo. BindTo must come before the
 * document is used, since it sets the row count and that memory.
 */
#include "corv/editors/KeyboardEditor.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/CharacterEntryDlg.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/Monitors.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace corvane::corv {

using editor_text::Decimal;
using editor_text::DecimalValue;
using editor_text::IsDigits;

namespace {

// The key under which CGridSize keeps this grid's column widths and row heights.
constexpr int kGridSizeKind = 7;
// Characters the monitor editors accept while typing; pasted or filled text does not pass through
// an editor, so the stores check the number again.
constexpr int kMonitorTextLimit = 4;

enum : UINT {
    IDS_LOGICAL_MONITOR_RANGE = 9,
    IDS_VIDEO_LOSS_RESPONSE = 11,
    IDS_AUDIO_CONTROL = 12,
    IDS_VIDEO_LOSS_MODIFIED = 44,
    IDS_AUDIO_CONTROL_MODIFIED = 45,
    IDS_INVALID_MONITOR = 49,
    IDS_AT_MONITOR_TAKEN = 50,
    IDS_AT_PRIMARY_FIRST = 51,
    IDS_AT_PREVIEW_MODIFIED = 52,
    IDS_AT_PRIMARY_MODIFIED = 53,
    IDS_KEYBOARD_NUMBER = 62105,
    IDS_KEYBOARD_INSTALLED = 62106,
    IDS_KEYBOARD_STARTUP = 62107,
    IDS_KEYBOARD_INSTALLED_MODIFIED = 62108,
    IDS_KEYBOARD_STARTUP_MODIFIED = 62109,
    IDS_KEYBOARD_STARTUP_NUMERIC = 62110,
    IDS_KEYBOARD_STARTUP_RANGE = 62111,
    IDS_FIRMWARE_UPGRADE = 62234,
    IDS_LOGICAL_MONITOR_MISSING = 62236,
    IDS_KEYBOARD_TITLE = 62270,
    IDS_KEYBOARD_TITLE_MODIFIED = 62271,
    IDS_AT_PRIMARY = 63909,
    IDS_AT_PREVIEW = 63910,
};

// The size must equal the number of entries, one per id above. Texts that end in "1 - " or "1 to "
// get the limit appended when they are shown.
constexpr std::array<AfxStringResource, 23> kKeyboardStrings{{
    {IDS_LOGICAL_MONITOR_RANGE, "Logical monitor numbers must be in the range 1 - "},
    {IDS_VIDEO_LOSS_RESPONSE, "Video Loss Response"},
    {IDS_AUDIO_CONTROL, "KEMS Audio Control"},
    {IDS_VIDEO_LOSS_MODIFIED, "Video Loss Response modified successfully"},
    {IDS_AUDIO_CONTROL_MODIFIED, "KEMS Audio Control modified successfully"},
    {IDS_INVALID_MONITOR, "Invalid Monitor Number"},
    {IDS_AT_MONITOR_TAKEN, "The monitor is already assigned to be an AT Primary or an AT Preview monitor."},
    {IDS_AT_PRIMARY_FIRST, "The AT Primary monitor must be assigned before the AT Preview monitor is assigned."},
    {IDS_AT_PREVIEW_MODIFIED, "AT Preview Monitor was modified successfully"},
    {IDS_AT_PRIMARY_MODIFIED, "AT Primary Monitor was modified successfully"},
    {IDS_KEYBOARD_NUMBER, "Keyboard #"},
    {IDS_KEYBOARD_INSTALLED, "Installed"},
    {IDS_KEYBOARD_STARTUP, "Start-up Monitor"},
    {IDS_KEYBOARD_INSTALLED_MODIFIED, "Keyboard Installed modified successfully"},
    {IDS_KEYBOARD_STARTUP_MODIFIED, "Keyboard Start-up Monitor successfully modified"},
    {IDS_KEYBOARD_STARTUP_NUMERIC, "Keyboard Start-up Monitor must be numeric value"},
    {IDS_KEYBOARD_STARTUP_RANGE, "Keyboard Start-up Monitor must be in the range of 1 to "},
    {IDS_FIRMWARE_UPGRADE, "The Corvane firmware must be upgraded to enable this feature."},
    {IDS_LOGICAL_MONITOR_MISSING, "The logical monitor number does not exist."},
    {IDS_KEYBOARD_TITLE, "Keyboard Title"},
    {IDS_KEYBOARD_TITLE_MODIFIED, "Keyboard Title modified successfully"},
    {IDS_AT_PRIMARY, "AT Primary Monitor"},
    {IDS_AT_PREVIEW, "AT Preview Monitor"},
}};

void RegisterKeyboardStrings()
{
    // Every grid constructor calls this, but the table must be registered just once per process.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kKeyboardStrings); });
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

struct ColumnSpec {
    UINT header;
    int width;
    CRuntimeClass* cellClass;
};

// The entries stand in the order of the column numbers, which index the array directly without a
// check, so column must be from 0 to kKeyboardColumns - 1. Widths are in units of
// DefaultWidthUnit.
const ColumnSpec& Column(int column)
{
    static const ColumnSpec kColumns[kKeyboardColumns] = {
        {IDS_KEYBOARD_NUMBER, 10, RUNTIME_CLASS(CHeaderCell)},
        {IDS_KEYBOARD_INSTALLED, 8, RUNTIME_CLASS(CCheckBoxCell)},
        {IDS_KEYBOARD_STARTUP, 13, RUNTIME_CLASS(CStartupMonEdit)},
        {IDS_KEYBOARD_TITLE, 18, RUNTIME_CLASS(CKeyboardTitleEdit)},
        {IDS_VIDEO_LOSS_RESPONSE, 18, RUNTIME_CLASS(CCheckBoxCell)},
        {IDS_AUDIO_CONTROL, 14, RUNTIME_CLASS(CRadioButtonCell)},
        {IDS_AT_PRIMARY, 14, RUNTIME_CLASS(COathPrimaryMonEdit)},
        {IDS_AT_PREVIEW, 14, RUNTIME_CLASS(COathPreviewMonEdit)},
    };
    return kColumns[column];
}

CKeyboardGrid* KeyboardGridOf(CGridEngine& engine)
{
    // Null when the engine is some other grid; callers must test it.
    return dynamic_cast<CKeyboardGrid*>(&engine);
}

void LimitEditor(CEditCell& cell, int count)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->LimitText(count);
}

// The title of keyboard as its 16-bit characters.
std::vector<SHORT> WideTitleOf(const CKeyboard& keyboard, WORD length)
{
    // The vector is sized before the call and starts as blanks, so the keyboard fills a buffer of
    // exactly length characters.
    std::vector<SHORT> chars(length, SHORT(' '));
    keyboard.GetWideChars(chars);
    return chars;
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CStartupMonEdit, CEditCell)
IMPLEMENT_DYNCREATE(CKeyboardTitleEdit, CEditCell)
IMPLEMENT_DYNCREATE(COathPrimaryMonEdit, CEditCell)
IMPLEMENT_DYNCREATE(COathPreviewMonEdit, CEditCell)

void CStartupMonEdit::CreateEditor(CGridEngine& parent)
{
    // The base class makes the edit control, so it must run before the limit can be set.
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, kMonitorTextLimit);
}

void CKeyboardTitleEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CKeyboardGrid* grid = KeyboardGridOf(parent);
    const WORD length = grid != nullptr ? grid->TitleLength() : 0;
    // Length 0 stands for a system without keyboard titles: the editor is disabled, so nothing can
    // be typed, and the operator is told why.
    if (length == 0) {
        if (CGridInPlaceEdit* editor = GetEditor())
            editor->EnableWindow(FALSE);
        if (grid != nullptr)
            grid->Refuse(Text(IDS_FIRMWARE_UPGRADE));
        return;
    }
    LimitEditor(*this, length);
}

void COathPrimaryMonEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, kMonitorTextLimit);
}

void COathPreviewMonEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, kMonitorTextLimit);
}

// ---- grid ----

CKeyboardGrid::CKeyboardGrid(CEditorHost* host) : m_pHost(host)
{
    // The strings must be there before the first header or status text is loaded.
    RegisterKeyboardStrings();
    // A starting value only; BindTo replaces it with the capacity's keyboard limit plus the header
    // row.
    m_nMaxRows = 100;
    m_nMaxColumns = kKeyboardColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    // Column 0 is the fixed column and got its class above, so the loop starts at 1.
    for (int column = 1; column < kKeyboardColumns; ++column)
        SetColumnClass(column, Column(column).cellClass);
}

CKeyboardGrid::~CKeyboardGrid() = default;

// Takes the row count, sizes and hidden columns from the document. When the capacity or the
// keyboard table is missing the grid ends up unbound: KeyboardOf then answers null for every row,
// and the cells stay empty.
void CKeyboardGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        // The engine works on the widths and heights held by sizes, not on copies, so sizes must
        // outlive its use by the grid.
        m_pColWidths = &sizes->ColWidths(kGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kGridSizeKind);
    }
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    CKeyboards* keyboards = document != nullptr ? document->GetKeyboards() : nullptr;
    if (capacity == nullptr || keyboards == nullptr) {
        m_pDocument = nullptr;
        return;
    }
    // Row 0 is the header: a limit of 64 keyboards gives 65 rows and 64 remembered titles, with
    // row 1 at index 0. The count must be set before the loop, because KeyboardOf checks rows
    // against it.
    m_nMaxRows = static_cast<int>(capacity->GetKeyboardLimit()) + 1;
    m_rememberedTitles.assign(static_cast<size_t>(m_nMaxRows - 1), {});
    for (int row = 1; row < m_nMaxRows; ++row)
        if (CKeyboard* keyboard = KeyboardOf(row))
            m_rememberedTitles[static_cast<size_t>(row - 1)] = WideTitleOf(*keyboard, TitleLength());
    if (!capacity->GetVideoLossDetection())
        CGridEngine::ShowColumn(kKeyboardVideoLossColumn, FALSE, FALSE);
    // The audio control and the AT monitors are not offered; nothing reaches them here.
    for (int column : {kKeyboardAudioColumn, kKeyboardPrimaryColumn, kKeyboardPreviewColumn})
        CGridEngine::ShowColumn(column, FALSE, FALSE);
    FindAudioControlKeyboard();
}

void CKeyboardGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // Binding comes first so that the base class sets up the grid with the real row count and
    // sizes.
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

void CKeyboardGrid::FindAudioControlKeyboard()
{
    for (int row = 1; row < m_nMaxRows; ++row) {
        CKeyboard* keyboard = KeyboardOf(row);
        if (keyboard != nullptr && keyboard->GetEnableAudioControl()) {
            // Kept counting from 0, unlike the grid's rows: row 3 is stored as 2, and
            // StoreAudioControl adds the 1 again. The search stops at the first keyboard that has
            // audio control.
            m_nAudioControlRow = row - 1;
            return;
        }
    }
}

CKeyboard* CKeyboardGrid::KeyboardOf(int row) const
{
    // Refuses the header row and rows past the end, so callers can pass a row from a hit test or a
    // paste and need only test for null.
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    CKeyboards* keyboards = m_pDocument->GetKeyboards();
    return keyboards != nullptr ? keyboards->GetAt(row) : nullptr;
}

WORD CKeyboardGrid::TitleLength() const
{
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    // 0 when no document is bound, which callers treat just like a system without titles.
    return capacity != nullptr ? static_cast<WORD>(capacity->GetKeyboardTitleLength()) : 0;
}

void CKeyboardGrid::InitializeColWidths()
{
    // InitWidths gives a flag held in sizes. The default widths are set only while it is on, and
    // it is cleared below, so widths changed later are not reset when the grid is made again.
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    // With a unit of 7 pixels, the title column's 18 units come to 126.
    for (int column = 0; column < kKeyboardColumns; ++column)
        SetColWidth(column, Column(column).width * unit, FALSE);
    m_pSizes->InitWidths(kGridSizeKind) = FALSE;
}

void CKeyboardGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    // The header row is tested first, so the corner cell shows the column's header rather than a
    // row number.
    if (row == 0)
        text = column < kKeyboardColumns ? Text(Column(column).header) : CString();
    else if (column == 0)
        text = Decimal(row);
    else
        OnGetCellText(row, column, text);
}

CString CKeyboardGrid::MonitorText(LONG physical) const
{
    // Keyboards store physical monitor numbers, with 0 for none, while the operator sees logical
    // ones. A monitor missing from the table shows its physical number. m_pDocument must be set;
    // OnGetCellText ensures this by finding the keyboard first.
    if (physical == 0)
        return "None";
    CMonitors* monitors = m_pDocument->GetMonitors();
    CNumberedObject* monitor = monitors != nullptr ? monitors->GetAt(physical) : nullptr;
    return monitor != nullptr ? Decimal(monitor->GetLogicalNumber()) : Decimal(physical);
}

void CKeyboardGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CKeyboard* keyboard = KeyboardOf(row);
    if (keyboard == nullptr)
        return;
    switch (column) {
    case kKeyboardNumberColumn:
        text = Decimal(row);
        break;
    case kKeyboardInstalledColumn:
        // Check box and radio button cells take "1" for on and "0" for off, the same texts
        // OnCellChange receives.
        text = keyboard->GetEnabled() ? "1" : "0";
        break;
    case kKeyboardStartupColumn: {
        const LONG monitor = keyboard->GetDefaultMonitor();
        // On the model 6900 the stored number is physical and shown as the logical one; -1 stands
        // for no monitor and is shown as it is. Other models show the stored number unchanged.
        if (m_pDocument->GetSystemModel() == kModel6900 && monitor != -1) {
            CMonitors* monitors = m_pDocument->GetMonitors();
            CNumberedObject* row6900 = monitors != nullptr ? monitors->GetAt(monitor) : nullptr;
            text = row6900 != nullptr ? Decimal(row6900->GetLogicalNumber()) : Decimal(monitor);
        } else {
            text = Decimal(monitor);
        }
        break;
    }
    case kKeyboardTitleColumn:
        text = keyboard->GetText();
        break;
    case kKeyboardVideoLossColumn:
        text = keyboard->GetEnableVideoLossResponse() ? "1" : "0";
        break;
    case kKeyboardAudioColumn:
        text = keyboard->GetEnableAudioControl() ? "1" : "0";
        break;
    case kKeyboardPrimaryColumn:
        text = MonitorText(keyboard->GetATPrimaryMon());
        break;
    case kKeyboardPreviewColumn:
        text = MonitorText(keyboard->GetATPreviewMon());
        break;
    default:
        break;
    }
}

void CKeyboardGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CKeyboardGrid::Refuse(const CString& text)
{
    // Leaves the document alone: a store that refuses a text returns without changing the
    // keyboard, so the cell's next repaint shows the old value.
    Beep();
    ShowStatus(text);
}

void CKeyboardGrid::OnCellChange(int row, int column, const CString& text)
{
    CKeyboard* keyboard = KeyboardOf(row);
    // A column that is not shown is not edited, whatever a paste or fill covers.
    if (keyboard == nullptr || IsColumnHidden(column))
        return;
    switch (column) {
    case kKeyboardInstalledColumn:
        // A cleared cell switches the keyboard off without a status message.
        if (text.IsEmpty()) {
            keyboard->SetEnabled(FALSE);
            return;
        }
        keyboard->SetEnabled(text == "1");
        ShowStatus(Text(IDS_KEYBOARD_INSTALLED_MODIFIED));
        break;
    case kKeyboardStartupColumn:
        StoreStartupMonitor(*keyboard, text);
        break;
    case kKeyboardTitleColumn:
        StoreTitle(row, *keyboard, text);
        break;
    case kKeyboardVideoLossColumn:
        keyboard->SetEnableVideoLossResponse(text == "1");
        ShowStatus(Text(IDS_VIDEO_LOSS_MODIFIED));
        break;
    case kKeyboardAudioColumn:
        StoreAudioControl(row, *keyboard, text);
        break;
    case kKeyboardPrimaryColumn:
    case kKeyboardPreviewColumn:
        StoreATMonitor(column, *keyboard, text);
        break;
    default:
        break;
    }
}

// Stores the number as typed on most models. On the model 6900 the typed number is logical and is
// turned into the physical one, the reverse of what OnGetCellText does.
void CKeyboardGrid::StoreStartupMonitor(CKeyboard& keyboard, const CString& text)
{
    const bool model6900 = m_pDocument->GetSystemModel() == kModel6900;
    // "-1" is what the model 6900 shows for no start-up monitor: pasted or undone, it is that.
    if (text.IsEmpty() || (model6900 && text == "-1")) {
        // A cleared cell goes back to the model's default: no monitor on the 6900, monitor 1
        // elsewhere.
        keyboard.SetDefaultMonitor(model6900 ? -1 : 1);
        return;
    }
    if (!IsDigits(text)) {
        Refuse(Text(IDS_KEYBOARD_STARTUP_NUMERIC));
        return;
    }
    // DecimalValue stops at the largest LONG instead of wrapping, so a long pasted number such as
    // 99999999999 fails the range check below rather than passing as some small number.
    const LONG n = DecimalValue(text);
    CCapacity& capacity = *m_pDocument->GetCapacity();
    if (model6900) {
        const LONG limit = capacity.GetLogicalMonitorNumberLimit();
        if (n < 1 || n > limit) {
            Refuse(Text(IDS_LOGICAL_MONITOR_RANGE) + Decimal(limit));
            return;
        }
        CMonitors* monitors = m_pDocument->GetMonitors();
        // 0 means that no monitor has this logical number, even though it lies within the range.
        const LONG physical = monitors != nullptr ? monitors->PhysicalNumber(n) : 0;
        if (physical == 0) {
            Refuse(Text(IDS_LOGICAL_MONITOR_MISSING));
            return;
        }
        keyboard.SetDefaultMonitor(physical);
    } else {
        const LONG limit = capacity.GetMonitorLimit();
        if (n < 1 || n > limit) {
            Refuse(Text(IDS_KEYBOARD_STARTUP_RANGE) + Decimal(limit));
            return;
        }
        // With a limit of 64, "12" is stored as 12, while "0" and "65" are refused.
        keyboard.SetDefaultMonitor(n);
    }
    ShowStatus(Text(IDS_KEYBOARD_STARTUP_MODIFIED));
}

// Has three ways in: an undo swaps the title with the remembered one, a fill copies the current
// row's title, and ordinary input sets the text. The last two remember the old title first.
void CKeyboardGrid::StoreTitle(int row, CKeyboard& keyboard, const CString& text)
{
    const WORD length = TitleLength();
    if (length == 0) {
        Refuse(Text(IDS_FIRMWARE_UPGRADE));
        return;
    }
    std::vector<SHORT>& remembered = m_rememberedTitles.at(static_cast<size_t>(row - 1));
    std::vector<SHORT> current = WideTitleOf(keyboard, length);
    if (m_bUndoing) {
        // A remembered title of another length, such as an empty one, cannot be put back; the
        // present title takes its place and the undo changes nothing.
        if (remembered.size() != current.size())
            remembered = current;
        keyboard.SetWideChars(remembered);
        // Because the two are swapped, the next undo on this row brings the undone title back.
        remembered = std::move(current);
        return;
    }
    remembered = std::move(current);
    if (m_bFilling) {
        // The source's special characters go with the fill.
        if (CKeyboard* source = KeyboardOf(m_nCurRow))
            keyboard.SetWideChars(WideTitleOf(*source, length));
        return;
    }
    keyboard.SetText(text);
    ShowStatus(Text(IDS_KEYBOARD_TITLE_MODIFIED));
}

void CKeyboardGrid::StoreAudioControl(int row, CKeyboard& keyboard, const CString& text)
{
    // At most one keyboard is meant to have audio control, so switching a row on switches the
    // previous holder off. Any other text changes no keyboard: a row gives up audio control only
    // when another row takes it.
    if (text == "1") {
        if (CKeyboard* previous = KeyboardOf(m_nAudioControlRow + 1); previous != nullptr && previous != &keyboard) {
            // The previous row is repainted here because the edit itself concerns only the new
            // row's cell.
            previous->SetEnableAudioControl(FALSE);
            InvalidateCell(m_nAudioControlRow + 1, kKeyboardAudioColumn, TRUE);
        }
        m_nAudioControlRow = row - 1;
        keyboard.SetEnableAudioControl(TRUE);
    }
    ShowStatus(Text(IDS_AUDIO_CONTROL_MODIFIED));
}

// Clearing is handled first, so a preview monitor can be cleared even when no primary is set. A
// new number must then pass three checks in turn: a preview needs a primary, the logical number
// must exist, and no keyboard may use the monitor yet.
void CKeyboardGrid::StoreATMonitor(int column, CKeyboard& keyboard, const CString& text)
{
    const bool primary = column == kKeyboardPrimaryColumn;
    const UINT modified = primary ? IDS_AT_PRIMARY_MODIFIED : IDS_AT_PREVIEW_MODIFIED;
    // The cell shows "None" for no monitor; any other text must be a monitor number.
    const bool none = text.IsEmpty() || text.CompareNoCase("None") == 0;
    if (!none && !IsDigits(text)) {
        Refuse(Text(IDS_INVALID_MONITOR));
        return;
    }
    // A typed "0" ends up as none as well.
    const LONG n = none ? 0 : DecimalValue(text);
    if (n == 0) {
        if (primary) {
            keyboard.SetATPrimaryMon(0);
            // Without a primary monitor the preview monitor goes too.
            for (int row = 1; row < m_nMaxRows; ++row)
                if (KeyboardOf(row) == &keyboard)
                    InvalidateCell(row, kKeyboardPreviewColumn, TRUE);
        } else {
            keyboard.SetATPreviewMon(0);
        }
        ShowStatus(Text(modified));
        return;
    }
    if (!primary && keyboard.GetATPrimaryMon() == 0) {
        Refuse(Text(IDS_AT_PRIMARY_FIRST));
        return;
    }
    CMonitors* monitors = m_pDocument->GetMonitors();
    const LONG physical = monitors != nullptr ? monitors->PhysicalNumber(n) : 0;
    if (physical == 0) {
        Refuse(Text(IDS_INVALID_MONITOR));
        return;
    }
    // Physical numbers are compared, as the keyboards store those. The keyboard being edited is
    // included, so its preview monitor cannot be the same as its primary.
    for (int row = 1; row < m_nMaxRows; ++row) {
        CKeyboard* other = KeyboardOf(row);
        if (other != nullptr && (other->GetATPrimaryMon() == physical || other->GetATPreviewMon() == physical)) {
            Refuse(Text(IDS_AT_MONITOR_TAKEN));
            return;
        }
    }
    if (primary)
        keyboard.SetATPrimaryMon(physical);
    else
        keyboard.SetATPreviewMon(physical);
    ShowStatus(Text(modified));
}

void CKeyboardGrid::GridOnMouseMove(UINT flags, int x, int y)
{
    CGridEngine::GridOnMouseMove(flags, x, y);
}

void CKeyboardGrid::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonDown(flags, x, y);
}

void CKeyboardGrid::GridOnLButtonUp(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonUp(flags, x, y);
}

void CKeyboardGrid::OnRButtonDown(UINT flags, POINT point)
{
    RightButtonDown(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

void CKeyboardGrid::RightButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    // Negative numbers mean that the point lies on no cell. The audio column takes no right click,
    // since filling it down would ask for several holders.
    if (hit.m_nRow < 0 || hit.m_nCol < 0 || hit.m_nCol == kKeyboardAudioColumn)
        return;
    // The fill gets the click first; only a click it does not take can open the character dialog.
    if (OnRButtonDownFill(flags, x, y))
        return;
    CKeyboard* keyboard = KeyboardOf(hit.m_nRow);
    const WORD length = TitleLength();
    // A click on the title column's header ends here too, because row 0 has no keyboard.
    if (hit.m_nCol != kKeyboardTitleColumn || keyboard == nullptr)
        return;
    if (length == 0) {
        Refuse(Text(IDS_FIRMWARE_UPGRADE));
        return;
    }
    // The dialog works on a copy, so Cancel leaves the keyboard untouched.
    std::vector<SHORT> chars = WideTitleOf(*keyboard, length);
    if (!EditTitleCharacters(chars))
        return;
    // Both saves must come before SetWideChars. The engine's undo brings StoreTitle back for this
    // cell, and StoreTitle then restores the 16-bit title remembered here.
    SaveSingleCellForUndo(hit.m_nRow, kKeyboardTitleColumn);
    m_rememberedTitles.at(static_cast<size_t>(hit.m_nRow - 1)) = WideTitleOf(*keyboard, length);
    keyboard->SetWideChars(chars);
    InvalidateCell(hit.m_nRow, kKeyboardTitleColumn, TRUE);
}

// Needs a bound document with a capacity; RightButtonDown has made sure of both by finding a
// keyboard and a title length above 0.
BOOL CKeyboardGrid::EditTitleCharacters(std::vector<SHORT>& chars)
{
    CSpecialCharacterDlg dialog(this);
    // The dialog's buffer has a fixed size. Characters of a longer title beyond kMaxLength are not
    // shown and keep their values.
    dialog.m_nLength = std::min(static_cast<int>(chars.size()), CSpecialCharacterDlg::kMaxLength);
    dialog.m_nReserved = m_pDocument->GetSystemModel();
    // Codes count from 0: a set of 256 characters has 255 as its highest code.
    dialog.m_nMaxCode = static_cast<int>(m_pDocument->GetCapacity()->GetCharacterSetSize()) - 1;
    std::copy_n(chars.begin(), dialog.m_nLength, dialog.m_codes);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    std::copy_n(dialog.m_codes, dialog.m_nLength, chars.begin());
    return TRUE;
}

// ---- page ----

IMPLEMENT_DYNCREATE(CKeybrdPge, CPropPage)

CKeybrdPge::CKeybrdPge() : CPropPage(IDD_KEYBOARD_EDITOR) {}

int CKeybrdPge::GetButtonId(int index)
{
    static const int kIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
    // 0 for an index outside the five buttons.
    return index >= 0 && index < 5 ? kIds[index] : 0;
}

UINT CKeybrdPge::GetColumnHelpId(int column)
{
    // Indexed by column, from the keyboard number to the video loss response. The columns after
    // those are hidden by BindTo and answer 0.
    static const UINT kIds[] = {64027, 64028, 202, 64248, 64252};
    return column >= 0 && column < 5 ? kIds[column] : 0;
}

std::unique_ptr<CEditorGrid> CKeybrdPge::CreateGrid()
{
    // The page's wrapper takes ownership of the grid, which reaches the document through the host
    // given here.
    return std::make_unique<CPageGrid>(std::make_unique<CKeyboardGrid>(GetHost()));
}

CKeyboardGrid* CKeybrdPge::GetKeyboardGrid() const
{
    // Two steps, since the page knows only the general grid window: first the wrapper, then the
    // grid inside it. Null while the page has no grid, so callers must test it.
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CKeyboardGrid*>(&grid->Grid()) : nullptr;
}

CConfigurationDocument* CKeybrdPge::Document() const
{
    // Null without a host or an open document; the table, download and upload functions below all
    // rely on this test.
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CCorvaneTable* CKeybrdPge::GetTable()
{
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetKeyboards() : nullptr;
}

void CKeybrdPge::DownloadTable()
{
    if (CConfigurationDocument* document = Document(); document != nullptr && document->GetKeyboards() != nullptr)
        document->GetKeyboards()->Download(nullptr, 0);
}

void CKeybrdPge::UploadTable()
{
    CConfigurationDocument* document = Document();
    if (document == nullptr || document->GetKeyboards() == nullptr)
        return;
    document->GetKeyboards()->Upload(nullptr, 0);
    if (CKeyboardGrid* grid = GetKeyboardGrid()) {
        // The upload can move audio control to another keyboard and change any cell, so the holder
        // is looked up again and the whole grid is repainted.
        grid->FindAudioControlKeyboard();
        grid->Invalidate(FALSE);
    }
}

void CKeybrdPge::OnPrint()
{
    CKeyboardGrid* grid = GetKeyboardGrid();
    // Nothing is printed when the page has no grid, because the grid itself supplies the cells.
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    printer.PrintGrid(kPrintKeyboards, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
