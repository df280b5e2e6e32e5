#include "corv/core/proxies/HardwareMonitorProxies.h"

#include "shared/MonitorDispids.h"

namespace corvane::corv {

void CHardwareMonitorsProxy::DownloadAlarm(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(MonitorsDispid::DownloadAlarm, table, sink, id);
}

void CHardwareMonitorsProxy::UploadAlarm(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(MonitorsDispid::UploadAlarm, table, sink, id);
}

LONG CHardwareMonitorProxy::GetVCR()
{
    return GetLong(MonitorDispid::VCR);
}

LONG CHardwareMonitorProxy::GetSequenceFirstMonitor()
{
    return GetLong(MonitorDispid::SequenceFirstMonitor);
}

LONG CHardwareMonitorProxy::GetSequenceUser()
{
    return GetLong(MonitorDispid::SequenceUser);
}

LONG CHardwareMonitorProxy::GetSequenceKeyboard()
{
    return GetLong(MonitorDispid::SequenceKeyboard);
}

BOOL CHardwareMonitorProxy::GetCameraArmed()
{
    return GetBool(MonitorDispid::CameraArmed);
}

LONG CHardwareMonitorProxy::GetCameraAlarm()
{
    return GetLong(MonitorDispid::CameraAlarm);
}

LONG CHardwareMonitorProxy::GetAlarmVideoIndex()
{
    return GetLong(MonitorDispid::AlarmVideoIndex);
}

BOOL CHardwareMonitorProxy::GetRespondingToAlarm()
{
    return GetBool(MonitorDispid::RespondingToAlarm);
}

SHORT CHardwareMonitorProxy::GetMonitorArmed()
{
    return GetShort(MonitorDispid::MonitorArmed);
}

LONG CHardwareMonitorProxy::GetCamera(LONG user, LPDISPATCH sink, LONG id)
{
    return Get<LONG>(MonitorDispid::Camera, VT_I4, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::SetCamera(LONG user, LPDISPATCH sink, LONG id, LONG camera)
{
    Put(MonitorDispid::Camera, VTS_I4 VTS_DISPATCH VTS_I4 VTS_I4, user, sink, id, camera);
}

LONG CHardwareMonitorProxy::GetSequence(LONG user, LPDISPATCH sink, LONG id)
{
    return Get<LONG>(MonitorDispid::Sequence, VT_I4, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::SetSequence(LONG user, LPDISPATCH sink, LONG id, LONG sequence)
{
    Put(MonitorDispid::Sequence, VTS_I4 VTS_DISPATCH VTS_I4 VTS_I4, user, sink, id, sequence);
}

BOOL CHardwareMonitorProxy::GetSequenceForward(LONG user, LPDISPATCH sink, LONG id)
{
    return Get<BOOL>(MonitorDispid::SequenceForward, VT_BOOL, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::SetSequenceForward(LONG user, LPDISPATCH sink, LONG id, BOOL forward)
{
    Put(MonitorDispid::SequenceForward, VTS_I4 VTS_DISPATCH VTS_I4 VTS_BOOL, user, sink, id, forward);
}

BOOL CHardwareMonitorProxy::GetSequenceRun(LONG user, LPDISPATCH sink, LONG id)
{
    return Get<BOOL>(MonitorDispid::SequenceRun, VT_BOOL, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::SetSequenceRun(LONG user, LPDISPATCH sink, LONG id, BOOL run)
{
    Put(MonitorDispid::SequenceRun, VTS_I4 VTS_DISPATCH VTS_I4 VTS_BOOL, user, sink, id, run);
}

LONG CHardwareMonitorProxy::GetLockUser(LONG user, LPDISPATCH sink, LONG id)
{
    return Get<LONG>(MonitorDispid::LockUser, VT_I4, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::SetLockUser(LONG user, LPDISPATCH sink, LONG id, LONG lockUser)
{
    Put(MonitorDispid::LockUser, VTS_I4 VTS_DISPATCH VTS_I4 VTS_I4, user, sink, id, lockUser);
}

BOOL CHardwareMonitorProxy::GetAlarmSequenceForward(LONG user, LPDISPATCH sink, LONG id)
{
    return Get<BOOL>(MonitorDispid::AlarmSequenceForward, VT_BOOL, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::SetAlarmSequenceForward(LONG user, LPDISPATCH sink, LONG id, BOOL forward)
{
    Put(MonitorDispid::AlarmSequenceForward, VTS_I4 VTS_DISPATCH VTS_I4 VTS_BOOL, user, sink, id, forward);
}

BOOL CHardwareMonitorProxy::GetAlarmSequenceRun(LONG user, LPDISPATCH sink, LONG id)
{
    return Get<BOOL>(MonitorDispid::AlarmSequenceRun, VT_BOOL, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::SetAlarmSequenceRun(LONG user, LPDISPATCH sink, LONG id, BOOL run)
{
    Put(MonitorDispid::AlarmSequenceRun, VTS_I4 VTS_DISPATCH VTS_I4 VTS_BOOL, user, sink, id, run);
}

BOOL CHardwareMonitorProxy::GetBroadcastingMessage(LPDISPATCH sink, LONG id)
{
    return Get<BOOL>(MonitorDispid::BroadcastingMessage, VT_BOOL, VTS_DISPATCH VTS_I4, sink, id);
}

void CHardwareMonitorProxy::SetBroadcastingMessage(LPDISPATCH sink, LONG id, BOOL broadcasting)
{
    Put(MonitorDispid::BroadcastingMessage, VTS_DISPATCH VTS_I4 VTS_BOOL, sink, id, broadcasting);
}

CString CHardwareMonitorProxy::GetExtraMessage(LPDISPATCH sink, LONG id)
{
    return Get<CString>(MonitorDispid::ExtraMessage, VT_BSTR, VTS_DISPATCH VTS_I4, sink, id);
}

void CHardwareMonitorProxy::SetExtraMessage(LPDISPATCH sink, LONG id, LPCTSTR message)
{
    Put(MonitorDispid::ExtraMessage, VTS_DISPATCH VTS_I4 VTS_BSTR, sink, id, message);
}

void CHardwareMonitorProxy::AdvanceSequence(LONG user, LPDISPATCH sink, LONG id)
{
    Call(MonitorDispid::AdvanceSequence, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::AdvanceAlarmSequence(LONG user, LPDISPATCH sink, LONG id)
{
    Call(MonitorDispid::AdvanceAlarmSequence, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

void CHardwareMonitorProxy::AcknowledgeAlarm(LONG user, LPDISPATCH sink, LONG id)
{
    Call(MonitorDispid::AcknowledgeAlarm, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);
}

}  // namespace corvane::corv
