/*
 * Shows the switcher's cameras as a grid, one row per physical input, and writes each accepted
 * entry straight into the camera objects of the configuration document. The cell classes decide,
 * when an editor opens, whether the camera's state allows an entry at all; OnCellChange then hands
 * the text to one Store method per column, which checks it and either stores it or refuses it.
 * Typing, fill, paste and undo all arrive by that same path and are told apart by the engine's
 * flags. What a cell's text cannot carry, such as special title characters or the setup of a
 * cleared camera, is kept per row in a Remembered slot for undo. The page at the end wraps the
 * grid and passes table transfers and printing on.
 */
#include "corv/editors/CameraEditor.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/CharacterEntryDlg.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace corvane::corv {

using editor_text::Decimal;
using editor_text::DecimalValue;
using editor_text::IsSignedDigits;

namespace {

// The slot of CGridSize that holds this grid's column widths, row heights and the flag for default
// widths.
constexpr int kGridSizeKind = 0;
constexpr SHORT kLocal = static_cast<SHORT>(CameraInstallation::Local);
constexpr SHORT kRemote = static_cast<SHORT>(CameraInstallation::Remote);
constexpr SHORT kTrunk = static_cast<SHORT>(CameraInstallation::Trunk);

// The four installation ids from IDS_LOCAL to IDS_TRUNK must stay consecutive and in this order:
// BindTo loads them as IDS_LOCAL plus index, so index 3 gives 62003, the trunk text.
enum : UINT {
    IDS_BAY_NUMERIC = 61990,
    IDS_BAY_RANGE = 61991,
    IDS_MONITOR_NUMERIC = 61992,
    IDS_MONITOR_RANGE = 61993,
    IDS_GROUP_NUMERIC = 61994,
    IDS_GROUP_RANGE = 61995,
    IDS_LOCAL = 62000,
    IDS_REMOTE_LOCAL_OVERLAY = 62001,
    IDS_REMOTE_REMOTE_OVERLAY = 62002,
    IDS_TRUNK = 62003,
    IDS_HEADER_INPUT = 62004,
    IDS_HEADER_ICON = 62005,
    IDS_HEADER_NUMBER = 62006,
    IDS_HEADER_TITLE = 62007,
    IDS_HEADER_INSTALLATION = 62008,
    IDS_HEADER_BAY = 62009,
    IDS_HEADER_MONITOR = 62010,
    IDS_NUMBER_NUMERIC = 62012,
    IDS_TITLE_MODIFIED = 62013,
    IDS_INSTALLATION_MODIFIED = 62014,
    IDS_BAY_MODIFIED = 62015,
    IDS_MONITOR_MODIFIED = 62016,
    IDS_NUMBER_ENTERED = 62017,
    IDS_NUMBER_RANGE = 62018,
    IDS_NUMBER_BLOCK = 62019,
    IDS_BAY_LOCAL = 62033,
    IDS_MONITOR_NOT_TRUNK = 62041,
    IDS_NUMBER_TRUNK = 62123,
    IDS_TITLE_TRUNK = 62124,
    IDS_NUMBER_REQUIRED = 62226,
    IDS_HEADER_CONTROLLABLE = 62227,
    IDS_CONTROLLABLE_MODIFIED = 62228,
    IDS_CONTROLLABLE_TRUNK = 62229,
    IDS_FIRMWARE_UPGRADE = 62234,
    IDS_HEADER_GROUP = 62239,
    IDS_GROUP_MODIFIED = 62240,
    IDS_GROUP_TRUNK = 62241,
    IDS_NUMBER_USED = 63804,
    IDS_NUMBER_USED_BY = 63805,
    IDS_NUMBER_CONTINUE = 63806,
    IDS_NUMBER_UNCONFIGURED = 63807,
    IDS_CAMERA_PREFIX = 63808,
    IDS_PASTE_NUMBERS_USED = 63843,
};

// The size must be kept equal to the number of entries: with too few the array ends in zeroed
// entries, with too many it does not compile. Several texts end in a space or start with one
// because a number is joined to them.
constexpr std::array<AfxStringResource, 43> kCameraStrings{{
    {IDS_BAY_NUMERIC, "Camera Bay Number must be numeric value"},
    {IDS_BAY_RANGE, "Camera Bay Number must be in range of 1 to "},
    {IDS_MONITOR_NUMERIC, "Monitor Number must be numeric value"},
    {IDS_MONITOR_RANGE, "Monitor Number must be in the range of 1 to "},
    {IDS_GROUP_NUMERIC, "The Camera Group Number must be a numeric value"},
    {IDS_GROUP_RANGE, "Camera Group Number must be in the range of 1 to "},
    {IDS_LOCAL, "Local"},
    {IDS_REMOTE_LOCAL_OVERLAY, "Remote with Local Overlay"},
    {IDS_REMOTE_REMOTE_OVERLAY, "Remote with Remote Overlay"},
    {IDS_TRUNK, "Trunk"},
    {IDS_HEADER_INPUT, "Input"},
    {IDS_HEADER_ICON, "Icon"},
    {IDS_HEADER_NUMBER, "Camera Number"},
    {IDS_HEADER_TITLE, "Camera Title"},
    {IDS_HEADER_INSTALLATION, "Installation"},
    {IDS_HEADER_BAY, "Bay Number"},
    {IDS_HEADER_MONITOR, "Monitor Number"},
    {IDS_NUMBER_NUMERIC, "Camera Number must be numeric value"},
    {IDS_TITLE_MODIFIED, "Camera Title modified successfully"},
    {IDS_INSTALLATION_MODIFIED, "Camera Installation modified successfully"},
    {IDS_BAY_MODIFIED, "Camera Bay Number modified successfully"},
    {IDS_MONITOR_MODIFIED, "Monitor Number modified successfully"},
    {IDS_NUMBER_ENTERED, "Entry successful for Camera Number "},
    {IDS_NUMBER_RANGE, "Camera Number must be in the range of 1 to "},
    {IDS_NUMBER_BLOCK, "Block input not allowed for Camera Number column"},
    {IDS_BAY_LOCAL, "Can not enter Bay Number when Installation is local"},
    {IDS_MONITOR_NOT_TRUNK, "Can only enter Monitor Number when Installation is trunk"},
    {IDS_NUMBER_TRUNK, "Can not enter Camera Number when Installation is Trunk"},
    {IDS_TITLE_TRUNK, "Can not enter Title when Installation is Trunk"},
    {IDS_NUMBER_REQUIRED, "A valid logical camera number must be entered before this selection can be made"},
    {IDS_HEADER_CONTROLLABLE, "Controllable"},
    {IDS_CONTROLLABLE_MODIFIED, "Camera's \"controllable\" property successfully modified"},
    {IDS_CONTROLLABLE_TRUNK, "Cannot set to Controllable when camera type is Trunk"},
    {IDS_FIRMWARE_UPGRADE, "The Corvane firmware must be upgraded to enable this feature."},
    {IDS_HEADER_GROUP, "Camera Group"},
    {IDS_GROUP_MODIFIED, "Camera Group number successfully modified"},
    {IDS_GROUP_TRUNK, "Cannot set camera group when camera type is Trunk"},
    {IDS_NUMBER_USED, "Camera Number "},
    {IDS_NUMBER_USED_BY, " is already used by input "},
    {IDS_NUMBER_CONTINUE, "Continuing will cause the input "},
    {IDS_NUMBER_UNCONFIGURED, " to become unconfigured."},
    {IDS_CAMERA_PREFIX, "Camera "},
    {IDS_PASTE_NUMBERS_USED, "One or more camera numbers are already in use.  Continuing will cause the inputs with "
                             "duplicate camera numbers to become unconfigured."},
}};

void RegisterCameraStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kCameraStrings); });
}

