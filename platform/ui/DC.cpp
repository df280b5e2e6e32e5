#include "platform/ui/DC.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace {

QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QRect ToQRect(const RECT& rect)
{
    return QRect(int(rect.left), int(rect.top), int(rect.right - rect.left), int(rect.bottom - rect.top));
}

}  // namespace

CDC::CDC(QPainter* painter, COLORREF textColour, COLORREF textBackground)
    : m_pPainter(painter), m_crText(textColour), m_crBackground(textBackground)
{
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_crText;
    m_crText = colour;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    const COLORREF previous = m_crBackground;
    m_crBackground = colour;
    return previous;
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour)
{
    if (m_pPainter == nullptr)
        return;
    m_pPainter->fillRect(int(rect.left), int(rect.top), int(rect.right - rect.left), int(rect.bottom - rect.top),
                         QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

void CDC::FrameRect(const RECT& rect, COLORREF colour)
{
    if (m_pPainter == nullptr || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const QColor qColour = ToQColor(colour);
    const int left = int(rect.left);
    const int top = int(rect.top);
    const int width = int(rect.right - rect.left);
    const int height = int(rect.bottom - rect.top);
    m_pPainter->fillRect(left, top, width, 1, qColour);
    m_pPainter->fillRect(left, top + height - 1, width, 1, qColour);
    m_pPainter->fillRect(left, top, 1, height, qColour);
    m_pPainter->fillRect(left + width - 1, top, 1, height, qColour);
}

void CDC::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour)
{
    if (m_pPainter == nullptr || (x1 == x2 && y1 == y2))
        return;
    // The end point is left out, as the window system draws lines.
    const int dx = x2 > x1 ? -1 : (x2 < x1 ? 1 : 0);
    const int dy = y2 > y1 ? -1 : (y2 < y1 ? 1 : 0);
    m_pPainter->save();
    m_pPainter->setRenderHint(QPainter::Antialiasing, false);
    m_pPainter->setPen(QPen(ToQColor(colour), 0));
    m_pPainter->drawLine(x1, y1, x2 + dx, y2 + dy);
    m_pPainter->restore();
}

void CDC::InvertRect(const RECT& rect)
{
    if (m_pPainter == nullptr || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    m_pPainter->save();
    m_pPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_pPainter->fillRect(ToQRect(rect), Qt::white);
    m_pPainter->restore();
}

void CDC::SelectFont(LPCTSTR face, int pixelHeight, int weight)
{
    if (m_pPainter == nullptr)
        return;
    QFont font(QString::fromUtf8(face));
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    m_pPainter->setFont(font);
}

void CDC::DrawText(const CString& text, const RECT& rect, UINT format)
{
    if (m_pPainter == nullptr)
        return;
    int flags = Qt::TextSingleLine;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    m_pPainter->save();
    m_pPainter->setPen(ToQColor(m_crText));
    m_pPainter->setClipRect(ToQRect(rect), Qt::IntersectClip);
    m_pPainter->drawText(ToQRect(rect), flags, QString::fromUtf8(text.GetString()));
    m_pPainter->restore();
}

void CDC::GetTextExtent(const CString& text, int& width, int& height) const
{
    width = 0;
    height = 0;
    if (m_pPainter == nullptr)
        return;
    const QFontMetrics metrics(m_pPainter->font());
    width = metrics.horizontalAdvance(QString::fromUtf8(text.GetString()));
    height = metrics.height();
}
