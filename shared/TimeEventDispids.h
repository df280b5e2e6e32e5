// DISPIDs of a time event, beyond the members of every row (RowDispid).
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace TimeEventDispid {
// (sink, id): runs the event's action now; the result answers on the sink.
inline constexpr DISPID Execute = 0x19A8241;
// The state byte the switcher reports for the event, sent to the advised sinks as a BOOL
// without a status word; no dispatch map has it, so a sink that lacks it is not asked again.
inline constexpr DISPID State = 0x19A8281;

// The configuration server's time event.
inline constexpr DISPID Function = 0x19A8801;
inline constexpr DISPID Monitor = 0x19A8802;
inline constexpr DISPID LastMonitor = 0x19A8803;
inline constexpr DISPID Sequence = 0x19A8804;
inline constexpr DISPID SequenceAction = 0x19A8805;
inline constexpr DISPID Alarm = 0x19A8806;
inline constexpr DISPID LastAlarm = 0x19A8807;
inline constexpr DISPID Arm = 0x19A8808;
inline constexpr DISPID BeginTime = 0x19A8809;
inline constexpr DISPID EndTime = 0x19A880A;
inline constexpr DISPID LogToPrinter = 0x19A880B;
inline constexpr DISPID Interval = 0x19A880C;
inline constexpr DISPID DaysOfWeek = 0x19A880D;
inline constexpr DISPID Status = 0x19A880E;
}  // namespace TimeEventDispid

}  // namespace corvane
