/*
 * Holds the settings of one alarm, saves and loads them with the document, and answers automation
 * clients through the dispatch map at the end. Two bit sets drive much of it: one bit per monitor
 * group in m_armAlarm, one per monitor in m_armSwitch, with bit n - 1 standing for row n.
 * UserAlarmMonitorSet combines m_armAlarm with the groups' own sets to find the monitors for a
 * user, and both user queries are built on it. Live state is not kept here but asked of the twin
 * proxy while it is on line. Most property access does nothing or returns an empty result without
 * a document.
 */
#include "corv/tables/Alarm.h"

#include "corv/tables/Alarms.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/RowHelpers.h"

#include "corv/core/model/EventFiring.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/res/resource.h"

#include "shared/AlarmDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"

#include <algorithm>

namespace corvane::corv {

// VERSIONABLE_SCHEMA lets files of an older schema load instead of being refused, so SerializeData
// must cope with them by the schema it is given.
IMPLEMENT_SERIAL(CAlarm, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// Files before this schema did not keep the alarms' logical numbers apart from their rows.
constexpr UINT kLogicalNumberSchema = 6;
// The code of the alarm editor page, whose grid shows the alarms' icons.
constexpr int kAlarmPageCode = 2;
// The alarm types the switcher knows are below this.
constexpr LONG kAlarmTypeCount = 3;

// The caller owns the result. Failure throws and never gives null, so a null from
// GetInstructionPath means that the alarm has no document.
BSTR NewBstr(LPCTSTR text)
{
    BSTR result = BstrFromUtf8(text);
    if (result == nullptr)
        AfxThrowMemoryException();
    return result;
}

// Makes set an all-clear set of one bit per row of table (empty without the table).
void ClearToRowsOf(CBitSet& set, CCorvaneCollectionTable* table)
{
    set.Resize(SetLengthFor(table));
}

// Makes set the configured-items mask of table: every configured row.
void CopyMaskOf(CBitSet& set, CCorvaneCollectionTable* table)
{
    ClearToRowsOf(set, table);
    if (table == nullptr || set.GetLength() == 0)
        return;
    const std::vector<BYTE>& mask = table->GetConfiguredItemsMask();
    // ReplaceBytes gets a bare pointer without a length, so a mask shorter than the set is not
    // used and the set stays all clear.
    if (mask.size() >= static_cast<size_t>(set.GetLength()))
        set.ReplaceBytes(mask.data());
}

// Whether monitor's LockedUsers, as clients read it, holds user.
bool LocksOut(CMonitor& monitor, LONG user)
{
    VARIANT users = monitor.GetLockedUsers();
    // LockedUsers comes as a string with one character per user, so its length is the size of the
    // set; any other variant type gives an empty set.
    CBitSet locked(users.vt == VT_BSTR ? static_cast<SHORT>(SysStringLen(users.bstrVal)) : 0);
    if (users.vt == VT_BSTR)
        locked.FromBstr(users.bstrVal);
    // The variant's string is this function's to free, and only after FromBstr has read it.
    VariantClear(&users);
    return locked.GetBit(user - 1) != 0;
}

}  // namespace

CAlarm::CAlarm() : CTableRow(nullptr, nullptr, 0), m_alarmCameras(nullptr, this)
{
    m_pTwinProxy = &m_twinProxy;
}

// A row made for a live document gets its cameras and default settings here. While a document
// loads the cameras are not filled, since SerializeData reads them from the archive.
CAlarm::CAlarm(CConfigurationDocument* document, CAlarmCollection* table, LONG position)
    : CTableRow(document, table, position), m_alarmCameras(document, this)
{
    m_pTwinProxy = &m_twinProxy;
    CCapacity* capacity = document == nullptr ? nullptr : document->GetCapacity();
    if (capacity != nullptr && !document->IsLoadingDocument())
        m_alarmCameras.Fill(capacity->GetAlarmCameraLimit(), m_nNumber);
    InitializeForLogicalNumber(m_nNumber);
}

CAlarm::CAlarm(CConfigurationDocument* document, CAlarmCollection* table)
    : CTableRow(document, table, 0), m_alarmCameras(document, this)
{
    m_pTwinProxy = &m_twinProxy;
}

LONG CAlarm::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : static_cast<LONG>(ObjectTypeCode::Alarm);
}

