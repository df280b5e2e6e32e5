// DISPIDs of a camera remote-function pair (an alarm camera, for one): the camera and the
// remote-function code sent with it.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace CameraRemoteFunctionDispid {
inline constexpr DISPID Camera = 0x1000804;
inline constexpr DISPID RemoteFunction = 0x1000805;
}  // namespace CameraRemoteFunctionDispid

}  // namespace corvane
