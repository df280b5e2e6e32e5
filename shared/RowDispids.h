// DISPIDs of the row bases of both servers (a table's entries): the members that rows add to
// those of every object (ObjectDispid). The members of each concrete row belong to that row.
#pragma once

#include "platform/ole/Dispatch.h"

namespace RowDispid {
// Every row: its 1-based number in its table.
inline constexpr DISPID Number = 0x1000013;

// The configuration server's numbered and named rows.
inline constexpr DISPID LogicalNumber = 0x1000820;
inline constexpr DISPID ClientStorage = 0x1000806;
inline constexpr DISPID Text = 0x1000821;      // also answers to the name Title
inline constexpr DISPID WideText = 0x1000801;  // also answers to the name WideTitle
}  // namespace RowDispid
