// The shared objects of the window system that nobody creates or frees: the system cursors
// and the stock GDI objects. Their handles are fixed values that name the object; they are
// never pointers. Any thread.
#pragma once

#include "platform/win32/Types.h"

using HGDIOBJ = HANDLE;
using HBRUSH = HGDIOBJ;
using HICON = HANDLE;
using HCURSOR = HICON;

// Stock objects (the Windows numbers).
inline constexpr int LTGRAY_BRUSH = 1;

// The stock object's handle; null for a number the layer does not have.
HGDIOBJ GetStockObject(int object);

// System cursors (the Windows numbers).
inline constexpr UINT IDC_ARROW = 32512;

// A system cursor when instance is null; null for cursors the layer does not have and for
// any instance's own cursors (none are used).
HCURSOR LoadCursor(HINSTANCE instance, UINT cursorId);
