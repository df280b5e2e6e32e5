// CHardwareCamerasProxy: the proxy of the hardware server's camera table: besides the device
// table's transfers, the video-loss response and remote lockout.
//
// CHardwareCameraProxy: the proxy of a camera: its live state, its remote functions and its
// position. Arguments as for every row proxy (HardwareRowProxy.h).
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareRowProxy.h"
#include "corv/core/proxies/HardwareTableProxy.h"

namespace corvane::corv {

class CHardwareCamerasProxy final : public CHardwareDeviceTableProxy {
public:
    void ConfigureVideoLossResponse(LPDISPATCH sink, LONG id);
    void DownloadVideoLossResponse(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadVideoLossResponse(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void DownloadRemoteLockout(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadRemoteLockout(LPDISPATCH table, LPDISPATCH sink, LONG id);
};

class CHardwareCameraProxy final : public CHardwareRowProxy {
public:
    BOOL GetVideoPresent();
    BOOL GetAlarmDisplayingVideo();
    BOOL GetVideoLossDetectionCapable();
    BOOL GetVideoLossResponseActive();
    BOOL GetPositionDataAvailable();
    // The user who has locked the camera's remote functions.
    LONG GetRemoteLockUser(LONG user, LPDISPATCH sink, LONG id);
    void SetRemoteLockUser(LONG user, LPDISPATCH sink, LONG id, LONG lockUser);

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
