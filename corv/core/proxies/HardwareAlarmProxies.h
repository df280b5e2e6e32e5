// CHardwareAlarmsProxy: the proxy of the hardware server's alarm table.
//
// CHardwareAlarmProxy: the proxy of an alarm: whether it is active and displays video.
// Arguments as for every row proxy (HardwareRowProxy.h).
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareRowProxy.h"
#include "corv/core/proxies/HardwareTableProxy.h"

namespace corvane::corv {

class CHardwareAlarmsProxy final : public CHardwareCollectionProxy {
public:
    void ResetAllAlarms(LPDISPATCH sink, LONG id);
};

class CHardwareAlarmProxy final : public CHardwareRowProxy {
public:
    BOOL GetActive(LPDISPATCH sink, LONG id);
    void SetActive(LPDISPATCH sink, LONG id, BOOL active);
    BOOL GetDisplayingVideo();
    void ResetAlarm(LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
