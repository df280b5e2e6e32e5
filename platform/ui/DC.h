// CDC: what a window's handlers paint with and the colours they choose for a control's text.
// The layer makes one for each question it asks (OnEraseBkgnd, OnCtlColor; see Dialog.h) and
// reads the colours back when the handler returns. GUI thread only (see UiApplication.h).
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/Rect.h"

class QPainter;

// DrawText formats (the Windows numbers).
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOPREFIX = 0x0800;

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

    // Drawing in pixels of the window's client coordinates; a context without a painter
    // draws nothing and measures nothing.
    // The one-pixel outline just inside rect.
    void FrameRect(const RECT& rect, COLORREF colour);
    // A one-pixel line from (x1, y1) up to, not including, (x2, y2).
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF colour);
    // Inverts every pixel of rect; a second call restores them.
    void InvertRect(const RECT& rect);
    // The font of DrawText and GetTextExtent: a face (or its installed substitute), a
    // character height in pixels and the weight (400 normal, 700 bold).
    void SelectFont(LPCTSTR face, int pixelHeight, int weight);
    // text in the text colour on a transparent ground, clipped to rect, with the DT_ format.
    void DrawText(const CString& text, const RECT& rect, UINT format);
    // The pixel width and height of text in the selected font; 0, 0 without a painter.
    void GetTextExtent(const CString& text, int& width, int& height) const;

private:
    QPainter* m_pPainter;
    COLORREF m_crText;
    COLORREF m_crBackground;
};
