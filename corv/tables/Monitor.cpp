/*
 * Implements one row of the monitor table: its stored configuration, its automation members and
 * its calls to the live twin. A client's put arrives through the dispatch map, is checked against
 * the document's capacity where a limit applies, and goes through Store, whose result decides
 * whether change events follow. Group, response mode and arming are linked: a put that can take an
 * armed step monitor away from a group ends in UpdateGroupArmed, which makes the group row recheck
 * itself. Initialization, copying and automatic set-up write the fields directly, without those
 * events and rechecks. The lockout sets take their lengths from the document's keyboard and user
 * tables.
 */
#include "corv/tables/Monitor.h"

#include "corv/tables/Keyboards.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/Users.h"

#include "corv/core/model/EventFiring.h"
#include "corv/core/model/TextBstr.h"
#include "corv/res/resource.h"

#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/OleErrors.h"

#include <algorithm>

namespace corvane::corv {

// VERSIONABLE_SCHEMA lets MFC hand over objects stored under another schema instead of raising a
// bad-schema exception, so SerializeData has to deal with the differences. The macro also relies
// on the default constructor, because MFC creates the object empty before reading it.
IMPLEMENT_SERIAL(CMonitor, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The editor page whose grid shows the monitors' icon cells.
constexpr int kMonitorPage = 1;
// The file schema from which a monitor stores EnableVideoLossResponse.
constexpr UINT kVideoLossResponseSchema = 9;
// The automatic set-up type that makes monitor 1 the review monitor.
constexpr LONG kReviewAutoSetConfiguration = 2;

struct OverlayDefault {
    SHORT model;
    SHORT column;
    SHORT row;
};

// Where each switcher model puts the overlay of a new monitor.
constexpr OverlayDefault kOverlayDefaults[] = {
    {1, 5, 26}, {2, 3, 12}, {3, 3, 12}, {4, 3, 12}, {5, 4, 10}, {6, 6, 21}, {7, 6, 21}, {8, 6, 21},
};
// The 0 is never compared with a model: OverlayFor searches only the table above and comes here
// when nothing matched.
constexpr OverlayDefault kOtherModelsOverlay = {0, 3, 12};

// Searches the table for the document's model. A missing document and an unlisted model both end
// at column 3, row 12; model 5 matches its entry and gives column 4, row 10.
OverlayDefault OverlayFor(const CConfigurationDocument* document)
{
    if (document == nullptr)
        return kOtherModelsOverlay;
    for (const OverlayDefault& entry : kOverlayDefaults)
        if (entry.model == document->GetSystemModel())
            return entry;
    return kOtherModelsOverlay;
}

}  // namespace

CMonitor::CMonitor() : CUserErrorRow(nullptr, nullptr, -1) {}

CMonitor::CMonitor(CConfigurationDocument* document, CMonitorCollection* table, LONG position)
    : CUserErrorRow(document, table, position)
{
    // The base constructor has set m_nNumber by now, and a new row takes it as its logical number
    // too. While the constructor runs, this virtual call reaches CMonitor's own version.
    InitializeForLogicalNumber(m_nNumber);
}

CMonitor::CMonitor(CConfigurationDocument* document, CMonitorCollection* table) : CUserErrorRow(document, table, 0) {}

// The archive holds bare values without names, so the reads must keep exactly the order of the
// writes. A new field belongs at the end, behind a schema test like the one below.
void CMonitor::SerializeData(CArchive& archive, UINT schema)
{
    CNamedObject::SerializeData(archive, schema);
    m_lockedUsers.Serialize(archive, schema);
    m_lockedKeyboards.Serialize(archive, schema);
    if (archive.IsStoring()) {
        archive << m_nDefaultCamera << m_bOverlayEnableDate << m_bOverlayEnableTitles << m_bOverlayDisplayStatus
                << m_nOverlayBrightness << m_nOverlayXPosition << m_nOverlayYPosition << m_nMonitorGroup
                << m_nAlarmResponseMode << m_bArmed << m_bEnableVideoLossResponse;
        return;
    }
    archive >> m_nDefaultCamera >> m_bOverlayEnableDate >> m_bOverlayEnableTitles >> m_bOverlayDisplayStatus >>
        m_nOverlayBrightness >> m_nOverlayXPosition >> m_nOverlayYPosition >> m_nMonitorGroup >> m_nAlarmResponseMode >>
        m_bArmed;
    // Files of an earlier schema do not hold this value, and reading it anyway would consume the
    // bytes of whatever follows. Schema 8 skips the read and schema 9 does it; when skipped, the
    // member keeps what it had, which is FALSE on a newly built row.
    if (schema == kMemorySchema || (IsGivenSchema(schema) && schema >= kVideoLossResponseSchema))
        archive >> m_bEnableVideoLossResponse;
}

LONG CMonitor::GetObjectType()
{
    return IsAttached() ? ObjectTypeCode::Monitor : 0;
}

WORD CMonitor::GetTextLength() const
{
    return static_cast<WORD>(CapacityLimit(m_pDocument, &CCapacity::GetMonitorTitleLength));
}

BOOL CMonitor::IsLogicalNumberAvailable(LONG n)
{
    // A monitor that left its table has no table to be numbered in, which may be gone.
    if (!IsAttached())
        return FALSE;
    // Tested before the range, because kUnconfigured is negative and would be refused there. It
    // also bypasses the duplicate test, so several monitors can be unconfigured at once.
    if (n == kUnconfigured)
        return TRUE;
    if (n < 0 || n > CapacityLimit(m_pDocument, &CCapacity::GetLogicalMonitorNumberLimit))
        return FALSE;
    // Rows are numbered from 1, so a physical number of 0 means that no row carries n.
    return m_pTable->PhysicalNumber(n) == 0;
}

void CMonitor::InitializeForLogicalNumber(LONG n)
{
    m_nLogicalNumber = n;
    if (n == kUnconfigured) {
        SetText("");
    } else {
        SetText(NumberedTitle(IDS_MONITOR_TITLE_PREFIX, n));
        UpdateConfiguredList(TRUE);
    }
    m_nDefaultCamera = 1;
    m_bOverlayEnableDate = TRUE;
    m_bOverlayEnableTitles = TRUE;
    m_bOverlayDisplayStatus = TRUE;
    m_nAlarmResponseMode = kStepResponse;
    m_nOverlayBrightness = 1;
    const OverlayDefault overlay = OverlayFor(m_pDocument);
    m_nOverlayXPosition = overlay.column;
    m_nOverlayYPosition = overlay.row;
    // The group follows the row's own number, not n: row 3 given logical number 20 is titled for
    // 20 but starts in group 3.
    m_nMonitorGroup = m_nNumber;
    m_bArmed = TRUE;
    ResizeSets();
}

SHORT CMonitor::GetDefaultOverlayXPosition() const
{
    return OverlayFor(m_pDocument).column;
}

SHORT CMonitor::GetDefaultOverlayYPosition() const
{
    return OverlayFor(m_pDocument).row;
}

// Each set is refitted with the former row count of its own table, since the two tables can change
// size independently. A row without a document passes null for both tables.
void CMonitor::FitSetsToCapacity(const CSetSizes& before)
{
    RefitToRowsOf(m_lockedKeyboards, m_pDocument == nullptr ? nullptr : m_pDocument->GetKeyboards(), before.keyboards);
    RefitToRowsOf(m_lockedUsers, m_pDocument == nullptr ? nullptr : m_pDocument->GetUsers(), before.users);
}

// Starts both sets afresh for a newly initialized row. Where earlier lockouts must survive a
// change of size, FitSetsToCapacity is the method to use.
void CMonitor::ResizeSets()
{
    m_lockedKeyboards.Resize(SetLengthFor(m_pDocument == nullptr ? nullptr : m_pDocument->GetKeyboards()));
    m_lockedUsers.Resize(SetLengthFor(m_pDocument == nullptr ? nullptr : m_pDocument->GetUsers()));
}

// ReplaceBytes tells whether the contents differed, so putting the same bytes again leaves the row
// unmarked. No length is passed, which makes the caller responsible for supplying enough bytes for
// the whole set.
void CMonitor::ReplaceLockedUsers(const BYTE* bytes)
{
    if (m_lockedUsers.ReplaceBytes(bytes))
        SetModified(TRUE);
}

void CMonitor::ReplaceLockedKeyboards(const BYTE* bytes)
{
    if (m_lockedKeyboards.ReplaceBytes(bytes))
        SetModified(TRUE);
}

void CMonitor::FireConfigureIcon()
{
    // The qualification is needed: inside the class the member of the same name hides the
    // namespace function, and the unqualified call would not find it.
    corv::FireConfigureIcon(m_adviseList, m_nIconIdentity);
}

// The fields are assigned directly rather than through the setters, so copying a group, mode or
// arming sends no property change and rechecks no group from here.
void CMonitor::CopyFrom(const CMonitor& other)
{
    CopyTitledPartFrom(other);
    m_nDefaultCamera = other.m_nDefaultCamera;
    m_bOverlayEnableDate = other.m_bOverlayEnableDate;
    m_bOverlayEnableTitles = other.m_bOverlayEnableTitles;
    m_bOverlayDisplayStatus = other.m_bOverlayDisplayStatus;
    m_nOverlayBrightness = other.m_nOverlayBrightness;
    m_nOverlayXPosition = other.m_nOverlayXPosition;
    m_nOverlayYPosition = other.m_nOverlayYPosition;
    m_nMonitorGroup = other.m_nMonitorGroup;
    m_nAlarmResponseMode = other.m_nAlarmResponseMode;
    m_bArmed = other.m_bArmed;
    m_bEnableVideoLossResponse = other.m_bEnableVideoLossResponse;
    m_lockedUsers.Assign(other.m_lockedUsers);
    m_lockedKeyboards.Assign(other.m_lockedKeyboards);
    m_strIconTypeDescription.Empty();
}

// Type 0 spreads the monitors over the groups; any other type gathers them in group 1 and arms
// only monitors 1 and 2. With type 2, monitor 1 becomes an armed review monitor, monitor 2 an
// armed step monitor, and monitor 3 a disarmed step monitor, all in group 1.
void CMonitor::ApplyAutoSetConfiguration(LONG configType)
{
    if (configType == 0) {
        // Monitors beyond the last group share it: with a limit of 4 groups, monitor 3 goes to
        // group 3 and monitor 7 to group 4.
        m_nMonitorGroup = std::min(m_nNumber, CapacityLimit(m_pDocument, &CCapacity::GetMonitorGroupLimit));
        m_bArmed = TRUE;
    } else {
        m_nMonitorGroup = 1;
        m_bArmed = m_nNumber == 1 || m_nNumber == 2;
    }
    m_nAlarmResponseMode = m_nNumber == 1 && configType == kReviewAutoSetConfiguration ? kReviewResponse
                                                                                       : kStepResponse;
}

// The group recounts its members from the monitors' stored fields, so call this after the change
// has been stored. The document is used without a null test, which limits the method to attached
// rows; a missing group table or row is passed over.
void CMonitor::UpdateGroupArmed(LONG group)
{
    CMonitorGroups* groups = m_pDocument->GetMonitorGroups();
    CMonitorGroup* row = groups == nullptr ? nullptr : groups->GetAt(group);
    if (row != nullptr)
        row->UpdateGroupArmed();
}

VARIANT CMonitor::GetSet(const CBitSet& set)
{
    return BitSetVariant(IsAttached() ? &set : nullptr);
}

void CMonitor::PutSet(CBitSet& set, const VARIANT& value)
{
    // The attachment test comes first, so a detached row's set is not touched. PutBitSetVariant
    // then decides by its result whether the row is marked.
    if (IsAttached() && PutBitSetVariant(set, value))
        SetModified(TRUE);
}

VARIANT CMonitor::GetIconTypeDescription()
{
    return BstrVariant(NewTextBstr(IsAttached() ? m_strIconTypeDescription : CString()));
}

void CMonitor::SetIconTypeDescription(const VARIANT& description)
{
    // The type tag must be tested before bstrVal is read, because bstrVal shares a union with the
    // other VARIANT values and means nothing under a different tag.
    if (!IsAttached() || description.vt != VT_BSTR || description.bstrVal == nullptr)
        return;
    const CString text = TextFromBstr(description.bstrVal);
    if (text == m_strIconTypeDescription)
        return;
    m_strIconTypeDescription = text;
    SetModified(TRUE);
    // Comes after the new text is stored, so that a redraw finds it. The cell is chosen by the
    // row's number, not by its logical number.
    m_pDocument->InvalidateIconCell(kMonitorPage, m_nNumber);
}

VARIANT CMonitor::GetLockedUsers()
{
    return GetSet(m_lockedUsers);
}

void CMonitor::SetLockedUsers(const VARIANT& users)
{
    PutSet(m_lockedUsers, users);
}

VARIANT CMonitor::GetLockedKeyboards()
{
    return GetSet(m_lockedKeyboards);
}

void CMonitor::SetLockedKeyboards(const VARIANT& keyboards)
{
    PutSet(m_lockedKeyboards, keyboards);
}

LONG CMonitor::GetDefaultCamera()
{
    return IsAttached() ? m_nDefaultCamera : 0;
}

void CMonitor::SetDefaultCamera(LONG camera)
{
    // Precedes the range test, so a detached row ignores even a camera of 0 instead of raising the
    // overflow error.
    if (!IsAttached())
        return;
    if (camera < 1)
        AfxThrowOleException(DISP_E_OVERFLOW);
    if (camera <= CapacityLimit(m_pDocument, &CCapacity::GetCameraLimit))
        Store(m_nDefaultCamera, camera);
}

BOOL CMonitor::GetOverlayEnableDate()
{
    // The && reduces any nonzero stored value to 1, so the answer is a plain 0 or 1.
    return IsAttached() && m_bOverlayEnableDate;
}

void CMonitor::SetOverlayEnableDate(BOOL enable)
{
    Store(m_bOverlayEnableDate, enable);
}

BOOL CMonitor::GetOverlayEnableTitles()
{
    return IsAttached() && m_bOverlayEnableTitles;
}

void CMonitor::SetOverlayEnableTitles(BOOL enable)
{
    Store(m_bOverlayEnableTitles, enable);
}

BOOL CMonitor::GetOverlayDisplayStatus()
{
    return IsAttached() && m_bOverlayDisplayStatus;
}

void CMonitor::SetOverlayDisplayStatus(BOOL display)
{
    Store(m_bOverlayDisplayStatus, display);
}

SHORT CMonitor::GetOverlayBrightness()
{
    return IsAttached() ? m_nOverlayBrightness : SHORT{0};
}

// An unsuitable value is dropped without an error. If the limit is 4, then 1 to 4 reach Store
// while 0 and 5 do not; without a document the limit is 0 and nothing passes.
void CMonitor::SetOverlayBrightness(SHORT brightness)
{
    if (brightness > 0 && brightness <= CapacityLimit(m_pDocument, &CCapacity::GetMonitorOverlayBrightnessLimit))
        Store(m_nOverlayBrightness, brightness);
}

SHORT CMonitor::GetOverlayXPosition()
{
    return IsAttached() ? m_nOverlayXPosition : SHORT{0};
}

void CMonitor::SetOverlayXPosition(SHORT column)
{
    if (column > 0 && column <= CapacityLimit(m_pDocument, &CCapacity::GetMonitorOverlayXPositionLimit))
        Store(m_nOverlayXPosition, column);
}

SHORT CMonitor::GetOverlayYPosition()
{
    return IsAttached() ? m_nOverlayYPosition : SHORT{0};
}

void CMonitor::SetOverlayYPosition(SHORT row)
{
    if (row > 0 && row <= CapacityLimit(m_pDocument, &CCapacity::GetMonitorOverlayYPositionLimit))
        Store(m_nOverlayYPosition, row);
}

LONG CMonitor::GetMonitorGroup()
{
    return IsAttached() ? m_nMonitorGroup : 0;
}

void CMonitor::SetMonitorGroup(LONG group)
{
    if (!IsAttached())
        return;
    if (group < 0 || group > CapacityLimit(m_pDocument, &CCapacity::GetMonitorGroupLimit))
        AfxThrowOleException(DISP_E_OVERFLOW);
    // Saved before Store overwrites the member, because the group to recheck is the one being
    // left.
    const LONG previous = m_nMonitorGroup;
    if (!Store(m_nMonitorGroup, group))
        return;
    FirePropertyChangeLong(m_adviseList, MonitorDispid::MonitorGroup, group);
    // Only the old group can have lost a step monitor; the new one can only gain, and a recheck
    // never arms. If monitor 3 is the sole armed step monitor of group 2 and moves to group 5,
    // group 2 finds none left and disarms itself.
    if (previous != 0 && m_nAlarmResponseMode == kStepResponse)
        UpdateGroupArmed(previous);
}

SHORT CMonitor::GetAlarmResponseMode()
{
    return IsAttached() ? static_cast<SHORT>(m_nAlarmResponseMode) : SHORT{0};
}

void CMonitor::SetAlarmResponseMode(SHORT mode)
{
    if (mode != kStepResponse && mode != kReviewResponse)
        return;
    // Putting the mode the monitor already has ends here, with neither an event nor a recheck.
    if (!Store(m_nAlarmResponseMode, static_cast<LONG>(mode)))
        return;
    FirePropertyChangeShort(m_adviseList, MonitorDispid::AlarmResponseMode, mode);
    // Only the change to review takes a monitor out of the group's step set. A change back to step
    // adds one, which cannot make an armed group invalid.
    if (m_nMonitorGroup != 0 && mode == kReviewResponse)
        UpdateGroupArmed(m_nMonitorGroup);
}

BOOL CMonitor::GetArmed()
{
    return IsAttached() && m_bArmed;
}

void CMonitor::SetArmed(BOOL armed)
{
    if (!Store(m_bArmed, armed))
        return;
    FirePropertyChangeBool(m_adviseList, MonitorDispid::Armed, armed);
    // A review monitor does not count towards its group's arming, so disarming one needs no
    // recheck. The new state is already stored here, and the group's recount therefore leaves this
    // monitor out.
    if (!armed && m_nMonitorGroup != 0 && m_nAlarmResponseMode == kStepResponse)
        UpdateGroupArmed(m_nMonitorGroup);
}

BOOL CMonitor::GetEnableVideoLossResponse()
{
    return IsAttached() && m_bEnableVideoLossResponse;
}

void CMonitor::SetEnableVideoLossResponse(BOOL enable)
{
    Store(m_bEnableVideoLossResponse, enable);
}

BSTR CMonitor::GetExtraMessage(LPDISPATCH sink, LONG id)
{
    return OnLiveTwin(m_twinProxy, [=](CHardwareMonitorProxy& twin) {
        BSTR message = BstrFromUtf8(static_cast<LPCTSTR>(twin.GetExtraMessage(sink, id)));
        // By COM convention a null BSTR reads as an empty string, so passing it on would turn a
        // failed allocation into an empty message.
        if (message == nullptr)
            AfxThrowMemoryException();
        return message;
    });
}

void CMonitor::SetExtraMessage(LPDISPATCH sink, LONG id, LPCTSTR message)
{
    // The lambda copies the pointer, not the text, so message has to stay valid until the call
    // returns.
    OnLiveTwin(m_twinProxy, [=](CHardwareMonitorProxy& twin) { twin.SetExtraMessage(sink, id, message); });
}

// Builds one dispatch entry for each member of CORVANE_MONITOR_LIVE_MEMBERS, with kind choosing
// the entry macro. The header expands the same list into the method declarations, so a live member
// added to the list gets both.
#define CORVANE_MONITOR_DISPATCH_ENTRY(kind, name, type)                                                               \
    CORVANE_LIVE_DISPATCH_##kind(CMonitor, MonitorDispid::name, name, type)

// clang-format off
BEGIN_DISPATCH_MAP(CMonitor, CNamedObject)
    DISP_PROPERTY_EX_ID(CMonitor, "IconTypeDescription", RowDispid::IconTypeDescription, GetIconTypeDescription, SetIconTypeDescription, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitor, "IconIdentity", RowDispid::IconIdentity, GetIconIdentity, SetIconIdentity, VT_I4)
    DISP_PROPERTY_EX_ID(CMonitor, "VCR", MonitorDispid::VCR, GetVCR, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CMonitor, "LockedUsers", RowDispid::LockedUsers, GetLockedUsers, SetLockedUsers, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitor, "LockedKeyboards", RowDispid::LockedKeyboards, GetLockedKeyboards, SetLockedKeyboards, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CMonitor, "DefaultCamera", MonitorDispid::DefaultCamera, GetDefaultCamera, SetDefaultCamera, VT_I4)
    DISP_PROPERTY_EX_ID(CMonitor, "OverlayEnableDate", MonitorDispid::OverlayEnableDate, GetOverlayEnableDate, SetOverlayEnableDate, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMonitor, "OverlayEnableTitles", MonitorDispid::OverlayEnableTitles, GetOverlayEnableTitles, SetOverlayEnableTitles, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMonitor, "OverlayDisplayStatus", MonitorDispid::OverlayDisplayStatus, GetOverlayDisplayStatus, SetOverlayDisplayStatus, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMonitor, "OverlayBrightness", MonitorDispid::OverlayBrightness, GetOverlayBrightness, SetOverlayBrightness, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitor, "OverlayXPosition", MonitorDispid::OverlayXPosition, GetOverlayXPosition, SetOverlayXPosition, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitor, "OverlayYPosition", MonitorDispid::OverlayYPosition, GetOverlayYPosition, SetOverlayYPosition, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitor, "MonitorGroup", MonitorDispid::MonitorGroup, GetMonitorGroup, SetMonitorGroup, VT_I4)
    DISP_PROPERTY_EX_ID(CMonitor, "AlarmResponseMode", MonitorDispid::AlarmResponseMode, GetAlarmResponseMode, SetAlarmResponseMode, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitor, "Armed", MonitorDispid::Armed, GetArmed, SetArmed, VT_BOOL)
    DISP_PROPERTY_EX_ID(CMonitor, "EnableVideoLossResponse", MonitorDispid::EnableVideoLossResponse, GetEnableVideoLossResponse, SetEnableVideoLossResponse, VT_BOOL)
    CORVANE_MONITOR_LIVE_MEMBERS(CORVANE_MONITOR_DISPATCH_ENTRY)
    DISP_PROPERTY_EX_ID(CMonitor, "DisplayingError", RowDispid::DisplayingError, GetDisplayingError, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitor, "ErrorDisplay", RowDispid::ErrorDisplay, GetErrorDisplay, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitor, "ErrorCode", RowDispid::ErrorCode, GetErrorCode, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CMonitor, "LockingUser", RowDispid::LockingUser, GetLockingUser, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM_ID(CMonitor, "ExtraMessage", MonitorDispid::ExtraMessage, GetExtraMessage, SetExtraMessage, VT_BSTR, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

#undef CORVANE_MONITOR_DISPATCH_ENTRY
// clang-format on

}  // namespace corvane::corv
