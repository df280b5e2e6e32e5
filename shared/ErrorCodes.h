// Win32 errors as HRESULTs, and the throws that carry them. A thrown HRESULT is a plain
// `long`; catch it as such.
#pragma once

#include "platform/win32/Types.h"

namespace corvane {

// E_FAIL for 0 (a failure that left no error code); otherwise (error & 0xFFFF) | 0x80070000.
HRESULT HResultFromWin32(DWORD error);
// HResultFromWin32 of the calling thread's last error.
HRESULT HResultFromLastError();

[[noreturn]] void ThrowErrorCode(HRESULT hr);
// For failed Win32 calls on paths that cannot return a result.
[[noreturn]] void ThrowLastError();

}  // namespace corvane
