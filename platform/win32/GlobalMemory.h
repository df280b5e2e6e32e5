// Movable memory blocks (GlobalAlloc and friends) as far as the printer settings that the
// print dialogs hand around need them. A block is a handle of the process's handle table,
// never an address; its bytes are reached through GlobalLock. Any thread; one thread at a
// time per block.
#pragma once

#include "platform/win32/Types.h"

using HGLOBAL = HANDLE;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of bytes bytes (always zeroed), or null with the last error set. The flags are
// accepted for the callers' sake: every block is movable.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes, valid until the matching GlobalUnlock; null with ERROR_INVALID_HANDLE
// for a handle that is no block.
LPVOID GlobalLock(HGLOBAL block);
// FALSE once the last lock is undone (the Windows answer), also with the error cleared.
BOOL GlobalUnlock(HGLOBAL block);
// The block's size; 0 for a handle that is no block.
SIZE_T GlobalSize(HGLOBAL block);
// Null when the block was freed; the handle itself (error ERROR_INVALID_HANDLE) otherwise.
HGLOBAL GlobalFree(HGLOBAL block);
