// The colours of the desktop (system colours) and solid brushes, the grounds that windows
// are painted with. A brush's handle is a value from the layer's brush table, never a
// pointer. GUI thread only (see UiApplication.h).
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/StockObjects.h"

// System colours (the Windows numbers).
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;

// The desktop palette's colour for index: button faces its button colour, button shadows its
// dark shade, the scroll bar's ground its light shade between the two. 0 (black) for an index
// the layer does not have. Needs the UI application (EnsureUiApplication).
COLORREF GetSysColor(int index);

class CBrush {
public:
    CBrush() = default;
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;
    // Deletes the brush when it was created.
    ~CBrush();

    // Makes the brush a solid one of colour. FALSE when the brush exists already.
    BOOL CreateSolidBrush(COLORREF colour);
    // Forgets the colour and retires the handle; FALSE when there is no brush.
    BOOL DeleteObject();

    // The brush's handle; null before it is created.
    operator HBRUSH() const { return m_hObject; }
    HBRUSH GetSafeHandle() const { return m_hObject; }

private:
    HBRUSH m_hObject = nullptr;
};

// The colour of a solid brush's handle; CLR_INVALID for a handle that is no live brush.
COLORREF GetBrushColor(HBRUSH brush);