CString Text(UINT id)
{
    // Registering here as well as in the grid's constructor lets a text be loaded before any grid
    // exists; call_once makes the repeat harmless.
    RegisterCameraStrings();
    CString text;
    text.LoadString(id);
    return text;
}

// What a column needs at set-up: its header text, its default width in units of
// DefaultWidthUnit(), and the class of its cells.
struct ColumnSpec {
    UINT header;
    int width;
    CRuntimeClass* cellClass;
};

const ColumnSpec& Column(int column)
{
    // Entries are found by position, so their order must follow the column constants. The index is
    // not checked here; callers keep it from 0 to kCameraColumns - 1.
    static const ColumnSpec kColumns[kCameraColumns] = {
        {IDS_HEADER_INPUT, 5, RUNTIME_CLASS(CHeaderCell)},
        {IDS_HEADER_ICON, 6, RUNTIME_CLASS(CIconEdit)},
        {IDS_HEADER_NUMBER, 13, RUNTIME_CLASS(CCamNumEdit)},
        {IDS_HEADER_TITLE, 12, RUNTIME_CLASS(CCamTitleEdit)},
        {IDS_HEADER_INSTALLATION, 10, RUNTIME_CLASS(CInstallCombo)},
        {IDS_HEADER_BAY, 10, RUNTIME_CLASS(CRemBayEdit)},
        {IDS_HEADER_MONITOR, 14, RUNTIME_CLASS(CTrunkMonEdit)},
        {IDS_HEADER_CONTROLLABLE, 9, RUNTIME_CLASS(CCamDependentCheckBox)},
        {IDS_HEADER_GROUP, 11, RUNTIME_CLASS(CCamGroupEdit)},
    };
    return kColumns[column];
}

CCamGrid* CamGridOf(CGridEngine& engine)
{
    // Null when the engine is not a CCamGrid; the editors below then open without camera checks.
    return dynamic_cast<CCamGrid*>(&engine);
}

bool IsTrunk(CCamera& camera)
{
    return camera.GetCameraType() == kTrunk;
}

bool IsUnconfigured(CCamera& camera)
{
    return camera.GetLogicalNumber() == kUnconfigured;
}

void LimitEditor(CEditCell& cell, int count)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->LimitText(count);
}

// The editor of cell opens disabled and the grid says why.
void DisableEditor(CEditCell& cell, CCamGrid& grid, UINT reason)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->EnableWindow(FALSE);
    grid.Refuse(Text(reason));
}

std::vector<SHORT> WideTitleOf(const CCamera& camera, WORD length)
{
    // The buffer starts as spaces, so positions that GetWideChars does not write read as blanks.
    std::vector<SHORT> chars(length, SHORT(' '));
    camera.GetWideChars(chars);
    return chars;
}

CString StringOf(VARIANT value)
{
    // Takes over the variant: the text is read before VariantClear releases the string, and the
    // caller must not clear its own copy again. A variant that is not a string gives an empty
    // text.
    CString text = value.vt == VT_BSTR ? TextFromBstr(value.bstrVal) : CString();
    VariantClear(&value);
    return text;
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CIconEdit, CEditCell)
IMPLEMENT_DYNCREATE(CCamNumEdit, CEditCell)
IMPLEMENT_DYNCREATE(CCamTitleEdit, CEditCell)
IMPLEMENT_DYNCREATE(CInstallCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CRemBayEdit, CEditCell)
IMPLEMENT_DYNCREATE(CTrunkMonEdit, CEditCell)
IMPLEMENT_DYNCREATE(CCamGroupEdit, CEditCell)

