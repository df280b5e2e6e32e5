/*
 * Implements one row of the camera table: its settings, its lockout sets, its stored form and the
 * automation interface to them. Getters mostly answer zero or FALSE while the row has no document,
 * and range-checked setters drop a bad value silently through Store. The camera type rules the
 * other fields: it decides whether a remote bay or trunk monitor may be set, and changing it also
 * resets the logical number and title where needed. Live commands keep nothing in the row; they go
 * through OnLiveTwin to the hardware proxy. When capacity changes, the sets are refitted,
 * truncated or extended to match the user and keyboard tables.
 */
#include "corv/tables/Cameras.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/Users.h"

#include "corv/core/model/EventFiring.h"
#include "corv/core/model/TextBstr.h"
#include "corv/res/resource.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/OleErrors.h"

namespace corvane::corv {

// VERSIONABLE_SCHEMA lets the archive hand over objects of other schemas instead of rejecting
// them, so SerializeData has to look at the schema itself.
IMPLEMENT_SERIAL(CCamera, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The first file schema that stores IsControllable.
constexpr UINT kControllableSchema = 6;
// The editor page whose grid shows the cameras' icons.
constexpr int kCameraPageCode = 0;

// A BSTR variant with a null pointer counts as no value; an allocated string of length zero does
// not, and so can clear a text.
bool IsNull(const VARIANT& value)
{
    return value.vt == VT_EMPTY || value.vt == VT_NULL || (value.vt == VT_BSTR && value.bstrVal == nullptr);
}

// Serves both directions, so a field list is written once and the order of reading cannot drift
// from the order of writing. Flags passed through here take 32 bits as well.
void Exchange(CArchive& archive, LONG& value)
{
    if (archive.IsStoring())
        archive << value;
    else
        archive >> value;
}

}  // namespace

// The serial macro creates objects through this form before reading them. With no document the
// getters give their neutral values.
CCamera::CCamera() : CTableRow(nullptr, nullptr, 0)
{
    // Each constructor must set this pointer to the row's typed proxy, so a new constructor has to
    // do the same.
    m_pTwinProxy = &m_twinProxy;
}

CCamera::CCamera(CConfigurationDocument* document, CCameraCollection* table, LONG position)
    : CTableRow(document, table, position)
{
    m_pTwinProxy = &m_twinProxy;
    CCapacity* capacity = Capacity();
    const LONG localLimit = capacity == nullptr ? 0 : capacity->GetLocalCameraLimit();
    // A row within the local limit takes its own number as logical number, and one beyond it
    // starts unconfigured. With a limit of 64, row 10 becomes camera 10 and row 65 gets no number
    // and an empty title. Without a capacity the limit is 0.
    InitializeForLogicalNumber(m_nNumber <= localLimit ? m_nNumber : kUnconfigured);
}

// Skips InitializeForLogicalNumber, so the row gets no title or set sizes here and is not placed
// in the configured list.
CCamera::CCamera(CConfigurationDocument* document, CCameraCollection* table) : CTableRow(document, table, 0)
{
    m_pTwinProxy = &m_twinProxy;
}

CCapacity* CCamera::Capacity() const
{
    return CapacityOf(m_pDocument);
}

LONG CCamera::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::Camera;
}

WORD CCamera::GetTextLength() const
{
    return static_cast<WORD>(CapacityLimit(m_pDocument, &CCapacity::GetCameraTitleLength));
}

BOOL CCamera::IsLogicalNumberAvailable(LONG n)
{
    // Many rows may be unconfigured at once, so this value needs no lookup. For other numbers the
    // limit itself is still allowed, and a physical number of 0 means that no row holds n.
    if (n == kUnconfigured)
        return TRUE;
    CCapacity* capacity = Capacity();
    if (capacity == nullptr || n < 0 || n > capacity->GetLogicalCameraNumberLimit())
        return FALSE;
    return m_pTable->PhysicalNumber(n) == 0;
}

// The callers here store m_nLogicalNumber before they call this, so the list sees the row with its
// new number.
void CCamera::UpdateConfiguredList(BOOL insert)
{
    if (m_pDocument != nullptr)
        m_pTable->GetConfiguredRows().Place(this, insert);
}

