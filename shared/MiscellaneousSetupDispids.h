// DISPIDs of the miscellaneous set-up table's options, beyond the members of every table
// (TableDispid). The capacity's availability flag of an option has the option's number
// (SystemCapacityDispid).
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace MiscellaneousSetupDispid {
// The low bytes 0x01 to 0x19 are each used once in this namespace, so a new option needs a value
// outside that range.
inline constexpr DISPID DateFormat = 0x1920F01;
inline constexpr DISPID TimeFormat = 0x1920F02;
inline constexpr DISPID BroadcastDuration = 0x1920F03;
// The order of the list is not numeric: 0x17 and 0x18 stand between 0x03 and 0x04, so a DISPID
// cannot be worked out from its position.
inline constexpr DISPID EnableKeyboardPasswordLogin = 0x1920F17;
inline constexpr DISPID EnableConsolePasswordLogin = 0x1920F18;
inline constexpr DISPID AdministratorLoginMultiKbds = 0x1920F04;
inline constexpr DISPID UserLoginDefaultCamera = 0x1920F05;
inline constexpr DISPID PrimaryKbdsOnPortExpander = 0x1920F06;
inline constexpr DISPID CameraDisplayLeadingZero = 0x1920F07;
inline constexpr DISPID CameraDisplayFourDigits = 0x1920F08;
inline constexpr DISPID CameraDisplayControlStatus = 0x1920F15;
inline constexpr DISPID PrintLogLimitedFormat = 0x1920F09;
inline constexpr DISPID UsePhysicalCameraNumberForOSRD = 0x1920F19;
inline constexpr DISPID EnableVariableSpeedOSRD = 0x1920F0A;
inline constexpr DISPID EnableVideoLossSyncOverride = 0x1920F16;
inline constexpr DISPID BiphaseCrosspointSet1 = 0x1920F0B;
inline constexpr DISPID BiphaseCrosspointSet2 = 0x1920F0C;
inline constexpr DISPID BiphaseCrosspointsLogical = 0x1920F0D;
// Alarm set n is 0x1920F0D + n for n from 1 to 4; set 3 is 0x1920F10, as the count is hexadecimal.
inline constexpr DISPID BiphaseAlarmSet1 = 0x1920F0E;
inline constexpr DISPID BiphaseAlarmSet2 = 0x1920F0F;
inline constexpr DISPID BiphaseAlarmSet3 = 0x1920F10;
inline constexpr DISPID BiphaseAlarmSet4 = 0x1920F11;
inline constexpr DISPID BiphaseAlarmCrosspoints = 0x1920F12;
inline constexpr DISPID ExpandConsolePort = 0x1920F13;
// The last entry does not hold the highest number; UsePhysicalCameraNumberForOSRD does, with
// 0x1920F19.
inline constexpr DISPID ExpandPrinterPort = 0x1920F14;
}  // namespace MiscellaneousSetupDispid

}  // namespace corvane
