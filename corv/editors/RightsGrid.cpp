/*
 * Shows and edits lockout bits that live in the configuration's cameras, monitors and keyboards;
 * the grid keeps no copy of them. Reading a cell fetches the whole set of the row's device and
 * tests one bit, and a change reads the set, alters that bit and writes the set back. Row and
 * column numbers, from 1, double as the indexes of devices, users and keyboards, while row 0 and
 * column 0 hold headings. The document's capacity sets the grid's size, so a page calls
 * RefreshGrid when it becomes active and after an upload.
 */
#include "corv/editors/RightsGrid.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"
#include "corv/editors/TableTransfers.h"

#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Users.h"

#include "corv/core/model/ConfigurationDocument.h"

#include <array>
#include <mutex>

namespace corvane::corv {

using editor_text::Decimal;

namespace {

// The grid-size record keeps the rights kinds from this index on.
constexpr int kFirstRightsSizeKind = 9;
// The widths are counts of DefaultWidthUnit, not pixels.
constexpr int kRowLabelWidth = 11;
constexpr int kUserColumnWidth = 9;
constexpr int kKeyboardColumnWidth = 12;

enum : UINT {
    IDS_RIGHTS_CAMERA = 62115,
    IDS_RIGHTS_MONITOR_ID = 62116,
    IDS_RIGHTS_KEYBOARD_ID = 62117,
    IDS_RIGHTS_USER_NUMBER = 62118,
    IDS_RIGHTS_KEYBOARD_NUMBER = 62119,
};

constexpr std::array<AfxStringResource, 5> kRightsStrings{{
    {IDS_RIGHTS_CAMERA, "Camera"},
    {IDS_RIGHTS_MONITOR_ID, "Monitor ID"},
    {IDS_RIGHTS_KEYBOARD_ID, "Keyboard ID"},
    {IDS_RIGHTS_USER_NUMBER, "User #"},
    {IDS_RIGHTS_KEYBOARD_NUMBER, "Keyboard #"},
}};

// The strings are registered on the first call, before any LoadString needs them; call_once keeps
// later calls from registering them again.
CString Text(UINT id)
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kRightsStrings); });
    CString text;
    text.LoadString(id);
    return text;
}

bool IsTrunk(CCamera& camera)
{
    return camera.GetCameraType() == static_cast<SHORT>(CameraInstallation::Trunk);
}

// A row's title or a user's name without the blanks that pad it to its length.
CString Trimmed(const CString& text)
{
    CString trimmed = text;
    trimmed.TrimRight(' ');
    return trimmed;
}

// The bytes of a set as its row's automation member gives them.
std::vector<BYTE> BytesOf(VARIANT value)
{
    // Each character of the BSTR carries one byte of the set in its low eight bits. The length
    // comes from SysStringLen, so a zero byte does not end the set early. The function takes over
    // the VARIANT and frees its contents, so the caller must not clear it too. A value of another
    // type gives an empty vector.
    std::vector<BYTE> bytes;
    if (value.vt == VT_BSTR && value.bstrVal != nullptr) {
        const UINT length = SysStringLen(value.bstrVal);
        bytes.reserve(length);
        for (UINT i = 0; i < length; ++i)
            bytes.push_back(static_cast<BYTE>(value.bstrVal[i] & 0xFF));
    }
    VariantClear(&value);
    return bytes;
}

}  // namespace

// ---- grid ----

CRightsGrid::CRightsGrid(CEditorHost* host, int kind) : m_pHost(host), m_nKind(kind)
{
    // The returned text is dropped; the call serves to register the strings. Until BindTo runs,
    // the grid is just its heading row and column.
    Text(IDS_RIGHTS_CAMERA);
    m_nMaxRows = 1;
    m_nMaxColumns = 1;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
}

CRightsGrid::~CRightsGrid() = default;

// The camera kinds are not consecutive in RightsKind, so they are listed one by one.
bool CRightsGrid::IsCameraKind() const
{
    return m_nKind == kUserCameraRights || m_nKind == kUserRemoteRights || m_nKind == kKeyboardCameraRights ||
           m_nKind == kKeyboardRemoteRights;
}