void CIconEdit::CreateEditor(CGridEngine& parent)
{
    // The base class makes the editor first, since there is nothing to disable before that. Unlike
    // the other columns, an unconfigured camera's icon cell is disabled without a beep or status
    // text.
    CEditCell::CreateEditor(parent);
    CCamGrid* grid = CamGridOf(parent);
    CCamera* camera = grid != nullptr ? grid->CameraOf(m_nRow) : nullptr;
    if (camera != nullptr && IsUnconfigured(*camera))
        if (CGridInPlaceEdit* editor = GetEditor())
            editor->EnableWindow(FALSE);
}

void CIconEdit::OnLButtonDown(UINT flags, int x, int y)
{
    // Goes past CEditCell to the plain cell's handling, as the key handler below does; an icon is
    // configured with the right button, not by text entry.
    CGridCellObject::OnLButtonDown(flags, x, y);
}

void CIconEdit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CGridCellObject::OnKeyDown(key, repeat, flags);
}

void CIconEdit::OnChar(UINT, UINT, UINT) {}

void CIconEdit::OnLButtonDblClk(UINT, int, int) {}

void CCamNumEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    // Four characters is just a limit on typing. StoreNumber checks the real range, which also
    // covers pasted and filled text.
    LimitEditor(*this, 4);
    CCamGrid* grid = CamGridOf(parent);
    CCamera* camera = grid != nullptr ? grid->CameraOf(m_nRow) : nullptr;
    if (camera != nullptr && IsTrunk(*camera))
        DisableEditor(*this, *grid, IDS_NUMBER_TRUNK);
}

void CCamTitleEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CCamGrid* grid = CamGridOf(parent);
    CCamera* camera = grid != nullptr ? grid->CameraOf(m_nRow) : nullptr;
    if (camera == nullptr)
        return;
    // Trunk is tested before the missing number, so a trunk row gets the trunk reason. An enabled
    // editor takes as many characters as the capacity's title length.
    if (IsTrunk(*camera))
        DisableEditor(*this, *grid, IDS_TITLE_TRUNK);
    else if (IsUnconfigured(*camera))
        DisableEditor(*this, *grid, IDS_NUMBER_REQUIRED);
    else
        LimitEditor(*this, grid->TitleLength());
}

void CInstallCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(m_nRow, m_nCol, parent.MakeGridDC());
    m_pList->MoveWindow(rect);
    // The selection field is made 4 less than the height of the cell's text rectangle: a rectangle
    // 20 high gives 16.
    m_pList->SetSelectionHeight(rect.bottom - rect.top - 4);
    CCamGrid* grid = CamGridOf(parent);
    if (grid == nullptr)
        return;
    // Rows count from 1 and the limit is a count. With a limit of 32, row 32 gives 31 < 32 and is
    // local, while row 33 is not.
    const bool local = m_nRow - 1 < grid->LocalLimit();
    for (int index = 0; index < 4; ++index) {
        // A row past the local limit is offered just the two remote installations, 1 and 2. Fill
        // and paste do not go through this list, so StoreInstallation has to map the other two
        // itself.
        if (local || index == 1 || index == 2) {
            m_strExtra = grid->InstallationText(index);
            m_pList->AddString(m_strExtra);
        }
    }
}

void CRemBayEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CCamGrid* grid = CamGridOf(parent);
    CCamera* camera = grid != nullptr ? grid->CameraOf(m_nRow) : nullptr;
    if (camera == nullptr)
        return;
    // The missing number comes before the local test, so an unconfigured local camera is asked for
    // its number first. Otherwise two digits are allowed on system model 1 and three on the
    // others.
    if (IsUnconfigured(*camera))
        DisableEditor(*this, *grid, IDS_NUMBER_REQUIRED);
    else if (camera->GetCameraType() == kLocal)
        DisableEditor(*this, *grid, IDS_BAY_LOCAL);
    else
        LimitEditor(*this, grid->GetDocument()->GetSystemModel() == 1 ? 2 : 3);
}

void CTrunkMonEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CCamGrid* grid = CamGridOf(parent);
    CCamera* camera = grid != nullptr ? grid->CameraOf(m_nRow) : nullptr;
    if (camera == nullptr)
        return;
    // A monitor belongs to a trunk camera, so here, unlike in the title and group columns, it is
    // the camera that is not trunk whose editor is disabled.
    if (IsUnconfigured(*camera))
        DisableEditor(*this, *grid, IDS_NUMBER_REQUIRED);
    else if (!IsTrunk(*camera))
        DisableEditor(*this, *grid, IDS_MONITOR_NOT_TRUNK);
    else
        LimitEditor(*this, 3);
}

void CCamGroupEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CCamGrid* grid = CamGridOf(parent);
    CCamera* camera = grid != nullptr ? grid->CameraOf(m_nRow) : nullptr;
    if (camera == nullptr)
        return;
    if (IsUnconfigured(*camera))
        DisableEditor(*this, *grid, IDS_NUMBER_REQUIRED);
    else if (IsTrunk(*camera))
        DisableEditor(*this, *grid, IDS_GROUP_TRUNK);
    else
        LimitEditor(*this, 4);
}

// ---- grid ----

CCamGrid::CCamGrid(CEditorHost* host) : m_pHost(host)
{
    RegisterCameraStrings();
    // A row count for the time before binding; BindTo replaces it with the camera limit plus the
    // header row.
    m_nMaxRows = 100;
    m_nMaxColumns = kCameraColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    for (int column = 1; column < kCameraColumns; ++column)
        SetColumnClass(column, Column(column).cellClass);
}

CCamGrid::~CCamGrid() = default;

