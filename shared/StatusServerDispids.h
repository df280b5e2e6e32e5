// DISPIDs of the status and event-log server's document ("Stat.Document"), which the
// configuration server drives while a document is on line.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace StatusServerDispid {
inline constexpr DISPID EventLogPath = 0x1001;
inline constexpr DISPID Initialized = 0x1002;
inline constexpr DISPID UserLevel = 0x1003;
inline constexpr DISPID Visible = 0x1004;
inline constexpr DISPID Initialize = 0x2001;
inline constexpr DISPID UnInitialize = 0x2002;
inline constexpr DISPID GetEventOptions = 0x2003;
inline constexpr DISPID LogToFile = 0x2004;
inline constexpr DISPID GetLogToFile = 0x2005;
inline constexpr DISPID EventLoggingMessage = 0x2006;
}  // namespace StatusServerDispid

// The values of Initialized.
namespace StatusServerState {
inline constexpr SHORT NotInitialized = 0;
inline constexpr SHORT Initializing = 1;
inline constexpr SHORT Running = 2;
inline constexpr SHORT Uninitialized = 4;
}  // namespace StatusServerState

}  // namespace corvane
