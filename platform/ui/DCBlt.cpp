// CDC's memory contexts, mapping and blits (DC.h).
#include "platform/ui/Bitmap.h"
#include "platform/ui/Brush.h"
#include "platform/ui/DC.h"
#include "platform/ui/RasterOps.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0;
constexpr DWORD kPatInvert = 0x005A0049;  // D xor P

// COLORREF keeps red in its lowest byte and QImage's RGB32 keeps blue there, so the outer bytes
// change places: RGB(255, 0, 0), stored as 0x0000FF, becomes 0xFF0000. The top byte stays 0, which
// the pixel comparisons in Blit rely on.
std::uint32_t PixelOf(COLORREF colour)
{
    return std::uint32_t(GetRValue(colour)) << 16 | std::uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

// A colour drawn into a monochrome bitmap: white when it is light.
std::uint32_t MonochromeOf(std::uint32_t pixel)
{
    // The channels count equally: grey 128 sums to 384 and turns white, grey 127 sums to 381 and
    // turns black, and so does pure red with 255.
    const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 3 * 128 ? kWhite : kBlack;
}

int Round(double value)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return int(std::lround(value));
}

// What a blit writes into one pixel: (D and keep) xor put, so that any raster operation is
// two exact bitwise steps on any surface that can combine bits.
struct Combination {
    QImage keep;
    QImage put;
};

}  // namespace

BOOL CDC::CreateCompatibleDC(CDC*)
{
    if (GetPainter() != nullptr || m_pOwnBitmap)
        return FALSE;
    auto own = std::make_unique<CBitmap>();
    if (!own->CreateBitmap(1, 1, 1, 1, nullptr))
        return FALSE;
    // The context must own the bitmap before the call below, because SelectObject refuses any
    // bitmap while there is no own one.
    m_pOwnBitmap = std::move(own);
    SelectObject(m_pOwnBitmap.get());
    return TRUE;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!m_pOwnBitmap || bitmap == nullptr || bitmap->GetImage() == nullptr)
        return nullptr;
    // The picture already has this context's painter and a second one could not begin on it, so
    // reselecting ends here and changes nothing.
    if (bitmap == m_pBitmap)
        return bitmap == m_pOwnBitmap.get() ? nullptr : bitmap;
    // A picture takes one painter at a time: one selected elsewhere cannot be drawn into here.
    auto painter = std::make_unique<QPainter>();
    // The new painter begins while the old one is still in place, so a failure leaves the previous
    // selection fully usable.
    if (!painter->begin(bitmap->GetImage()))
        return nullptr;
    CBitmap* previous = m_pBitmap == m_pOwnBitmap.get() ? nullptr : m_pBitmap;
    // Replacing the old painter destroys and so ends it, which frees the previous bitmap to be
    // selected elsewhere. SetPainter has to follow before anything draws, since the pointer it
    // holds still names the destroyed painter.
    m_pMemoryPainter = std::move(painter);
    m_pBitmap = bitmap;
    SetPainter(m_pMemoryPainter.get());
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* previous = m_pBrush;
    m_pBrush = brush;
    return previous;
}

bool CDC::IsMonochromeSurface() const
{
    return m_pBitmap != nullptr && m_pBitmap->IsMonochrome();
}

int CDC::SetBkMode(int mode)
{
    const int previous = m_nBkMode;
    // Blit compares the mode with TRANSPARENT alone; any other value fills the gaps of a hatch.
    m_nBkMode = mode;
    return previous;
}

POINT CDC::SetBrushOrg(int x, int y)
{
    const POINT previous = m_brushOrigin;
    m_brushOrigin = POINT{x, y};
    return previous;
}

int CDC::SetStretchBltMode(int mode)
{
    const int previous = m_nStretchMode;
    m_nStretchMode = mode;
    return previous;
}

POINT CDC::SetWindowOrg(int x, int y)
{
    const POINT previous = m_windowOrigin;
    m_windowOrigin = POINT{x, y};
    return previous;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    const POINT previous = m_viewportOrigin;
    m_viewportOrigin = POINT{x, y};
    return previous;
}

