/*
 * Keeps the configuration's keyboard rows and the table that holds them. A row takes its defaults
 * from InitializeForLogicalNumber, is read and written by SerializeData, which skips fields that
 * older files lack, and is changed through setters that ignore unchanged or unacceptable values.
 * The document supplies the limits: its capacity bounds the title length and the default monitor,
 * and its user table sets the length of the locked-user set. The table adds creation, copying and
 * a correction for old files, and takes its transfers from CDeviceTable.
 */
#include "corv/tables/Keyboards.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/TableCopy.h"
#include "corv/tables/Users.h"

#include "corv/core/model/EventFiring.h"
#include "corv/res/resource.h"

#include "shared/KeyboardDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/TableDispids.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace corvane::corv {

// VERSIONABLE_SCHEMA lets an archive load objects written with another schema instead of raising a
// bad-schema error; SerializeData then has to deal with the differences.
IMPLEMENT_SERIAL(CKeyboard, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)
IMPLEMENT_SERIAL(CKeyboards, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most keyboards a stored keyboard table may hold: the largest KeyboardLimit of any model.
constexpr LONG kStoredKeyboardLimit = 120;

// The schemas that added fields to a keyboard's record.
constexpr UINT kTitleSchema = 6;
constexpr UINT kAudioControlSchema = 9;

// Tells whether the record being loaded has the fields that schema since added. A memory image has
// them whatever its schema. A file of schema 7 has the title (7 >= 6) but not the video loss and
// audio flags (7 < 9), and a file without a given schema has neither.
BOOL Holds(const CArchive& archive, UINT schema, UINT since)
{
    return table_collection::IsMemoryImage(archive) || (IsGivenSchema(schema) && schema >= since);
}

}  // namespace

CKeyboard::CKeyboard() : CKeyboard(nullptr, nullptr) {}

CKeyboard::CKeyboard(CConfigurationDocument* document, CKeyboardCollection* table, LONG position)
    : CUserErrorRow(document, table, position)
{
    // A new row starts out configured under its own number.
    InitializeForLogicalNumber(m_nNumber);
}

// Does not run InitializeForLogicalNumber, so the row gets no numbered title, no default monitor
// and no sized user set here; whoever makes it must fill it.
CKeyboard::CKeyboard(CConfigurationDocument* document, CKeyboardCollection* table) : CUserErrorRow(document, table, 0)
{
}

LONG CKeyboard::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : static_cast<LONG>(ObjectTypeCode::Keyboard);
}

WORD CKeyboard::GetTextLength() const
{
    return static_cast<WORD>(CapacityLimit(m_pDocument, &CCapacity::GetKeyboardTitleLength));
}

// A keyboard can only be unconfigured or carry its own number: row 5 accepts 5 and refuses 6. Two
// rows therefore cannot claim the same logical number.
BOOL CKeyboard::IsLogicalNumberAvailable(LONG n)
{
    return n == kUnconfigured || n == m_nNumber;
}

void CKeyboard::FitSetsToCapacity(const CSetSizes& before)
{
    RefitToRowsOf(m_lockedUsers, m_pDocument == nullptr ? nullptr : m_pDocument->GetUsers(), before.users);
}

void CKeyboard::InitializeForLogicalNumber(LONG n)
{
    CString title;
    if (n != kUnconfigured)
        title = NumberedTitle(IDS_KEYBOARD_TITLE_PREFIX, n);
    SetTitle(title);
    m_nLogicalNumber = n;
    m_bEnableVideoLossResponse = FALSE;
    // Only logical number 1 starts with audio control, in line with OldFileFixUp, which touches
    // only the first row.
    m_bEnableAudioControl = n == 1;
    m_bEnabled = TRUE;
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    // The monitor with the keyboard's own number, if the model has it: with a limit of 16,
    // keyboard 3 gets monitor 3 and keyboard 20 gets monitor 1. Without a capacity it is 1.
    m_nDefaultMonitor = capacity != nullptr && m_nNumber <= capacity->GetMonitorLimit() ? m_nNumber : 1;
    m_lockedUsers.Resize(SetLengthFor(m_pDocument == nullptr ? nullptr : m_pDocument->GetUsers()));
    if (n != kUnconfigured)
        UpdateConfiguredList(TRUE);
    m_nATPrimaryMon = 0;
    m_nATPreviewMon = 0;
}

