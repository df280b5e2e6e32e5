// DISPIDs of the configuration server's users table and its rows, beyond the members of every
// table (TableDispid) and numbered row (RowDispid).
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace UserDispid {
inline constexpr DISPID Password = 0x1978821;  // password in the type library
inline constexpr DISPID Priority = 0x1978822;
inline constexpr DISPID DefaultLogonCamera = 0x1978803;
inline constexpr DISPID RelativeSequences = 0x1978804;
inline constexpr DISPID AcknowledgeAlarmPrivilege = 0x1978805;
inline constexpr DISPID PrimaryCameraGroup = 0x1978806;
inline constexpr DISPID PrimaryRemotePriority = 0x1978807;

// The table.
inline constexpr DISPID FindUser = 0x1970841;
inline constexpr DISPID FindLevelOneUser = 0x1970842;
}  // namespace UserDispid

}  // namespace corvane