bool CRightsGrid::IsMonitorKind() const
{
    return m_nKind == kUserMonitorRights || m_nKind == kKeyboardMonitorRights;
}

// Relies on the order of RightsKind: the kinds with user columns are 0 to 3, those with keyboard
// columns 4 to 6. A new kind must keep to that split.
bool CRightsGrid::HasKeyboardColumns() const
{
    return m_nKind >= kKeyboardCameraRights;
}

// Gives 0 without a document or capacity, which SizeTo turns into a grid of headings only. The
// last case, neither camera nor monitor, is the user-keyboard kind.
LONG CRightsGrid::RowLimit() const
{
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    if (capacity == nullptr)
        return 0;
    if (IsCameraKind())
        return capacity->GetCameraLimit();
    return IsMonitorKind() ? capacity->GetMonitorLimit() : capacity->GetKeyboardLimit();
}

LONG CRightsGrid::ColumnLimit() const
{
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    if (capacity == nullptr)
        return 0;
    return HasKeyboardColumns() ? capacity->GetKeyboardLimit() : capacity->GetUserLimit();
}

void CRightsGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        // Each kind has its own slot in the size record: kUserMonitorRights, 2, uses 9 + 2 = 11.
        // The grid then works directly on the widths and heights held in sizes, so sizes must
        // outlive it.
        m_pColWidths = &sizes->ColWidths(kFirstRightsSizeKind + m_nKind);
        m_pRowHeights = &sizes->RowHeights(kFirstRightsSizeKind + m_nKind);
    }
    // A document without a capacity is treated as no document. Clearing the pointer makes the null
    // tests in the other methods cover this case too.
    if (document == nullptr || document->GetCapacity() == nullptr) {
        m_pDocument = nullptr;
        SizeTo(0, 0, 1);
        return;
    }
    SizeTo(RowLimit(), ColumnLimit(), 1);
}

// Negative limits count as 0, and one is added for the headings: limits of 32 rows and 16 columns
// give 33 and 17. Only columns from the given one on are assigned a cell class, so a growing grid
// leaves its earlier columns as they are.
void CRightsGrid::SizeTo(LONG rows, LONG columns, int from)
{
    m_nRowLimit = std::max<LONG>(rows, 0);
    m_nColumnLimit = std::max<LONG>(columns, 0);
    m_nMaxRows = static_cast<int>(m_nRowLimit) + 1;
    m_nMaxColumns = static_cast<int>(m_nColumnLimit) + 1;
    // Camera kinds need the box that asks for the row's camera, because some cameras refuse
    // changes; the other kinds use a plain check box.
    CRuntimeClass* cellClass = IsCameraKind() ? RUNTIME_CLASS(CCamDependentCheckBox) : RUNTIME_CLASS(CCheckBoxCell);
    for (int column = std::max(from, 1); column < m_nMaxColumns; ++column)
        SetColumnClass(column, cellClass);
}

// A grid without a document counts as fitting, so FitToCapacity leaves it alone.
BOOL CRightsGrid::IsSizedToCapacity() const
{
    return m_pDocument == nullptr || (RowLimit() == m_nRowLimit && ColumnLimit() == m_nColumnLimit);
}

