// CDC: what a window's handlers paint with and the colours they choose for a control's text,
// and the surface that printing and the print preview draw on (PrintSurface.h). The layer
// makes one for each question it asks (OnEraseBkgnd, OnCtlColor; see Dialog.h) and reads the
// colours back when the handler returns. GUI thread only (see UiApplication.h).
//
// Coordinates are logical units of the text mapping mode (MM_TEXT), x to the right and y down:
// a window's pixels, or a printed page's dots (PrintSurface.h). Text metrics and extents come
// from the selected font alone, so that a page measures the same on paper and in the preview.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/Rect.h"
#include "platform/win32/Messages.h"

#include <memory>

class CFont;
class QFont;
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

inline constexpr int MM_TEXT = 1;

// GetClipBox's answers, with the Windows values.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;

// What the printing calls answer on a failure (StartDoc, StartPage, EndPage, EndDoc).
inline constexpr int SP_ERROR = -1;

struct SIZE {
    LONG cx;
    LONG cy;
};

struct TEXTMETRIC {
    LONG tmHeight;  // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmExternalLeading;
};

// lpszOutput: the file a job to the PDF device goes to; null asks the user (FileDialog.h).
struct DOCINFO {
    int cbSize;
    LPCTSTR lpszDocName;
    LPCTSTR lpszOutput;
};

class CDC {
public:
    // painter, which must outlive the context, draws on the window; null for a context that
    // only carries colours (drawing then draws nothing, measuring still measures).
    CDC(QPainter* painter, COLORREF textColour, COLORREF textBackground);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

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

    // Only MM_TEXT is drawn; answers the previous mode.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_nMapMode; }

    // Draws and measures with font from now on (null: the context's own font again); answers
    // the font selected before, null for the context's own. font must outlive its selection.
    CFont* SelectObject(CFont* font);
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    SIZE GetTextExtent(LPCTSTR text, int count) const;
    SIZE GetTextExtent(const CString& text) const;

    // The text's top-left corner at (x, y), in the text colour, the ground left as it is.
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    // The outline, in black and one device pixel wide; the inside is not filled.
    BOOL Rectangle(int left, int top, int right, int bottom);
    // MoveTo answers the previous position; LineTo draws up to (not including) the end.
    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y);

    // The area that can be drawn on: a window's client area, a printed page's printable area.
    virtual int GetClipBox(LPRECT rect) const;

    // TRUE on a printer's or the preview's surface.
    BOOL IsPrinting() const { return m_bPrinting; }

    // A print job (PrintSurface.h): the answers are above 0 on success, SP_ERROR on a failure
    // (GetPrintError tells why). A window's context has no job and fails them all.
    virtual int StartDoc(const DOCINFO* info);
    virtual int StartPage();
    virtual int EndPage();
    virtual int EndDoc();
    // Ends a job without finishing it: nothing of it stays behind.
    virtual int AbortDoc();
    // Why the last printing call failed, in the system's words; empty after a success.
    const CString& GetPrintError() const { return m_strPrintError; }

protected:
    // For the surfaces, which set their painter when a page starts (and for contexts that
    // only measure).
    explicit CDC(bool printing);
    void SetPainter(QPainter* painter) { m_pPainter = painter; }
    QPainter* GetPainter() const { return m_pPainter; }
    void SetPrintError(const CString& error) { m_strPrintError = error; }
    // The font drawn and measured with when none is selected.
    virtual QFont OwnFont() const;

private:
    QFont CurrentFont() const;

    QPainter* m_pPainter = nullptr;
    COLORREF m_crText = 0;
    COLORREF m_crBackground = 0xFFFFFF;
    int m_nMapMode = MM_TEXT;
    CFont* m_pFont = nullptr;
    POINT m_position{0, 0};
    bool m_bPrinting = false;
    CString m_strPrintError;
};
