// CDC: what a window's handlers paint with and the colours they choose for a control's text,
// and the surface that printing and the print preview draw on (PrintSurface.h). The layer
// makes one for each question it asks (OnEraseBkgnd, OnCtlColor; see Dialog.h) and reads the
// colours back when the handler returns. GUI thread only (see UiApplication.h).
//
// Coordinates are logical units of the text mapping mode (MM_TEXT), x to the right and y down:
// a window's pixels, or a printed page's dots (PrintSurface.h). Text metrics and extents come
// from the selected font alone, so that a page measures the same on paper and in the preview.
//
// A memory context (CreateCompatibleDC) draws into the bitmap selected into it. The blits
// (BitBlt, StretchBlt, PatBlt; DCBlt.cpp) combine destination, source and the selected brush
// with a raster operation (RasterOps.h) exactly, bit by bit, and they alone follow the
// mapping set with SetMapMode and the window and viewport calls (origins, and the extents of
// MM_ANISOTROPIC); the other drawing calls stay in device pixels.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/Rect.h"
#include "platform/win32/Messages.h"

#include <memory>

class CBitmap;
class CBrush;
class CFont;
struct BrushStyle;
class QFont;
class QImage;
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
inline constexpr int MM_ANISOTROPIC = 8;

// Background modes: whether the gaps of a hatch are filled with the background colour.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// How StretchBlt scales: COLORONCOLOR takes the nearest source pixel (the only mode drawn).
inline constexpr int COLORONCOLOR = 3;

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
    // A context with no surface yet, for CreateCompatibleDC.
    CDC();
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

    // Makes this context (one made with CDC()) a memory context that draws into a bitmap of
    // the format of dc's surface (null dc: the screen's). It holds a 1 by 1 monochrome bitmap
    // until one is selected. FALSE when the context has a surface already.
    BOOL CreateCompatibleDC(CDC* dc);
    // A memory context draws into bitmap from now on; bitmap must outlive its selection.
    // Answers the bitmap selected before, null for the context's own (or when this is no
    // memory context, bitmap holds no picture or is selected into another context, and then
    // nothing changes).
    CBitmap* SelectObject(CBitmap* bitmap);
    // The brush of the blits from now on (null: the white brush again); answers the one
    // selected before, null for the white brush. brush must outlive its selection.
    CBrush* SelectObject(CBrush* brush);
    // true for a memory context that holds a monochrome bitmap.
    bool IsMonochromeSurface() const;

    // Both answer the previous value.
    int SetBkMode(int mode);
    int GetBkMode() const { return m_nBkMode; }
    // The device point on which the brush patterns' top-left corners are aligned.
    POINT SetBrushOrg(int x, int y);
    int SetStretchBltMode(int mode);

    // MM_TEXT maps one logical unit to one device pixel and ignores the extents;
    // MM_ANISOTROPIC maps window extents onto viewport extents. Answers the previous mode.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_nMapMode; }
    // Each answers the previous value. An extent with a side of 0 is refused (the previous
    // value is answered and kept).
    POINT SetWindowOrg(int x, int y);
    POINT SetViewportOrg(int x, int y);
    SIZE SetWindowExt(int cx, int cy);
    SIZE SetViewportExt(int cx, int cy);
    // Converts count points from logical units to device pixels and back, rounding to the
    // nearest pixel (unit).
    BOOL LPtoDP(POINT* points, int count = 1) const;
    BOOL DPtoLP(POINT* points, int count = 1) const;

    // Each combines the rectangle of width by height at (x, y) with rop (RasterOps.h): the
    // source is the rectangle at (xSrc, ySrc) of source's surface, each in its context's
    // logical units, and the pattern is the selected brush. A monochrome source draws its 0
    // bits in this context's text colour and its 1 bits in the background colour; a colour
    // source drawn into a monochrome bitmap gives 1 where it has the source context's
    // background colour and 0 elsewhere. Pixels whose source lies outside source's surface
    // stay as they are. FALSE, nothing drawn, when rop needs a source and source is null or
    // has a surface that cannot be read (only memory contexts and contexts painting on an
    // image can be), or when a mapped side is not above 0.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    // The same, scaling the source's rectangle of widthSrc by heightSrc onto the destination's
    // by the nearest pixel.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int widthSrc, int heightSrc,
                    DWORD rop);
    // rop over the rectangle with the pattern and the destination only: FALSE for a rop that
    // needs a source.
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // Inverts every other pixel of the one-pixel frame just inside rect (logical units), so
    // that a second call with the same rectangle restores it.
    void DrawFocusRect(const RECT& rect);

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
    // The pixels a blit reads from this context as its source; null when they cannot be read.
    const QImage* SourceImage() const;
    POINT ToDevice(POINT point) const;
    BOOL Blit(const RECT& target, CDC* source, const RECT& from, DWORD rop, const BrushStyle& brush);
    BrushStyle SelectedBrush() const;

    QPainter* m_pPainter = nullptr;
    COLORREF m_crText = 0;
    COLORREF m_crBackground = 0xFFFFFF;
    int m_nMapMode = MM_TEXT;
    CFont* m_pFont = nullptr;
    POINT m_position{0, 0};
    bool m_bPrinting = false;
    CString m_strPrintError;
    CBrush* m_pBrush = nullptr;
    int m_nBkMode = OPAQUE;
    POINT m_brushOrigin{0, 0};
    int m_nStretchMode = COLORONCOLOR;
    POINT m_windowOrigin{0, 0};
    POINT m_viewportOrigin{0, 0};
    SIZE m_windowExtent{1, 1};
    SIZE m_viewportExtent{1, 1};
    // A memory context's own bitmap, the one selected and the painter that draws into it (the
    // painter last, so that it ends before the bitmaps go).
    std::unique_ptr<CBitmap> m_pOwnBitmap;
    CBitmap* m_pBitmap = nullptr;
    std::unique_ptr<QPainter> m_pMemoryPainter;
};