// Resets the row to its defaults. Resize zeroes the lockout sets even when their length stays the
// same, so earlier locks are lost.
void CCamera::InitializeForLogicalNumber(LONG n)
{
    const SHORT users = SetLengthFor(m_pDocument == nullptr ? nullptr : m_pDocument->GetUsers());
    const SHORT keyboards = SetLengthFor(m_pDocument == nullptr ? nullptr : m_pDocument->GetKeyboards());
    m_lockedUsers.Resize(users);
    m_remoteFunctionLockedUsers.Resize(users);
    m_lockedKeyboards.Resize(keyboards);
    m_remoteFunctionLockedKeyboards.Resize(keyboards);

    m_nLogicalNumber = n;
    CCapacity* capacity = Capacity();
    // A missing capacity counts as remote, in line with the constructor, which then leaves the row
    // unconfigured.
    const bool remote = capacity == nullptr || m_nNumber > capacity->GetLocalCameraLimit();
    m_nCameraType = static_cast<LONG>(remote ? CameraInstallation::Remote : CameraInstallation::Local);
    if (n == kUnconfigured) {
        SetTitle("");
    } else {
        SetNumberedTitle(n);
        UpdateConfiguredList(TRUE);
    }
    m_bRemoteID = FALSE;
    // Bays of non-local cameras count from 1, the lowest that SetRemoteBay accepts; a local camera
    // keeps 0.
    m_nRemoteBay = remote ? 1 : 0;
    m_nTrunkMonitor = 0;
    m_nCameraGroup = 0;
    m_bEnableVideoLossResponse = FALSE;
    m_bIsControllable = FALSE;
}

void CCamera::SetNumberedTitle(LONG n)
{
    SetTitle(NumberedTitle(IDS_CAMERA_TITLE_PREFIX, n));
}

void CCamera::SerializeData(CArchive& archive, UINT schema)
{
    CNamedObject::SerializeData(archive, schema);
    // This order is the stored format: the locked sets go users then keyboards, but the
    // remote-function sets go keyboards then users. Making the pairs alike would read old files
    // into the wrong sets.
    for (CBitSet* set :
         {&m_lockedUsers, &m_lockedKeyboards, &m_remoteFunctionLockedKeyboards, &m_remoteFunctionLockedUsers})
        set->Serialize(archive, schema);
    for (LONG* field :
         {&m_nCameraType, &m_bRemoteID, &m_nRemoteBay, &m_nTrunkMonitor, &m_nCameraGroup, &m_bEnableVideoLossResponse})
        Exchange(archive, *field);
    // Storing writes the flag and a memory image carries it whatever the schema. A file of schema
    // 5 ends before it, and reading on would take the bytes of whatever follows; the member then
    // keeps the value it had.
    const bool carriesControllable = archive.IsStoring() || table_collection::IsMemoryImage(archive) ||
                                     (IsGivenSchema(schema) && schema >= kControllableSchema);
    if (carriesControllable)
        Exchange(archive, m_bIsControllable);
}

// Passes a null set for a row without a document, which leaves the form of the empty answer to
// BitSetVariant.
VARIANT CCamera::SetAsBstr(const CBitSet& set) const
{
    return BitSetVariant(m_pDocument == nullptr ? nullptr : &set);
}

void CCamera::PutSet(CBitSet& set, const VARIANT& value)
{
    // The document is tested first, so a put on a row without one never reaches the set.
    if (m_pDocument != nullptr && PutBitSetVariant(set, value))
        SetModified(TRUE);
}

// Bytes must hold at least set.GetLength() bytes, since ReplaceBytes compares and copies that
// many. Unlike PutSet this does not ask for a document.
void CCamera::ReplaceSet(CBitSet& set, const BYTE* bytes)
{
    if (set.ReplaceBytes(bytes))
        SetModified(TRUE);
}

