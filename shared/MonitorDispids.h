// DISPIDs of the monitor table and of a monitor, beyond the members of every table
// (TableDispid) and device row (RowDispid). The switching members take the user on whose
// behalf the switcher acts, the caller's sink and id, and answer later on the sink under
// their own DISPID.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace MonitorsDispid {
inline constexpr DISPID DownloadAlarm = 0x1940241;
inline constexpr DISPID UploadAlarm = 0x1940242;
}  // namespace MonitorsDispid

namespace MonitorDispid {
inline constexpr DISPID VCR = 0x1948011;
inline constexpr DISPID SequenceFirstMonitor = 0x1948213;
inline constexpr DISPID SequenceUser = 0x1948214;
inline constexpr DISPID SequenceKeyboard = 0x1948215;
inline constexpr DISPID CameraArmed = 0x1948219;
inline constexpr DISPID CameraAlarm = 0x194821B;
inline constexpr DISPID AlarmVideoIndex = 0x194821C;
inline constexpr DISPID RespondingToAlarm = 0x194823A;
inline constexpr DISPID MonitorArmed = 0x194823F;

inline constexpr DISPID Camera = 0x1948221;
inline constexpr DISPID Sequence = 0x1948222;
inline constexpr DISPID SequenceForward = 0x1948226;
inline constexpr DISPID SequenceRun = 0x1948227;
inline constexpr DISPID LockUser = 0x1948228;
inline constexpr DISPID AlarmSequenceForward = 0x194822D;
inline constexpr DISPID AlarmSequenceRun = 0x194822E;
inline constexpr DISPID BroadcastingMessage = 0x1948F10;
inline constexpr DISPID ExtraMessage = 0x1948F11;

inline constexpr DISPID AdvanceSequence = 0x1948241;
inline constexpr DISPID AdvanceAlarmSequence = 0x1948242;
inline constexpr DISPID AcknowledgeAlarm = 0x1948243;

// The configuration server's monitor: its stored configuration.
inline constexpr DISPID DefaultCamera = 0x1948801;
inline constexpr DISPID OverlayEnableDate = 0x1948802;
inline constexpr DISPID OverlayEnableTitles = 0x1949903;
inline constexpr DISPID OverlayDisplayStatus = 0x1948804;
inline constexpr DISPID OverlayBrightness = 0x1948805;
inline constexpr DISPID OverlayXPosition = 0x1948806;
inline constexpr DISPID OverlayYPosition = 0x1948807;
inline constexpr DISPID EnableVideoLossResponse = 0x194880B;
inline constexpr DISPID MonitorGroup = 0x1948828;
inline constexpr DISPID AlarmResponseMode = 0x1948829;
inline constexpr DISPID Armed = 0x194882A;
}  // namespace MonitorDispid

}  // namespace corvane