WORD CAlarm::GetTextLength() const
{
    return static_cast<WORD>(CapacityLimit(m_pDocument, &CCapacity::GetAlarmTitleLength));
}

// An alarm's logical number can only be its own row number or none: alarm 7 accepts 7 or
// kUnconfigured and refuses 8, even if no other alarm uses 8.
BOOL CAlarm::IsLogicalNumberAvailable(LONG n)
{
    return n == kUnconfigured || n == m_nNumber;
}

void CAlarm::UpdateConfiguredList(BOOL insert)
{
    if (m_pTable != nullptr)
        m_pTable->GetConfiguredRows().Place(this, insert);
}

// Called after the tables have changed size, with their sizes from before. For m_armAlarm the
// current mask of configured groups is passed along with the smaller of the old and new group
// counts: 8 when going from 8 to 16 groups, and also 8 when going from 16 to 8.
void CAlarm::FitSetsToCapacity(const CSetSizes& before)
{
    CMonitorGroups* groups = m_pDocument == nullptr ? nullptr : m_pDocument->GetMonitorGroups();
    CBitSet fresh;
    CopyMaskOf(fresh, groups);
    m_armAlarm.Refit(fresh, std::min(before.monitorGroups, RowCountOf(groups)));
    RefitToRowsOf(m_armSwitch, m_pDocument == nullptr ? nullptr : m_pDocument->GetMonitors(), before.monitors);
}

// Sets the defaults for a configured or unconfigured alarm. The title is made from the row number,
// not from n. A configured alarm is entered in the table's configured rows, but for kUnconfigured
// nothing is removed from them here. Either way the alarm starts armed for every configured
// monitor group and with no monitor in m_armSwitch.
void CAlarm::InitializeForLogicalNumber(LONG n)
{
    m_nLogicalNumber = n;
    if (n == kUnconfigured) {
        SetText("");
    } else {
        SetText(NumberedTitle(IDS_ALARM, m_nNumber));
        UpdateConfiguredList(TRUE);
    }
    m_nAlarmType = 0;
    m_bEnableTitle = FALSE;
    m_bEnableAction = FALSE;
    CopyMaskOf(m_armAlarm, m_pDocument == nullptr ? nullptr : m_pDocument->GetMonitorGroups());
    ClearToRowsOf(m_armSwitch, m_pDocument == nullptr ? nullptr : m_pDocument->GetMonitors());
}

// The order of the fields is the file format: the storing and loading halves must name the same
// fields in the same order, and a new field needs a schema test when loading.
void CAlarm::SerializeData(CArchive& archive, UINT schema)
{
    CNamedObject::SerializeData(archive, schema);
    m_alarmCameras.Serialize(archive, schema);
    m_armAlarm.Serialize(archive, schema);
    m_armSwitch.Serialize(archive, schema);
    if (archive.IsStoring()) {
        archive << m_strInstructionPath << m_strActivationAction << m_strDeactivationAction;
        archive << m_nAlarmType << m_bEnableTitle << m_bEnableAction;
        return;
    }
    archive >> m_strInstructionPath >> m_strActivationAction >> m_strDeactivationAction;
    archive >> m_nAlarmType >> m_bEnableTitle >> m_bEnableAction;
    // This runs after the base class has loaded its part, so it overrides any logical number set
    // there: in a schema 5 file, alarm 12 gets logical number 12.
    if (schema < kLogicalNumberSchema)
        m_nLogicalNumber = m_nNumber;
}

void CAlarm::Detach()
{
    m_alarmCameras.DetachCameras();
    CNamedObject::Detach();
}