VARIANT CCamera::GetIconTypeDescription()
{
    if (m_pDocument == nullptr)
        return BstrVariant(nullptr);
    return BstrVariant(NewTextBstr(m_strIconTypeDescription));
}

void CCamera::SetIconTypeDescription(const VARIANT& value)
{
    if (m_pDocument == nullptr || IsNull(value))
        return;
    // AsBstr gives a variant that this method must clear; the text is copied into description
    // first, as the string may be gone after VariantClear.
    VARIANT text = AsBstr(value);
    const CString description = TextFromBstr(text.bstrVal);
    VariantClear(&text);
    if (description == m_strIconTypeDescription)
        return;
    m_strIconTypeDescription = description;
    SetModified(TRUE);
    // Comes after the member is stored, so that a repaint picks up the new text.
    m_pDocument->InvalidateIconCell(kCameraPageCode, m_nNumber);
}

// The caller works out accepted beforehand. A refused value changes nothing, raises no error and
// returns FALSE, which also keeps the setters from firing a change event.
BOOL CCamera::Store(LONG& field, LONG value, bool accepted)
{
    return accepted && CTableRow::Store(field, value);
}

SHORT CCamera::GetCameraType()
{
    return m_pDocument == nullptr ? 0 : static_cast<SHORT>(m_nCameraType);
}

// Moves the row to another number: the member changes first, then the list entry follows it.
void CCamera::TakeLogicalNumber(LONG n)
{
    m_nLogicalNumber = n;
    UpdateConfiguredList(n != kUnconfigured);
}

// Changes the type and brings the dependent fields along: the switch undoes what belonged to the
// old type, then the trunk block sets up the new one. Local to trunk, for example, gives bay 1,
// trunk monitor 1, logical number 0 and an empty title; trunk back to local clears bay and monitor
// and assigns a number and a numbered title again.
void CCamera::SetCameraType(SHORT type)
{
    if (m_pDocument == nullptr || type == m_nCameraType)
        return;
    // Throws before a field is touched, so the automation client gets an overflow error and the
    // row stays as it was. The test relies on Local being the lowest enumerator and Trunk the
    // highest.
    if (type < static_cast<SHORT>(CameraInstallation::Local) || type > static_cast<SHORT>(CameraInstallation::Trunk))
        AfxThrowOleException(DISP_E_OVERFLOW);
    const bool toTrunk = type == static_cast<SHORT>(CameraInstallation::Trunk);
    switch (static_cast<CameraInstallation>(m_nCameraType)) {
    case CameraInstallation::Local:
        m_nRemoteBay = 1;
        break;
    case CameraInstallation::Trunk: {
        m_nTrunkMonitor = 0;
        // The cast requires the row to belong to a CCameras table.
        CCameras* cameras = static_cast<CCameras*>(m_pTable);
        // Prefers the row's own number: row 12 becomes logical camera 12 if no row holds that
        // number, and otherwise takes what the table's search returns.
        const LONG logical = cameras->PhysicalNumber(m_nNumber) == 0 ? m_nNumber : cameras->FindFreeLogicalNumber();
        TakeLogicalNumber(logical);
        SetNumberedTitle(logical);
        if (type == static_cast<SHORT>(CameraInstallation::Local))
            m_nRemoteBay = 0;
        break;
    }
    case CameraInstallation::Remote:
        m_bRemoteID = FALSE;
        // A trunk camera still uses a bay, so the bay is cleared only on the way to local.
        if (!toTrunk)
            m_nRemoteBay = 0;
        break;
    }
    if (toTrunk) {
        m_nTrunkMonitor = 1;
        TakeLogicalNumber(0);
        SetTitle("");
    }
    // Stored after the switch, which needs the old type. The event comes last, so a client that
    // reads the row in its handler finds the fields already settled.
    m_nCameraType = type;
    SetModified(TRUE);
    FirePropertyChangeShort(m_adviseList, CameraDispid::CameraType, type);
}

BOOL CCamera::GetRemoteID()
{
    return m_pDocument == nullptr ? FALSE : m_bRemoteID;
}

void CCamera::SetRemoteID(BOOL remoteId)
{
    Store(m_bRemoteID, remoteId, true);
}

