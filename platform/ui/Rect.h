// Rectangles of windows in pixels, the client area of a window, and where a window stands on
// the screen. GUI thread only (see UiApplication.h).
#pragma once

#include "platform/win32/Types.h"

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

// SetWindowPos flags, with the Windows values.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
// SetWindowPos's insertAfter: below every other window.
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);

// The window's client area in its own coordinates: left and top 0, right and bottom its
// width and height. FALSE (and *rect untouched) for a handle that is no live window.
BOOL GetClientRect(HWND window, LPRECT rect);
// The window's rectangle on the screen, its frame included where the window system has drawn
// one. FALSE (and *rect untouched) for a handle that is no live window.
BOOL GetWindowRect(HWND window, LPRECT rect);
// Moves the window's top-left corner to (x, y) (screen coordinates for a top-level window,
// its parent's client coordinates for a child) unless SWP_NOMOVE, sizes it to cx by cy, its
// frame included, unless SWP_NOSIZE, and shows it with SWP_SHOWWINDOW, then without taking
// the activation when SWP_NOACTIVATE is given too. insertAfter HWND_BOTTOM puts it below its
// siblings (for a top-level window: below the program's other windows) unless SWP_NOZORDER;
// any other value leaves the stacking order to the window system. FALSE for a handle that is
// no live window.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
