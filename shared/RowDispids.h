// DISPIDs of the row bases of both servers (a table's entries): the members that rows add to
// those of every object (ObjectDispid). The members of each concrete row belong to that row.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace RowDispid {
// Every row: its 1-based number in its table.
inline constexpr DISPID Number = 0x1000013;

// The configuration server's numbered and named rows.
inline constexpr DISPID LogicalNumber = 0x1000820;
inline constexpr DISPID ClientStorage = 0x1000806;
inline constexpr DISPID Text = 0x1000821;      // also answers to the name Title
inline constexpr DISPID WideText = 0x1000801;  // also answers to the name WideTitle

// The user-error members of the monitors and keyboards of both servers: the error the device
// shows and the user who locks it.
inline constexpr DISPID DisplayingError = 0x1000231;
inline constexpr DISPID ErrorDisplay = 0x1000211;
inline constexpr DISPID ErrorCode = 0x1000212;
inline constexpr DISPID LockingUser = 0x1000213;

// The configuration server's device rows (cameras, monitors, keyboards, alarms): their lockout
// sets and the map icon that shows them.
inline constexpr DISPID LockedUsers = 0x1000802;
inline constexpr DISPID LockedKeyboards = 0x1000803;
inline constexpr DISPID IconTypeDescription = 0x1000807;
inline constexpr DISPID IconIdentity = 0x1000808;
}  // namespace RowDispid

}  // namespace corvane
