/*
 * Edits the user table in a grid, one row per user, where the row number is the user's physical
 * number. BindTo ties the grid to the document, its capacity limits and its stored sizes. After
 * that, texts are read straight from the user objects by OnGetCellText, and edits go through
 * OnCellChange to one Store method per checked column. A refused value leaves the user unchanged
 * and gives its reason on the status bar or in a message box. The page at the end wraps the grid
 * and passes transfer and print commands on to the document and the printer.
 */
#include "corv/editors/UserEditor.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Users.h"

#include "corv/core/model/ConfigurationDocument.h"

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

constexpr int kGridSizeKind = 2;

enum : UINT {
    IDS_USER_SLOT = 62050,
    IDS_USER_ID = 62051,
    IDS_USER_NAME = 62052,
    IDS_USER_ACCESS_LEVEL = 62053,
    IDS_USER_PASSWORD = 62054,
    IDS_USER_RELATIVE_SEQUENCE = 62055,
    IDS_USER_CAMERA = 62056,
    IDS_USER_ACKNOWLEDGE = 62057,
    IDS_USER_NAME_MODIFIED = 62059,
    IDS_USER_ACCESS_LEVEL_MODIFIED = 62060,
    IDS_USER_PASSWORD_MODIFIED = 62061,
    IDS_USER_RELATIVE_SEQUENCE_MODIFIED = 62062,
    IDS_USER_CAMERA_MODIFIED = 62063,
    IDS_USER_ACKNOWLEDGE_MODIFIED = 62064,
    IDS_VALUE_NUMERIC = 62065,
    IDS_NUMBER_RANGE = 62066,
    IDS_USER_ID_NUMERIC = 62067,
    IDS_ACKNOWLEDGE_NO = 62068,
    IDS_ACKNOWLEDGE_YES = 62069,
    IDS_ACKNOWLEDGE_ALL = 62100,
    IDS_USER_PASSWORD_NUMERIC = 62101,
    IDS_USER_CAMERA_UNDEFINED = 62102,
    IDS_USER_ID_RANGE = 62103,
    IDS_USER_ID_ENTERED = 62104,
    IDS_USER_ID_BLOCK = 62112,
    IDS_USER_PRIMARY_GROUP = 62242,
    IDS_USER_REMOTE_PRIORITY = 62243,
    IDS_PRIMARY_GROUP_MODIFIED = 62244,
    IDS_REMOTE_PRIORITY_MODIFIED = 62245,
    IDS_PRIMARY_GROUP_FIRST = 62246,
    IDS_USER_PASSWORD_LENGTH = 62247,
    IDS_USER_PASSWORD_LENGTH_END = 62248,
    IDS_USER_ID_USED = 63828,
    IDS_USER_ID_USED_BY = 63829,
    IDS_USER_ID_UNIQUE = 63830,
};

// Each text that ends in a space is the front part of a message, and the code appends a number to
// it. The array size has to be kept equal to the number of entries.
constexpr std::array<AfxStringResource, 35> kUserStrings{{
    {IDS_USER_SLOT, "User #"},
    {IDS_USER_ID, "User ID Number"},
    {IDS_USER_NAME, "User Name"},
    {IDS_USER_ACCESS_LEVEL, "Access Level"},
    {IDS_USER_PASSWORD, "Password"},
    {IDS_USER_RELATIVE_SEQUENCE, "Use Relative Sequence"},
    {IDS_USER_CAMERA, "Camera Number"},
    {IDS_USER_ACKNOWLEDGE, "Acknowledge"},
    {IDS_USER_NAME_MODIFIED, "User Name modified successfully"},
    {IDS_USER_ACCESS_LEVEL_MODIFIED, "User Access Level modified successfully"},
    {IDS_USER_PASSWORD_MODIFIED, "User Password modified successfully"},
    {IDS_USER_RELATIVE_SEQUENCE_MODIFIED, "User Use Relative Sequence modified successfully"},
    {IDS_USER_CAMERA_MODIFIED, "User Camera Number modified successfully"},
    {IDS_USER_ACKNOWLEDGE_MODIFIED, "User Acknowledge modified successfully"},
    {IDS_VALUE_NUMERIC, "Value must be numeric"},
    {IDS_NUMBER_RANGE, "Number must be in range of 1 to "},
    {IDS_USER_ID_NUMERIC, "User ID Number must be Numeric Value"},
    {IDS_ACKNOWLEDGE_NO, "No"},
    {IDS_ACKNOWLEDGE_YES, "Yes"},
    {IDS_ACKNOWLEDGE_ALL, "All"},
    {IDS_USER_PASSWORD_NUMERIC, "User Password must be numeric value"},
    {IDS_USER_CAMERA_UNDEFINED, "User Camera Number not defined"},
    {IDS_USER_ID_RANGE, "User ID Number must be in the range of 1 to "},
    {IDS_USER_ID_ENTERED, "Entry successful for User ID Number"},
    {IDS_USER_ID_BLOCK, "Block input not allowed for User ID Number column"},
    {IDS_USER_PRIMARY_GROUP, "Primary Group"},
    {IDS_USER_REMOTE_PRIORITY, "Remote Priority"},
    {IDS_PRIMARY_GROUP_MODIFIED, "Primary Group modified successfully"},
    {IDS_REMOTE_PRIORITY_MODIFIED, "Remote Priority modified successfully"},
    {IDS_PRIMARY_GROUP_FIRST, "Primary Group must be entered prior to entering remote priority."},
    {IDS_USER_PASSWORD_LENGTH, "User Password must not be longer than "},
    {IDS_USER_PASSWORD_LENGTH_END, " characters"},
    {IDS_USER_ID_USED, "User ID# "},
    {IDS_USER_ID_USED_BY, " is already used by User "},
    {IDS_USER_ID_UNIQUE, "User ID numbers must be unique."},
}};