LONG CCamera::GetRemoteBay()
{
    return m_pDocument == nullptr ? 0 : m_nRemoteBay;
}

void CCamera::SetRemoteBay(LONG bay)
{
    CCapacity* capacity = Capacity();
    // The capacity pointer is tested first because the later terms use it. Bay 3 is refused for a
    // local camera, and so is bay 0 for a remote one.
    Store(m_nRemoteBay, bay,
          capacity != nullptr && m_nCameraType != static_cast<LONG>(CameraInstallation::Local) && bay > 0 &&
              bay <= capacity->GetRemoteBayLimit());
}

LONG CCamera::GetTrunkMonitor()
{
    return m_pDocument == nullptr ? 0 : m_nTrunkMonitor;
}

void CCamera::SetTrunkMonitor(LONG monitor)
{
    CCapacity* capacity = Capacity();
    // Only a trunk camera takes a monitor, from 1 up to the limit; the 0 of other types is set by
    // SetCameraType and cannot be put from here.
    Store(m_nTrunkMonitor, monitor,
          capacity != nullptr && m_nCameraType == static_cast<LONG>(CameraInstallation::Trunk) && monitor > 0 &&
              monitor <= capacity->GetTrunkMonitorLimit());
}

LONG CCamera::GetCameraGroup()
{
    return m_pDocument == nullptr ? 0 : m_nCameraGroup;
}

void CCamera::SetCameraGroup(LONG group)
{
    CCapacity* capacity = Capacity();
    // Unlike bay and monitor, 0 is accepted, so a group can be taken back to its initial value.
    Store(m_nCameraGroup, group, capacity != nullptr && group >= 0 && group <= capacity->GetCameraGroupLimit());
}

BOOL CCamera::GetEnableVideoLossResponse()
{
    return m_pDocument == nullptr ? FALSE : m_bEnableVideoLossResponse;
}

void CCamera::SetEnableVideoLossResponse(BOOL enable)
{
    // Fires only when Store reports a change, so putting the same value twice gives one event.
    if (Store(m_bEnableVideoLossResponse, enable, true))
        FirePropertyChangeBool(m_adviseList, CameraDispid::EnableVideoLossResponse, enable);
}

BOOL CCamera::GetIsControllable()
{
    return m_pDocument == nullptr ? FALSE : m_bIsControllable;
}

void CCamera::SetIsControllable(BOOL controllable)
{
    if (Store(m_bIsControllable, controllable, true))
        FirePropertyChangeBool(m_adviseList, CameraDispid::IsControllable, controllable);
}

void CCamera::PerformRemoteFunction(LONG user, SHORT osrd, LPDISPATCH sink, LONG id)
{
    // The lambda holds copies of the arguments, and sink is copied as a bare pointer without a
    // reference being added here. The other live commands below work the same way.
    OnLiveTwin(m_twinProxy, [=](CHardwareCameraProxy& twin) { twin.PerformRemoteFunction(user, osrd, sink, id); });
}

void CCamera::PerformExtendedRemoteFunction(LONG user, LONG action, SHORT duration, LPDISPATCH sink, LONG id)
{
    OnLiveTwin(m_twinProxy, [=](CHardwareCameraProxy& twin) {
        twin.PerformExtendedRemoteFunction(user, action, duration, sink, id);
    });
}

void CCamera::SetAbsolutePosition(LONG user, LONG pan, LONG tilt, LONG lens, LPDISPATCH sink, LONG id)
{
    OnLiveTwin(m_twinProxy,
               [=](CHardwareCameraProxy& twin) { twin.SetAbsolutePosition(user, pan, tilt, lens, sink, id); });
}

void CCamera::GetAbsolutePosition(LPDISPATCH sink, LONG id)
{
    OnLiveTwin(m_twinProxy, [=](CHardwareCameraProxy& twin) { twin.GetAbsolutePosition(sink, id); });
}

void CCamera::BeginRepetitivePositionUpdates(LONG mode, LPDISPATCH sink, LONG id)
{
    OnLiveTwin(m_twinProxy, [=](CHardwareCameraProxy& twin) { twin.BeginRepetitivePositionUpdates(mode, sink, id); });
}

