/*
 * Manages the alarm table as a whole: making its rows, copying another table, resetting alarms
 * through the twin and applying a standard set-up. The set-up reaches beyond this table to the
 * monitor groups and monitors of the same document, and their images before and after decide
 * whether they are marked modified. Without a document those two tables are passed over and only
 * the alarm rows are set up.
 */
#include "corv/tables/Alarms.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/TableCopy.h"

#include "corv/core/model/ExternalHold.h"
#include "corv/res/resource.h"

#include "shared/AlarmDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <vector>

namespace corvane::corv {

// VERSIONABLE_SCHEMA lets files of other schemas reach the reading code; without it MFC refuses
// any stored schema but kDocumentSchema.
IMPLEMENT_SERIAL(CAlarms, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most alarms a stored alarm table may hold: the largest alarm limit of any model.
constexpr LONG kStoredAlarmLimit = 2048;
// The standard set-ups are 0 to this.
constexpr SHORT kLastAutoSetConfiguration = 2;

// Runs change and marks table modified when its image changed.
template <class Change>
void MarkingChanges(CCorvaneCollectionTable* table, Change&& change)
{
    if (table == nullptr) {
        change();
        return;
    }
    // The set-up assigns without notification, so comparing whole images is how a change is
    // noticed. A set-up that is already in place leaves the table unmarked.
    const std::vector<BYTE> before = table_collection::ImageOf(*table);
    change();
    if (table_collection::ImageOf(*table) != before)
        table->SetModified(TRUE);
}

}  // namespace

CAlarms::CAlarms() : CAlarms(nullptr, 0) {}

CAlarms::CAlarms(CConfigurationDocument* document, LONG alarms)
    : CAlarmCollection(document, LoadedText(IDS_ALARM_TABLE), kStoredAlarmLimit)
{
    SetSize(alarms);
    m_bConstructed = TRUE;
}

LONG CAlarms::GetObjectType()
{
    return static_cast<LONG>(ObjectTypeCode::Alarms);
}

LPDISPATCH CAlarms::NewObject()
{
    // FALSE adds no reference: the caller takes over the one the new object starts with, and its
    // last release ends the table.
    return (new CAlarms)->GetIDispatch(FALSE);
}

void CAlarms::CopyObject(LPDISPATCH source)
{
    table_copy::CopySharedRowsPlacing(*this, table_copy::SourceOfClass<CAlarms>(source));
}

void CAlarms::ResetAllAlarms(LPDISPATCH sink, LONG id)
{
    CExternalHold hold(*this);
    if (m_pDocument != nullptr && m_pDocument->IsOnLine())
        m_twinProxy.ResetAllAlarms(sink, id);
}

SCODE CAlarms::DoAutoSetConfiguration(SHORT configType)
{
    // The range is checked before any image is taken. S_FALSE is a success code, so a caller that
    // tests only with FAILED does not notice a refused type.
    if (configType < 0 || configType > kLastAutoSetConfiguration)
        return S_FALSE;
    CMonitorGroups* groups = m_pDocument == nullptr ? nullptr : m_pDocument->GetMonitorGroups();
    CMonitors* monitors = m_pDocument == nullptr ? nullptr : m_pDocument->GetMonitors();
    // Both images are taken before the set-up runs once, inside the inner call. The monitors are
    // compared first, then the groups.
    MarkingChanges(groups, [&] { MarkingChanges(monitors, [&] { ApplyAutoSetConfiguration(configType); }); });
    return S_OK;
}

void CAlarms::ApplyAutoSetConfiguration(SHORT configType)
{
    if (m_pDocument != nullptr) {
        if (CMonitorGroups* groups = m_pDocument->GetMonitorGroups())
            groups->ApplyAutoSetConfiguration(configType);
        if (CMonitors* monitors = m_pDocument->GetMonitors())
            monitors->ApplyAutoSetConfiguration(configType);
    }
    for (CAlarm* alarm : m_rows)
        alarm->ApplyAutoSetConfiguration(configType);
}

void CAlarms::LimitAlarmCameras()
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    if (capacity == nullptr)
        return;
    const LONG limit = capacity->GetCameraLimit();
    for (CAlarm* alarm : m_rows) {
        CAlarmCamerasCollection& cameras = alarm->GetAlarmCameraCollection();
        for (LONG i = 0; CAlarmCamera* camera = cameras.GetCameraAt(i); ++i) {
            // The limit itself is still allowed: with a limit of 64, camera 64 stays and 65
            // becomes 0. The entry is set directly, without the marking that the collection's
            // SetCamera does. The loop ends at the null that GetCameraAt returns past the last
            // entry.
            if (camera->GetCamera() > limit)
                camera->SetCamera(0);
        }
    }
}

BEGIN_DISPATCH_MAP(CAlarms, CCorvaneCollectionTable)
    DISP_FUNCTION_ID(CAlarms, "ResetAllAlarms", AlarmsDispid::ResetAllAlarms, ResetAllAlarms, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CAlarms, "DoAutoSetConfiguration", AlarmsDispid::DoAutoSetConfiguration, DoAutoSetConfiguration,
                     VT_ERROR, VTS_I2)
END_DISPATCH_MAP()

}  // namespace corvane::corv
