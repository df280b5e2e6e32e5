// DISPIDs of a keyboard, beyond the members of every device row (RowDispid). Members that take
// a sink and an id answer later on the sink under their own DISPID.
#pragma once

#include "platform/ole/Dispatch.h"

namespace KeyboardDispid {
inline constexpr DISPID User = 0x1968221;
inline constexpr DISPID Monitor = 0x1968222;
inline constexpr DISPID PerformingRemoteFunction = 0x1968233;
inline constexpr DISPID BeepingAcknowledge = 0x1968234;
inline constexpr DISPID SoundBeep = 0x1968241;
inline constexpr DISPID Acknowledge = 0x1968242;
}  // namespace KeyboardDispid
