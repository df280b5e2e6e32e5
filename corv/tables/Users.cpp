/*
 * Keeps the switcher's operator accounts and finds the one that matches a name and password. A row
 * either takes defaults chosen by its row number or waits for SerializeData to read its fields.
 * Model-dependent limits are asked of the document's capacity at each use, not kept: without a
 * capacity, camera and priority puts are refused and searches find nobody. A put tests its value,
 * stores it and marks the row modified; a new name, password or priority is also announced to the
 * sinks. After a capacity change, ClampDefaultLogonCameras has to run, because stored cameras are
 * not tested again by themselves.
 */
#include "corv/tables/Users.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/TableCopy.h"

#include "corv/core/model/EventFiring.h"
#include "corv/res/resource.h"

#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/UserDispids.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace corvane::corv {

// VERSIONABLE_SCHEMA lets MFC load objects stored under another schema number instead of throwing,
// so SerializeData has to cope with the schema it is handed.
IMPLEMENT_SERIAL(CUser, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)
IMPLEMENT_SERIAL(CUsers, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most users a stored users table may hold: the largest UserLimit of any model.
constexpr LONG kStoredUserLimit = 128;

// The default names of the first two users.
constexpr char kInstallerName[] = "Installer";
constexpr char kAdministratorName[] = "Administrator";

// The acknowledge alarm privileges: none, 1 and 2.
constexpr LONG kHighestAlarmPrivilege = 2;

// Works on its own copy, so the caller's text keeps its blanks. Only spaces go, not tabs: "12  "
// becomes "12".
CString WithoutTrailingBlanks(CString text)
{
    text.TrimRight(' ');
    return text;
}

// The installation's password for new users, when it is one the capacity allows.
CString InitialPassword(SHORT length)
{
    const char* setting = std::getenv(kInitialPasswordVariable);
    if (setting == nullptr)
        return CString();
    const std::string_view digits = setting;
    // The max keeps a negative length from turning into a huge size_t that would admit any
    // setting. With length 4, "1234" passes while "12345" and "12a4" give no password.
    if (digits.size() > static_cast<size_t>(std::max<SHORT>(length, 0)) ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return CString();
    return CString(setting);
}

// The priority of a new user by its row number.
SHORT DefaultPriority(LONG number, SHORT limit)
{
    // The row number decides, not the logical number. With a limit of 8, row 1 gets 1, rows 2 to 4
    // and 8 to 20 get 2, and rows 5 to 7 and 21 onwards get 8.
    if (number == 1)
        return 1;
    if ((number >= 2 && number <= 4) || (number >= 8 && number <= 20))
        return 2;
    return limit;
}

}  // namespace

CUser::CUser() : CUser(nullptr, nullptr) {}

CUser::CUser(CConfigurationDocument* document, CUserCollection* table, LONG position)
    : CTableRow(document, table, position)
{
    m_pTwinProxy = &m_twinProxy;
    // The logical number starts out equal to the row number. The base constructor must have set
    // m_nNumber by now, as the default name and priority depend on it.
    InitializeForLogicalNumber(m_nNumber);
}

// Leaves out InitializeForLogicalNumber, so the row has only its member initialisers (priority 0,
// no password) and is not put among the configured rows here.
CUser::CUser(CConfigurationDocument* document, CUserCollection* table) : CTableRow(document, table, 0)
{
    m_pTwinProxy = &m_twinProxy;
}

// May give null; each caller tests for that before asking for a limit.
CCapacity* CUser::Capacity() const
{
    return CapacityOf(m_pDocument);
}

LONG CUser::GetObjectType()
{
    return static_cast<LONG>(ObjectTypeCode::User);
}

BOOL CUser::IsLogicalNumberAvailable(LONG n)
{
    // Tested before the capacity, so a row can always become unconfigured, and any number of rows
    // may share this value. Other numbers must be unique: PhysicalNumber gives 0 when no row holds
    // n.
    if (n == kUnconfigured)
        return TRUE;
    CCapacity* capacity = Capacity();
    return capacity != nullptr && n >= 0 && n <= capacity->GetLogicalUserNumberLimit() &&
           m_pTable->PhysicalNumber(n) == 0;
}

void CUser::InitializeForLogicalNumber(LONG n)
{
    m_nLogicalNumber = n;
    CString name;
    // The two special names follow the row number, whereas the general name is built from n: row 5
    // initialised with logical number 9 is named after 9.
    if (m_nNumber == 1)
        name = kInstallerName;
    else if (m_nNumber == 2)
        name = kAdministratorName;
    else
        name = NumberedTitle(IDS_USER_NAME_PREFIX, n);
    SetText(name);
    CCapacity* capacity = Capacity();
    const SHORT priorityLimit = capacity == nullptr ? 0 : capacity->GetUserPriorityLimit();
    // Password and priority are written straight to the fields, so neither the range tests nor the
    // notifications of their setters take part.
    m_strPassword = InitialPassword(capacity == nullptr ? 0 : capacity->GetUserPasswordLength());
    m_nPriority = n == kUnconfigured ? priorityLimit : DefaultPriority(m_nNumber, priorityLimit);
    if (n != kUnconfigured)
        UpdateConfiguredList(TRUE);
    m_nDefaultLogonCamera = 1;
    m_bRelativeSequences = TRUE;
    m_nAcknowledgeAlarmPrivilege = 1;
    m_nPrimaryCameraGroup = 0;
    m_nPrimaryRemotePriority = 1;
}

void CUser::SerializeData(CArchive& archive, UINT schema)
{
    CNumberedObject::SerializeData(archive, schema);
    CFixedLengthText::SerializeData(archive, schema);
    // The order and the member types are the stored format: both branches must list the same
    // fields in the same order, and changing a SHORT to a LONG would shift everything read after
    // it.
    if (archive.IsStoring()) {
        archive << m_strPassword << m_nPriority << m_nDefaultLogonCamera << m_bRelativeSequences
                << m_nAcknowledgeAlarmPrivilege << m_nPrimaryCameraGroup << m_nPrimaryRemotePriority;
    } else {
        archive >> m_strPassword >> m_nPriority >> m_nDefaultLogonCamera >> m_bRelativeSequences >>
            m_nAcknowledgeAlarmPrivilege >> m_nPrimaryCameraGroup >> m_nPrimaryRemotePriority;
    }
    // Runs after storing as well as loading. When storing, the archive has already received the
    // password with its blanks; only the copy in memory is shortened.
    m_strPassword.TrimRight(' ');
}

WORD CUser::GetTextLength() const
{
    return static_cast<WORD>(CapacityLimit(m_pDocument, &CCapacity::GetUserNameLength));
}

void CUser::FirePropertyChange(DISPID dispid, LPCTSTR text)
{
    FirePropertyChangeString(m_adviseList, dispid, text);
}

BSTR CUser::GetPassword()
{
    return NewTextBstr(m_strPassword);
}

void CUser::SetPassword(LPCTSTR password)
{
    CCapacity* capacity = Capacity();
    const LONG length = capacity == nullptr ? 0 : capacity->GetUserPasswordLength();
    // The length test ignores trailing blanks but the equality test does not. With length 4, "1234
    // " is accepted and kept with its blanks, and "12 " replaces a stored "12" as a change. Digits
    // are not demanded here, unlike for the initial password.
    if (WithoutTrailingBlanks(password).GetLength() > length || m_strPassword == password)
        return;
    m_strPassword = password;
    SetModified(TRUE);
    FirePropertyChangeString(m_adviseList, UserDispid::Password, password);
}

BOOL CUser::IsPriority(SHORT value) const
{
    CCapacity* capacity = Capacity();
    return capacity != nullptr && value >= 1 && value <= capacity->GetUserPriorityLimit();
}

void CUser::SetPriority(SHORT priority)
{
    if (priority == m_nPriority || !IsPriority(priority))
        return;
    m_nPriority = priority;
    SetModified(TRUE);
    // Fired last, so a sink that reads the priority back gets the new value.
    FirePropertyChangeShort(m_adviseList, UserDispid::Priority, priority);
}

// This put and the ones for sequences, alarm privilege, camera group and remote priority mark the
// row modified but do not notify the sinks.
void CUser::SetDefaultLogonCamera(LONG camera)
{
    CCapacity* capacity = Capacity();
    if (camera == m_nDefaultLogonCamera || capacity == nullptr || camera < 0 || camera > capacity->GetCameraLimit())
        return;
    m_nDefaultLogonCamera = camera;
    SetModified(TRUE);
}

void CUser::SetRelativeSequences(BOOL relative)
{
    if (relative == m_bRelativeSequences)
        return;
    m_bRelativeSequences = relative;
    SetModified(TRUE);
}

void CUser::SetAcknowledgeAlarmPrivilege(SHORT privilege)
{
    // The upper bound is a constant, so this put also works for a user without a document.
    if (privilege == m_nAcknowledgeAlarmPrivilege || privilege < 0 || privilege > kHighestAlarmPrivilege)
        return;
    m_nAcknowledgeAlarmPrivilege = privilege;
    SetModified(TRUE);
}

void CUser::SetPrimaryCameraGroup(LONG group)
{
    CCapacity* capacity = Capacity();
    if (group == m_nPrimaryCameraGroup || capacity == nullptr || group < 0 || group > capacity->GetCameraGroupLimit())
        return;
    m_nPrimaryCameraGroup = group;
    SetModified(TRUE);
}

void CUser::SetPrimaryRemotePriority(SHORT priority)
{
    if (priority == m_nPrimaryRemotePriority || !IsPriority(priority))
        return;
    m_nPrimaryRemotePriority = priority;
    SetModified(TRUE);
}

BSTR CUser::GetName()
{
    return NewTextBstr(GetText());
}

void CUser::SetName(LPCTSTR name)
{
    SetText(name);
}

void CUser::CopyFrom(const CUser& other)
{
    CNumberedObject::CopyFrom(other);
    // Fields are taken over as they are, with no range test or notification. The name is left out,
    // so the target row keeps its own.
    m_strPassword = other.m_strPassword;
    m_nPriority = other.m_nPriority;
    m_nDefaultLogonCamera = other.m_nDefaultLogonCamera;
    m_bRelativeSequences = other.m_bRelativeSequences;
    m_nAcknowledgeAlarmPrivilege = other.m_nAcknowledgeAlarmPrivilege;
    m_nPrimaryCameraGroup = other.m_nPrimaryCameraGroup;
    m_nPrimaryRemotePriority = other.m_nPrimaryRemotePriority;
}

void CUser::ClampDefaultLogonCamera(LONG limit)
{
    if (m_nDefaultLogonCamera <= limit)
        return;
    // Falls back to camera 1, not to the limit: with limit 16, camera 20 becomes 1, while 0 and 16
    // stay.
    m_nDefaultLogonCamera = 1;
    SetModified(TRUE);
}

// Text and Title are two names for one dispatch id and one pair of methods, so a client may use
// either. Each VT type must agree with its getter and setter: VT_I2 for SHORT, VT_I4 for LONG.
BEGIN_DISPATCH_MAP(CUser, CNumberedObject)
    DISP_PROPERTY_EX_ID(CUser, "Password", UserDispid::Password, GetPassword, PutPassword, VT_BSTR)
    DISP_PROPERTY_EX_ID(CUser, "Priority", UserDispid::Priority, GetPriority, SetPriority, VT_I2)
    DISP_PROPERTY_EX_ID(CUser, "DefaultLogonCamera", UserDispid::DefaultLogonCamera, GetDefaultLogonCamera,
                        SetDefaultLogonCamera, VT_I4)
    DISP_PROPERTY_EX_ID(CUser, "RelativeSequences", UserDispid::RelativeSequences, GetRelativeSequences,
                        SetRelativeSequences, VT_BOOL)
    DISP_PROPERTY_EX_ID(CUser, "AcknowledgeAlarmPrivilege", UserDispid::AcknowledgeAlarmPrivilege,
                        GetAcknowledgeAlarmPrivilege, SetAcknowledgeAlarmPrivilege, VT_I2)
    DISP_PROPERTY_EX_ID(CUser, "PrimaryCameraGroup", UserDispid::PrimaryCameraGroup, GetPrimaryCameraGroup,
                        SetPrimaryCameraGroup, VT_I4)
    DISP_PROPERTY_EX_ID(CUser, "PrimaryRemotePriority", UserDispid::PrimaryRemotePriority, GetPrimaryRemotePriority,
                        SetPrimaryRemotePriority, VT_I2)
    DISP_PROPERTY_EX_ID(CUser, "Text", RowDispid::Text, GetName, PutName, VT_BSTR)
    DISP_PROPERTY_EX_ID(CUser, "Title", RowDispid::Text, GetName, PutName, VT_BSTR)
END_DISPATCH_MAP()

CUsers::CUsers() : CUsers(nullptr, 0) {}

CUsers::CUsers(CConfigurationDocument* document, LONG users)
    : CUserCollection(document, LoadedText(IDS_USER_TABLE), kStoredUserLimit)
{
    // Creates the initial rows; m_bConstructed is set only once they exist, so keep this order.
    SetSize(users);
    m_bConstructed = TRUE;
}

LONG CUsers::GetObjectType()
{
    return static_cast<LONG>(ObjectTypeCode::Users);
}

LPDISPATCH CUsers::NewObject()
{
    // FALSE means no extra AddRef: the reference the object is born with passes to the caller.
    // TRUE would leave one reference that nobody releases.
    return (new CUsers)->GetIDispatch(FALSE);
}

void CUsers::CopyObject(LPDISPATCH source)
{
    // SourceOfClass is evaluated as an argument, so a wrong source raises its error before any row
    // has been touched.
    table_copy::CopySharedRowsPlacing(*this, table_copy::SourceOfClass<CUsers>(source));
}

LONG CUsers::SearchedRows()
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    // Takes the smaller of the two so that GetAt is never asked for a missing row: limit 128 with
    // 64 rows gives 64. The result 0 makes the search loops end at once.
    return capacity == nullptr ? 0 : std::min(capacity->GetUserLimit(), GetCount());
}

