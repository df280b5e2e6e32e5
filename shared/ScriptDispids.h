// DISPIDs of the command script table, beyond the members of every table (TableDispid).
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace ScriptDispid {
// The script's bytes as text.
inline constexpr DISPID ScriptData = 0x19B0801;
// The hardware server's script: the name of the switcher's start script.
inline constexpr DISPID StarScriptName = 0x19B0621;
}  // namespace ScriptDispid

}  // namespace corvane