// Text over the limit is refused whole, not cut, and the old path stays; text of exactly
// kInstructionPathLength characters is accepted.
BOOL CAlarm::SetInstructionText(const CString& text)
{
    if (text.GetLength() > kInstructionPathLength)
        return FALSE;
    m_strInstructionPath = text;
    SetModified(TRUE);
    return TRUE;
}

// The pointer carries no length, so the caller's bytes must cover the whole set. The document is
// marked modified only if ReplaceBytes reports TRUE.
void CAlarm::ReplaceArmAlarm(const BYTE* bytes)
{
    if (m_armAlarm.ReplaceBytes(bytes))
        SetModified(TRUE);
}

void CAlarm::ReplaceArmSwitch(const BYTE* bytes)
{
    if (m_armSwitch.ReplaceBytes(bytes))
        SetModified(TRUE);
}

void CAlarm::FireConfigureIcon()
{
    // The namespace is needed: the plain name would find this method, which hides the free
    // function of the same name.
    corv::FireConfigureIcon(m_adviseList, m_nIconIdentity);
}

// Replaces the whole set, so groups after the second are disarmed. Type 0 arms groups 1 and 2; any
// other type arms group 1 only.
void CAlarm::ApplyAutoSetConfiguration(SHORT configType)
{
    CBitSet groups(m_armAlarm.GetLength());
    groups.SetBit(0, TRUE);
    groups.SetBit(1, configType == 0);
    if (groups.GetLength() > 0)
        ReplaceArmAlarm(groups.GetData());
}

// Cameras are copied in pairs until either alarm runs out: with 4 here and 2 in the other, the
// first 2 are copied and the last 2 keep their settings. The icon type description is cleared, not
// copied.
void CAlarm::CopyFrom(const CAlarm& other)
{
    CopyTitledPartFrom(other);
    m_nAlarmType = other.m_nAlarmType;
    m_bEnableTitle = other.m_bEnableTitle;
    m_bEnableAction = other.m_bEnableAction;
    m_strActivationAction = other.m_strActivationAction;
    m_strDeactivationAction = other.m_strDeactivationAction;
    m_armAlarm.Assign(other.m_armAlarm);
    m_armSwitch.Assign(other.m_armSwitch);
    const CAlarmCamerasCollection& theirs = other.m_alarmCameras;
    for (LONG i = 0; m_alarmCameras.GetCameraAt(i) != nullptr && theirs.GetCameraAt(i) != nullptr; ++i)
        m_alarmCameras.GetCameraAt(i)->CopyFrom(*theirs.GetCameraAt(i));
    m_strIconTypeDescription.Empty();
}

VARIANT CAlarm::GetIconTypeDescription()
{
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BSTR;
    result.bstrVal = NewTextBstr(m_strIconTypeDescription);
    return result;
}

void CAlarm::SetIconTypeDescription(const VARIANT& description)
{
    // A null string is ignored here, not taken as empty text.
    if (m_pDocument == nullptr || description.vt != VT_BSTR || description.bstrVal == nullptr)
        return;
    const CString text = TextFromBstr(description.bstrVal);
    // Setting the same text again neither marks the document modified nor redraws the icon's cell.
    if (text == m_strIconTypeDescription)
        return;
    m_strIconTypeDescription = text;
    SetModified(TRUE);
    m_pDocument->InvalidateIconCell(kAlarmPageCode, m_nNumber);
}

BSTR CAlarm::GetInstructionPath()
{
    return m_pDocument == nullptr ? nullptr : NewBstr(m_strInstructionPath);
}

// The new type is stored before the event fires, so a client that reads the property back in its
// handler sees the new value. Setting the current type again fires nothing.
void CAlarm::SetAlarmType(SHORT type)
{
    if (m_pDocument == nullptr || type == m_nAlarmType || type >= kAlarmTypeCount)
        return;
    m_nAlarmType = type;
    SetModified(TRUE);
    FirePropertyChangeShort(m_adviseList, AlarmDispid::AlarmType, type);
}