BOOL CRightsGrid::FitToCapacity()
{
    if (IsSizedToCapacity())
        return FALSE;
    const int oldColumns = m_nMaxColumns;
    // An open edit, the selection and the undo state all refer to cells of the old size, so they
    // are dropped before the limits change.
    if (m_bEditing)
        CancelCellChange(m_nCurRow, m_nCurColumn);
    ClearSelectedRects();
    m_bUndoAvailable = 0;
    // Starting at the old column count gives cell classes to added columns only. Growing from 17
    // to 33 columns covers 17 to 32; when the grid shrinks, the loop does nothing.
    SizeTo(RowLimit(), ColumnLimit(), oldColumns);
    // Columns the grid did not have take the default width; the others keep theirs.
    if (m_pColWidths != nullptr && GetHwndIfAny() != nullptr) {
        const int unit = DefaultWidthUnit();
        const int width = (HasKeyboardColumns() ? kKeyboardColumnWidth : kUserColumnWidth) * unit;
        for (int column = oldColumns; column < m_nMaxColumns; ++column) {
            int stored = 0;
            // A width already stored for this column, perhaps from a time when the grid was
            // larger, wins over the default.
            if (!m_pColWidths->Lookup(column, stored))
                SetColWidth(column, width, FALSE);
        }
    }
    // Keeps the current cell inside the new size. With one fixed row and 9 rows in all, a current
    // row of 20 becomes 8. If only the fixed row is left, the result is the fixed count itself,
    // never less.
    m_nCurRow = std::min(std::max(m_nCurRow, m_nFixedRows), std::max(m_nMaxRows - 1, m_nFixedRows));
    m_nCurColumn = std::min(std::max(m_nCurColumn, m_nFixedColumns), std::max(m_nMaxColumns - 1, m_nFixedColumns));
    // The old scroll position may lie past the new end, so the view returns to the first data
    // cell.
    m_nTopRow = m_nFixedRows;
    m_nLeftColumn = m_nFixedColumns;
    if (GetHwndIfAny() != nullptr) {
        CGridEngine::RecalcGridLayout(0, 0);
        Invalidate(FALSE);
    }
    return TRUE;
}

// Each row is set to shown or hidden on every call, so a monitor configured later reappears. Rows
// without a monitor count as unconfigured. Other kinds and models leave their rows untouched.
void CRightsGrid::ShowConfiguredMonitorRows()
{
    if (!IsMonitorKind() || m_pDocument == nullptr || m_pDocument->GetSystemModel() != kModel6900)
        return;
    CMonitors* monitors = m_pDocument->GetMonitors();
    for (int row = 1; row < m_nMaxRows; ++row) {
        CMonitor* monitor = monitors != nullptr ? monitors->GetAt(row) : nullptr;
        const bool configured = monitor != nullptr && monitor->GetLogicalNumber() != kUnconfigured;
        CGridEngine::ShowRow(row, configured ? TRUE : FALSE, FALSE);
    }
    // The layout is worked out once after the loop rather than for each row, and only when there
    // is a window.
    if (GetHwndIfAny() != nullptr) {
        CGridEngine::RecalcGridLayout(0, 0);
        Invalidate(FALSE);
    }
}

// Binding comes first, so that the base initialisation already finds the real row and column
// counts.
void CRightsGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

// Default widths are set only while the size record's flag for this kind is on. The flag is
// cleared at the end, so that the next grid of this kind keeps the widths stored by then. Without
// a size record nothing is set.
void CRightsGrid::InitializeColWidths()
{
    const int sizeKind = kFirstRightsSizeKind + m_nKind;
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(sizeKind))
        return;
    const int unit = DefaultWidthUnit();
    SetColWidth(0, kRowLabelWidth * unit, FALSE);
    const int width = (HasKeyboardColumns() ? kKeyboardColumnWidth : kUserColumnWidth) * unit;
    for (int column = 1; column < m_nMaxColumns; ++column)
        SetColWidth(column, width, FALSE);
    m_pSizes->InitWidths(sizeKind) = FALSE;
}