// The order of the fields is the file format, so loading must mirror storing exactly. Records
// older than the title schema hold only the numbered part of the base, hence the choice between
// the two base calls. ATPrimaryMon and ATPreviewMon are not written by this method.
void CKeyboard::SerializeData(CArchive& archive, UINT schema)
{
    if (archive.IsStoring() || Holds(archive, schema, kTitleSchema))
        CNamedObject::SerializeData(archive, schema);
    else
        CNumberedObject::SerializeData(archive, schema);
    m_lockedUsers.Serialize(archive, schema);
    if (archive.IsStoring()) {
        archive << m_bEnabled << m_nDefaultMonitor << m_bEnableVideoLossResponse << m_bEnableAudioControl;
        return;
    }
    archive >> m_bEnabled >> m_nDefaultMonitor;
    // When the record lacks these two flags, nothing is read and they keep the values the row
    // already had.
    if (Holds(archive, schema, kAudioControlSchema))
        archive >> m_bEnableVideoLossResponse >> m_bEnableAudioControl;
}

VARIANT CKeyboard::GetLockedUsers()
{
    return BitSetVariant(m_pDocument == nullptr ? nullptr : &m_lockedUsers);
}

void CKeyboard::SetLockedUsers(const VARIANT& users)
{
    if (m_pDocument != nullptr && PutBitSetVariant(m_lockedUsers, users))
        SetModified(TRUE);
}

BOOL CKeyboard::GetEnabled()
{
    return m_pDocument == nullptr ? FALSE : m_bEnabled;
}

void CKeyboard::SetEnabled(BOOL enabled)
{
    // Clients are told only when Store reports that it took the value, so setting the same state
    // again sends no event.
    if (Store(m_bEnabled, enabled))
        FirePropertyChangeBool(m_adviseList, KeyboardDispid::Enabled, enabled);
}

LONG CKeyboard::GetDefaultMonitor()
{
    return m_pDocument == nullptr ? 0 : m_nDefaultMonitor;
}

void CKeyboard::SetDefaultMonitor(LONG monitor)
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    // A monitor above the model's limit is ignored without an error, and so is any value while
    // there is no capacity to check against.
    if (capacity != nullptr && monitor <= capacity->GetMonitorLimit())
        Store(m_nDefaultMonitor, monitor);
}

BOOL CKeyboard::GetEnableVideoLossResponse()
{
    return m_pDocument == nullptr ? FALSE : m_bEnableVideoLossResponse;
}

void CKeyboard::SetEnableVideoLossResponse(BOOL enable)
{
    Store(m_bEnableVideoLossResponse, enable);
}

BOOL CKeyboard::GetEnableAudioControl()
{
    return m_pDocument == nullptr ? FALSE : m_bEnableAudioControl;
}

void CKeyboard::SetEnableAudioControl(BOOL enable)
{
    Store(m_bEnableAudioControl, enable);
}

void CKeyboard::SetATPrimaryMon(LONG monitor)
{
    if (monitor != m_nATPrimaryMon) {
        m_nATPrimaryMon = monitor;
        SetModified(TRUE);
    }
    // A preview monitor is not kept without a primary one: with primary 4 and preview 5, setting
    // the primary to 0 clears both. The test stands outside the comparison above, so writing 0
    // over 0 still clears a preview set in the meantime.
    if (m_nATPrimaryMon == 0)
        SetATPreviewMon(0);
}

void CKeyboard::SetATPreviewMon(LONG monitor)
{
    if (monitor == m_nATPreviewMon)
        return;
    m_nATPreviewMon = monitor;
    SetModified(TRUE);
}

void CKeyboard::ReplaceLockedUsers(const BYTE* bytes)
{
    // No length is passed, so bytes must supply as many bytes as the set's current size calls for.
    if (m_lockedUsers.ReplaceBytes(bytes))
        SetModified(TRUE);
}

// The video loss and audio flags and the two AT monitors are not assigned here, and SetModified is
// not called, so marking the change is left to the caller.
void CKeyboard::CopyFrom(const CKeyboard& other)
{
    CopyTitledPartFrom(other);
    m_bEnabled = other.m_bEnabled;
    m_nDefaultMonitor = other.m_nDefaultMonitor;
    m_lockedUsers.Assign(other.m_lockedUsers);
}

