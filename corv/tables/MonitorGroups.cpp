/*
 * Implements the monitor group rows and their table. A group does not store which monitors belong
 * to it: MonitorBits scans the monitor table on each request and collects the rows whose group
 * number matches, and the set properties are filtered forms of that scan. The same scan guards
 * arming, as a put can arm a group only while it has an armed step monitor, and UpdateGroupArmed,
 * called by a monitor after its own change, disarms a group that has lost its last one.
 * Initialization, copying and automatic set-up assign the fields directly and bypass that guard.
 * The table class creates the rows and applies set-up and keyboard limits to them in turn.
 */
#include "corv/tables/MonitorGroups.h"

#include "corv/tables/Keyboards.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/TableCopy.h"

#include "corv/core/model/EventFiring.h"
#include "corv/res/resource.h"

#include "shared/MonitorGroupDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/OleErrors.h"

#include <algorithm>

namespace corvane::corv {

// Both classes need a default constructor for this macro, since MFC builds an empty object before
// reading its data.
IMPLEMENT_SERIAL(CMonitorGroup, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)
IMPLEMENT_SERIAL(CMonitorGroups, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most groups a stored monitor group table may hold: the largest MonitorGroupLimit of
// any model.
constexpr LONG kStoredMonitorGroupLimit = 512;

// One row of the set-up table: configType is the search key, and the other members are the values
// copied into the group.
struct AutoSetup {
    LONG configType;
    SHORT alarmCaptureTime;
    BOOL userAcknowledgePermitted;
    LONG relayResponse;
};

// The automatic alarm set-ups with their own capture, acknowledgement and relay response;
// any other type keeps the relay response and takes the values of kOtherAutoSetup.
constexpr AutoSetup kAutoSetups[] = {
    {0, 0, FALSE, 0},
    {1, 0, FALSE, 1},
    {2, -1, TRUE, 0},
};
// Used when the search fails. Its configType is not searched for and its relayResponse is not
// copied, because an unlisted type leaves the group's relay response alone.
constexpr AutoSetup kOtherAutoSetup = {-1, 0, FALSE, 0};

bool IsEmpty(const std::vector<BYTE>& bits)
{
    return std::all_of(bits.begin(), bits.end(), [](BYTE b) { return b == 0; });
}

}  // namespace

CMonitorGroup::CMonitorGroup() : CTableRow(nullptr, nullptr, -1)
{
    // The pointer refers to a member of this very object, so each of the three constructors has to
    // set it; a further constructor would need the same line.
    m_pTwinProxy = &m_twinProxy;
}

CMonitorGroup::CMonitorGroup(CConfigurationDocument* document, CMonitorGroupCollection* table, LONG position)
    : CTableRow(document, table, position)
{
    m_pTwinProxy = &m_twinProxy;
    // Runs after the proxy pointer is set and takes the row's number as its logical number. The
    // constructor below leaves this call out and starts with number 0.
    InitializeForLogicalNumber(m_nNumber);
}

CMonitorGroup::CMonitorGroup(CConfigurationDocument* document, CMonitorGroupCollection* table)
    : CTableRow(document, table, 0)
{
    m_pTwinProxy = &m_twinProxy;
}

// The two field lists must stay in the same order, since the archive stores values without names.
// There is no schema test here, so each schema is read with this one layout.
void CMonitorGroup::SerializeData(CArchive& archive, UINT schema)
{
    CNumberedObject::SerializeData(archive, schema);
    m_respondingKeyboards.Serialize(archive, schema);
    if (archive.IsStoring())
        archive << m_bGroupArmed << m_nAlarmCaptureTime << m_bUserAcknowledgePermitted << m_nAlarmVideoDwellTime
                << m_nRelayResponse;
    else
        archive >> m_bGroupArmed >> m_nAlarmCaptureTime >> m_bUserAcknowledgePermitted >> m_nAlarmVideoDwellTime >>
            m_nRelayResponse;
}

LONG CMonitorGroup::GetObjectType()
{
    return IsAttached() ? ObjectTypeCode::MonitorGroup : 0;
}

// A group cannot be renumbered, only switched between its own number and unconfigured: group 3
// accepts 3 and kUnconfigured but refuses 4.
BOOL CMonitorGroup::IsLogicalNumberAvailable(LONG n)
{
    // A group that left its table has no table to be numbered in, which may be gone.
    return IsAttached() && (n == kUnconfigured || n == m_nNumber);
}

void CMonitorGroup::InitializeForLogicalNumber(LONG n)
{
    m_nLogicalNumber = n;
    RespondAllKeyboards();
    // Assigned directly, without the test in SetGroupArmed. It agrees with the defaults of a new
    // monitor, which starts as an armed step monitor in the group of its own number.
    m_bGroupArmed = TRUE;
    m_bUserAcknowledgePermitted = TRUE;
    m_nAlarmVideoDwellTime = 1;
    m_nAlarmCaptureTime = 0;
    m_nRelayResponse = 0;
    if (n != kUnconfigured)
        UpdateConfiguredList(TRUE);
}

void CMonitorGroup::RespondAllKeyboards()
{
    CopyKeyboardMask(m_respondingKeyboards);
}

// Gives set the length of the keyboard table and then the mask of configured keyboards, which is
// the starting value of a new group. The resize must come first, because ReplaceBytes fills the
// length the set has at that moment.
void CMonitorGroup::CopyKeyboardMask(CBitSet& set)
{
    CKeyboards* keyboards = m_pDocument == nullptr ? nullptr : m_pDocument->GetKeyboards();
    set.Resize(SetLengthFor(keyboards));
    // An empty mask has no bytes to read, so it must not be handed to ReplaceBytes; the set then
    // stays as Resize left it.
    if (keyboards != nullptr && !keyboards->GetConfiguredItemsMask().empty())
        set.ReplaceBytes(keyboards->GetConfiguredItemsMask().data());
}

// Builds the set a new group would have and merges the old choices into it. Only keyboards present
// both before and now keep their bits: going from 16 to 32 keyboards, the first 16 are kept and
// the rest come from the configured mask; going from 32 to 16, the count is again 16.
void CMonitorGroup::FitSetsToCapacity(const CSetSizes& before)
{
    CBitSet fresh;
    CopyKeyboardMask(fresh);
    const LONG keyboards = RowCountOf(m_pDocument == nullptr ? nullptr : m_pDocument->GetKeyboards());
    m_respondingKeyboards.Refit(fresh, std::min(before.keyboards, keyboards));
}

// Returns one bit per monitor up to the capacity limit, set where the monitor is in this group and
// wanted accepts it. Without a document no monitor is scanned and the bits stay clear.
template <class Wanted>
std::vector<BYTE> CMonitorGroup::MonitorBits(Wanted&& wanted)
{
    const LONG limit = CapacityLimit(m_pDocument, &CCapacity::GetMonitorLimit);
    // Rounds up to whole bytes: 16 monitors need 2 bytes and 17 need 3. A limit of 0 still gives 1
    // byte, because -1 / 8 is 0 in C++.
    std::vector<BYTE> bits(static_cast<size_t>((limit - 1) / 8 + 1));
    CMonitors* monitors = IsAttached() ? m_pDocument->GetMonitors() : nullptr;
    // The smaller count keeps the loop within both the monitor table and the bytes allocated
    // above.
    const LONG count = monitors == nullptr ? 0 : std::min(limit, monitors->GetCount());
    for (LONG m = 1; m <= count; ++m) {
        const CMonitor& monitor = *monitors->GetAt(m);
        if (monitor.GetMonitorGroupValue() == m_nNumber && wanted(monitor))
            bits[static_cast<size_t>(m - 1) / 8] |= static_cast<BYTE>(1u << ((m - 1) % 8));
    }
    return bits;
}

std::vector<BYTE> CMonitorGroup::GetMonitorBits()
{
    return MonitorBits([](const CMonitor&) { return true; });
}

std::vector<BYTE> CMonitorGroup::GetMonitorBitsMode0()
{
    return MonitorBits([](const CMonitor& m) { return m.GetAlarmResponseModeValue() == kStepResponse; });
}

std::vector<BYTE> CMonitorGroup::GetMonitorBitsMode1()
{
    return MonitorBits([](const CMonitor& m) { return m.GetAlarmResponseModeValue() == kReviewResponse; });
}

std::vector<BYTE> CMonitorGroup::GetArmedMonitorBits()
{
    return MonitorBits([](const CMonitor& m) { return m.IsArmed() != FALSE; });
}

// This is the set that decides whether the group may be armed; SetGroupArmed and UpdateGroupArmed
// both test it for emptiness.
std::vector<BYTE> CMonitorGroup::GetArmedMonitorBitsMode0()
{
    return MonitorBits([](const CMonitor& m) { return m.IsArmed() && m.GetAlarmResponseModeValue() == kStepResponse; });
}

std::vector<BYTE> CMonitorGroup::GetArmedMonitorBitsMode1()
{
    return MonitorBits(
        [](const CMonitor& m) { return m.IsArmed() && m.GetAlarmResponseModeValue() == kReviewResponse; });
}

// Works in one direction only: it can disarm the group but never arms it again when a step monitor
// returns. Going through SetGroupArmed lets the sinks hear the change, and testing the flag first
// spares the scan for a disarmed group.
void CMonitorGroup::UpdateGroupArmed()
{
    if (m_bGroupArmed && IsEmpty(GetArmedMonitorBitsMode0()))
        SetGroupArmed(FALSE);
}

void CMonitorGroup::ReplaceRespondingKeyboards(const BYTE* bytes)
{
    if (m_respondingKeyboards.ReplaceBytes(bytes))
        SetModified(TRUE);
}

void CMonitorGroup::ApplyAutoSetConfiguration(LONG configType)
{
    // Type 0 arms groups 1 and 2, any other type group 1 alone. That fits the monitors' own
    // set-up, which for the other types puts every monitor in group 1; with type 2, monitor 2 is
    // its armed step monitor.
    m_bGroupArmed = m_nNumber == 1 || (m_nNumber == 2 && configType == 0);
    RespondAllKeyboards();
    m_nAlarmVideoDwellTime = 1;
    const AutoSetup* setup = std::find_if(
        std::begin(kAutoSetups), std::end(kAutoSetups),
        [configType](const AutoSetup& entry) { return entry.configType == configType; });
    // Type 2 gives capture time -1, acknowledgement permitted and relay response 0. An unlisted
    // type such as 5 gives capture time 0 and no acknowledgement, and keeps the relay response it
    // finds.
    const AutoSetup& values = setup == std::end(kAutoSetups) ? kOtherAutoSetup : *setup;
    m_nAlarmCaptureTime = values.alarmCaptureTime;
    m_bUserAcknowledgePermitted = values.userAcknowledgePermitted;
    if (setup != std::end(kAutoSetups))
        m_nRelayResponse = values.relayResponse;
}

// Assigns the arming flag as it stands in other, without checking it against the monitors of this
// group's document.
void CMonitorGroup::CopyFrom(const CMonitorGroup& other)
{
    CNumberedObject::CopyFrom(other);
    m_bGroupArmed = other.m_bGroupArmed;
    m_nAlarmCaptureTime = other.m_nAlarmCaptureTime;
    m_bUserAcknowledgePermitted = other.m_bUserAcknowledgePermitted;
    m_respondingKeyboards.Assign(other.m_respondingKeyboards);
    m_nAlarmVideoDwellTime = other.m_nAlarmVideoDwellTime;
    m_nRelayResponse = other.m_nRelayResponse;
}

BOOL CMonitorGroup::GetGroupArmed()
{
    return IsAttached() ? m_bGroupArmed : FALSE;
}

void CMonitorGroup::SetGroupArmed(BOOL armed)
{
    // A put that differs from the stored value and is not an arming is a disarming of a group
    // that is armed (any stored value but 0).
    if (armed && IsEmpty(GetArmedMonitorBitsMode0()))
        return;
    // An unchanged value stops here, so sinks are told only of a stored change. UpdateGroupArmed
    // arrives with FALSE and therefore skips the test above.
    if (!Store(m_bGroupArmed, armed))
        return;
    FirePropertyChangeBool(m_adviseList, MonitorGroupDispid::GroupArmed, armed);
}

// Turns computed bits into the same BSTR form as a stored set. The set is sized by the byte count
// of bits, so ReplaceBytes reads exactly the vector's contents.
VARIANT CMonitorGroup::SetVariant(const std::vector<BYTE>& bits)
{
    if (!IsAttached())
        return BitSetVariant(nullptr);
    CBitSet set(static_cast<SHORT>(bits.size()));
    set.ReplaceBytes(bits.data());
    return BitSetVariant(&set);
}

VARIANT CMonitorGroup::GetReviewMonitorSet()
{
    return SetVariant(GetMonitorBitsMode1());
}

VARIANT CMonitorGroup::GetMonitorSet()
{
    return SetVariant(GetMonitorBits());
}

VARIANT CMonitorGroup::GetStepMonitorSet()
{
    return SetVariant(GetMonitorBitsMode0());
}

VARIANT CMonitorGroup::GetArmedMonitorSet()
{
    return SetVariant(GetArmedMonitorBits());
}

VARIANT CMonitorGroup::GetArmedStepMonitorSet()
{
    return SetVariant(GetArmedMonitorBitsMode0());
}

VARIANT CMonitorGroup::GetArmedReviewMonitorSet()
{
    return SetVariant(GetArmedMonitorBitsMode1());
}

SHORT CMonitorGroup::GetAlarmCaptureTime()
{
    return IsAttached() ? m_nAlarmCaptureTime : SHORT{0};
}

void CMonitorGroup::SetAlarmCaptureTime(SHORT time)
{
    // Only the upper end is tested, so -1, which automatic set-up type 2 assigns, passes as well.
    if (time <= CapacityLimit(m_pDocument, &CCapacity::GetAlarmCaptureTimeLimit))
        Store(m_nAlarmCaptureTime, time);
}

BOOL CMonitorGroup::GetUserAcknowledgePermitted()
{
    return IsAttached() ? m_bUserAcknowledgePermitted : FALSE;
}

void CMonitorGroup::SetUserAcknowledgePermitted(BOOL permitted)
{
    Store(m_bUserAcknowledgePermitted, permitted);
}

VARIANT CMonitorGroup::GetRespondingKeyboards()
{
    return BitSetVariant(IsAttached() ? &m_respondingKeyboards : nullptr);
}

void CMonitorGroup::SetRespondingKeyboards(const VARIANT& keyboards)
{
    if (IsAttached() && PutBitSetVariant(m_respondingKeyboards, keyboards))
        SetModified(TRUE);
}

SHORT CMonitorGroup::GetAlarmVideoDwellTime()
{
    return IsAttached() ? m_nAlarmVideoDwellTime : SHORT{0};
}

void CMonitorGroup::SetAlarmVideoDwellTime(SHORT time)
{
    if (time <= CapacityLimit(m_pDocument, &CCapacity::GetAlarmStepDwellTimeLimit))
        Store(m_nAlarmVideoDwellTime, time);
}

SHORT CMonitorGroup::GetRelayResponse()
{
    return IsAttached() ? static_cast<SHORT>(m_nRelayResponse) : SHORT{0};
}

void CMonitorGroup::SetRelayResponse(SHORT response)
{
    // Values other than 0 and 1 are ignored without an error. The cast matches the LONG member,
    // which the property exposes as a SHORT.
    if (response == 0 || response == 1)
        Store(m_nRelayResponse, static_cast<LONG>(response));
}

// clang-format off
BEGIN_DISPATCH_MAP(CMonitorGroup, CNumberedObject)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "GroupArmed", MonitorGroupDispid::GroupArmed, GetGroupArmed, SetGroupArmed, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "ReviewMonitorSet", MonitorGroupDispid::ReviewMonitorSet, GetReviewMonitorSet, SetNotSupported, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "MonitorSet", MonitorGroupDispid::MonitorSet, GetMonitorSet, SetNotSupported, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "StepMonitorSet", MonitorGroupDispid::StepMonitorSet, GetStepMonitorSet, SetNotSupported, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "ArmedMonitorSet", MonitorGroupDispid::ArmedMonitorSet, GetArmedMonitorSet, SetNotSupported, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "ArmedStepMonitorSet", MonitorGroupDispid::ArmedStepMonitorSet, GetArmedStepMonitorSet, SetNotSupported, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "ArmedReviewMonitorSet", MonitorGroupDispid::ArmedReviewMonitorSet, GetArmedReviewMonitorSet, SetNotSupported, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "AlarmCaptureTime", MonitorGroupDispid::AlarmCaptureTime, GetAlarmCaptureTime, SetAlarmCaptureTime, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "UserAcknowledgePermitted", MonitorGroupDispid::UserAcknowledgePermitted, GetUserAcknowledgePermitted, SetUserAcknowledgePermitted, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "RespondingKeyboards", MonitorGroupDispid::RespondingKeyboards, GetRespondingKeyboards, SetRespondingKeyboards, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "AlarmVideoDwellTime", MonitorGroupDispid::AlarmVideoDwellTime, GetAlarmVideoDwellTime, SetAlarmVideoDwellTime, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitorGroup, "RelayResponse", MonitorGroupDispid::RelayResponse, GetRelayResponse, SetRelayResponse, VT_I2)
END_DISPATCH_MAP()
// clang-format on

