// Rectangles of windows in pixels, and the client area of a window. GUI thread only (see
// UiApplication.h).
#pragma once

#include "platform/win32/Types.h"

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

// The window's client area in its own coordinates: left and top 0, right and bottom its
// width and height. FALSE (and *rect untouched) for a handle that is no live window.
BOOL GetClientRect(HWND window, LPRECT rect);
