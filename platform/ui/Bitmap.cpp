/*
 * Keeps a picture as a QImage, loaded from a resource file or created blank, and lets callers
 * read, fill and draw into it. Both kinds of bitmap use the same 32-bit pixel format; monochrome
 * is only a flag beside the image. The two create calls go through CreateBlank, which refuses to
 * replace an existing picture, while LoadBitmap replaces it.
 */
#include "platform/ui/Bitmap.h"

#include "platform/ui/DC.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <filesystem>
#include <vector>

namespace {

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are moved one
// by one. The result is opaque, as pixels read from an RGB32 image are, which lets the two be
// compared directly.
QRgb RgbOf(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace

COLORREF GetButtonFaceColor()
{
    const QColor face = QApplication::palette().color(QPalette::Window);
    return RGB(BYTE(face.red()), BYTE(face.green()), BYTE(face.blue()));
}

CBitmap::CBitmap() = default;

CBitmap::~CBitmap() = default;

BOOL CBitmap::LoadBitmap(UINT id)
{
    const FileResource* bitmap = FindBitmapResource(id);
    if (!bitmap)
        return FALSE;
    const std::filesystem::path path = std::filesystem::path(bitmap->folder) / bitmap->path;
    QImage image(QString::fromLocal8Bit(path.c_str()));
    if (image.isNull())
        return FALSE;
    // One fixed format whatever the file held, so that setPixel takes a colour and not a palette
    // index.
    m_pImage = std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB32));
    m_bMonochrome = false;
    return TRUE;
}

BOOL CBitmap::CreateBlank(int width, int height, bool monochrome)
{
    if (m_pImage || width <= 0 || height <= 0)
        return FALSE;
    auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return FALSE;
    image->fill(Qt::black);
    m_pImage = std::move(image);
    m_bMonochrome = monochrome;
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return CreateBlank(width, height, dc != nullptr && dc->IsMonochromeSurface());
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || bitsPerPixel != 1 || !CreateBlank(width, height, true))
        return FALSE;
    if (bits == nullptr)
        return TRUE;
    const auto* bytes = static_cast<const BYTE*>(bits);
    // Bytes per row, rounded up to whole 16-bit words: a width of 17 gives 32 / 16 * 2 = 4.
    const int stride = (width + 15) / 16 * 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For x = 10 this takes byte 1 of the row and shifts by 5, the third bit from the
            // left. Clear bits need no work, since the image starts black.
            if ((bytes[y * stride + x / 8] >> (7 - x % 8)) & 1)
                m_pImage->setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    return TRUE;
}

BOOL CBitmap::FloodFillSurface(int x, int y, COLORREF surface, COLORREF fill)
{
    if (!m_pImage || !m_pImage->valid(x, y))
        return FALSE;
    const QRgb from = RgbOf(surface);
    const QRgb to = RgbOf(fill);
    if (m_pImage->pixel(x, y) != from)
        return FALSE;
    // Must come before the loop: with equal colours a filled pixel would still match, and the fill
    // would never end.
    if (from == to)
        return TRUE;
    std::vector<QPoint> pending{{x, y}};
    while (!pending.empty()) {
        const QPoint point = pending.back();
        pending.pop_back();
        // A point can be queued by several neighbours and may lie outside the picture, so it is
        // checked when taken out, not when added. Filled pixels no longer match, which ends the
        // loop.
        if (!m_pImage->valid(point) || m_pImage->pixel(point) != from)
            continue;
        m_pImage->setPixel(point, to);
        pending.insert(pending.end(),
                       {point + QPoint(1, 0), point - QPoint(1, 0), point + QPoint(0, 1), point - QPoint(0, 1)});
    }
    return TRUE;
}

int CBitmap::GetWidth() const
{
    return m_pImage ? m_pImage->width() : 0;
}

int CBitmap::GetHeight() const
{
    return m_pImage ? m_pImage->height() : 0;
}

COLORREF CBitmap::GetPixel(int x, int y) const
{
    if (!m_pImage || !m_pImage->valid(x, y))
        return CLR_INVALID;
    const QRgb pixel = m_pImage->pixel(x, y);
    return RGB(BYTE(qRed(pixel)), BYTE(qGreen(pixel)), BYTE(qBlue(pixel)));
}