CMonitorGroups::CMonitorGroups() : CMonitorGroups(nullptr, 0) {}

CMonitorGroups::CMonitorGroups(CConfigurationDocument* document, LONG groups)
    : CMonitorGroupCollection(document, LoadedText(IDS_MONITOR_GROUP_TABLE), kStoredMonitorGroupLimit)
{
    // The rows are created before m_bConstructed is set, so the flag does not announce a finished
    // table while it is still being filled.
    SetSize(groups);
    m_bConstructed = TRUE;
}

LONG CMonitorGroups::GetObjectType()
{
    return ObjectTypeCode::MonitorGroups;
}

LPDISPATCH CMonitorGroups::NewObject()
{
    // FALSE means that GetIDispatch adds no reference. The one the object is born with passes to
    // the caller, whose Release then destroys it; TRUE would leave one reference too many.
    return (new CMonitorGroups)->GetIDispatch(FALSE);
}

void CMonitorGroups::CopyObject(LPDISPATCH source)
{
    table_copy::CopySharedRowsPlacing(*this, table_copy::SourceOfClass<CMonitorGroups>(source));
}

// Changes the groups only; the monitors have a set-up method of their own, and the two agree only
// when run with the same configType.
void CMonitorGroups::ApplyAutoSetConfiguration(LONG configType)
{
    for (CMonitorGroup* group : m_rows)
        group->ApplyAutoSetConfiguration(configType);
}

LONG CMonitorGroups::KeyboardLimit() const
{
    return CapacityLimit(m_pDocument, &CCapacity::GetKeyboardLimit);
}

// Cuts the responding keyboard sets to the current keyboard limit, while ResizeKeyboardSets
// lengthens them to it. Both read the limit once, before the loop, so all rows get the same
// length.
void CMonitorGroups::LimitToCapacity()
{
    const LONG bits = KeyboardLimit();
    for (CMonitorGroup* group : m_rows)
        group->TruncateRespondingKeyboards(bits);
}

void CMonitorGroups::ResizeKeyboardSets()
{
    const LONG bits = KeyboardLimit();
    for (CMonitorGroup* group : m_rows)
        group->ExtendRespondingKeyboards(bits);
}

}  // namespace corvane::corv