// Both pointers are borrowed and must outlive their use by the grid. The widths and heights live
// in sizes, not in the grid, so they survive when the grid is made again.
void CCamGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kGridSizeKind);
    }
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    // A document without capacity or cameras counts as no document. CameraOf then returns null for
    // each row, and cells read empty and take no entry.
    if (capacity == nullptr || document->GetCameras() == nullptr) {
        m_pDocument = nullptr;
        return;
    }
    const LONG cameras = capacity->GetCameraLimit();
    // One slot per input, each with a blank title of full length. m_pDocument must be set by now,
    // because TitleLength reads the capacity through it.
    m_remembered.assign(static_cast<size_t>(cameras), Remembered{});
    for (Remembered& remembered : m_remembered)
        remembered.title.assign(TitleLength(), SHORT(' '));
    // Row 0 is the header, so 64 cameras make 65 rows and row numbers equal physical camera
    // numbers.
    m_nMaxRows = static_cast<int>(cameras) + 1;
    if (!capacity->GetSatelliteMaster())
        for (int column : {kCameraTitleColumn, kCameraInstallationColumn, kCameraBayColumn})
            CGridEngine::ShowColumn(column, FALSE, FALSE);
    // The index into these texts is the installation code used by the drop-down list, the cell
    // display and the lookup in StoreInstallation, so the three agree only while this order holds.
    for (int index = 0; index < 4; ++index)
        m_strInstallation[index] = Text(IDS_LOCAL + static_cast<UINT>(index));
}

void CCamGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // Binding comes before the base class's InitGrid, so the row count, size tables and hidden
    // columns are in place when that runs.
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

CCamera* CCamGrid::CameraOf(int row) const
{
    // Row 0 is the header and m_nMaxRows is one past the last camera, so this range is exactly the
    // physical numbers 1 to the camera limit.
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    CCameras* cameras = m_pDocument->GetCameras();
    return cameras != nullptr ? cameras->GetAt(row) : nullptr;
}

CCamera* CCamGrid::GetCellCamera(int row, int)
{
    return CameraOf(row);
}

LONG CCamGrid::Limit(int index) const
{
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    // Without a capacity each limit reads 0, so a number, bay, monitor or group then fails its
    // range check instead of being stored.
    return capacity != nullptr ? capacity->GetValue(index) : 0;
}

WORD CCamGrid::TitleLength() const
{
    return static_cast<WORD>(Limit(CapacityIndex::CameraTitleLength));
}

LONG CCamGrid::LocalLimit() const
{
    return Limit(CapacityIndex::LocalCameraLimit);
}

void CCamGrid::InitializeColWidths()
{
    // Default widths are laid out once per CGridSize. The flag is cleared at the end, so widths
    // the user has set since are kept when the page makes a new grid.
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    // For example, a width of 13 with a unit of 8 gives the number column 104.
    for (int column = 0; column < kCameraColumns; ++column)
        SetColWidth(column, Column(column).width * unit, FALSE);
    m_pSizes->InitWidths(kGridSizeKind) = FALSE;
}

void CCamGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row == 0)
        text = column < kCameraColumns ? Text(Column(column).header) : CString();
    else if (column == 0)
        text = Decimal(row);
    else
        OnGetCellText(row, column, text);
}

void CCamGrid::OnGetCellText(int row, int column, CString& text)
{
    CCamera* camera = CameraOf(row);
    if (camera == nullptr) {
        text.Empty();
        return;
    }
    m_nCameraIndex = row - 1;
    if (column == kCameraInputColumn) {
        text = Decimal(row);
        return;
    }
    // Two blanks mean different things here: one space for an unconfigured camera, two in the
    // number column for number 0. Undo and paste hand these texts back to StoreNumber, which tells
    // them apart by length, so they must not be changed on one side alone.
    const LONG number = camera->GetLogicalNumber();
    if (number == kUnconfigured) {
        text = " ";
        return;
    }
    switch (column) {
    case kCameraIconColumn:
        text = StringOf(camera->GetIconTypeDescription());
        break;
    case kCameraNumberColumn:
        text = number == 0 ? CString("  ") : Decimal(number);
        break;
    case kCameraTitleColumn:
        text = number == 0 ? CString(" ") : camera->GetText();
        break;
    case kCameraInstallationColumn:
        switch (camera->GetCameraType()) {
        case kLocal:
            text = m_strInstallation[0];
            break;
        case kRemote:
            // For a remote camera the remote id picks the overlay: set gives text 2, remote
            // overlay; clear gives text 1, local overlay.
            text = m_strInstallation[camera->GetRemoteID() ? 2 : 1];
            break;
        case kTrunk:
            text = m_strInstallation[3];
            break;
        // An unknown type leaves text as the caller passed it.
        default:
            break;
        }
        break;
    case kCameraBayColumn:
        text = camera->GetRemoteBay() == 0 ? CString(" ") : Decimal(camera->GetRemoteBay());
        break;
    case kCameraMonitorColumn:
        text = camera->GetTrunkMonitor() == 0 ? CString(" ") : Decimal(camera->GetTrunkMonitor());
        break;
    case kCameraControllableColumn:
        // StoreControllable reads the same "1" back, so undo and paste of this column depend on
        // it.
        text = number != 0 && camera->GetIsControllable() ? "1" : "0";
        break;
    case kCameraGroupColumn:
        text = number != 0 && camera->GetCameraGroup() != 0 ? Decimal(camera->GetCameraGroup()) : CString("  ");
        break;
    default:
        text.Empty();
        break;
    }
}

void CCamGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CCamGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

int CCamGrid::Ask(const CString& text, UINT type)
{
    return CWnd::MessageBox(text, nullptr, type);
}

BOOL CCamGrid::ReadClipboardText(std::string& text)
{
    return CGridCtrl::GetClipboardText(text);
}

BOOL CCamGrid::GetClipboardText(std::string& text)
{
    // A paste starts by reading the clipboard, so its state is reset here. Without this, one
    // cancelled paste would make OnCellChange drop the cells of all later ones.
    m_bPasteStopped = false;
    m_pasteUnconfigured.clear();
    return ReadClipboardText(text);
}

