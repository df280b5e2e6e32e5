/*
 * Fills in and registers the window class of the grid windows, which has to happen before the
 * first of them is created.
 */
#include "corv/gridkit/GridWindowClass.h"

#include "platform/ui/WindowClass.h"
#include "platform/win32/Module.h"

namespace corvane::corv {

BOOL RegisterGridWindowClass()
{
    WNDCLASS windowClass{};
    // Without CS_DBLCLKS a double click would arrive as two plain presses.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = kGridWindowClassName;
    return RegisterClass(&windowClass) != 0 ? TRUE : FALSE;
}

}  // namespace corvane::corv
