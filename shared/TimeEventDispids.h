// DISPIDs of a time event, beyond the members of every row (RowDispid).
#pragma once

#include "platform/ole/Dispatch.h"

namespace TimeEventDispid {
// (sink, id): runs the event's action now; the result answers on the sink.
inline constexpr DISPID Execute = 0x19A8241;
}  // namespace TimeEventDispid