SIZE CDC::SetWindowExt(int cx, int cy)
{
    const SIZE previous = m_windowExtent;
    // LPtoDP divides by this extent, so a 0 on one side refuses both. Negative sides are kept:
    // with the opposite sign in the viewport extent the axis is mirrored, and Blit then refuses a
    // rectangle of positive size because its mapped side is negative.
    if (cx != 0 && cy != 0)
        m_windowExtent = SIZE{cx, cy};
    return previous;
}

SIZE CDC::SetViewportExt(int cx, int cy)
{
    const SIZE previous = m_viewportExtent;
    // DPtoLP divides by this extent, hence the same refusal of 0.
    if (cx != 0 && cy != 0)
        m_viewportExtent = SIZE{cx, cy};
    return previous;
}

POINT CDC::ToDevice(POINT point) const
{
    POINT device = point;
    LPtoDP(&device);
    return device;
}

BOOL CDC::LPtoDP(POINT* points, int count) const
{
    if (points == nullptr)
        return FALSE;
    const bool scaled = m_nMapMode == MM_ANISOTROPIC;
    const double sx = scaled ? double(m_viewportExtent.cx) / double(m_windowExtent.cx) : 1.0;
    const double sy = scaled ? double(m_viewportExtent.cy) / double(m_windowExtent.cy) : 1.0;
    for (int i = 0; i < count; ++i) {
        // The origins count in both modes, the extents only in MM_ANISOTROPIC. With window origin
        // 10, viewport origin 5 and extents 100 to 250, logical 13 gives 3 * 2.5 = 7.5, rounded to
        // 8, plus 5: device 13.
        points[i].x = Round(double(points[i].x - m_windowOrigin.x) * sx) + m_viewportOrigin.x;
        points[i].y = Round(double(points[i].y - m_windowOrigin.y) * sy) + m_viewportOrigin.y;
    }
    return TRUE;
}

BOOL CDC::DPtoLP(POINT* points, int count) const
{
    if (points == nullptr)
        return FALSE;
    const bool scaled = m_nMapMode == MM_ANISOTROPIC;
    const double sx = scaled ? double(m_windowExtent.cx) / double(m_viewportExtent.cx) : 1.0;
    const double sy = scaled ? double(m_windowExtent.cy) / double(m_viewportExtent.cy) : 1.0;
    for (int i = 0; i < count; ++i) {
        // The inverse of LPtoDP, but rounding can lose a unit when the mapping shrinks: at 100 to
        // 50 with origins of 0, logical 3 becomes device 2, which comes back as 4.
        points[i].x = Round(double(points[i].x - m_viewportOrigin.x) * sx) + m_windowOrigin.x;
        points[i].y = Round(double(points[i].y - m_viewportOrigin.y) * sy) + m_windowOrigin.y;
    }
    return TRUE;
}

const QImage* CDC::SourceImage() const
{
    if (m_pBitmap != nullptr)
        return m_pBitmap->GetImage();
    const QPaintDevice* device = GetPainter() != nullptr ? GetPainter()->device() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    // The device type was checked above, so the cast to QImage holds.
    return static_cast<const QImage*>(device);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    // Equal logical sizes can still scale, because source and destination each map them with their
    // own extents.
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int widthSrc, int heightSrc,
                     DWORD rop)
{
    // Both corners are mapped rather than the size, so that neighbouring rectangles share an edge.
    // At a scale of 1.5, the units 0 to 1 and 1 to 2 become the pixels 0 to 2 and 2 to 3, without
    // gap or overlap.
    const POINT topLeft = ToDevice(POINT{x, y});
    const POINT bottomRight = ToDevice(POINT{x + width, y + height});
    RECT from{};
    if (source != nullptr) {
        const POINT sourceTopLeft = source->ToDevice(POINT{xSrc, ySrc});
        const POINT sourceBottomRight = source->ToDevice(POINT{xSrc + widthSrc, ySrc + heightSrc});
        from = RECT{sourceTopLeft.x, sourceTopLeft.y, sourceBottomRight.x, sourceBottomRight.y};
    }
    return Blit(RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, source, from, rop, SelectedBrush());
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    if (RopUsesSource(rop))
        return FALSE;
    const POINT topLeft = ToDevice(POINT{x, y});
    const POINT bottomRight = ToDevice(POINT{x + width, y + height});
    return Blit(RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, nullptr, RECT{}, rop, SelectedBrush());
}