void CCamera::EndRepetitivePositionUpdates(LPDISPATCH sink, LONG id)
{
    OnLiveTwin(m_twinProxy, [=](CHardwareCameraProxy& twin) { twin.EndRepetitivePositionUpdates(sink, id); });
}

void CCamera::GetDeviceInfo(LPDISPATCH sink, LONG id)
{
    OnLiveTwin(m_twinProxy, [=](CHardwareCameraProxy& twin) { twin.GetDeviceInfo(sink, id); });
}

void CCamera::FireConfigureIcon()
{
    // The namespace is needed: inside the class the plain name finds this method, which takes no
    // arguments.
    corv::FireConfigureIcon(m_adviseList, m_nIconIdentity);
}

// Copies the settings straight into the members, so no range check, type transition or change
// event of the setters takes place. The base part goes first because the configured list is then
// updated from the copied logical number.
void CCamera::CopyFrom(const CCamera& other)
{
    CNumberedObject::CopyFrom(other);
    UpdateConfiguredList(m_nLogicalNumber != kUnconfigured);
    SetTitle(other.GetText());
    VARIANT wide = other.GetWideTitle();
    SetWideTitle(wide);
    // The variant from GetWideTitle is released here once the title has been set from it.
    VariantClear(&wide);
    // Assign takes over the length too, so the sets end up as long as other's, whatever this row's
    // document would call for.
    m_lockedUsers.Assign(other.m_lockedUsers);
    m_lockedKeyboards.Assign(other.m_lockedKeyboards);
    m_remoteFunctionLockedKeyboards.Assign(other.m_remoteFunctionLockedKeyboards);
    m_remoteFunctionLockedUsers.Assign(other.m_remoteFunctionLockedUsers);
    m_nCameraType = other.m_nCameraType;
    m_bRemoteID = other.m_bRemoteID;
    m_nRemoteBay = other.m_nRemoteBay;
    m_nTrunkMonitor = other.m_nTrunkMonitor;
    m_nCameraGroup = other.m_nCameraGroup;
    m_bEnableVideoLossResponse = other.m_bEnableVideoLossResponse;
    m_bIsControllable = other.m_bIsControllable;
    // The icon text is not taken from other; the copy starts without one.
    m_strIconTypeDescription.Empty();
}

// Each set must go with its own table and its own old count; mixing users and keyboards would fit
// a set to the wrong table.
void CCamera::FitSetsToCapacity(const CSetSizes& before)
{
    CUsers* users = m_pDocument == nullptr ? nullptr : m_pDocument->GetUsers();
    CKeyboards* keyboards = m_pDocument == nullptr ? nullptr : m_pDocument->GetKeyboards();
    RefitToRowsOf(m_lockedUsers, users, before.users);
    RefitToRowsOf(m_remoteFunctionLockedUsers, users, before.users);
    RefitToRowsOf(m_lockedKeyboards, keyboards, before.keyboards);
    RefitToRowsOf(m_remoteFunctionLockedKeyboards, keyboards, before.keyboards);
}

// For 16 keyboards both sets keep at most 2 bytes. A limit of 0 leaves them alone, and the user
// sets are not affected.
void CCamera::TruncateKeyboardSets(LONG bits)
{
    m_lockedKeyboards.TruncateToBits(bits);
    m_remoteFunctionLockedKeyboards.TruncateToBits(bits);
}

// Only grows the sets: existing bits stay and the added ones start clear, so going from 16 to 20
// keyboards adds one zero byte.
void CCamera::ExtendKeyboardSets(LONG bits)
{
    m_lockedKeyboards.ExtendToBits(bits);
    m_remoteFunctionLockedKeyboards.ExtendToBits(bits);
}

// Turns each entry of CORVANE_CAMERA_LIVE_MEMBERS into a dispatch line, with kind choosing the
// macro. It has to be defined before the map and is dropped after it.
#define CORVANE_CAMERA_DISPATCH_ENTRY(kind, name, type)                                                                \
    CORVANE_LIVE_DISPATCH_##kind(CCamera, CameraDispid::name, name, type)

