// Module handles: the program and the shared libraries loaded into it.
#pragma once

#include "platform/win32/Types.h"

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;

// The handle of a module already loaded into the process: null moduleName for the program
// itself. Null with ERROR_MOD_NOT_FOUND when no loaded module has that name; never loads
// one. The handle stays valid while the module is loaded and is not closed. Any thread.
HMODULE GetModuleHandle(LPCSTR moduleName);

// The full path of the program's file (module null; any other module: 0 with
// ERROR_MOD_NOT_FOUND) in fileName, cut to size - 1 characters and ended with a NUL. The
// length copied; size after a cut, with ERROR_INSUFFICIENT_BUFFER. Any thread.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
