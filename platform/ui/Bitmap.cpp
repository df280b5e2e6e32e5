#include "platform/ui/Bitmap.h"

#include "platform/ui/Resources.h"

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <filesystem>
#include <vector>

namespace {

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
    m_pImage = std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB32));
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
    if (from == to)
        return TRUE;
    std::vector<QPoint> pending{{x, y}};
    while (!pending.empty()) {
        const QPoint point = pending.back();
        pending.pop_back();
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