void CCamGrid::InvalidateRowColumns(int row, int first, int last)
{
    for (int column = first; column <= last; ++column)
        InvalidateCell(row, column, TRUE);
}

void CCamGrid::RememberTitle(int row, CCamera& camera)
{
    // Each row has a single slot, so remembering a title replaces the one before it. Call this
    // before the camera changes.
    RememberedOf(row).title = WideTitleOf(camera, TitleLength());
}

void CCamGrid::RememberSetup(int row, CCamera& camera)
{
    // Saves what a change of type or the loss of the number can disturb; the title is saved apart,
    // by RememberTitle. The call must come before the first setter.
    Remembered& remembered = RememberedOf(row);
    remembered.cameraType = camera.GetCameraType();
    remembered.remoteId = camera.GetRemoteID();
    remembered.remoteBay = camera.GetRemoteBay();
    remembered.trunkMonitor = camera.GetTrunkMonitor();
    remembered.cameraGroup = camera.GetCameraGroup();
    remembered.controllable = camera.GetIsControllable();
}

void CCamGrid::RestoreRemembered(int row, CCamera& camera)
{
    const Remembered& remembered = RememberedOf(row);
    // The type first: changing it sets the bay, the monitor and for a trunk the number.
    camera.SetCameraType(remembered.cameraType);
    // The title of a trunk row is left alone, in line with its editor, which takes no title.
    if (remembered.cameraType != kTrunk)
        camera.SetWideChars(remembered.title);
    camera.SetRemoteID(remembered.remoteId);
    camera.SetRemoteBay(remembered.remoteBay);
    camera.SetTrunkMonitor(remembered.trunkMonitor);
    camera.SetCameraGroup(remembered.cameraGroup);
    camera.SetIsControllable(remembered.controllable);
}

void CCamGrid::OnCellChange(int row, int column, const CString& text)
{
    CCamera* camera = CameraOf(row);
    // The input and icon columns take no text, so a block that covers them changes nothing there.
    if (camera == nullptr || column < kCameraNumberColumn || column >= kCameraColumns)
        return;
    // A cancelled paste stores nothing more.
    if (m_bPasting && m_bPasteStopped)
        return;
    m_nCameraIndex = row - 1;
    switch (column) {
    case kCameraNumberColumn:
        StoreNumber(row, *camera, text);
        break;
    case kCameraTitleColumn:
        StoreTitle(row, *camera, text);
        break;
    case kCameraInstallationColumn:
        StoreInstallation(row, *camera, text);
        break;
    case kCameraBayColumn:
        StoreBay(*camera, text);
        break;
    case kCameraMonitorColumn:
        StoreMonitor(*camera, text);
        break;
    case kCameraControllableColumn:
        StoreControllable(*camera, text);
        break;
    case kCameraGroupColumn:
        StoreGroup(*camera, text);
        break;
    default:
        break;
    }
}

bool CCamGrid::MayTakeNumber(LONG n, LONG holder)
{
    // A single entry names both sides: taking 12 from input 5 asks "Camera Number 12 is already
    // used by input 5." and warns that input 5 becomes unconfigured. A paste gets the general text
    // instead, and a cancel there takes back the whole paste, not just this cell.
    if (!m_bPasting)
        return Ask(Text(IDS_NUMBER_USED) + Decimal(n) + Text(IDS_NUMBER_USED_BY) + Decimal(holder) + ".\n\r" +
                       Text(IDS_NUMBER_CONTINUE) + Decimal(holder) + Text(IDS_NUMBER_UNCONFIGURED),
                   MB_OKCANCEL) == IDOK;
    if (Ask(Text(IDS_PASTE_NUMBERS_USED), MB_OKCANCEL) == IDOK)
        return true;
    // The flag is set first so that the cells the engine still delivers after the rollback are
    // dropped by OnCellChange.
    m_bPasteStopped = true;
    RollBackPaste();
    return false;
}

void CCamGrid::RollBackPaste()
{
    // The stored cells as an undo would put them back; then the numbers the paste took.
    {
        const BOOL pasting = m_bPasting;
        // With the paste flag still on, OnCellChange would drop each replayed cell because the
        // paste is already marked stopped. The undo flag makes the Store methods put back
        // remembered titles and setups.
        m_bPasting = FALSE;
        m_bUndoing = TRUE;
        for (CGridSelectedCell& record : m_selectedCells) {
            if (!record.m_bSaved)
                continue;
            // The mark is cleared before the replay, so a record is put back at most once.
            record.m_bSaved = false;
            OnCellChange(record.m_nRow, record.m_nCol, record.m_strSaved);
            InvalidateCell(record.m_nRow, record.m_nCol, TRUE);
        }
        m_bUndoing = FALSE;
        m_bPasting = pasting;
    }
    // Newest first, so an input that lost two numbers ends with its first. If input 5 lost 10 and
    // then, after the paste gave it 20, lost that too, the pairs (5, 10) and (5, 20) set 20 and
    // then 10.
    for (auto it = m_pasteUnconfigured.rbegin(); it != m_pasteUnconfigured.rend(); ++it) {
        if (CCamera* camera = CameraOf(static_cast<int>(it->first))) {
            camera->SetLogicalNumber(it->second);
            InvalidateRowColumns(static_cast<int>(it->first), kCameraNumberColumn, kCameraGroupColumn);
        }
    }
    m_pasteUnconfigured.clear();
}