void RegisterUserStrings()
{
    // Each grid constructor asks for the registration, but the table is registered once per
    // process.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kUserStrings); });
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

// The position in the table is the column number, so the entries must stay in the order of the
// column constants. The index is not checked: callers pass 0 to kUserColumns - 1.
const ColumnSpec& Column(int column)
{
    static const ColumnSpec kColumns[kUserColumns] = {
        {IDS_USER_SLOT, 6, RUNTIME_CLASS(CHeaderCell)},
        {IDS_USER_ID, 12, RUNTIME_CLASS(CUserIDNumEdit)},
        {IDS_USER_NAME, 11, RUNTIME_CLASS(CUserNameEdit)},
        {IDS_USER_ACCESS_LEVEL, 11, RUNTIME_CLASS(CAccessLevelCombo)},
        {IDS_USER_PASSWORD, 8, RUNTIME_CLASS(CPasswordEdit)},
        {IDS_USER_RELATIVE_SEQUENCE, 18, RUNTIME_CLASS(CCheckBoxCell)},
        {IDS_USER_CAMERA, 13, RUNTIME_CLASS(CCamNumberEdit)},
        {IDS_USER_ACKNOWLEDGE, 10, RUNTIME_CLASS(CAcknowledgeCombo)},
        {IDS_USER_PRIMARY_GROUP, 12, RUNTIME_CLASS(CPrimaryGroupEdit)},
        {IDS_USER_REMOTE_PRIORITY, 12, RUNTIME_CLASS(CRemotePriorityEdit)},
    };
    return kColumns[column];
}

// Cells know their parent only as an engine. The result is null when that engine is not a user
// grid, and callers must allow for it.
CUserGrid* UserGridOf(CGridEngine& engine)
{
    return dynamic_cast<CUserGrid*>(&engine);
}

LONG LimitOf(CGridEngine& engine, int index)
{
    CUserGrid* grid = UserGridOf(engine);
    return grid != nullptr ? grid->Limit(index) : 0;
}

// Call this after the base CreateEditor, since before that there is no in-place editor to limit.
void LimitEditor(CEditCell& cell, LONG count)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->LimitText(static_cast<int>(count));
}

// The list of a list cell over its text, as the base cell places it, without items.
std::unique_ptr<CGridInPlaceList> PlacedList(CGridEngine& parent, int row, int column)
{
    std::unique_ptr<CGridInPlaceList> list = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(row, column, parent.MakeGridDC());
    list->MoveWindow(rect);
    // The selection field is 4 less than the height of the text rectangle: a rectangle 20 high
    // gives 16.
    list->SetSelectionHeight(rect.bottom - rect.top - 4);
    return list;
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CUserIDNumEdit, CEditCell)
IMPLEMENT_DYNCREATE(CUserNameEdit, CEditCell)
IMPLEMENT_DYNCREATE(CAccessLevelCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CPasswordEdit, CEditCell)
IMPLEMENT_DYNCREATE(CCamNumberEdit, CEditCell)
IMPLEMENT_DYNCREATE(CAcknowledgeCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CPrimaryGroupEdit, CEditCell)
IMPLEMENT_DYNCREATE(CRemotePriorityEdit, CEditCell)

void CUserIDNumEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    // Bounds the typing only; StoreId still checks the value against the document's limit, because
    // text can reach it without this editor.
    LimitEditor(*this, 3);
}

void CUserNameEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, LimitOf(parent, CapacityIndex::UserNameLength));
}

void CAccessLevelCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = PlacedList(parent, m_nRow, m_nCol);
    // The levels come from the same limit that StoreAccessLevel checks, so each listed level is
    // accepted. A limit of 8 lists 1 to 8, and a limit of 0 leaves the list empty.
    const LONG levels = LimitOf(parent, CapacityIndex::UserPriorityLimit);
    for (LONG level = 1; level <= levels; ++level)
        m_pList->AddString(Decimal(level));
}

void CPasswordEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    // Hides what is typed. The text handed to the grid is still the real one, or the mask itself
    // when the cell was left as it was.
    if (CGridInPlaceEdit* editor = GetEditor())
        editor->SetPasswordChar('*');
    LimitEditor(*this, LimitOf(parent, CapacityIndex::UserPasswordLength));
}

void CCamNumberEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, 4);
}

void CAcknowledgeCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = PlacedList(parent, m_nRow, m_nCol);
    // The texts are the grid's own copies, loaded by BindTo. StoreAcknowledge compares with the
    // same copies, so a chosen item is matched exactly.
    if (CUserGrid* grid = UserGridOf(parent))
        for (int privilege = 0; privilege < 3; ++privilege)
            m_pList->AddString(grid->AcknowledgeText(privilege));
}

void CPrimaryGroupEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, 4);
}

void CRemotePriorityEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, 1);
}

// ---- grid ----

CUserGrid::CUserGrid(CEditorHost* host) : m_pHost(host)
{
    RegisterUserStrings();
    // A provisional count; BindTo replaces it with the document's user limit plus the heading row.
    m_nMaxRows = 100;
    m_nMaxColumns = kUserColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    for (int column = 1; column < kUserColumns; ++column)
        SetColumnClass(column, Column(column).cellClass);
}

CUserGrid::~CUserGrid() = default;

// Ties the grid to a document and its sizes. The order matters: Limit and UserOf read m_pDocument,
// and UserOf also checks m_nMaxRows, so both must be set before the passwords are collected.
void CUserGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        // The grid points into the sizes object instead of copying, so that object must outlive
        // the grid, and widths changed in the grid are changed there.
        m_pColWidths = &sizes->ColWidths(kGridSizeKind);
        m_pRowHeights = &sizes->RowHeights(kGridSizeKind);
    }
    m_strAcknowledge[0] = Text(IDS_ACKNOWLEDGE_NO);
    m_strAcknowledge[1] = Text(IDS_ACKNOWLEDGE_YES);
    m_strAcknowledge[2] = Text(IDS_ACKNOWLEDGE_ALL);
    if (document == nullptr || document->GetCapacity() == nullptr || document->GetUsers() == nullptr) {
        // Without a document UserOf finds no user and Limit gives 0, so data cells show empty and
        // edits are dropped.
        m_pDocument = nullptr;
        return;
    }
    // Row 0 is the heading, so a limit of 128 users gives 129 rows, with users in rows 1 to 128.
    m_nMaxRows = static_cast<int>(Limit(CapacityIndex::UserLimit)) + 1;
    // One entry per user at index row - 1. StorePassword reads it with a checked index, so the
    // size must follow m_nMaxRows.
    m_rememberedPasswords.assign(static_cast<size_t>(m_nMaxRows - 1), CString());
    for (int row = 1; row < m_nMaxRows; ++row)
        if (CUser* user = UserOf(row))
            m_rememberedPasswords[static_cast<size_t>(row - 1)] = user->GetPasswordText();
}

void CUserGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // Binding comes before the base set-up, which then starts with the document's row count and
    // sizes.
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

