// The proxies of the switcher's controllers in the hardware server.
//
// CHardwareSystemControllerInterfaceProxy: a controller's versions and diagnostic
// information; the proxy of the controller interfaces (the on-line set-up and the back-up
// controller).
//
// CHardwareControllerProxy: adds the serial settings with which the hardware server reaches
// the controller. The hardware document is its own primary controller and has them too.
//
// CHardwareBackUpControllerProxy: the back-up controller's; it answers the virtual members as
// every controller interface does.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTwinProxy.h"

namespace corvane::corv {

class CHardwareSystemControllerInterfaceProxy : public CHardwareCommonProxy {
public:
    // The cookie of the controller's diagnostic information object.
    LONG GetDiagnosticInformation();
    SHORT GetSystemVersion();
    SHORT GetSystemSpecificationVersion();
};

class CHardwareControllerProxy : public CHardwareSystemControllerInterfaceProxy {
public:
    LONG GetBaud();
    void SetBaud(LONG baud);
    SHORT GetDataBits();
    void SetDataBits(SHORT dataBits);
    SHORT GetStopBits();
    void SetStopBits(SHORT stopBits);
    // 0 none, 1 odd, 2 even.
    SHORT GetParity();
    void SetParity(SHORT parity);
    BOOL GetHandshaking();
    void SetHandshaking(BOOL handshaking);
    // The PC's serial port number.
    SHORT GetComPort();
    void SetComPort(SHORT comPort);
    BOOL GetAutoBaud();
    void SetAutoBaud(BOOL autoBaud);
};

class CHardwareBackUpControllerProxy final : public CHardwareControllerProxy {};

}  // namespace corvane::corv
