// The task allocator: memory that one side allocates and the other side frees, such as the
// names in STATSTG records.
#pragma once

#include "platform/win32/Types.h"

// A block of cb bytes, or null when there is no memory. Free it with CoTaskMemFree.
LPVOID CoTaskMemAlloc(SIZE_T cb);
// Resizes a block (pv may be null: then as CoTaskMemAlloc). Null when there is no memory; the
// old block is then still valid.
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
// Frees a block from CoTaskMemAlloc or CoTaskMemRealloc; null is ignored.
void CoTaskMemFree(LPVOID pv);