// The heading row and rows past the end give null, as does a row whose camera does not exist, so
// callers must test the result.
CCamera* CRightsGrid::CameraOf(int row) const
{
    if (!IsCameraKind() || m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    CCameras* cameras = m_pDocument->GetCameras();
    return cameras != nullptr ? cameras->GetAt(row) : nullptr;
}

// An empty result means that there is no set to show or change: no document, a row out of range or
// no device. OnCellChange and ReplaceSet both rely on this to do nothing.
std::vector<BYTE> CRightsGrid::SetOf(int row) const
{
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return {};
    if (CCamera* camera = CameraOf(row)) {
        switch (m_nKind) {
        case kUserCameraRights:
            return BytesOf(camera->GetLockedUsers());
        case kUserRemoteRights:
            return BytesOf(camera->GetRemoteFunctionLockedUsers());
        case kKeyboardCameraRights:
            return BytesOf(camera->GetLockedKeyboards());
        // CameraOf gives a camera for the four camera kinds only, so what remains here is
        // kKeyboardRemoteRights.
        default:
            return BytesOf(camera->GetRemoteFunctionLockedKeyboards());
        }
    }
    if (IsMonitorKind()) {
        CMonitors* monitors = m_pDocument->GetMonitors();
        CMonitor* monitor = monitors != nullptr ? monitors->GetAt(row) : nullptr;
        if (monitor == nullptr)
            return {};
        return BytesOf(m_nKind == kUserMonitorRights ? monitor->GetLockedUsers() : monitor->GetLockedKeyboards());
    }
    if (m_nKind == kUserKeyboardRights) {
        CKeyboards* keyboards = m_pDocument->GetKeyboards();
        CKeyboard* keyboard = keyboards != nullptr ? keyboards->GetAt(row) : nullptr;
        if (keyboard != nullptr)
            return BytesOf(keyboard->GetLockedUsers());
    }
    return {};
}

// The device setters receive a bare pointer without a length, so bytes must be the complete set as
// SetOf returned it, never a part. An empty vector has no data to point to and is ignored.
void CRightsGrid::ReplaceSet(int row, const std::vector<BYTE>& bytes)
{
    if (bytes.empty())
        return;
    if (CCamera* camera = CameraOf(row)) {
        switch (m_nKind) {
        case kUserCameraRights:
            camera->ReplaceLockedUsers(bytes.data());
            break;
        case kUserRemoteRights:
            camera->ReplaceRemoteFunctionLockedUsers(bytes.data());
            break;
        case kKeyboardCameraRights:
            camera->ReplaceLockedKeyboards(bytes.data());
            break;
        default:
            camera->ReplaceRemoteFunctionLockedKeyboards(bytes.data());
            break;
        }
        return;
    }
    if (IsMonitorKind()) {
        CMonitors* monitors = m_pDocument->GetMonitors();
        if (CMonitor* monitor = monitors != nullptr ? monitors->GetAt(row) : nullptr) {
            if (m_nKind == kUserMonitorRights)
                monitor->ReplaceLockedUsers(bytes.data());
            else
                monitor->ReplaceLockedKeyboards(bytes.data());
        }
        return;
    }
    if (m_nKind == kUserKeyboardRights) {
        CKeyboards* keyboards = m_pDocument->GetKeyboards();
        if (CKeyboard* keyboard = keyboards != nullptr ? keyboards->GetAt(row) : nullptr)
            keyboard->ReplaceLockedUsers(bytes.data());
    }
}

void CRightsGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    text.Empty();
    // Heading row: numbered users or keyboards from column 1 on, and in the corner the name of the
    // row's device.
    if (row == 0) {
        if (column >= 1)
            text = Text(HasKeyboardColumns() ? IDS_RIGHTS_KEYBOARD_NUMBER : IDS_RIGHTS_USER_NUMBER) + Decimal(column);
        else if (IsMonitorKind())
            text = Text(IDS_RIGHTS_MONITOR_ID);
        else if (m_nKind == kUserKeyboardRights)
            text = Text(IDS_RIGHTS_KEYBOARD_ID);
        else
            text = Text(IDS_RIGHTS_CAMERA);
        return;
    }
    // Fixed columns beyond the first hold data, so they show the ordinary cell text.
    if (column != 0) {
        OnGetCellText(row, column, text);
        return;
    }
    // Keyboard-monitor rows are labelled with the monitor's logical number on every model,
    // user-monitor rows only on the model 6900. Elsewhere, or when the monitor does not exist, the
    // label is the row number.
    if (m_nKind == kKeyboardMonitorRights ||
        (m_nKind == kUserMonitorRights && m_pDocument != nullptr && m_pDocument->GetSystemModel() == kModel6900)) {
        CMonitors* monitors = m_pDocument != nullptr ? m_pDocument->GetMonitors() : nullptr;
        CMonitor* monitor = monitors != nullptr ? monitors->GetAt(row) : nullptr;
        text = monitor != nullptr ? Decimal(monitor->GetLogicalNumber()) : Decimal(row);
        return;
    }
    // The unconfigured test comes before the trunk test, so an unconfigured trunk reads
    // "Unconfigured". A configured trunk in row 12 reads "Trunk 12", by its row; other cameras
    // show their logical number.
    if (IsCameraKind()) {
        CCamera* camera = CameraOf(row);
        if (camera == nullptr)
            text = Decimal(row);
        else if (camera->GetLogicalNumber() == kUnconfigured)
            text = "Unconfigured";
        else if (IsTrunk(*camera))
            text = "Trunk " + Decimal(row);
        else
            text = Decimal(camera->GetLogicalNumber());
        return;
    }
    text = Decimal(row);
}

void CRightsGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    if (row < 1 || row >= m_nMaxRows || column < 0 || column >= m_nMaxColumns)
        return;
    // Unlike the heading drawn by OnGetFixedCellText, this text uses the row number even for a
    // camera with another logical number.
    if (column == 0) {
        CCamera* camera = CameraOf(row);
        text = (camera != nullptr && IsTrunk(*camera) ? "Trunk " : "") + Decimal(row);
        return;
    }
    const std::vector<BYTE> set = SetOf(row);
    // Columns count from 1 and bits from 0, lowest bit first. Column 17 is bit 16, which is bit 0
    // of byte 2; a set of only two bytes has no such byte, so the cell reads "0".
    const size_t bit = static_cast<size_t>(column - 1);
    const bool locked = bit / 8 < set.size() && (set[bit / 8] & (1u << (bit % 8))) != 0;
    text = locked ? "1" : "0";
}

// The column number is the user's index. A missing user gives an empty text, so the status line
// then ends after the slash.
CString CRightsGrid::UserName(int column) const
{
    CUsers* users = m_pDocument != nullptr ? m_pDocument->GetUsers() : nullptr;
    CUser* user = users != nullptr ? users->GetAt(column) : nullptr;
    return user != nullptr ? Trimmed(user->GetText()) : CString();
}

CString CRightsGrid::MonitorTitle(int row) const
{
    CMonitors* monitors = m_pDocument != nullptr ? m_pDocument->GetMonitors() : nullptr;
    CMonitor* monitor = monitors != nullptr ? monitors->GetAt(row) : nullptr;
    return monitor != nullptr ? Trimmed(monitor->GetText()) : CString();
}

// For a camera kind the row must have a camera, because its number is read without a test.
// OnCellChange meets this: without a camera SetOf is empty and it returns earlier. A result looks
// like "Camera 5 / Keyboard #3".
CString CRightsGrid::ChangeText(int row, int column) const
{
    const CString keyboardColumn = Text(IDS_RIGHTS_KEYBOARD_NUMBER) + Decimal(column);
    switch (m_nKind) {
    case kUserCameraRights:
    case kUserRemoteRights:
    case kKeyboardCameraRights:
    case kKeyboardRemoteRights: {
        CCamera* camera = CameraOf(row);
        const CString cameraText = Text(IDS_RIGHTS_CAMERA) + " " + Decimal(camera->GetLogicalNumber()) + " / ";
        return cameraText + (HasKeyboardColumns() ? keyboardColumn : UserName(column));
    }
    case kUserMonitorRights:
        return MonitorTitle(row) + " / " + UserName(column);
    case kUserKeyboardRights:
        return Text(IDS_RIGHTS_KEYBOARD_NUMBER) + Decimal(row) + " / " + UserName(column);
    default:
        return MonitorTitle(row) + " / " + keyboardColumn;
    }
}