// Gives the user of a data row, or null for the heading row, a row past the end or an unbound
// grid. Callers test for null before they touch the user.
CUser* CUserGrid::UserOf(int row) const
{
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    CUsers* users = m_pDocument->GetUsers();
    return users != nullptr ? users->GetAt(row) : nullptr;
}

LONG CUserGrid::Limit(int index) const
{
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    return capacity != nullptr ? capacity->GetValue(index) : 0;
}

// The mask is as long as the longest allowed password, not as the user's own: with a limit of 6,
// each user shows six asterisks. StorePassword recognises an untouched cell by this exact text.
CString CUserGrid::PasswordMask() const
{
    const LONG length = Limit(CapacityIndex::UserPasswordLength);
    return length > 0 ? CString('*', static_cast<int>(length)) : CString();
}

void CUserGrid::InitializeColWidths()
{
    // The flag lives in the shared sizes, so default widths are set while it is on and widths
    // chosen later are kept.
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kGridSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    for (int column = 0; column < kUserColumns; ++column)
        SetColWidth(column, Column(column).width * unit, FALSE);
    // InitWidths returns a reference; clearing it here stops the next call from overwriting the
    // widths.
    m_pSizes->InitWidths(kGridSizeKind) = FALSE;
}

void CUserGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row == 0)
        text = column < kUserColumns ? Text(Column(column).header) : CString();
    else if (column == 0)
        text = Decimal(row);
    else
        OnGetCellText(row, column, text);
}

void CUserGrid::OnGetCellText(int row, int column, CString& text)
{
    CUser* user = UserOf(row);
    if (user == nullptr) {
        text.Empty();
        return;
    }
    switch (column) {
    case kUserSlotColumn:
        text = Decimal(row);
        break;
    case kUserIdColumn:
        text = Decimal(user->GetLogicalNumber());
        break;
    case kUserNameColumn:
        text = user->GetText();
        break;
    case kUserAccessLevelColumn:
        text = Decimal(user->GetPriority());
        break;
    case kUserPasswordColumn:
        text = PasswordMask();
        break;
    case kUserRelativeSequenceColumn:
        text = user->GetRelativeSequences() ? "1" : "0";
        break;
    case kUserCameraColumn: {
        CCameras* cameras = m_pDocument->GetCameras();
        // The user holds the camera's physical number, while the cell shows the logical number of
        // the camera in that place.
        CNumberedObject* camera = cameras != nullptr ? cameras->GetAt(user->GetDefaultLogonCamera()) : nullptr;
        if (camera == nullptr) {
            text.Empty();
            break;
        }
        const LONG number = camera->GetLogicalNumber();
        // The unconfigured value is tested first, then the sign. Logical number 12 shows "12"; any
        // other number that is not positive shows "Trunk " and the physical number, such as "Trunk
        // 40".
        text = number == kUnconfigured ? CString("Unconfigured")
               : number > 0            ? Decimal(number)
                                       : CString("Trunk ") + Decimal(user->GetDefaultLogonCamera());
        break;
    }
    case kUserAcknowledgeColumn: {
        const SHORT privilege = user->GetAcknowledgeAlarmPrivilege();
        if (privilege >= 0 && privilege <= 2)
            text = m_strAcknowledge[privilege];
        break;
    }
    case kUserPrimaryGroupColumn:
        // No group is stored as 0 and shown as one blank, which StorePrimaryGroup takes back as no
        // group.
        text = user->GetPrimaryCameraGroup() != 0 ? Decimal(user->GetPrimaryCameraGroup()) : CString(" ");
        break;
    case kUserRemotePriorityColumn:
        text = user->GetPrimaryCameraGroup() != 0 ? Decimal(user->GetPrimaryRemotePriority()) : CString(" ");
        break;
    default:
        text.Empty();
        break;
    }
}

void CUserGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CUserGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

int CUserGrid::Ask(const CString& text, UINT type)
{
    return CWnd::MessageBox(text, nullptr, type);
}

// An undo skips the digit check, so a text it puts back is not refused here and goes on to the
// caller's range test.
bool CUserGrid::IsNumber(const CString& text) const
{
    return m_bUndoing || IsSignedDigits(text);
}

