/*
 * Adds to the monitor proxies the alarm transfers, which hand a table, sink and id to the shared
 * Transfer, and the members that carry text or a plain number.
 */
#include "corv/core/proxies/HardwareMonitorProxies.h"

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

CString CHardwareMonitorProxy::GetExtraMessage(LPDISPATCH sink, LONG id)
{
    return Get<CString>(MonitorDispid::ExtraMessage, VT_BSTR, VTS_DISPATCH VTS_I4, sink, id);
}

// The text comes last, after the property's two parameters, as VTS_BSTR.
void CHardwareMonitorProxy::SetExtraMessage(LPDISPATCH sink, LONG id, LPCTSTR message)
{
    Put(MonitorDispid::ExtraMessage, VTS_DISPATCH VTS_I4 VTS_BSTR, sink, id, message);
}

}  // namespace corvane::corv
