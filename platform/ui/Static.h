// CStatic: a static text control that a program adds to a window at run time (templates
// make their own). GUI thread only (see UiApplication.h).
#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
public:
    CStatic() = default;
    // Destroys the control when it is still there.
    ~CStatic() override;

    // Creates the control as a child of parent, with parent's font, at rect (pixels, in the
    // parent's client coordinates). style takes WS_VISIBLE and the text alignment SS_LEFT,
    // SS_CENTER or SS_RIGHT. FALSE when parent has no window or this control exists already.
    // The control goes with its parent, or with this object, whichever goes first.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};
