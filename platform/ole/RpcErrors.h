// The HRESULTs of calls between processes.
#pragma once

#include "platform/win32/Errors.h"

// The peer process ended, or its connection broke, before the answer came.
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108);
// Only the thread that serves the process's endpoint may call across processes.
constexpr HRESULT RPC_E_WRONG_THREAD = static_cast<HRESULT>(0x8001010E);
// A call or reply that could not be read; the call did not happen, or its outcome is lost.
constexpr HRESULT RPC_E_INVALID_DATA = static_cast<HRESULT>(0x8001000F);
// No endpoint of that process could be reached.
constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;
constexpr HRESULT RPC_E_SERVER_UNAVAILABLE = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