// The kind of each live member is pasted into the name of the macro that expands it, so a new kind
// needs a CORVANE_LIVE_DISPATCH_ macro with that ending.
#define CORVANE_KEYBOARD_DISPATCH_ENTRY(kind, name, type)                                                              \
    CORVANE_LIVE_DISPATCH_##kind(CKeyboard, KeyboardDispid::name, name, type)

BEGIN_DISPATCH_MAP(CKeyboard, CNamedObject)
    DISP_PROPERTY_EX_ID(CKeyboard, "LockedUsers", RowDispid::LockedUsers, GetLockedUsers, SetLockedUsers, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CKeyboard, "Enabled", KeyboardDispid::Enabled, GetEnabled, SetEnabled, VT_BOOL)
    DISP_PROPERTY_EX_ID(CKeyboard, "DefaultMonitor", KeyboardDispid::DefaultMonitor, GetDefaultMonitor,
                        SetDefaultMonitor, VT_I4)
    DISP_PROPERTY_EX_ID(CKeyboard, "DisplayingError", RowDispid::DisplayingError, GetDisplayingError, SetNotSupported,
                        VT_I2)
    DISP_PROPERTY_EX_ID(CKeyboard, "ErrorDisplay", RowDispid::ErrorDisplay, GetErrorDisplay, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CKeyboard, "ErrorCode", RowDispid::ErrorCode, GetErrorCode, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CKeyboard, "LockingUser", RowDispid::LockingUser, GetLockingUser, SetNotSupported, VT_I4)
    CORVANE_KEYBOARD_LIVE_MEMBERS(CORVANE_KEYBOARD_DISPATCH_ENTRY)
    DISP_PROPERTY_EX_ID(CKeyboard, "EnableVideoLossResponse", KeyboardDispid::EnableVideoLossResponse,
                        GetEnableVideoLossResponse, SetEnableVideoLossResponse, VT_BOOL)
    DISP_PROPERTY_EX_ID(CKeyboard, "EnableAudioControl", KeyboardDispid::EnableAudioControl, GetEnableAudioControl,
                        SetEnableAudioControl, VT_BOOL)
    DISP_PROPERTY_EX_ID(CKeyboard, "ATPrimaryMon", KeyboardDispid::ATPrimaryMon, GetATPrimaryMon, SetATPrimaryMon,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CKeyboard, "ATPreviewMon", KeyboardDispid::ATPreviewMon, GetATPreviewMon, SetATPreviewMon,
                        VT_I4)
END_DISPATCH_MAP()

#undef CORVANE_KEYBOARD_DISPATCH_ENTRY

CKeyboards::CKeyboards() : CKeyboards(nullptr, 0) {}

CKeyboards::CKeyboards(CConfigurationDocument* document, LONG keyboards)
    : CDeviceTable(document, LoadedText(IDS_KEYBOARD_TABLE), kStoredKeyboardLimit)
{
    // The table is sized while m_bConstructed is not yet set, so code that tests the flag can tell
    // this first fill from a later resize.
    SetSize(keyboards);
    m_bConstructed = TRUE;
}

LONG CKeyboards::GetObjectType()
{
    return static_cast<LONG>(ObjectTypeCode::Keyboards);
}

LPDISPATCH CKeyboards::NewObject()
{
    // A new object starts with one reference and FALSE adds none, so that single reference passes
    // to the caller. The new table has no document and no rows.
    return (new CKeyboards)->GetIDispatch(FALSE);
}

void CKeyboards::CopyObject(LPDISPATCH source)
{
    table_copy::CopySharedRowsPlacing(*this, table_copy::SourceOfClass<CKeyboards>(source));
}

void CKeyboards::OldFileFixUp(BOOL enable)
{
    // Rows count from 1; the test keeps an empty table from being asked for its first row.
    if (GetCount() > 0)
        GetAt(1)->SetEnableAudioControl(enable);
}

// The VTS lists must match the parameters of the CDeviceTable methods, because MFC builds the call
// from them at run time.
BEGIN_DISPATCH_MAP(CKeyboards, CCorvaneCollectionTable)
    DISP_FUNCTION_ID(CKeyboards, "DownloadOther", TableDispid::DownloadOther, DownloadOther, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CKeyboards, "UploadOther", TableDispid::UploadOther, UploadOther, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CKeyboards, "DownloadLockout", TableDispid::DownloadLockout, DownloadLockout, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CKeyboards, "UploadLockout", TableDispid::UploadLockout, UploadLockout, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corv