// Takes the new text of a cell to the user of that row. Hidden columns are not stored. When a
// Store method refuses, the user keeps the old value, and OnGetCellText supplies that value again.
void CUserGrid::OnCellChange(int row, int column, const CString& text)
{
    CUser* user = UserOf(row);
    if (user == nullptr || IsColumnHidden(column))
        return;
    switch (column) {
    case kUserIdColumn:
        StoreId(row, *user, text);
        break;
    case kUserNameColumn:
        user->SetName(text);
        if (!text.IsEmpty())
            ShowStatus(Text(IDS_USER_NAME_MODIFIED));
        break;
    case kUserAccessLevelColumn:
        StoreAccessLevel(*user, text);
        break;
    case kUserPasswordColumn:
        StorePassword(row, *user, text);
        break;
    case kUserRelativeSequenceColumn:
        // Only "1" sets the option; an emptied cell clears it without a message.
        user->SetRelativeSequences(!text.IsEmpty() && text == "1");
        if (!text.IsEmpty())
            ShowStatus(Text(IDS_USER_RELATIVE_SEQUENCE_MODIFIED));
        break;
    case kUserCameraColumn:
        StoreCamera(*user, text);
        break;
    case kUserAcknowledgeColumn:
        StoreAcknowledge(*user, text);
        break;
    case kUserPrimaryGroupColumn:
        StorePrimaryGroup(row, *user, text);
        break;
    case kUserRemotePriorityColumn:
        StoreRemotePriority(*user, text);
        break;
    default:
        break;
    }
}

void CUserGrid::StoreId(int row, CUser& user, const CString& text)
{
    // An emptied ID falls back to the row number: clearing row 7 asks for ID 7, which still has to
    // pass the uniqueness check below.
    LONG n = row;
    if (!text.IsEmpty()) {
        if (!IsDigits(text)) {
            Refuse(Text(IDS_USER_ID_NUMERIC));
            return;
        }
        n = DecimalValue(text);
        const LONG limit = Limit(CapacityIndex::LogicalUserNumberLimit);
        if (n <= 0 || n > limit) {
            Refuse(Text(IDS_USER_ID_RANGE) + Decimal(limit));
            return;
        }
    }
    // An unchanged ID ends here, with no search and no message.
    if (n == user.GetLogicalNumber())
        return;
    // An emptied ID takes the row's number, which another user may hold as well.
    const LONG holder = m_pDocument->GetUsers()->PhysicalNumber(n);
    // PhysicalNumber gives 0 when nobody holds the ID. If row 5 asks for 12 and row 9 has it, the
    // box says that 12 is already used by User 9, and row 5 keeps its ID.
    if (holder != 0 && holder != row) {
        Ask(Text(IDS_USER_ID_USED) + Decimal(n) + Text(IDS_USER_ID_USED_BY) + Decimal(holder) + ".\n\r" +
                Text(IDS_USER_ID_UNIQUE),
            MB_OK);
        return;
    }
    user.SetLogicalNumber(n);
    if (!text.IsEmpty())
        ShowStatus(Text(IDS_USER_ID_ENTERED) + " " + Decimal(n));
}

void CUserGrid::StoreAccessLevel(CUser& user, const CString& text)
{
    if (text.IsEmpty()) {
        // An emptied cell means level 2, stored without a message.
        user.SetPriority(2);
        return;
    }
    const LONG limit = Limit(CapacityIndex::UserPriorityLimit);
    if (!IsSignedDigits(text)) {
        Refuse(Text(IDS_VALUE_NUMERIC));
        return;
    }
    const LONG level = DecimalValue(text);
    if (level < 1 || level > limit) {
        Refuse(Text(IDS_NUMBER_RANGE) + Decimal(limit));
        return;
    }
    user.SetPriority(static_cast<SHORT>(level));
    ShowStatus(Text(IDS_USER_ACCESS_LEVEL_MODIFIED));
}

