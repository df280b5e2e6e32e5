// CAlarms: the alarm table of the configuration document: its alarm rows, their transfers, the
// switcher-wide alarm reset and the automatic configuration that sets up alarms, monitor groups
// and monitors together in one of three standard ways.
//
// The document owns the table; the table owns its rows.
//
// UI thread only.
#pragma once

#include "corv/tables/Alarm.h"

#include "platform/mfc/Object.h"

namespace corvane::corv {

class CAlarms : public CAlarmCollection {
    DECLARE_SERIAL(CAlarms)

public:
    // A detached table without rows.
    CAlarms();
    // The alarm table of document with rows alarms.
    CAlarms(CConfigurationDocument* document, LONG alarms);

    LONG GetObjectType() override;
    // A new detached alarm table, with a reference.
    LPDISPATCH NewObject() override;
    // CAlarm::CopyFrom row by row over the rows both tables have; each copied row is among the
    // configured rows by its new logical number, and the table is marked modified. Anything but
    // an alarm table of this server changes nothing and raises E_INVALIDARG.
    void CopyObject(LPDISPATCH source) override;

    // On line: the twin resets every alarm of the switcher and reports to sink (passed as it
    // is, null too). Off line nothing happens.
    void ResetAllAlarms(LPDISPATCH sink, LONG id);
    // configType 0, 1 or 2: the standard set-up of that type for the monitor groups, the
    // monitors and the alarms, which marks the changed tables modified; S_OK. Any other
    // type changes nothing: S_FALSE.
    SCODE DoAutoSetConfiguration(SHORT configType);
    // The standard set-up of configType: the monitor groups, then the monitors, then every
    // alarm. The groups and monitors are assigned without notification.
    void ApplyAutoSetConfiguration(SHORT configType);
    // Every alarm camera that names a camera above the capacity's CameraLimit gets camera 0.
    void LimitAlarmCameras();

protected:
    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corv
