// DISPIDs of the communication-port set-up: its six ports. Each port answers the serial
// settings of CommunicationProtocolDispid (shared/ControllerDispids.h).
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace CommunicationPortSetupDispid {
inline constexpr DISPID KeyboardPort = 0x1910811;
inline constexpr DISPID ConsolePort = 0x1910812;
inline constexpr DISPID PrinterPort = 0x1910813;
inline constexpr DISPID AlarmPort = 0x1910814;
inline constexpr DISPID Comm1Port = 0x1910815;
inline constexpr DISPID Comm2Port = 0x1910816;
}  // namespace CommunicationPortSetupDispid

}  // namespace corvane
