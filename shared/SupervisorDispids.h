// DISPIDs of the system supervisor's document ("Super.Document").
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace SupervisorDispid {
inline constexpr DISPID Initialize = 0x2001;
}  // namespace SupervisorDispid

}  // namespace corvane