LONG CUsers::FindUser(BSTR name, BSTR password, const VARIANT& /*userGroup*/)
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    CString padded = TextFromBstr(name);
    const int length = capacity == nullptr ? 0 : capacity->GetUserNameLength();
    // Stored names are padded, so a short one must be padded before comparing: with length 8,
    // "Ann" gains five blanks. A name that is too long is not cut and therefore matches no row of
    // that length.
    if (padded.GetLength() < length)
        padded += CString(' ', length - padded.GetLength());
    const CString given = WithoutTrailingBlanks(TextFromBstr(password));
    const LONG rows = SearchedRows();
    for (LONG n = 1; n <= rows; ++n) {
        CUser& user = *GetAt(n);
        // Both comparisons are exact, including upper and lower case. If several rows match, the
        // lowest one wins.
        if (user.GetText() == padded && WithoutTrailingBlanks(user.GetPasswordText()) == given)
            return user.GetNumber();
    }
    // Cannot be mistaken for a user, since row numbers start at 1.
    return 0;
}

CUser* CUsers::FirstLevelOneUser()
{
    const LONG rows = SearchedRows();
    for (LONG n = 1; n <= rows; ++n) {
        if (GetAt(n)->GetPriority() == 1)
            return GetAt(n);
    }
    return nullptr;
}

LONG CUsers::FindLevelOneUser()
{
    CUser* user = m_pDocument == nullptr ? nullptr : FirstLevelOneUser();
    return user == nullptr ? 0 : user->GetNumber();
}

void CUsers::ClampDefaultLogonCameras()
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    // A missing capacity must not count as limit 0, which would reset every camera above 0 to 1.
    if (capacity == nullptr)
        return;
    // Goes through all rows, including those beyond the UserLimit that the searches skip.
    for (CUser* user : m_rows)
        user->ClampDefaultLogonCamera(capacity->GetCameraLimit());
}

// The VTS list must mirror FindUser's parameters, which is why the unused user group stays in its
// signature.
BEGIN_DISPATCH_MAP(CUsers, CCorvaneCollectionTable)
    DISP_FUNCTION_ID(CUsers, "FindUser", UserDispid::FindUser, FindUser, VT_I4, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION_ID(CUsers, "FindLevelOneUser", UserDispid::FindLevelOneUser, FindLevelOneUser, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

}  // namespace corvane::corv
