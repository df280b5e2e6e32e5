// CHardwareCamerasProxy: the proxy of the hardware server's camera table: besides the device
// table's transfers, the video-loss response and remote lockout.
//
// CHardwareCameraProxy: the proxy of a camera: its live state, its remote functions and its
// position. Arguments as for every row proxy (HardwareRowProxy.h).
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareLiveMembers.h"
#include "corv/core/proxies/HardwareRowProxy.h"
#include "corv/core/proxies/HardwareTableProxy.h"

#include "shared/CameraDispids.h"

namespace corvane::corv {

class CHardwareCamerasProxy final : public CHardwareDeviceTableProxy {
public:
    void ConfigureVideoLossResponse(LPDISPATCH sink, LONG id);
    void DownloadVideoLossResponse(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadVideoLossResponse(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void DownloadRemoteLockout(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadRemoteLockout(LPDISPATCH table, LPDISPATCH sink, LONG id);
};

// The camera's live properties, described once (HardwareLiveMembers.h), in the order of the
// camera row's dispatch map. RemoteLockUser is the user who has locked the camera's remote
// functions.
// clang-format off
#define CORVANE_CAMERA_LIVE_MEMBERS(X)                \
    X(GET,           VideoPresent,              BOOL) \
    X(GET,           AlarmDisplayingVideo,      BOOL) \
    X(GET,           PositionDataAvailable,     BOOL) \
    X(GET,           VideoLossDetectionCapable, BOOL) \
    X(GET,           VideoLossResponseActive,   BOOL) \
    X(USER_PROPERTY, RemoteLockUser,            I4)
// clang-format on
#define CORVANE_CAMERA_PROXY_MEMBER(kind, name, type) CORVANE_LIVE_PROXY_##kind(CameraDispid::name, name, type)

class CHardwareCameraProxy final : public CHardwareRowProxy {
public:
    CORVANE_CAMERA_LIVE_MEMBERS(CORVANE_CAMERA_PROXY_MEMBER)

    void PerformRemoteFunction(LONG user, SHORT remoteFunction, LPDISPATCH sink, LONG id);
    // The hardware server takes duration as a 16-bit value.
    void PerformExtendedRemoteFunction(LONG user, LONG action, LONG duration, LPDISPATCH sink, LONG id);
    void SetAbsolutePosition(LONG user, LONG pan, LONG tilt, LONG lens, LPDISPATCH sink, LONG id);
    // The position arrives on sink.
    void GetAbsolutePosition(LPDISPATCH sink, LONG id);
    void BeginRepetitivePositionUpdates(LONG mode, LPDISPATCH sink, LONG id);
    void EndRepetitivePositionUpdates(LPDISPATCH sink, LONG id);
    // The answer arrives on sink.
    void GetDeviceInfo(LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
