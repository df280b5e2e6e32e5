/*
 * Forwards alarm calls to the hardware server: each method pairs a dispid with its arguments and
 * leaves the invocation to an inherited helper.
 */
#include "corv/core/proxies/HardwareAlarmProxies.h"

#include "shared/AlarmDispids.h"

namespace corvane::corv {

void CHardwareAlarmsProxy::ResetAllAlarms(LPDISPATCH sink, LONG id)
{
    CallWithSink(AlarmsDispid::ResetAllAlarms, sink, id);
}

BOOL CHardwareAlarmProxy::GetActive(LPDISPATCH sink, LONG id)
{
    return Get<BOOL>(AlarmDispid::Active, VT_BOOL, VTS_DISPATCH VTS_I4, sink, id);
}

void CHardwareAlarmProxy::SetActive(LPDISPATCH sink, LONG id, BOOL active)
{
    // The literals join into one string that types the arguments in their order, with the new
    // value last.
    Put(AlarmDispid::Active, VTS_DISPATCH VTS_I4 VTS_BOOL, sink, id, active);
}

BOOL CHardwareAlarmProxy::GetDisplayingVideo()
{
    return GetBool(AlarmDispid::DisplayingVideo);
}

void CHardwareAlarmProxy::ResetAlarm(LPDISPATCH sink, LONG id)
{
    CallWithSink(AlarmDispid::ResetAlarm, sink, id);
}

}  // namespace corvane::corv