LPDISPATCH CAlarm::GetAlarmCameras()
{
    // TRUE adds a reference for the caller, who must release it.
    return m_alarmCameras.GetIDispatch(TRUE);
}

void CAlarm::SetEnableTitle(BOOL enable)
{
    if (m_pDocument == nullptr || enable == m_bEnableTitle)
        return;
    m_bEnableTitle = enable;
    SetModified(TRUE);
}

void CAlarm::SetEnableAction(BOOL enable)
{
    if (m_pDocument == nullptr || enable == m_bEnableAction)
        return;
    m_bEnableAction = enable;
    SetModified(TRUE);
}

BSTR CAlarm::GetActivationAction()
{
    return NewTextBstr(m_pDocument == nullptr ? CString() : m_strActivationAction);
}

BSTR CAlarm::GetDeactivationAction()
{
    return NewTextBstr(m_pDocument == nullptr ? CString() : m_strDeactivationAction);
}

// The limit applies to both texts together: with a limit of 100, lengths 60 and 40 fit but 60 and
// 41 do not. Without a capacity nothing fits, so neither text can be set.
BOOL CAlarm::ActionsFit(const CString& activation, const CString& deactivation)
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    return capacity != nullptr &&
           activation.GetLength() + deactivation.GetLength() <= capacity->GetAlarmCustomCommandCombinedLengthLimit();
}

// The new text is checked against the present deactivation text, and one that does not fit is
// dropped silently. The order therefore matters when both change: with a limit of 100, going from
// 60 and 40 to 30 and 70 works only if the activation text is set first, as 60 and 70 would be too
// long.
void CAlarm::SetActivationAction(LPCTSTR text)
{
    const CString activation(text);
    if (!ActionsFit(activation, m_strDeactivationAction))
        return;
    m_strActivationAction = activation;
    SetModified(TRUE);
}

void CAlarm::SetDeactivationAction(LPCTSTR text)
{
    const CString deactivation(text);
    if (!ActionsFit(m_strActivationAction, deactivation))
        return;
    m_strDeactivationAction = deactivation;
    SetModified(TRUE);
}

VARIANT CAlarm::SetAsVariant(const CBitSet& set)
{
    return BitSetVariant(m_pDocument == nullptr ? nullptr : &set);
}

void CAlarm::PutSet(CBitSet& set, const VARIANT& value)
{
    if (m_pDocument != nullptr && PutBitSetVariant(set, value))
        SetModified(TRUE);
}

VARIANT CAlarm::GetArmAlarm()
{
    return SetAsVariant(m_armAlarm);
}

void CAlarm::SetArmAlarm(const VARIANT& value)
{
    PutSet(m_armAlarm, value);
}

VARIANT CAlarm::GetArmSwitch()
{
    return SetAsVariant(m_armSwitch);
}

void CAlarm::SetArmSwitch(const VARIANT& value)
{
    PutSet(m_armSwitch, value);
}

