// The window class of the grid control, registered once at start-up before any grid window
// is created. GUI thread only.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corv {

// The class every grid window is created with.
inline constexpr char kGridWindowClassName[] = "GridControl";

// Registers kGridWindowClassName for the program's module: double clicks, the arrow cursor,
// the light grey stock brush, no menu, the default window procedure. FALSE when
// RegisterClass fails (the class is registered already, for one); GetLastError tells why.
BOOL RegisterGridWindowClass();

}  // namespace corvane::corv
