// IDiagnosticInformation: the setters of a controller's diagnostic information object that
// the switcher's controller-status blocks drive. Each setter stores the value and reports the
// property to the object's sinks only when it changed. Main thread only.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corvhw {

class IDiagnosticInformation {
public:
    virtual void SetControllerDetectedLanCarrier(BOOL detected) = 0;
    virtual void SetBatteryFailed(BYTE failed) = 0;
    virtual void SetControllerTemperature(WORD temperature) = 0;
    virtual void SetControllerTemperatureStatus(BYTE status) = 0;

protected:
    ~IDiagnosticInformation() = default;
};

}  // namespace corvane::corvhw
