// Object type codes, which every object answers as ObjectType: 0x19T1000 for a table,
// 0x19T9000 for a row of table digit T, and the codes of the objects that are neither.
// A transfer's caller may give its table's code as the transfer's id, so that the sink can
// tell that table's report apart.
#pragma once

#include "platform/win32/Types.h"

namespace ObjectTypeCode {
inline constexpr LONG HardwareDocument = 0x1801000;
inline constexpr LONG CommunicationPortSetup = 0x1910000;
// The configuration server's capacity object and the hardware server's.
inline constexpr LONG Capacity = 0x1A00000;
inline constexpr LONG HardwareCapacity = 0x1A01000;
}  // namespace ObjectTypeCode