void CRightsGrid::OnCellChange(int row, int column, const CString& text)
{
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows || column < 1 || column >= m_nMaxColumns)
        return;
    // Fills and undo store many cells in a row, so they neither beep nor write to the status bar.
    const bool quiet = m_bFilling || m_bUndoing;
    // A box whose click is refused (a trunk or unconfigured camera) takes no paste, fill or
    // clear either: its bits stay as they are, unseen.
    if (CameraOf(row) != nullptr) {
        // A temporary box placed on this cell answers whether it is enabled, so pastes and fills
        // follow the same rule as a click.
        CCamDependentCheckBox box;
        box.m_pGrid = this;
        box.m_nRow = row;
        box.m_nCol = column;
        if (!box.IsCellEnabled())
            return;
    }
    // Empty text is accepted and clears the bit just as "0" does; anything else leaves the set
    // unchanged.
    if (text != "1" && text != "0" && !text.IsEmpty()) {
        if (!quiet)
            Beep();
        return;
    }
    std::vector<BYTE> set = SetOf(row);
    const size_t bit = static_cast<size_t>(column - 1);
    // A column beyond the device's set has no bit to change. The set is never lengthened, which
    // keeps its size right for ReplaceSet.
    if (bit / 8 >= set.size())
        return;
    // Column 10 is bit 9: byte 1, mask 0x02. If that byte is 0x05, storing "1" makes it 0x07 and
    // clearing brings it back to 0x05, so the other columns' bits survive.
    const BYTE mask = static_cast<BYTE>(1u << (bit % 8));
    if (text == "1")
        set[bit / 8] = static_cast<BYTE>(set[bit / 8] | mask);
    else
        set[bit / 8] = static_cast<BYTE>(set[bit / 8] & ~mask);
    ReplaceSet(row, set);
    if (!quiet)
        ShowStatus(ChangeText(row, column));
}

// Without a host the text is simply dropped.
void CRightsGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CRightsGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

// Lets a camera check box find the camera it depends on. The column plays no part, since the whole
// row belongs to one camera.
CCamera* CRightsGrid::GetCellCamera(int row, int)
{
    return CameraOf(row);
}

void CRightsGrid::RefuseCellChange(const CString& text)
{
    Refuse(text);
}

// This and the next two handlers name CGridEngine in the call, which passes over whatever
// CGridCtrl does for the same event.
void CRightsGrid::GridOnMouseMove(UINT flags, int x, int y)
{
    CGridEngine::GridOnMouseMove(flags, x, y);
}

void CRightsGrid::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonDown(flags, x, y);
}

void CRightsGrid::GridOnLButtonUp(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonUp(flags, x, y);
}

// The base handler is not called; the press goes to the fill handling alone.
void CRightsGrid::OnRButtonDown(UINT flags, POINT point)
{
    OnRButtonDownFill(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// ---- pages ----

IMPLEMENT_DYNAMIC(CRightsPage, CPropPage)

CRightsPage::CRightsPage(UINT dialogId, int kind, int placeholderId, UINT columnHelpId)
    : CPropPage(dialogId), m_nDialogId(dialogId), m_nKind(kind), m_nPlaceholderId(placeholderId),
      m_nColumnHelpId(columnHelpId)
{
}

// The five entries must match GetButtonCount, and their order is the button order. An index
// outside 0 to 4 gives 0.
int CRightsPage::GetButtonId(int index)
{
    static const int kIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
    return index >= 0 && index < 5 ? kIds[index] : 0;
}

// The rights grid is wrapped in a CPageGrid, which takes ownership of it. The grid keeps the host
// the page has at this moment, so the page's host must be set before the grid is made.
std::unique_ptr<CEditorGrid> CRightsPage::CreateGrid()
{
    return std::make_unique<CPageGrid>(std::make_unique<CRightsGrid>(GetHost(), m_nKind));
}

// Undoes the wrapping of CreateGrid. The result is null while the page has no grid, and the grid
// stays the owner's to delete.
CRightsGrid* CRightsPage::GetRightsGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CRightsGrid*>(&grid->Grid()) : nullptr;
}

// The table is that of the row devices, because the lockout bits are stored with them and not with
// the users or keyboards of the columns.
CCorvaneTable* CRightsPage::GetTable()
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    if (document == nullptr)
        return nullptr;
    CConfigurationDocument& configuration = document->GetConfiguration();
    switch (m_nKind) {
    case kUserMonitorRights:
    case kKeyboardMonitorRights:
        return configuration.GetMonitors();
    case kUserKeyboardRights:
        return configuration.GetKeyboards();
    default:
        return configuration.GetCameras();
    }
}