void CCamGrid::StoreNumber(int row, CCamera& camera, CString text)
{
    const bool replaying = m_bUndoing || m_bPasting;
    // An emptied cell, or the single space of an unconfigured camera coming back by undo or paste,
    // takes the number away. Title and setup are remembered first, since they are what an undo
    // brings back. A space typed by hand is not blank here and is refused below as not numeric.
    if (text.IsEmpty() || (text == " " && replaying)) {
        RememberTitle(row, camera);
        RememberSetup(row, camera);
        camera.SetLogicalNumber(kUnconfigured);
        InvalidateRowColumns(row, kCameraTitleColumn, kCameraGroupColumn);
        return;
    }
    const bool wasUnconfigured = IsUnconfigured(camera);
    // Undoing a cleared number restores the setup before the number is set, because setting the
    // type can change the number.
    if (wasUnconfigured && m_bUndoing) {
        RestoreRemembered(row, camera);
        InvalidateRowColumns(row, kCameraTitleColumn, kCameraGroupColumn);
    }
    // "  " is what a trunk camera shows: undone or pasted, it keeps the camera's own number.
    if (text == "  " && replaying)
        return;
    if (!IsSignedDigits(text)) {
        Refuse(Text(IDS_NUMBER_NUMERIC));
        return;
    }
    const LONG n = DecimalValue(text);
    const LONG limit = Limit(CapacityIndex::LogicalCameraNumberLimit);
    // Zero and negative values are caught here. With a limit of 999, 999 is accepted and 1000 is
    // refused with the limit in the text.
    if (n <= 0 || n > limit) {
        Refuse(Text(IDS_NUMBER_RANGE) + Decimal(limit));
        return;
    }
    // Leaving early also keeps the camera from being found as the holder of its own number and
    // asked to give it up.
    if (n == camera.GetLogicalNumber())
        return;
    CCameras* cameras = m_pDocument->GetCameras();
    const LONG holder = cameras->PhysicalNumber(n);
    // An undo puts back what the camera had: its restored title stays.
    const bool numberTitle = IsUnconfigured(camera) && !m_bUndoing;
    if (holder != 0) {
        if (!MayTakeNumber(n, holder))
            return;
        // Noted so that RollBackPaste can return the number. Outside a paste the user has just
        // agreed to this one change, and nothing is noted.
        if (m_bPasting)
            m_pasteUnconfigured.emplace_back(holder, n);
        // The old holder loses the number before this camera gets it, so two inputs do not hold it
        // at once.
        if (CCamera* other = cameras->GetAt(holder)) {
            other->SetLogicalNumber(kUnconfigured);
            InvalidateRowColumns(static_cast<int>(holder), kCameraNumberColumn, kCameraGroupColumn);
        }
        // numberTitle was worked out before this call; afterwards the camera no longer reads as
        // unconfigured and the default title, such as "Camera 12", would be skipped.
        camera.SetLogicalNumber(n);
        if (numberTitle)
            camera.SetTitle(Text(IDS_CAMERA_PREFIX) + Decimal(n));
        InvalidateRowColumns(row, kCameraNumberColumn, kCameraGroupColumn);
        return;
    }
    camera.SetLogicalNumber(n);
    ShowStatus(Text(IDS_NUMBER_ENTERED) + " " + Decimal(n));
    if (numberTitle) {
        camera.SetTitle(Text(IDS_CAMERA_PREFIX) + Decimal(n));
        InvalidateRowColumns(row, kCameraTitleColumn, kCameraGroupColumn);
    }
}

void CCamGrid::StoreTitle(int row, CCamera& camera, const CString& text)
{
    const LONG number = camera.GetLogicalNumber();
    // A camera without a number, or with number 0, has no title to edit; the text is dropped
    // without a message.
    if (number == kUnconfigured || number == 0)
        return;
    const WORD length = TitleLength();
    std::vector<SHORT>& remembered = RememberedOf(row).title;
    std::vector<SHORT> current = WideTitleOf(camera, length);
    // An undo swaps the camera's title with the remembered one, so undoing again brings the newer
    // title back. The text is ignored because it cannot be relied on for special characters.
    if (m_bUndoing) {
        camera.SetWideChars(remembered);
        remembered = std::move(current);
        return;
    }
    remembered = std::move(current);
    if (m_bFilling) {
        // The source's special characters go with the fill.
        if (CCamera* source = CameraOf(m_nCurRow))
            camera.SetWideChars(WideTitleOf(*source, length));
        return;
    }
    camera.SetText(text);
    ShowStatus(Text(IDS_TITLE_MODIFIED));
}

void CCamGrid::StoreInstallation(int row, CCamera& camera, const CString& text)
{
    // The position of the text among the four installations; 4 means it matches none, which
    // includes an empty text.
    const int index = static_cast<int>(std::find(std::begin(m_strInstallation), std::end(m_strInstallation), text) -
                                       std::begin(m_strInstallation));
    // Without a number a camera can become trunk and nothing else. A known installation is
    // answered with a status text, with a beep unless a fill is running, which could otherwise
    // beep for each row; unknown text is dropped silently.
    if (IsUnconfigured(camera) && index != 3) {
        if (index < 3) {
            if (!m_bFilling)
                Beep();
            ShowStatus(Text(IDS_NUMBER_REQUIRED));
        }
        return;
    }
    const bool local = row - 1 < LocalLimit();
    if (text.IsEmpty()) {
        RememberSetup(row, camera);
        // Clearing the cell returns the row to its default: local up to the local limit, remote
        // with local overlay past it.
        camera.SetCameraType(local ? kLocal : kRemote);
        camera.SetRemoteID(FALSE);
        InvalidateRowColumns(row, kCameraNumberColumn, kCameraTitleColumn);
        InvalidateRowColumns(row, kCameraBayColumn, kCameraGroupColumn);
        return;
    }
    if (index == 4)
        return;
    // Copied before RememberSetup overwrites the slot, because an undo needs the older values
    // further down.
    const Remembered before = RememberedOf(row);
    RememberSetup(row, camera);
    switch (index) {
    case 0:
        // A row past the local limit cannot be local, so "Local" from a fill or paste becomes
        // remote with local overlay.
        camera.SetCameraType(local ? kLocal : kRemote);
        if (!local)
            camera.SetRemoteID(FALSE);
        break;
    case 1:
    case 2:
        camera.SetCameraType(kRemote);
        camera.SetRemoteID(index == 2);
        break;
    default:
        if (local) {
            camera.SetCameraType(kTrunk);
        } else {
            // Nor can such a row be trunk: it becomes remote with local overlay and loses its
            // controllable mark.
            camera.SetCameraType(kRemote);
            camera.SetRemoteID(FALSE);
            camera.SetIsControllable(FALSE);
        }
        break;
    }
    if (Limit(CapacityIndex::SatelliteMaster) != 0) {
        // The type set above can change bay and monitor, so an undo writes the earlier ones back
        // after it. The slot now holds the setup that was undone, ready for the next undo.
        if (m_bUndoing) {
            camera.SetRemoteID(before.remoteId);
            camera.SetRemoteBay(before.remoteBay);
            camera.SetTrunkMonitor(before.trunkMonitor);
        }
        // The two ranges leave out the installation cell between them, the one being changed.
        InvalidateRowColumns(row, kCameraNumberColumn, kCameraTitleColumn);
        InvalidateRowColumns(row, kCameraBayColumn, kCameraGroupColumn);
    }
    ShowStatus(Text(IDS_INSTALLATION_MODIFIED));
}

