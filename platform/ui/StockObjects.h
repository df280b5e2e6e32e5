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

struct FileResource;

// A system cursor when instance is null, else the cursor resource of that number from the
// registered resource modules (a program's resources are all its modules'); null for a
// system cursor the layer does not have and for a resource that does not exist.
HCURSOR LoadCursor(HINSTANCE instance, UINT cursorId);
// The resource a handle from LoadCursor names; null for system cursors and other handles.
const FileResource* CursorResourceOf(HCURSOR cursor);
