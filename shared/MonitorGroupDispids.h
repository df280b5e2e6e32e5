// DISPIDs of the configuration server's monitor group, beyond the members of every numbered
// row (RowDispid). The monitor sets are computed from the monitor table on request.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace MonitorGroupDispid {
inline constexpr DISPID AlarmCaptureTime = 0x1988808;
inline constexpr DISPID UserAcknowledgePermitted = 0x1988809;
inline constexpr DISPID RespondingKeyboards = 0x198880A;
inline constexpr DISPID AlarmVideoDwellTime = 0x198880B;
inline constexpr DISPID RelayResponse = 0x198880C;
inline constexpr DISPID MonitorSet = 0x1988812;
inline constexpr DISPID StepMonitorSet = 0x1988813;
inline constexpr DISPID ReviewMonitorSet = 0x1988814;
inline constexpr DISPID ArmedMonitorSet = 0x1988815;
inline constexpr DISPID ArmedStepMonitorSet = 0x1988816;
inline constexpr DISPID ArmedReviewMonitorSet = 0x1988817;
inline constexpr DISPID GroupArmed = 0x1988821;
}  // namespace MonitorGroupDispid

}  // namespace corvane
