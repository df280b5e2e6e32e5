/*
 * Builds the switcher's configuration tables for one document, connects them to its status routing
 * and passes document-wide steps on to them. CreateAll fills one owning vector and, beside it, a
 * typed pointer per table; the pointers serve the routing and the getters, the vector serves the
 * loops. Routing comes after creation because it takes references to finished tables. Holding,
 * releasing, detaching and mirror copying walk the vector forwards, and Destroy takes it apart
 * from the back.
 */
#include "corvhw/core/document/DocumentTables.h"

#include "corvhw/core/document/StatusRouting.h"
#include "corvhw/tables/Alarms.h"
#include "corvhw/tables/AudioGroups.h"
#include "corvhw/tables/Cameras.h"
#include "corvhw/tables/CommunicationPortSetup.h"
#include "corvhw/tables/Keyboards.h"
#include "corvhw/tables/MiscellaneousSetup.h"
#include "corvhw/tables/MonitorGroups.h"
#include "corvhw/tables/Monitors.h"
#include "corvhw/tables/QSLScript.h"
#include "corvhw/tables/Sequences.h"
#include "corvhw/tables/ServiceRequests.h"
#include "corvhw/tables/TimeEvents.h"
#include "corvhw/tables/Users.h"

#include "shared/SwallowedException.h"

namespace corvane::corvhw {

namespace {

// The high nibbles of the switcher's records for the tables.
constexpr unsigned kMiscellaneousSetupNibble = 0x2;
// A nibble is the upper half of a record's code byte: 0x4 shifted left by four and joined with
// 0x0F gives 0x4F, a monitor record. The monitors' nibble is in the class instead of this list
// because the document builds such records too.
constexpr unsigned kCamerasNibble = 0x3;
constexpr unsigned kSequencesNibble = 0x5;
constexpr unsigned kKeyboardsNibble = 0x6;
constexpr unsigned kUsersNibble = 0x7;
constexpr unsigned kMonitorGroupsNibble = 0x8;
constexpr unsigned kAlarmsNibble = 0x9;
constexpr unsigned kTimeEventsNibble = 0xA;
constexpr unsigned kScriptNibble = 0xB;
constexpr unsigned kAudioGroupsNibble = 0xC;
constexpr unsigned kServiceRequestsNibble = 0xD;

}  // namespace

void CDocumentTables::CreateAll(IObjectDocument* document, IDeviceSite& devices, ISequenceSite& sequences,
                                const CSystemCapacityRecord& capacity, CStatusRouting& routing)
{
    // The switcher's table order, which the tables' ending reverses.
    m_pCommunicationPortSetup = Create<CCommunicationPortSetup>(document, devices);
    // Create appends to the owning vector at once, so if a later table's constructor throws, the
    // tables made before it are still destroyed with this object.
    m_pMiscellaneousSetup = Create<CMiscellaneousSetup>(document, devices);
    m_pQSLScript = Create<CQSLScript>(document, devices, capacity);
    m_pCameras = Create<CCameras>(document, devices, capacity);
    m_pMonitors = Create<CMonitors>(document, devices, capacity);
    m_pSequences = Create<CSequences>(document, sequences, capacity);
    m_pKeyboards = Create<CKeyboards>(document, devices, capacity);
    m_pUsers = Create<CUsers>(document, devices, capacity);
    m_pMonitorGroups = Create<CMonitorGroups>(document, devices, capacity);
    m_pAlarms = Create<CAlarms>(document, devices, capacity);
    m_pTimeEvents = Create<CTimeEvents>(document, devices, capacity);
    m_pAudioGroups = Create<CAudioGroups>(document, devices, capacity);
    m_pServiceRequests = Create<CServiceRequests>(document, devices, capacity);

    // The communication port table gets no target. The others are handed over by reference, so
    // nothing may be routed to them after Destroy.
    routing.SetTarget(kMiscellaneousSetupNibble, *m_pMiscellaneousSetup);
    routing.SetTarget(kCamerasNibble, *m_pCameras);
    routing.SetTarget(kMonitorsNibble, *m_pMonitors);
    routing.SetTarget(kSequencesNibble, *m_pSequences);
    routing.SetTarget(kKeyboardsNibble, *m_pKeyboards);
    routing.SetTarget(kUsersNibble, *m_pUsers);
    routing.SetTarget(kMonitorGroupsNibble, *m_pMonitorGroups);
    routing.SetTarget(kAlarmsNibble, *m_pAlarms);
    routing.SetTarget(kTimeEventsNibble, *m_pTimeEvents);
    routing.SetTarget(kServiceRequestsNibble, *m_pServiceRequests);
    routing.SetTarget(kScriptNibble, *m_pQSLScript);
    routing.SetTarget(kAudioGroupsNibble, *m_pAudioGroups);
}

void CDocumentTables::HoldNotifications()
{
    for (const auto& table : m_tables)
        table->HoldNotifications();
}

void CDocumentTables::ReleaseNotifications()
{
    for (const auto& table : m_tables)
        table->ReleaseNotifications();
}

void CDocumentTables::Detach(LPDISPATCH hardware)
{
    for (const auto& table : m_tables)
        table->Detach(hardware);
}

void CDocumentTables::StartMirrorCopies()
{
    for (const auto& table : m_tables)
        CallSwallowingExceptions(LogCategory::Automation, "document tables: starting a mirror copy",
                                 [&] { table->CreateMirrorCopyOperation(0); });
}

void CDocumentTables::Destroy()
{
    // Popping from the back fixes the order, which clear() would leave unspecified. An empty
    // vector ends the loop at once, so the destructor can follow an explicit Destroy.
    while (!m_tables.empty())
        m_tables.pop_back();
}

}  // namespace corvane::corvhw
