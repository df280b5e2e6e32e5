// CBitmap: a picture held in memory, loaded from a bitmap resource of the registered
// resources (Resources.h), that a program may recolour before it shows it, or made empty to be
// drawn into through a memory context (CDC::CreateCompatibleDC). A colour bitmap holds 24-bit
// RGB pixels; a monochrome one holds only black (bit 0) and white (bit 1). GUI thread only.
#pragma once

#include "platform/win32/Types.h"

#include <memory>

class CDC;
class QImage;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// The colour of button faces and status bars: the ground of the application's windows.
COLORREF GetButtonFaceColor();

class CBitmap {
public:
    CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap();

    // Takes the picture of bitmap resource id. FALSE, the bitmap left as it was, when there
    // is no such resource or its file holds no picture.
    BOOL LoadBitmap(UINT id);
    // A black bitmap of width by height pixels in the format of dc's surface: monochrome when
    // dc is a memory context that holds a monochrome bitmap, colour otherwise (also for a null
    // dc). FALSE, the bitmap left as it was, when it exists already, a side is not above 0
    // or the memory for it cannot be had.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A bitmap of width by height pixels from bits, rows from the top, each row padded to a
    // 16-bit boundary, the leftmost pixel in a byte's high bit; null bits give a black one.
    // Only monochrome bitmaps (planes 1, bitsPerPixel 1) are made; FALSE for any other, and as
    // CreateCompatibleBitmap.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL IsMonochrome() const { return m_bMonochrome; }
    // The area of colour surface that holds (x, y), its pixels joined side by side (not
    // corner to corner), takes colour fill. FALSE, nothing changed, when the point lies
    // outside the picture or has another colour.
    BOOL FloodFillSurface(int x, int y, COLORREF surface, COLORREF fill);

    // Width and height in pixels; 0 by 0 before a picture is loaded.
    int GetWidth() const;
    int GetHeight() const;
    // The colour at (x, y); CLR_INVALID outside the picture.
    COLORREF GetPixel(int x, int y) const;

    // The picture for the layer's windows; null before one is loaded.
    const QImage* GetImage() const { return m_pImage.get(); }
    // The same for the memory contexts that draw into the bitmap.
    QImage* GetImage() { return m_pImage.get(); }

private:
    BOOL CreateBlank(int width, int height, bool monochrome);

    std::unique_ptr<QImage> m_pImage;
    bool m_bMonochrome = false;
};
