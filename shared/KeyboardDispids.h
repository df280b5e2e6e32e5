// DISPIDs of a keyboard, beyond the members of every device row (RowDispid). Members that take
// a sink and an id answer later on the sink under their own DISPID.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace KeyboardDispid {
inline constexpr DISPID User = 0x1968221;
inline constexpr DISPID Monitor = 0x1968222;
inline constexpr DISPID PerformingRemoteFunction = 0x1968233;
inline constexpr DISPID BeepingAcknowledge = 0x1968234;
inline constexpr DISPID SoundBeep = 0x1968241;
inline constexpr DISPID Acknowledge = 0x1968242;
// A 32-bit value the switcher reports for a keyboard, passed on to the sinks as it came.
inline constexpr DISPID ReportedValue = 0x1968281;

// The configuration server's keyboard rows: what the keyboard table stores of each keyboard.
inline constexpr DISPID Enabled = 0x1968822;
inline constexpr DISPID DefaultMonitor = 0x1968803;
inline constexpr DISPID EnableVideoLossResponse = 0x1968804;  // VideoLossResponse in the type library
inline constexpr DISPID EnableAudioControl = 0x1968805;
inline constexpr DISPID ATPrimaryMon = 0x196880F;
inline constexpr DISPID ATPreviewMon = 0x196880E;
}  // namespace KeyboardDispid

}  // namespace corvane
