// The tables of the normal alarm editors beside those of the other editors: monitor groups and
// alarms over a capacity of 8 monitors (the other editors' tables are made for those), 12 groups, 6 alarms with 4 alarm cameras, titles of 8,
// capture times up to 99:00 and dwell times up to 60 seconds, unless told otherwise.
#pragma once

#include "corv/editors/tests/TableEditorFixture.h"

#include "corv/tables/Alarms.h"
#include "corv/tables/MonitorGroups.h"

#include <initializer_list>
#include <vector>

namespace corvane::corv::editors_test {

inline std::vector<CapacityValue> NormalAlarmCapacity(std::initializer_list<CapacityValue> values)
{
    std::vector<CapacityValue> all{
        {CapacityIndex::MonitorGroupLimit, 12},       {CapacityIndex::AlarmLimit, 6},
        {CapacityIndex::LogicalAlarmNumberLimit, 99}, {CapacityIndex::AlarmCameraLimit, 4},
        {CapacityIndex::AlarmTitleLength, 8},         {CapacityIndex::AlarmCaptureTimeLimit, 99 * 60},
        {CapacityIndex::AlarmStepDwellTimeLimit, 60},
    };
    all.insert(all.end(), values.begin(), values.end());
    return all;
}

class CNormalAlarmTables {
public:
    explicit CNormalAlarmTables(SHORT model = 3, std::initializer_list<CapacityValue> values = {}) : base(model, {})
    {
        for (const CapacityValue& value : NormalAlarmCapacity(values))
            base.document.capacity->SetValue(value.first, value.second);
        const CCapacity& capacity = *base.document.capacity;
        base.document.monitorGroups = new CMonitorGroups(&base.document, capacity.GetMonitorGroupLimit());
        base.document.alarms = new CAlarms(&base.document, capacity.GetAlarmLimit());
        // Every monitor starts outside the groups, and every group disarmed.
        for (LONG n = 1; n <= base.document.monitors->GetCount(); ++n)
            Join(n, 0, FALSE, 0);
        for (LONG n = 1; n <= capacity.GetMonitorGroupLimit(); ++n)
            Group(n).SetGroupArmed(FALSE);
    }
    CNormalAlarmTables(const CNormalAlarmTables&) = delete;
    CNormalAlarmTables& operator=(const CNormalAlarmTables&) = delete;
    ~CNormalAlarmTables()
    {
        base.document.alarms->InternalRelease();
        base.document.monitorGroups->InternalRelease();
        base.document.alarms = nullptr;
        base.document.monitorGroups = nullptr;
    }

    CMonitor& Monitor(LONG n) { return *base.document.monitors->GetAt(n); }
    CMonitorGroup& Group(LONG n) { return *base.document.monitorGroups->GetAt(n); }
    CAlarm& Alarm(LONG n) { return *base.document.alarms->GetAt(n); }
    CCamera& Camera(LONG n) { return *base.document.cameras->GetAt(n); }
    // Monitor n joins group as an armed or unarmed step (mode 0) or review (1) monitor.
    void Join(LONG n, LONG group, BOOL armed, SHORT mode)
    {
        Monitor(n).SetMonitorGroup(group);
        Monitor(n).SetAlarmResponseMode(mode);
        Monitor(n).SetArmed(armed);
    }

    CEditorTables base;
};

// A grid of the normal alarm editors over the tables.
template <class Grid>
class CNormalAlarmGrid : public CTestedGrid<Grid> {
public:
    CNormalAlarmGrid(CNormalAlarmTables& tables, CStatusHost& host) : CTestedGrid<Grid>(tables.base, host) {}
};

}  // namespace corvane::corv::editors_test