void CCamGrid::StoreBay(CCamera& camera, const CString& text)
{
    if (IsUnconfigured(camera))
        return;
    if (text.IsEmpty()) {
        // Clearing the cell sets bay 1, not no bay.
        camera.SetRemoteBay(1);
        return;
    }
    // A single space is how OnGetCellText shows bay 0. It is ignored for a local camera and in
    // undo or paste; typed for any other camera it is refused as not numeric.
    if (text == " " && (camera.GetCameraType() == kLocal || m_bUndoing || m_bPasting))
        return;
    if (!IsSignedDigits(text)) {
        Refuse(Text(IDS_BAY_NUMERIC));
        return;
    }
    const LONG bay = DecimalValue(text);
    const LONG limit = Limit(CapacityIndex::RemoteBayLimit);
    if (bay < 1 || bay > limit) {
        Refuse(Text(IDS_BAY_RANGE) + Decimal(limit));
        return;
    }
    camera.SetRemoteBay(bay);
    ShowStatus(Text(IDS_BAY_MODIFIED));
}

void CCamGrid::StoreMonitor(CCamera& camera, const CString& text)
{
    if (text.IsEmpty()) {
        camera.SetTrunkMonitor(1);
        return;
    }
    // As with the bay, the blank shown for monitor 0 is skipped when it comes back from undo or
    // paste, or for a camera that is not trunk.
    if (text == " " && (!IsTrunk(camera) || m_bUndoing || m_bPasting))
        return;
    if (!IsSignedDigits(text)) {
        Refuse(Text(IDS_MONITOR_NUMERIC));
        return;
    }
    const LONG monitor = DecimalValue(text);
    const LONG limit = Limit(CapacityIndex::TrunkMonitorLimit);
    if (monitor < 1 || monitor > limit) {
        Refuse(Text(IDS_MONITOR_RANGE) + Decimal(limit));
        return;
    }
    camera.SetTrunkMonitor(monitor);
    ShowStatus(Text(IDS_MONITOR_MODIFIED));
}

void CCamGrid::StoreControllable(CCamera& camera, const CString& text)
{
    if (text.IsEmpty()) {
        // Clearing is allowed before the firmware and trunk checks, so a mark can be removed where
        // it could not be set.
        camera.SetIsControllable(FALSE);
        return;
    }
    if (Limit(CapacityIndex::CameraDisplayControlStatusAvailable) == 0) {
        Refuse(Text(IDS_FIRMWARE_UPGRADE));
        return;
    }
    if (IsTrunk(camera)) {
        Refuse(Text(IDS_CONTROLLABLE_TRUNK));
        return;
    }
    // Any text but "1" clears the mark, so a pasted "yes" counts as off.
    camera.SetIsControllable(text == "1");
    ShowStatus(Text(IDS_CONTROLLABLE_MODIFIED));
}

void CCamGrid::StoreGroup(CCamera& camera, const CString& text)
{
    if (IsUnconfigured(camera))
        return;
    // What an empty or trunk camera's cell shows means no group.
    if (text.IsEmpty() || text == " " || text == "  ") {
        camera.SetCameraGroup(0);
        return;
    }
    if (!IsSignedDigits(text)) {
        Refuse(Text(IDS_GROUP_NUMERIC));
        return;
    }
    const LONG group = DecimalValue(text);
    const LONG limit = Limit(CapacityIndex::CameraGroupLimit);
    // A typed 0 is refused here; no group is reached through the blanks above.
    if (group < 1 || group > limit) {
        Refuse(Text(IDS_GROUP_RANGE) + Decimal(limit));
        return;
    }
    camera.SetCameraGroup(group);
    ShowStatus(Text(IDS_GROUP_MODIFIED));
}

