// Window classes: the process's table of registered classes that RegisterClass fills and
// GetClassInfo reads. A class is known by its instance and its name (compared without
// regard to case), as an application class is on Windows; registering a name again for the
// same instance fails. Windows of the layer are Qt widgets, so the class procedure is kept
// for the callers that ask, not called. GUI thread only (see UiApplication.h).
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/StockObjects.h"

using ATOM = WORD;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Class styles (the Windows bits).
inline constexpr UINT CS_DBLCLKS = 0x0008;

inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCTSTR lpszMenuName;  // null for none
    LPCTSTR lpszClassName;
};

// Registers a copy of *windowClass (its strings copied too) and answers the class's atom;
// 0 with ERROR_INVALID_PARAMETER for a null class or name, or ERROR_CLASS_ALREADY_EXISTS
// when the instance has a class of that name.
ATOM RegisterClass(const WNDCLASS* windowClass);

// Copies the registered class into *windowClass and answers TRUE; its strings point into
// the table and live for the rest of the process. FALSE with ERROR_CLASS_DOES_NOT_EXIST
// when the instance has no class of that name.
BOOL GetClassInfo(HINSTANCE instance, LPCTSTR className, WNDCLASS* windowClass);

// The default procedure of the layer: the widget already does the default handling of each
// message, so it answers 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
