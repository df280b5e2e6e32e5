// How the editors' property sheet (CPropSht) fills the configuration view and which keys it
// leaves to others: the arithmetic and the key choice apart from the sheet's window, so that
// the sheet's size and key handlers only apply them. Pure functions; any thread.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corv {

// A child window's place in the sheet's client area, in pixels.
struct SheetPlacement {
    int x;
    int y;
    int cx;
    int cy;

    friend bool operator==(const SheetPlacement&, const SheetPlacement&) = default;
};

// The tab control and the current page inside a sheet of width by height.
struct SheetLayout {
    SheetPlacement tab;
    SheetPlacement page;
};
SheetLayout SheetLayoutFor(int width, int height);

// Whether the page at tab index lays out inner controls of its own after a resize: the alarm
// page (its inner sheet), the sequence, lockout and parameter pages.
bool PageHasInnerLayout(int tab);

// A key message that reaches the sheet before its dialog handling.
struct SheetKey {
    UINT nVirtKey;
    bool bKeyDown;
    bool bShift;
    bool bAlt;
};

enum class SheetKeyRoute {
    Window,   // the window's normal handling: Shift+F1 starts the frame's context help
    Swallow,  // Alt with minus, which would open the child frame's window menu
    Sheet,    // the sheet's own dialog handling
};
SheetKeyRoute RouteSheetKey(const SheetKey& key);

}  // namespace corvane::corv