void CCamGrid::OnRButtonDown(UINT flags, POINT point)
{
    RightButtonDown(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

void CCamGrid::RightButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return;
    // Handled before the fill and always left by return, so a fill started with the right button
    // cannot give one number to several cameras.
    if (hit.m_nCol == kCameraNumberColumn) {
        // Selection rectangles hold columns in left and right and rows in top and bottom, both
        // ends included. Left 2, right 2, top 3, bottom 6 is a block of four cells; equal ends
        // both ways are a single cell and no block.
        const bool inBlock = std::any_of(m_selection.begin(), m_selection.end(), [&hit](const RECT& rect) {
            return (rect.left != rect.right || rect.top != rect.bottom) && rect.left <= hit.m_nCol &&
                   hit.m_nCol <= rect.right && rect.top <= hit.m_nRow && hit.m_nRow <= rect.bottom;
        });
        if (inBlock)
            Refuse(Text(IDS_NUMBER_BLOCK));
        else
            SetCurCell(hit.m_nRow, hit.m_nCol, 0, 0, 0);
        return;
    }
    // When the fill takes the click, nothing below runs; the icon and title actions get just the
    // clicks it leaves.
    if (OnRButtonDownFill(flags, x, y))
        return;
    CCamera* camera = CameraOf(hit.m_nRow);
    if (camera == nullptr)
        return;
    if (hit.m_nCol == kCameraIconColumn) {
        camera->FireConfigureIcon();
        return;
    }
    if (hit.m_nCol != kCameraTitleColumn || IsUnconfigured(*camera) || IsTrunk(*camera))
        return;
    const WORD length = TitleLength();
    std::vector<SHORT> chars = WideTitleOf(*camera, length);
    if (!EditTitleCharacters(chars))
        return;
    // Both saves come before the change. The undo record holds the cell's text, while the
    // remembered title holds the character codes, and StoreTitle restores from the latter.
    SaveSingleCellForUndo(hit.m_nRow, kCameraTitleColumn);
    RememberTitle(hit.m_nRow, *camera);
    camera->SetWideChars(chars);
    InvalidateCell(hit.m_nRow, kCameraTitleColumn, TRUE);
}

BOOL CCamGrid::EditTitleCharacters(std::vector<SHORT>& chars)
{
    CSpecialCharacterDlg dialog(this);
    // A title longer than the dialog allows is edited in its first kMaxLength characters; the rest
    // of chars stays as it was.
    dialog.m_nLength = std::min(static_cast<int>(chars.size()), CSpecialCharacterDlg::kMaxLength);
    dialog.m_nReserved = m_pDocument->GetSystemModel();
    // Codes count from 0, so a set of 256 characters has 255 as its highest code.
    dialog.m_nMaxCode = static_cast<int>(Limit(CapacityIndex::CharacterSetSize)) - 1;
    std::copy_n(chars.begin(), dialog.m_nLength, dialog.m_codes);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The caller's characters are written only after OK, so a cancel leaves them untouched.
    std::copy_n(dialog.m_codes, dialog.m_nLength, chars.begin());
    return TRUE;
}

CDocument* CCamGrid::GetIconDocument()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // A cast across to the document's other base class; null when there is no document or it is
    // not a CDocument.
    return dynamic_cast<CDocument*>(document);
}

void CCamGrid::GetIconCaption(int row, CString& caption)
{
    // Uses the title cell's text, so an unconfigured camera's caption is a single space.
    OnGetCellText(row, kCameraTitleColumn, caption);
}

LONG CCamGrid::GetIconLogicalNumber(LONG physicalNumber)
{
    // Physical numbers and rows are the same, so the number serves as the row; one outside the
    // table gives kUnconfigured.
    CCamera* camera = CameraOf(static_cast<int>(physicalNumber));
    return camera != nullptr ? camera->GetLogicalNumber() : kUnconfigured;
}

// ---- page ----

IMPLEMENT_DYNCREATE(CCameraPge, CPropPage)

CCameraPge::CCameraPge() : CPropPage(IDD_CAMERA_EDITOR) {}

int CCameraPge::GetButtonId(int index)
{
    static const int kIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
    // The bound must follow the array's length; an index outside it gives 0.
    return index >= 0 && index < 5 ? kIds[index] : 0;
}

UINT CCameraPge::GetColumnHelpId(int column)
{
    static const UINT kIds[] = {64000, 64001, 64002, 64003, 64004, 64005, 64059, 64061};
    // Eight columns have a help id; the camera group column, number 8, falls outside and gets 0.
    return column >= 0 && column < 8 ? kIds[column] : 0;
}

std::unique_ptr<CEditorGrid> CCameraPge::CreateGrid()
{
    // The page sees the camera grid through a CPageGrid wrapper, which GetCameraGrid has to unwrap
    // again.
    return std::make_unique<CPageGrid>(std::make_unique<CCamGrid>(GetHost()));
}

CCamGrid* CCameraPge::GetCameraGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    // Null while the page has no grid or has one of another kind, so callers test it.
    return grid != nullptr ? dynamic_cast<CCamGrid*>(&grid->Grid()) : nullptr;
}

CConfigurationDocument* CCameraPge::Document() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CCorvaneTable* CCameraPge::GetTable()
{
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetCameras() : nullptr;
}

void CCameraPge::DownloadTable()
{
    if (CConfigurationDocument* document = Document(); document != nullptr && document->GetCameras() != nullptr)
        document->GetCameras()->Download(nullptr, 0);
}

void CCameraPge::UploadTable()
{
    CConfigurationDocument* document = Document();
    if (document == nullptr || document->GetCameras() == nullptr)
        return;
    document->GetCameras()->Upload(nullptr, 0);
    // Cells read the cameras each time they are drawn, so a repaint is enough to show the uploaded
    // values.
    if (CCamGrid* grid = GetCameraGrid())
        grid->Invalidate(FALSE);
}

BOOL CCameraPge::OnSetActive()
{
    if (!CPropPage::OnSetActive())
        return FALSE;
    CEditorHost* host = GetHost();
    // Column visibility is set again at each activation: the icon column shows only when the
    // host's document is embedded.
    if (CEditorGrid* grid = GetGrid())
        grid->ShowColumn(kCameraIconColumn, host != nullptr && host->IsEmbeddedDocument());
    return TRUE;
}

void CCameraPge::OnPrint()
{
    CCamGrid* grid = GetCameraGrid();
    // Without a camera grid there is nothing to print, and the printer is not created.
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    printer.PrintGrid(kPrintCameras, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
