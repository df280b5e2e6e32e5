// DISPIDs of the alarm set-up wizard's application object ("AlarmGuide.Application").
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace AlarmGuideDispid {
inline constexpr DISPID ExecuteWizard = 2;
inline constexpr DISPID Initialize = 3;
inline constexpr DISPID Uninitialize = 4;
}  // namespace AlarmGuideDispid

}  // namespace corvane
