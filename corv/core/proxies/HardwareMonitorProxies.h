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

#include "corv/core/proxies/HardwareRowProxy.h"
#include "corv/core/proxies/HardwareTableProxy.h"

namespace corvane::corv {

class CHardwareMonitorsProxy final : public CHardwareDeviceTableProxy {
public:
    void DownloadAlarm(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadAlarm(LPDISPATCH table, LPDISPATCH sink, LONG id);
};

class CHardwareMonitorProxy final : public CHardwareUserErrorProxy {
public:
    LONG GetVCR();
    LONG GetSequenceFirstMonitor();
    // The user who started the sequence on the monitor.
    LONG GetSequenceUser();
    LONG GetSequenceKeyboard();
    BOOL GetCameraArmed();
    LONG GetCameraAlarm();
    LONG GetAlarmVideoIndex();
    BOOL GetRespondingToAlarm();
    SHORT GetMonitorArmed();

    LONG GetCamera(LONG user, LPDISPATCH sink, LONG id);
    void SetCamera(LONG user, LPDISPATCH sink, LONG id, LONG camera);
    LONG GetSequence(LONG user, LPDISPATCH sink, LONG id);
    void SetSequence(LONG user, LPDISPATCH sink, LONG id, LONG sequence);
    BOOL GetSequenceForward(LONG user, LPDISPATCH sink, LONG id);
    void SetSequenceForward(LONG user, LPDISPATCH sink, LONG id, BOOL forward);
    BOOL GetSequenceRun(LONG user, LPDISPATCH sink, LONG id);
    void SetSequenceRun(LONG user, LPDISPATCH sink, LONG id, BOOL run);
    LONG GetLockUser(LONG user, LPDISPATCH sink, LONG id);
    void SetLockUser(LONG user, LPDISPATCH sink, LONG id, LONG lockUser);
    BOOL GetAlarmSequenceForward(LONG user, LPDISPATCH sink, LONG id);
    void SetAlarmSequenceForward(LONG user, LPDISPATCH sink, LONG id, BOOL forward);
    BOOL GetAlarmSequenceRun(LONG user, LPDISPATCH sink, LONG id);
    void SetAlarmSequenceRun(LONG user, LPDISPATCH sink, LONG id, BOOL run);
    BOOL GetBroadcastingMessage(LPDISPATCH sink, LONG id);
    void SetBroadcastingMessage(LPDISPATCH sink, LONG id, BOOL broadcasting);
    CString GetExtraMessage(LPDISPATCH sink, LONG id);
    void SetExtraMessage(LPDISPATCH sink, LONG id, LPCTSTR message);

    void AdvanceSequence(LONG user, LPDISPATCH sink, LONG id);
    void AdvanceAlarmSequence(LONG user, LPDISPATCH sink, LONG id);
    void AcknowledgeAlarm(LONG user, LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