// Transfers the lockout tables together, not just the one this page shows.
void CRightsPage::DownloadTable()
{
    if (CEditorHost* host = GetHost())
        DownloadLockoutTables(*host);
}

void CRightsPage::UploadTable()
{
    if (CEditorHost* host = GetHost())
        UploadLockoutTables(*host);
    // Done after the transfer, so that the grid fits and redraws what the document holds now.
    RefreshGrid();
}

void CRightsPage::RefreshGrid()
{
    CRightsGrid* grid = GetRightsGrid();
    if (grid == nullptr)
        return;
    // Fitting must come first: the monitor step walks the rows up to the current row count, so
    // rows added by a larger capacity would otherwise not be checked.
    grid->FitToCapacity();
    grid->ShowConfiguredMonitorRows();
    grid->Invalidate(FALSE);
}

BOOL CRightsPage::OnSetActive()
{
    // The sub-page is reported and the grid refreshed before the base class is asked, so both have
    // happened even when activation is refused.
    if (CEditorHost* host = GetHost())
        host->SetLockoutSubPage(static_cast<SHORT>(m_nKind));
    RefreshGrid();
    if (!CPropPage::OnSetActive())
        return FALSE;
    // Focus goes to the grid only after the base class has accepted, and only if the grid's window
    // exists.
    if (CEditorGrid* grid = GetGrid(); grid != nullptr && grid->GetWindow() != nullptr)
        grid->GetWindow()->SetFocus();
    return TRUE;
}

void CRightsPage::OnPrint()
{
    CRightsGrid* grid = GetRightsGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    TablePrintContext context;
    // All seven pages print as kPrintLockouts; the kind in the context tells the printer which of
    // them it is.
    context.lockoutSubPage = m_nKind;
    printer.SetContext(context);
    printer.PrintGrid(kPrintLockouts, CEnginePrintGrid(*grid));
}

// Run-time creation by class needs a constructor without arguments, so each page class below fixes
// its own kind and ids.
IMPLEMENT_DYNCREATE(CUsrCamPg, CRightsPage)
IMPLEMENT_DYNCREATE(CUsrRemPg, CRightsPage)
IMPLEMENT_DYNCREATE(CUsrMonPg, CRightsPage)
IMPLEMENT_DYNCREATE(CUsrKeyPg, CRightsPage)
IMPLEMENT_DYNCREATE(CKeyCamPg, CRightsPage)
IMPLEMENT_DYNCREATE(CKeyRemPg, CRightsPage)
IMPLEMENT_DYNCREATE(CKeyMonPg, CRightsPage)

CUsrCamPg::CUsrCamPg() : CRightsPage(148, kUserCameraRights, 1106, 65684) {}
CUsrRemPg::CUsrRemPg() : CRightsPage(149, kUserRemoteRights, 1109, 65685) {}
CUsrMonPg::CUsrMonPg() : CRightsPage(150, kUserMonitorRights, 1107, 65686) {}
CUsrKeyPg::CUsrKeyPg() : CRightsPage(151, kUserKeyboardRights, 1108, 65687) {}
CKeyCamPg::CKeyCamPg() : CRightsPage(152, kKeyboardCameraRights, 1110, 65688) {}
// The last two pages break the sequence: dialog 154 belongs to kind 5 and 153 to kind 6. An id
// must therefore not be computed as 148 plus the kind, which for kind 5 would give the
// keyboard-monitor dialog.
CKeyRemPg::CKeyRemPg() : CRightsPage(154, kKeyboardRemoteRights, 1192, 65690) {}
CKeyMonPg::CKeyMonPg() : CRightsPage(153, kKeyboardMonitorRights, 1111, 65689) {}

}  // namespace corvane::corv
