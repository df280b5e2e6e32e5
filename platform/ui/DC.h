// CDC: what a window's handlers paint with and the colours they choose for a control's text.
// The layer makes one for each question it asks (OnEraseBkgnd, OnCtlColor; see Dialog.h) and
// reads the colours back when the handler returns. GUI thread only (see UiApplication.h).
#pragma once

#include "platform/ui/Rect.h"

class QPainter;

// What OnCtlColor is asked for (the Windows numbers).
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_STATIC = 6;

class CDC {
public:
    // painter, which must outlive the context, draws on the window; null for a context that
    // only carries colours (FillSolidRect then draws nothing).
    CDC(QPainter* painter, COLORREF textColour, COLORREF textBackground);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Both answer the previous colour.
    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBkColor() const { return m_crBackground; }

    // Fills rect (the window's client coordinates) with colour.
    void FillSolidRect(const RECT& rect, COLORREF colour);

private:
    QPainter* m_pPainter;
    COLORREF m_crText;
    COLORREF m_crBackground;
};