// The VTS lists must match the C++ parameters in order and width, because MFC builds the call from
// them at run time and the compiler does not compare them. PerformExtendedRemoteFunction, for
// example, takes LONG, LONG, SHORT, LPDISPATCH, LONG and so lists I4, I4, I2, DISPATCH, I4. Ids
// not found here are looked up in the map of CNamedObject.
BEGIN_DISPATCH_MAP(CCamera, CNamedObject)
    DISP_PROPERTY_EX_ID(CCamera, "LockedUsers", RowDispid::LockedUsers, GetLockedUsers, SetLockedUsers, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CCamera, "LockedKeyboards", RowDispid::LockedKeyboards, GetLockedKeyboards, SetLockedKeyboards,
                        VT_VARIANT)
    DISP_PROPERTY_EX_ID(CCamera, "IconTypeDescription", RowDispid::IconTypeDescription, GetIconTypeDescription,
                        SetIconTypeDescription, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CCamera, "IconIdentity", RowDispid::IconIdentity, GetIconIdentity, SetIconIdentity, VT_I4)
    DISP_PROPERTY_EX_ID(CCamera, "RemoteFunctionLockedKeyboards", CameraDispid::RemoteFunctionLockedKeyboards,
                        GetRemoteFunctionLockedKeyboards, SetRemoteFunctionLockedKeyboards, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CCamera, "RemoteFunctionLockedUsers", CameraDispid::RemoteFunctionLockedUsers,
                        GetRemoteFunctionLockedUsers, SetRemoteFunctionLockedUsers, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CCamera, "CameraType", CameraDispid::CameraType, GetCameraType, SetCameraType, VT_I2)
    DISP_PROPERTY_EX_ID(CCamera, "RemoteID", CameraDispid::RemoteID, GetRemoteID, SetRemoteID, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCamera, "RemoteBay", CameraDispid::RemoteBay, GetRemoteBay, SetRemoteBay, VT_I4)
    DISP_PROPERTY_EX_ID(CCamera, "TrunkMonitor", CameraDispid::TrunkMonitor, GetTrunkMonitor, SetTrunkMonitor, VT_I4)
    DISP_PROPERTY_EX_ID(CCamera, "CameraGroup", CameraDispid::CameraGroup, GetCameraGroup, SetCameraGroup, VT_I4)
    DISP_PROPERTY_EX_ID(CCamera, "EnableVideoLossResponse", CameraDispid::EnableVideoLossResponse,
                        GetEnableVideoLossResponse, SetEnableVideoLossResponse, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCamera, "IsControllable", CameraDispid::IsControllable, GetIsControllable, SetIsControllable,
                        VT_BOOL)
    CORVANE_CAMERA_LIVE_MEMBERS(CORVANE_CAMERA_DISPATCH_ENTRY)
    DISP_FUNCTION_ID(CCamera, "PerformRemoteFunction", CameraDispid::PerformRemoteFunction, PerformRemoteFunction,
                     VT_EMPTY, VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "PerformExtendedRemoteFunction", CameraDispid::PerformExtendedRemoteFunction,
                     PerformExtendedRemoteFunction, VT_EMPTY, VTS_I4 VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "SetAbsolutePosition", CameraDispid::SetAbsolutePosition, SetAbsolutePosition, VT_EMPTY,
                     VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "GetAbsolutePosition", CameraDispid::GetAbsolutePosition, GetAbsolutePosition, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "BeginRepetitivePositionUpdates", CameraDispid::BeginRepetitivePositionUpdates,
                     BeginRepetitivePositionUpdates, VT_EMPTY, VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "EndRepetitivePositionUpdates", CameraDispid::EndRepetitivePositionUpdates,
                     EndRepetitivePositionUpdates, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCamera, "GetDeviceInfo", CameraDispid::GetDeviceInfo, GetDeviceInfo, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

#undef CORVANE_CAMERA_DISPATCH_ENTRY

}  // namespace corvane::corv
