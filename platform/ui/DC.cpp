#include "platform/ui/DC.h"

#include <QColor>
#include <QPainter>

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
