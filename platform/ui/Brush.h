// The colours of the desktop (system colours) and the brushes, the grounds that windows are
// painted with and the patterns that the blits (CDC::PatBlt) lay down. A brush's handle is a value from the layer's brush table, never a
// pointer. GUI thread only (see UiApplication.h).
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/RasterOps.h"
#include "platform/ui/StockObjects.h"

// System colours (the Windows numbers).
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;

// The desktop palette's colour for index: button faces its button colour, button shadows its
// dark shade, the scroll bar's ground its light shade between the two. 0 (black) for an index
// the layer does not have. Needs the UI application (EnsureUiApplication).
COLORREF GetSysColor(int index);

// Brush styles (the Windows numbers).
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;

struct BrushStyle {
    UINT style;        // BS_*
    COLORREF colour;   // BS_SOLID and BS_HATCHED
    PatternRows rows;  // BS_HATCHED: set where the hatch runs; BS_PATTERN: the bitmap's bits
};

class CBrush {
public:
    CBrush() = default;
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;
    // Deletes the brush when it was created.
    ~CBrush();

    // Each makes the brush; FALSE when the brush exists already.
    // A solid one of colour.
    BOOL CreateSolidBrush(COLORREF colour);
    // Lines of hatch style (HS_*) in colour; the pixels between them are the context's
    // background colour, or stay as they were in TRANSPARENT background mode. FALSE too for an
    // unknown style.
    BOOL CreateHatchBrush(int style, COLORREF colour);
    // The top-left 8 by 8 pixels of a monochrome bitmap, copied: 0 bits draw in the context's
    // text colour, 1 bits in its background colour. FALSE too for a bitmap that is not
    // monochrome or is smaller than 8 by 8.
    BOOL CreatePatternBrush(const CBitmap* bitmap);
    // Forgets the colour and retires the handle; FALSE when there is no brush.
    BOOL DeleteObject();

    // The brush's handle; null before it is created.
    operator HBRUSH() const { return m_hObject; }
    HBRUSH GetSafeHandle() const { return m_hObject; }

private:
    BOOL Create(const BrushStyle& style);

    HBRUSH m_hObject = nullptr;
};

// The colour of a solid or hatched brush's handle; CLR_INVALID for a handle that is no live
// brush, or a pattern brush.
COLORREF GetBrushColor(HBRUSH brush);
// What a brush's handle paints; FALSE for a handle that is no live brush.
BOOL GetBrushStyle(HBRUSH brush, BrushStyle& style);
