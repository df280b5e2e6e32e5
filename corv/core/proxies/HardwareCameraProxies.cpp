/*
 * Forwards camera calls to the hardware server through inherited helpers, chosen by the shape of
 * the arguments. CallWithSink serves calls with just a sink and an id, Transfer those that also
 * pass a table, and Call those with further values, whose types are spelled out. No method here
 * returns a value.
 */
#include "corv/core/proxies/HardwareCameraProxies.h"

namespace corvane::corv {

void CHardwareCamerasProxy::ConfigureVideoLossResponse(LPDISPATCH sink, LONG id)
{
    CallWithSink(CamerasDispid::ConfigureVideoLossResponse, sink, id);
}

void CHardwareCamerasProxy::DownloadVideoLossResponse(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(CamerasDispid::DownloadVideoLossResponse, table, sink, id);
}

void CHardwareCamerasProxy::UploadVideoLossResponse(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(CamerasDispid::UploadVideoLossResponse, table, sink, id);
}

void CHardwareCamerasProxy::DownloadRemoteLockout(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(CamerasDispid::DownloadRemoteLockout, table, sink, id);
}

void CHardwareCamerasProxy::UploadRemoteLockout(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(CamerasDispid::UploadRemoteLockout, table, sink, id);
}

void CHardwareCameraProxy::PerformRemoteFunction(LONG user, SHORT remoteFunction, LPDISPATCH sink, LONG id)
{
    // The VTS literals join into one string with a type for each argument, in order. A parameter
    // added, moved or retyped must be changed in both places; here only remoteFunction is a
    // VTS_I2.
    Call(CameraDispid::PerformRemoteFunction, VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4, user, remoteFunction, sink, id);
}

void CHardwareCameraProxy::PerformExtendedRemoteFunction(LONG user, LONG action, LONG duration, LPDISPATCH sink,
                                                         LONG id)
{
    // duration goes out as a 32-bit value like user and action.
    Call(CameraDispid::PerformExtendedRemoteFunction, VTS_I4 VTS_I4 VTS_I4 VTS_DISPATCH VTS_I4, user, action, duration,
         sink, id);
}

void CHardwareCameraProxy::SetAbsolutePosition(LONG user, LONG pan, LONG tilt, LONG lens, LPDISPATCH sink, LONG id)
{
    Call(CameraDispid::SetAbsolutePosition, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_DISPATCH VTS_I4, user, pan, tilt, lens,
         sink, id);
}

void CHardwareCameraProxy::GetAbsolutePosition(LPDISPATCH sink, LONG id)
{
    CallWithSink(CameraDispid::GetAbsolutePosition, sink, id);
}

void CHardwareCameraProxy::BeginRepetitivePositionUpdates(LONG mode, LPDISPATCH sink, LONG id)
{
    // The mode comes before the sink; ending the updates takes no mode.
    Call(CameraDispid::BeginRepetitivePositionUpdates, VTS_I4 VTS_DISPATCH VTS_I4, mode, sink, id);
}

void CHardwareCameraProxy::EndRepetitivePositionUpdates(LPDISPATCH sink, LONG id)
{
    CallWithSink(CameraDispid::EndRepetitivePositionUpdates, sink, id);
}

void CHardwareCameraProxy::GetDeviceInfo(LPDISPATCH sink, LONG id)
{
    CallWithSink(CameraDispid::GetDeviceInfo, sink, id);
}

}  // namespace corvane::corv
