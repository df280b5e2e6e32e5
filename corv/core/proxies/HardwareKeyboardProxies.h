// CHardwareKeyboardsProxy: the proxy of the hardware server's keyboard table, a device table.
//
// CHardwareKeyboardProxy: the proxy of a keyboard: the user logged in on it, the monitor it
// controls, and its beeper. Arguments as for every row proxy (HardwareRowProxy.h).
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareRowProxy.h"
#include "corv/core/proxies/HardwareTableProxy.h"

namespace corvane::corv {

class CHardwareKeyboardsProxy final : public CHardwareDeviceTableProxy {};

class CHardwareKeyboardProxy final : public CHardwareUserErrorProxy {
public:
    LONG GetUser(LPDISPATCH sink, LONG id);
    void SetUser(LPDISPATCH sink, LONG id, LONG user);
    LONG GetMonitor(LPDISPATCH sink, LONG id);
    void SetMonitor(LPDISPATCH sink, LONG id, LONG monitor);
    BOOL GetPerformingRemoteFunction();
    BOOL GetBeepingAcknowledge();
    void SoundBeep(LPDISPATCH sink, LONG id);
    void Acknowledge(LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
