// CDocumentTables: the switcher's tables of an on-line hardware document, sized by its
// capacity and owned in the order they were created (the switcher's table order), which is
// the order in which they hold, release and detach; they are destroyed in the reverse order.
// Each table counts its clients' references on the document, so the document ends them only
// once no client reference remains. Main thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"

#include <memory>
#include <utility>
#include <vector>

namespace corvane::corvhw {

class CAlarms;
class CAudioGroups;
class CCameras;
class CCommunicationPortSetup;
class CKeyboards;
class CMiscellaneousSetup;
class CMonitorGroups;
class CMonitors;
class CQSLScript;
class CSequences;
class CServiceRequests;
class CStatusRouting;
class CSystemCapacityRecord;
class CTimeEvents;
class CUsers;
class IDeviceSite;
class ISequenceSite;

class CDocumentTables {
public:
    // The high nibble of the monitor table's records.
    static constexpr unsigned kMonitorsNibble = 0x4;

    CDocumentTables() = default;
    CDocumentTables(const CDocumentTables&) = delete;
    CDocumentTables& operator=(const CDocumentTables&) = delete;
    ~CDocumentTables() { Destroy(); }

    // Makes every table of document sized by capacity, the sequence table on sequences and
    // the others on devices, and routes each table's records (its high nibble) in routing.
    void CreateAll(IObjectDocument* document, IDeviceSite& devices, ISequenceSite& sequences,
                   const CSystemCapacityRecord& capacity, CStatusRouting& routing);

    // Each table: null until CreateAll made it, valid until Destroy.
    CCommunicationPortSetup* GetCommunicationPortSetup() const { return m_pCommunicationPortSetup; }
    CMiscellaneousSetup* GetMiscellaneousSetup() const { return m_pMiscellaneousSetup; }
    CQSLScript* GetQSLScript() const { return m_pQSLScript; }
    CCameras* GetCameras() const { return m_pCameras; }
    CMonitors* GetMonitors() const { return m_pMonitors; }
    CSequences* GetSequences() const { return m_pSequences; }
    CKeyboards* GetKeyboards() const { return m_pKeyboards; }
    CUsers* GetUsers() const { return m_pUsers; }
    CMonitorGroups* GetMonitorGroups() const { return m_pMonitorGroups; }
    CAlarms* GetAlarms() const { return m_pAlarms; }
    CTimeEvents* GetTimeEvents() const { return m_pTimeEvents; }
    CAudioGroups* GetAudioGroups() const { return m_pAudioGroups; }
    CServiceRequests* GetServiceRequests() const { return m_pServiceRequests; }

    void HoldNotifications();
    void ReleaseNotifications();
    void Detach(LPDISPATCH hardware);
    // Every table starts its copy to the mirroring partner, which it makes only while the
    // document mirrors; what a table throws is swallowed so that the next one still starts.
    void StartMirrorCopies();
    // Destroys every table, the last created first.
    void Destroy();

private:
    // Makes a Table of args as the next table.
    template <class Table, class... Args>
    Table* Create(Args&&... args)
    {
        auto table = std::make_unique<Table>(std::forward<Args>(args)...);
        Table* created = table.get();
        m_tables.push_back(std::move(table));
        return created;
    }

    std::vector<std::unique_ptr<CCorvaneConfigurationObject>> m_tables;
    CCommunicationPortSetup* m_pCommunicationPortSetup = nullptr;
    CMiscellaneousSetup* m_pMiscellaneousSetup = nullptr;
    CQSLScript* m_pQSLScript = nullptr;
    CCameras* m_pCameras = nullptr;
    CMonitors* m_pMonitors = nullptr;
    CSequences* m_pSequences = nullptr;
    CKeyboards* m_pKeyboards = nullptr;
    CUsers* m_pUsers = nullptr;
    CMonitorGroups* m_pMonitorGroups = nullptr;
    CAlarms* m_pAlarms = nullptr;
    CTimeEvents* m_pTimeEvents = nullptr;
    CAudioGroups* m_pAudioGroups = nullptr;
    CServiceRequests* m_pServiceRequests = nullptr;
};

}  // namespace corvane::corvhw