void CDC::DrawFocusRect(const RECT& rect)
{
    const POINT topLeft = ToDevice(POINT{rect.left, rect.top});
    const POINT bottomRight = ToDevice(POINT{rect.right, rect.bottom});
    const LONG width = bottomRight.x - topLeft.x;
    const LONG height = bottomRight.y - topLeft.y;
    if (width <= 0 || height <= 0)
        return;
    // White where x + y is even on the device grid: the dots of neighbouring frames line up.
    const BrushStyle dots{BS_HATCHED, RGB(255, 255, 255), {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    // Blit draws the clear bits of a hatch in the background colour, and D xor black leaves a
    // pixel as it is, while D xor white inverts it. The context's own colour, mode and brush
    // origin are borrowed for this and put back at the end.
    const COLORREF ground = SetBkColor(RGB(0, 0, 0));
    const int mode = SetBkMode(OPAQUE);
    const POINT origin = SetBrushOrg(0, 0);
    // The side strips leave out the corners, since a pixel inverted twice would be back where it
    // was. A frame of 4 by 3 takes 4 + 4 + 1 + 1 = 10 pixels, each once.
    const RECT strips[] = {
        {topLeft.x, topLeft.y, bottomRight.x, topLeft.y + 1},
        {topLeft.x, bottomRight.y - 1, bottomRight.x, bottomRight.y},
        {topLeft.x, topLeft.y + 1, topLeft.x + 1, bottomRight.y - 1},
        {bottomRight.x - 1, topLeft.y + 1, bottomRight.x, bottomRight.y - 1},
    };
    for (const RECT& strip : strips) {
        // A frame one pixel high or wide has its lines on top of each other: each drawn once.
        if (strip.right > strip.left && strip.bottom > strip.top && (height > 1 || &strip != &strips[1]) &&
            (width > 1 || &strip != &strips[3]))
            Blit(strip, nullptr, RECT{}, kPatInvert, dots);
    }
    SetBrushOrg(int(origin.x), int(origin.y));
    SetBkMode(mode);
    SetBkColor(ground);
}

BrushStyle CDC::SelectedBrush() const
{
    BrushStyle brush{BS_SOLID, RGB(255, 255, 255), {}};
    if (m_pBrush != nullptr)
        GetBrushStyle(*m_pBrush, brush);
    return brush;
}

BOOL CDC::Blit(const RECT& target, CDC* source, const RECT& from, DWORD rop, const BrushStyle& brush)
{
    const int width = int(target.right - target.left);
    const int height = int(target.bottom - target.top);
    if (width <= 0 || height <= 0)
        return FALSE;
    const bool usesSource = RopUsesSource(rop);
    const QImage* sourceImage = usesSource && source != nullptr ? source->SourceImage() : nullptr;
    const int widthSrc = int(from.right - from.left);
    const int heightSrc = int(from.bottom - from.top);
    if (usesSource && (sourceImage == nullptr || widthSrc <= 0 || heightSrc <= 0))
        return FALSE;
    // Checked after the arguments, so a context that only carries colours still answers FALSE for
    // a bad call.
    if (GetPainter() == nullptr)
        return TRUE;

    const bool monochrome = IsMonochromeSurface();
    const bool sourceMonochrome = usesSource && source->IsMonochromeSurface();
    // A monochrome destination holds just black and white, so its colours are reduced first.
    // sourceGround below is not reduced, as it is compared with the raw pixels of a colour source.
    const std::uint32_t text = monochrome ? MonochromeOf(PixelOf(GetTextColor())) : PixelOf(GetTextColor());
    const std::uint32_t ground = monochrome ? MonochromeOf(PixelOf(GetBkColor())) : PixelOf(GetBkColor());
    const std::uint32_t sourceGround = usesSource ? PixelOf(source->GetBkColor()) : 0;

    const std::uint32_t brushColour = monochrome ? MonochromeOf(PixelOf(brush.colour)) : PixelOf(brush.colour);

    Combination combination{QImage(width, height, QImage::Format_RGB32), QImage(width, height, QImage::Format_RGB32)};
    if (combination.keep.isNull() || combination.put.isNull())
        return FALSE;
    const bool usesPattern = RopUsesPattern(rop);
    bool needsDestination = RopUsesDestination(rop);
    for (int row = 0; row < height; ++row) {
        const int yDevice = int(target.top) + row;
        // Rounds down, so the offset stays below heightSrc: 5 source rows onto 3 give the rows 0,
        // 1 and 3. The product is formed in 64 bits because two large sides can exceed an int.
        const int ySource = int(from.top) + int(std::int64_t(row) * heightSrc / height);
        for (int column = 0; column < width; ++column) {
            const int xDevice = int(target.left) + column;
            std::uint32_t s = 0;
            if (usesSource) {
                const int xSource = int(from.left) + int(std::int64_t(column) * widthSrc / width);
                if (!sourceImage->valid(xSource, ySource)) {
                    // White in keep and black in put give (D and white) xor black = D.
                    // needsDestination must be set as well, or the single copy at the end would
                    // paint this pixel black.
                    combination.keep.setPixel(column, row, kWhite);
                    combination.put.setPixel(column, row, kBlack);
                    needsDestination = true;
                    continue;
                }
                // Drops the alpha byte, which would make every comparison with kWhite or
                // sourceGround fail.
                const std::uint32_t raw = sourceImage->pixel(xSource, ySource) & kWhite;
                if (sourceMonochrome && !monochrome)
                    s = raw == kWhite ? ground : text;
                else if (!sourceMonochrome && monochrome)
                    s = raw == sourceGround ? kWhite : kBlack;
                else
                    s = raw;
            }
            std::uint32_t p = brushColour;
            if (usesPattern && brush.style != BS_SOLID) {
                // Device coordinates, not the row and column of this blit, so that the pattern
                // runs on unbroken across neighbouring blits.
                const bool bit = PatternBit(brush.rows, xDevice, yDevice, int(m_brushOrigin.x), int(m_brushOrigin.y));
                if (brush.style == BS_PATTERN) {
                    // The opposite of a hatch, where a set bit takes the brush colour and a clear
                    // bit the background.
                    p = bit ? ground : text;
                } else if (!bit && m_nBkMode == TRANSPARENT) {
                    // The gaps of a hatch keep what is there.
                    combination.keep.setPixel(column, row, kWhite);
                    combination.put.setPixel(column, row, kBlack);
                    needsDestination = true;
                    continue;
                } else if (!bit) {
                    p = ground;
                }
            }
            // Evaluating the operation for a destination of all 0 and all 1 bits shows what it
            // does to each bit. Where the two results differ, the bit depends on D and keep holds
            // 1; put is the result for 0. For D xor P with a white P they are white and black, so
            // keep and put are both white and D is inverted.
            const std::uint32_t onClear = ApplyRop3(rop, 0, s, p);
            const std::uint32_t onSet = ApplyRop3(rop, kWhite, s, p);
            combination.keep.setPixel(column, row, onClear ^ onSet);
            combination.put.setPixel(column, row, onClear);
        }
    }

    // Both images are complete before the first draw, so a blit whose source is this same bitmap
    // reads pixels it has not yet overwritten, even when the rectangles overlap.
    QPainter& painter = *GetPainter();
    painter.save();
    const QPoint at(int(target.left), int(target.top));
    if (needsDestination) {
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter.drawImage(at, combination.keep);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    } else {
        // Here keep is black everywhere, and copying put gives the same result in one step.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
    painter.drawImage(at, combination.put);
    painter.restore();
    return TRUE;
}
