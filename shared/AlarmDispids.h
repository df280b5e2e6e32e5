// DISPIDs of the alarm table and of an alarm, beyond the members of every table (TableDispid)
// and row (RowDispid). Members that take a sink and an id answer later on the sink under their
// own DISPID.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace AlarmsDispid {
inline constexpr DISPID ResetAllAlarms = 0x1990241;
// The configuration server's alarm table: one of the standard alarm set-ups.
inline constexpr DISPID DoAutoSetConfiguration = 0xFFFDB;
}  // namespace AlarmsDispid

namespace AlarmDispid {
inline constexpr DISPID Active = 0x1998221;
inline constexpr DISPID DisplayingVideo = 0x1998232;
inline constexpr DISPID ResetAlarm = 0x1998241;

// The configuration server's alarm.
inline constexpr DISPID AlarmCameras = 0x1998802;
inline constexpr DISPID EnableTitle = 0x1998803;
inline constexpr DISPID EnableAction = 0x1998804;
inline constexpr DISPID ActivationAction = 0x1998805;
inline constexpr DISPID DeactivationAction = 0x1998806;
inline constexpr DISPID ArmAlarm = 0x1998807;
inline constexpr DISPID ArmSwitch = 0x1998808;
inline constexpr DISPID InstructionPath = 0x199880F;
inline constexpr DISPID UserAlarmMonitors = 0x199881E;
inline constexpr DISPID UserAlarmData = 0x199881F;
inline constexpr DISPID AlarmType = 0x1998821;
}  // namespace AlarmDispid

}  // namespace corvane
