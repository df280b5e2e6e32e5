// DISPIDs of the alarm table and of an alarm, beyond the members of every table (TableDispid)
// and row (RowDispid). Members that take a sink and an id answer later on the sink under their
// own DISPID.
#pragma once

#include "platform/ole/Dispatch.h"

namespace AlarmsDispid {
inline constexpr DISPID ResetAllAlarms = 0x1990241;
}  // namespace AlarmsDispid

namespace AlarmDispid {
inline constexpr DISPID Active = 0x1998221;
inline constexpr DISPID DisplayingVideo = 0x1998232;
inline constexpr DISPID ResetAlarm = 0x1998241;
}  // namespace AlarmDispid
