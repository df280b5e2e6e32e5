// CBitmap: a picture held in memory, loaded from a bitmap resource of the registered
// resources (Resources.h), that a program may recolour before it shows it. GUI thread only.
#pragma once

#include "platform/win32/Types.h"

#include <memory>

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

private:
    std::unique_ptr<QImage> m_pImage;
};