void CUserGrid::StorePassword(int row, CUser& user, CString text)
{
    // Trailing blanks are cut before the comparison with the mask and before the length check, so
    // they count in neither.
    text.TrimRight(' ');
    CString& remembered = m_rememberedPasswords.at(static_cast<size_t>(row - 1));
    const CString current = user.GetPasswordText();
    const CString mask = PasswordMask();
    // The mask stands for the row's own password, never for asterisks: an undo puts back
    // the password the row's last change replaced, and anything else keeps the row's own.
    if (!mask.IsEmpty() && text == mask) {
        // An undo swaps the two passwords, so a second undo brings the change back. After "1234"
        // became "5678", "1234" is remembered; undoing stores "1234" and remembers "5678".
        if (m_bUndoing) {
            user.SetPassword(remembered);
            remembered = current;
        } else {
            // The password stays, and remembering it makes a later undo of this step put back the
            // same one.
            remembered = current;
        }
        return;
    }
    // Must run before any SetPassword below, and outside an undo, or the replaced password would
    // be lost.
    if (!m_bUndoing)
        remembered = current;
    if (text.IsEmpty()) {
        user.SetPassword("");
        return;
    }
    const LONG length = Limit(CapacityIndex::UserPasswordLength);
    if (text.GetLength() > length) {
        Refuse(Text(IDS_USER_PASSWORD_LENGTH) + Decimal(length) + Text(IDS_USER_PASSWORD_LENGTH_END));
        return;
    }
    user.SetPassword(text);
    ShowStatus(Text(IDS_USER_PASSWORD_MODIFIED));
}

void CUserGrid::StoreCamera(CUser& user, const CString& text)
{
    if (text.IsEmpty()) {
        // An emptied cell selects the camera with physical number 1, whatever its logical number
        // is.
        user.SetDefaultLogonCamera(1);
        return;
    }
    if (!IsNumber(text)) {
        Refuse(Text(IDS_VALUE_NUMERIC));
        return;
    }
    const LONG n = DecimalValue(text);
    const LONG limit = Limit(CapacityIndex::LogicalCameraNumberLimit);
    if (n < 1 || n > limit) {
        // During an undo a number out of range is dropped without a beep or message, and the
        // stored camera stays.
        if (!m_bUndoing)
            Refuse(Text(IDS_NUMBER_RANGE) + Decimal(limit));
        return;
    }
    CCameras* cameras = m_pDocument->GetCameras();
    // The operator types a logical number, but the physical one is stored. If logical camera 12
    // sits in place 3, typing 12 stores 3, and the cell shows 12 again. A result of 0 means that
    // no camera has that number.
    const LONG physical = cameras != nullptr ? cameras->PhysicalNumber(n) : 0;
    if (physical == 0) {
        Refuse(Text(IDS_USER_CAMERA_UNDEFINED));
        return;
    }
    user.SetDefaultLogonCamera(physical);
    ShowStatus(Text(IDS_USER_CAMERA_MODIFIED));
}

void CUserGrid::StoreAcknowledge(CUser& user, const CString& text)
{
    if (text.IsEmpty()) {
        user.SetAcknowledgeAlarmPrivilege(0);
        return;
    }
    // The position of the matching text is the privilege: "No" is 0, "Yes" is 1 and "All" is 2.
    // The comparison is exact, so "yes" does not match.
    for (SHORT privilege = 0; privilege < 3; ++privilege)
        if (text == m_strAcknowledge[privilege]) {
            user.SetAcknowledgeAlarmPrivilege(privilege);
            ShowStatus(Text(IDS_USER_ACKNOWLEDGE_MODIFIED));
            return;
        }
    // Only the list's texts name a privilege.
    Beep();
}

void CUserGrid::StorePrimaryGroup(int row, CUser& user, const CString& text)
{
    if (text.IsEmpty() || text == " ") {
        user.SetPrimaryCameraGroup(0);
        // The remote priority cell shows a blank while there is no group, so it must be redrawn
        // whenever the group changes. The stored priority itself is not altered.
        InvalidateCell(row, kUserRemotePriorityColumn, TRUE);
        return;
    }
    if (!IsNumber(text)) {
        Refuse(Text(IDS_VALUE_NUMERIC));
        return;
    }
    const LONG n = DecimalValue(text);
    const LONG limit = Limit(CapacityIndex::CameraGroupLimit);
    // 0 passes and means no group, so it has the same effect on the cell as a blank.
    if (n < 0 || n > limit) {
        if (!m_bUndoing)
            Refuse(Text(IDS_NUMBER_RANGE) + Decimal(limit));
        return;
    }
    user.SetPrimaryCameraGroup(n);
    InvalidateCell(row, kUserRemotePriorityColumn, TRUE);
    ShowStatus(Text(IDS_PRIMARY_GROUP_MODIFIED));
}

