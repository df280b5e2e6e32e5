// CHardwareMonitorsProxy: the proxy of the hardware server's monitor table: besides the
// device table's transfers, the alarm transfer pair.
//
// CHardwareMonitorProxy: the proxy of a monitor: its live state and its switching commands.
// The switching properties take (user, sink, id) and, for a put, the new value; the call
// returns at once and the switcher's answer arrives on the sink. Arguments as for every row
// proxy (HardwareRowProxy.h).
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareLiveMembers.h"
#include "corv/core/proxies/HardwareRowProxy.h"
#include "corv/core/proxies/HardwareTableProxy.h"

#include "shared/MonitorDispids.h"

namespace corvane::corv {

class CHardwareMonitorsProxy final : public CHardwareDeviceTableProxy {
public:
    void DownloadAlarm(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadAlarm(LPDISPATCH table, LPDISPATCH sink, LONG id);
};

// The monitor's live members, described once (HardwareLiveMembers.h), in the order of the
// monitor row's dispatch map. SequenceUser is the user who started the sequence on the monitor.
// clang-format off
#define CORVANE_MONITOR_LIVE_MEMBERS(X)          \
    X(GET,           SequenceFirstMonitor, I4)   \
    X(GET,           SequenceUser,         I4)   \
    X(GET,           SequenceKeyboard,     I4)   \
    X(GET,           CameraArmed,          BOOL) \
    X(GET,           MonitorArmed,         I2)   \
    X(GET,           RespondingToAlarm,    BOOL) \
    X(GET,           CameraAlarm,          I4)   \
    X(GET,           AlarmVideoIndex,      I4)   \
    X(METHOD,        AdvanceSequence,      EMPTY) \
    X(METHOD,        AdvanceAlarmSequence, EMPTY) \
    X(METHOD,        AcknowledgeAlarm,     EMPTY) \
    X(USER_PROPERTY, Camera,               I4)   \
    X(USER_PROPERTY, Sequence,             I4)   \
    X(USER_PROPERTY, SequenceForward,      BOOL) \
    X(USER_PROPERTY, SequenceRun,          BOOL) \
    X(USER_PROPERTY, LockUser,             I4)   \
    X(USER_PROPERTY, AlarmSequenceForward, BOOL) \
    X(USER_PROPERTY, AlarmSequenceRun,     BOOL) \
    X(SINK_PROPERTY, BroadcastingMessage,  BOOL)
// clang-format on
#define CORVANE_MONITOR_PROXY_MEMBER(kind, name, type) CORVANE_LIVE_PROXY_##kind(MonitorDispid::name, name, type)

class CHardwareMonitorProxy final : public CHardwareUserErrorProxy {
public:
    LONG GetVCR();
    CORVANE_MONITOR_LIVE_MEMBERS(CORVANE_MONITOR_PROXY_MEMBER)

    CString GetExtraMessage(LPDISPATCH sink, LONG id);
    void SetExtraMessage(LPDISPATCH sink, LONG id, LPCTSTR message);
};

}  // namespace corvane::corv
