// DISPIDs of an audio group, beyond the members of every named row (RowDispid).
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace AudioGroupDispid {
inline constexpr DISPID Cameras = 0x19C8801;
}  // namespace AudioGroupDispid

}  // namespace corvane