// Collects the armed monitors of every armed group that this alarm arms, then takes out those that
// lock the user out. If the groups hold monitors 1, 2 and 2, 5, and monitor 2 locks out user 3,
// user 3 gets 1 and 5, while user 0 gets 1, 2 and 5. The document must not be null; the callers
// check that.
void CAlarm::UserAlarmMonitorSet(LONG user, CBitSet& set)
{
    CMonitors* monitors = m_pDocument->GetMonitors();
    CMonitorGroups* groups = m_pDocument->GetMonitorGroups();
    CCapacity* capacity = m_pDocument->GetCapacity();
    // Sizing the set first means that the early return below still hands back an all-clear set, as
    // long as the monitor table.
    set.Resize(SetLengthFor(monitors));
    if (capacity == nullptr || monitors == nullptr || groups == nullptr)
        return;
    for (LONG g = 1; g <= capacity->GetMonitorGroupLimit(); ++g) {
        CMonitorGroup* group = m_armAlarm.GetBit(g - 1) != 0 ? groups->GetAt(g) : nullptr;
        if (group == nullptr || !group->GetGroupArmed())
            continue;
        // A group's set has the capacity's monitor count, which may be below the table's.
        std::vector<BYTE> armed = group->GetArmedMonitorBits();
        // The added bytes are zero and so arm no monitor; without them OrWith, which is given no
        // length, could read past the end of the vector.
        armed.resize(std::max(armed.size(), static_cast<size_t>(set.GetLength())));
        set.OrWith(armed.data());
    }
    const LONG monitorLimit = capacity->GetMonitorLimit();
    // Zero or less stands for no particular user, so no lockouts apply. LocksOut also needs a
    // positive number, as it tests bit user - 1.
    if (user <= 0)
        return;
    for (LONG m = 1; m <= monitorLimit; ++m) {
        CMonitor* monitor = set.GetBit(m - 1) != 0 ? monitors->GetAt(m) : nullptr;
        if (monitor != nullptr && LocksOut(*monitor, user))
            set.SetBit(m - 1, FALSE);
    }
}

BSTR CAlarm::GetUserAlarmMonitors(LONG user)
{
    if (m_pDocument == nullptr)
        return nullptr;
    CBitSet set;
    UserAlarmMonitorSet(user, set);
    return set.ToBstr();
}

// Writes the number of camera slots, then an entry for each. A slot without a camera, or whose
// camera is not found, is a single zero in place of the camera's number, so a reader must test
// that number before it expects the three fields after it.
void CAlarm::WriteCameraEntries(CArchive& archive)
{
    CCameras* cameras = m_pDocument->GetCameras();
    archive << m_alarmCameras.GetCount();
    for (LONG i = 0; CAlarmCamera* alarmCamera = m_alarmCameras.GetCameraAt(i); ++i) {
        const LONG number = alarmCamera->GetCamera();
        CCamera* camera = number == 0 || cameras == nullptr ? nullptr : cameras->GetAt(number);
        if (camera == nullptr)
            archive << LONG{0};
        else
            archive << camera->GetNumber() << camera->GetLogicalNumber() << camera->GetIconIdentity()
                    << camera->GetText();
    }
}

void CAlarm::WriteMonitorEntries(CArchive& archive, LONG user)
{
    CBitSet set;
    UserAlarmMonitorSet(user, set);
    // The monitors are gathered before anything is written, because their count goes ahead of the
    // entries.
    std::vector<CMonitor*> shown;
    CMonitors* monitors = m_pDocument->GetMonitors();
    for (LONG m = 1; monitors != nullptr && m <= monitors->GetCount(); ++m) {
        if (set.GetBit(m - 1) != 0)
            shown.push_back(monitors->GetAt(m));
    }
    archive << static_cast<SHORT>(shown.size());
    for (CMonitor* monitor : shown)
        archive << monitor->GetNumber() << monitor->GetLogicalNumber() << monitor->GetIconIdentity()
                << monitor->GetText();
}

// Packs the title, instruction path, camera entries, monitor entries and a closing zero byte into
// one string for the client, who has to read them in that order.
BSTR CAlarm::GetUserAlarmData(LONG user)
{
    if (m_pDocument == nullptr)
        return nullptr;
    CMemFile file;
    {
        // The inner block matters: the archive buffers its output and flushes it when destroyed,
        // so the file's length is complete only after the block ends.
        CArchive archive(&file, CArchive::store);
        archive << GetText() << m_strInstructionPath;
        WriteCameraEntries(archive);
        WriteMonitorEntries(archive, user);
        archive << BYTE{0};
    }
    std::vector<char> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // The string holds raw bytes, not text: it may contain zeros and have an odd length, so its
    // size must be taken in bytes.
    BSTR data = SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
    if (data == nullptr)
        AfxThrowMemoryException();
    return data;
}

