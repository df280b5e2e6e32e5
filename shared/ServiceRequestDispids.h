// DISPIDs of a service request's actions: the enable flag and the two command texts.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace ServiceRequestActionDispid {
inline constexpr DISPID EnableAction = 0x19DE801;
inline constexpr DISPID ActivationAction = 0x19DE802;
inline constexpr DISPID DeactivationAction = 0x19DE803;
}  // namespace ServiceRequestActionDispid

}  // namespace corvane
