/*
 * Turns Win32 error codes into failure HRESULTs and throws them.
 */
#include "shared/ErrorCodes.h"

#include "platform/win32/Kernel.h"

namespace corvane {

HRESULT HResultFromWin32(DWORD error)
{
    if (error == ERROR_SUCCESS)
        return E_FAIL;
    // Error 5 becomes 0x80070005; bits above the low 16 are dropped.
    return static_cast<HRESULT>((error & 0xFFFF) | 0x80070000u);
}

HRESULT HResultFromLastError()
{
    return HResultFromWin32(GetLastError());
}

void ThrowErrorCode(HRESULT hr)
{
    throw static_cast<long>(hr);
}

void ThrowLastError()
{
    ThrowErrorCode(HResultFromLastError());
}

}  // namespace corvane
