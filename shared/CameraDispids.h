// DISPIDs of the camera table and of a camera, beyond the members of every table (TableDispid)
// and row (RowDispid). Members that take a sink and an id answer later on the sink under their
// own DISPID.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace CamerasDispid {
inline constexpr DISPID ConfigureVideoLossResponse = 0x1930241;
inline constexpr DISPID DownloadVideoLossResponse = 0x1930242;
inline constexpr DISPID UploadVideoLossResponse = 0x1930243;
inline constexpr DISPID DownloadRemoteLockout = 0x1930244;
inline constexpr DISPID UploadRemoteLockout = 0x1930245;
}  // namespace CamerasDispid

namespace CameraDispid {
inline constexpr DISPID RemoteLockUser = 0x1938222;
inline constexpr DISPID VideoPresent = 0x1938231;
inline constexpr DISPID AlarmDisplayingVideo = 0x1938233;
inline constexpr DISPID VideoLossDetectionCapable = 0x1938234;
inline constexpr DISPID VideoLossResponseActive = 0x1938235;
inline constexpr DISPID PositionDataAvailable = 0x1938236;
inline constexpr DISPID PerformRemoteFunction = 0x1938241;
inline constexpr DISPID PerformExtendedRemoteFunction = 0x1938242;
inline constexpr DISPID DigitalSetup = 0x1938243;
inline constexpr DISPID SetAbsolutePosition = 0x1938244;
inline constexpr DISPID GetAbsolutePosition = 0x1938245;
inline constexpr DISPID BeginRepetitivePositionUpdates = 0x1938246;
inline constexpr DISPID EndRepetitivePositionUpdates = 0x1938247;
inline constexpr DISPID GetDeviceInfo = 0x1938248;

// The configuration server's camera row.
inline constexpr DISPID RemoteFunctionLockedKeyboards = 0x1938801;
inline constexpr DISPID RemoteFunctionLockedUsers = 0x1938802;
inline constexpr DISPID RemoteID = 0x1938804;
inline constexpr DISPID RemoteBay = 0x1938805;
inline constexpr DISPID TrunkMonitor = 0x1938806;
inline constexpr DISPID CameraGroup = 0x1938807;
inline constexpr DISPID CameraType = 0x1938823;
inline constexpr DISPID EnableVideoLossResponse = 0x1938828;
inline constexpr DISPID IsControllable = 0x1938829;
}  // namespace CameraDispid

}  // namespace corvane