void CUserGrid::StoreRemotePriority(CUser& user, const CString& text)
{
    // This test comes first, so without a primary group even an emptied cell is refused. With a
    // group, emptying sets priority 1.
    if (user.GetPrimaryCameraGroup() == 0) {
        Refuse(Text(IDS_PRIMARY_GROUP_FIRST));
        return;
    }
    if (text.IsEmpty()) {
        user.SetPrimaryRemotePriority(1);
        return;
    }
    if (!IsNumber(text)) {
        Refuse(Text(IDS_VALUE_NUMERIC));
        return;
    }
    const LONG n = DecimalValue(text);
    const LONG limit = Limit(CapacityIndex::UserPriorityLimit);
    // The row takes priorities from 1 only, as the message says.
    if (n < 1 || n > limit) {
        if (!m_bUndoing)
            Refuse(Text(IDS_NUMBER_RANGE) + Decimal(limit));
        return;
    }
    user.SetPrimaryRemotePriority(static_cast<SHORT>(n));
    ShowStatus(Text(IDS_REMOTE_PRIORITY_MODIFIED));
}

// The qualified call here and in the next two handlers goes straight to the engine's mouse
// handling and bypasses whatever CGridCtrl would do in between.
void CUserGrid::GridOnMouseMove(UINT flags, int x, int y)
{
    CGridEngine::GridOnMouseMove(flags, x, y);
}

void CUserGrid::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonDown(flags, x, y);
}

void CUserGrid::GridOnLButtonUp(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonUp(flags, x, y);
}

void CUserGrid::OnRButtonDown(UINT flags, POINT point)
{
    RightButtonDown(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// Handles the right button by column. Most columns pass it on to the grid's fill; the ID column
// does not, since IDs must be unique, and there a click refuses a block or just moves the current
// cell.
void CUserGrid::RightButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return;
    if (hit.m_nCol != kUserIdColumn) {
        OnRButtonDownFill(flags, x, y);
        return;
    }
    // A rectangle holds columns in left and right and rows in top and bottom, both ends included.
    // One cell alone is no block. Left and right 1 with top 3 and bottom 5 is a block of three
    // IDs, and a click on row 4 falls inside it.
    const bool inBlock = std::any_of(m_selection.begin(), m_selection.end(), [&hit](const RECT& rect) {
        return (rect.left != rect.right || rect.top != rect.bottom) && rect.left <= hit.m_nCol &&
               hit.m_nCol <= rect.right && rect.top <= hit.m_nRow && hit.m_nRow <= rect.bottom;
    });
    if (inBlock) {
        Refuse(Text(IDS_USER_ID_BLOCK));
        return;
    }
    SetCurCell(hit.m_nRow, hit.m_nCol, 0, 0, 0);
}

// ---- page ----

IMPLEMENT_DYNCREATE(CUserPge, CPropPage)

CUserPge::CUserPge() : CPropPage(IDD_USER_EDITOR) {}

int CUserPge::GetButtonId(int index)
{
    static const int kIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
    return index >= 0 && index < 5 ? kIds[index] : 0;
}

UINT CUserPge::GetColumnHelpId(int column)
{
    static const UINT kIds[] = {64014, 64015, 64016, 64017, 64018, 64019, 64020, 64062, 64063};
    return column >= 0 && column < 9 ? kIds[column] : 0;
}

std::unique_ptr<CEditorGrid> CUserPge::CreateGrid()
{
    return std::make_unique<CPageGrid>(std::make_unique<CUserGrid>(GetHost()));
}

// Unwraps the page's grid to reach the user grid inside. The result is null while the page has no
// grid, so OnPrint tests it first.
CUserGrid* CUserPge::GetUserGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CUserGrid*>(&grid->Grid()) : nullptr;
}

// The document is looked up through the host on each call and not kept, so the callers below work
// on the host's current document and do nothing when there is none.
CConfigurationDocument* CUserPge::Document() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CCorvaneTable* CUserPge::GetTable()
{
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetUsers() : nullptr;
}

void CUserPge::DownloadTable()
{
    if (CConfigurationDocument* document = Document(); document != nullptr && document->GetUsers() != nullptr)
        document->GetUsers()->Download(nullptr, 0);
}

void CUserPge::UploadTable()
{
    if (CConfigurationDocument* document = Document(); document != nullptr && document->GetUsers() != nullptr)
        document->GetUsers()->Upload(nullptr, 0);
}

void CUserPge::OnPrint()
{
    CUserGrid* grid = GetUserGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    // The temporary print grid lives until PrintGrid returns, so the printer must not keep it.
    printer.PrintGrid(kPrintUsers, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