BOOL CAlarm::GetActive(LPDISPATCH sink, LONG id)
{
    // The hold lasts until the method returns and so covers the whole call to the twin, as in the
    // three methods below. Off line the answer is FALSE, which a client cannot tell from an
    // inactive alarm.
    CExternalHold hold(*this);
    return IsTwinOnLine() ? m_twinProxy.GetActive(sink, id) : FALSE;
}

void CAlarm::SetActive(LPDISPATCH sink, LONG id, BOOL active)
{
    CExternalHold hold(*this);
    if (IsTwinOnLine())
        m_twinProxy.SetActive(sink, id, active);
}

BOOL CAlarm::GetDisplayingVideo()
{
    CExternalHold hold(*this);
    return IsTwinOnLine() ? m_twinProxy.GetDisplayingVideo() : FALSE;
}

void CAlarm::ResetAlarm(LPDISPATCH sink, LONG id)
{
    CExternalHold hold(*this);
    if (IsTwinOnLine())
        m_twinProxy.ResetAlarm(sink, id);
}

// Properties with SetNotSupported are read-only to clients, and a write to one raises an error.
// The type lists must match the C++ signatures by hand, since calls are made from what the map
// says. Names not found here are looked up in CNamedObject's map.
BEGIN_DISPATCH_MAP(CAlarm, CNamedObject)
    DISP_PROPERTY_EX_ID(CAlarm, "IconTypeDescription", RowDispid::IconTypeDescription, GetIconTypeDescription,
                        SetIconTypeDescription, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CAlarm, "IconIdentity", RowDispid::IconIdentity, GetIconIdentity, SetIconIdentity, VT_I4)
    DISP_PROPERTY_EX_ID(CAlarm, "InstructionPath", AlarmDispid::InstructionPath, GetInstructionPath, SetNotSupported,
                        VT_BSTR)
    DISP_PROPERTY_EX_ID(CAlarm, "AlarmType", AlarmDispid::AlarmType, GetAlarmType, SetAlarmType, VT_I2)
    DISP_PROPERTY_EX_ID(CAlarm, "AlarmCameras", AlarmDispid::AlarmCameras, GetAlarmCameras, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CAlarm, "EnableTitle", AlarmDispid::EnableTitle, GetEnableTitle, SetEnableTitle, VT_BOOL)
    DISP_PROPERTY_EX_ID(CAlarm, "EnableAction", AlarmDispid::EnableAction, GetEnableAction, SetEnableAction, VT_BOOL)
    DISP_PROPERTY_EX_ID(CAlarm, "ActivationAction", AlarmDispid::ActivationAction, GetActivationAction,
                        PutActivationAction, VT_BSTR)
    DISP_PROPERTY_EX_ID(CAlarm, "DeactivationAction", AlarmDispid::DeactivationAction, GetDeactivationAction,
                        PutDeactivationAction, VT_BSTR)
    DISP_PROPERTY_EX_ID(CAlarm, "ArmAlarm", AlarmDispid::ArmAlarm, GetArmAlarm, SetArmAlarm, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CAlarm, "ArmSwitch", AlarmDispid::ArmSwitch, GetArmSwitch, SetArmSwitch, VT_VARIANT)
    DISP_PROPERTY_PARAM_ID(CAlarm, "Active", AlarmDispid::Active, GetActive, SetActive, VT_BOOL, VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CAlarm, "DisplayingVideo", AlarmDispid::DisplayingVideo, GetDisplayingVideo, SetNotSupported,
                        VT_BOOL)
    DISP_PROPERTY_PARAM_ID(CAlarm, "UserAlarmMonitors", AlarmDispid::UserAlarmMonitors, GetUserAlarmMonitors,
                           SetNotSupported, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM_ID(CAlarm, "UserAlarmData", AlarmDispid::UserAlarmData, GetUserAlarmData, SetNotSupported,
                           VT_BSTR, VTS_I4)
    DISP_FUNCTION_ID(CAlarm, "ResetAlarm", AlarmDispid::ResetAlarm, ResetAlarm, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corv
