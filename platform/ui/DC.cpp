/*
 * Carries out window-system drawing calls on a QPainter. The text colour, the current position and
 * the selected CFont are held here between calls, while SelectFont puts its font into the painter
 * itself. That gives two text paths: TextOut, GetTextMetrics and the GetTextExtent forms that
 * return a SIZE use the selected CFont, or the painter's font when none is selected; DrawText and
 * the GetTextExtent with width and height references use the painter's font alone. Measure with
 * the form that matches the drawing call. Without a painter the drawing calls put out nothing, but
 * a selected CFont can still be measured.
 */
#include "platform/ui/DC.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QString ToQString(LPCTSTR text, int count)
{
    return QString::fromLocal8Bit(text, count);
}

// Without hinting the advances scale exactly, so a page measures alike at every resolution.
QFont FromLogFont(const LOGFONT& logFont)
{
    QFont font(QString::fromLocal8Bit(logFont.lfFaceName));
    // The sign of the height is dropped: -16 and 16 both give 16 pixels. Zero keeps Qt's default
    // size, as a zero weight below keeps its default weight.
    if (logFont.lfHeight != 0)
        font.setPixelSize(std::abs(int(logFont.lfHeight)));
    if (logFont.lfWeight != 0)
        font.setWeight(QFont::Weight(std::clamp(int(logFont.lfWeight), 100, 900)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    // The family is in the high four bits and the pitch in the low ones, so each is masked before
    // comparing. The hint guides Qt's choice of a substitute when the named face is not found.
    if ((logFont.lfPitchAndFamily & 0xF0) == FF_MODERN || (logFont.lfPitchAndFamily & 0x0F) == FIXED_PITCH)
        font.setStyleHint(QFont::Monospace);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// The right and bottom edges are exclusive: left 2 and right 10 give a width of 8, pixels 2 to 9.
QRect ToQRect(const RECT& rect)
{
    return QRect(int(rect.left), int(rect.top), int(rect.right - rect.left), int(rect.bottom - rect.top));
}

}  // namespace

CDC::CDC(QPainter* painter, COLORREF textColour, COLORREF textBackground)
    : m_pPainter(painter), m_crText(textColour), m_crBackground(textBackground)
{
}

CDC::CDC() = default;

CDC::CDC(bool printing) : m_bPrinting(printing) {}

CDC::~CDC() = default;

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
                         ToQColor(colour));
}

int CDC::SetMapMode(int mode)
{
    const int previous = m_nMapMode;
    m_nMapMode = mode;
    return previous;
}

// Keeps the pointer, not a copy, so the font must outlive its selection. Null or a font not yet
// created goes back to the painter's font, and a null result means that one was in use; passing
// the result back in restores the earlier state.
CFont* CDC::SelectObject(CFont* font)
{
    CFont* previous = m_pFont;
    m_pFont = font != nullptr && font->IsCreated() ? font : nullptr;
    return previous;
}

QFont CDC::OwnFont() const
{
    return m_pPainter != nullptr ? m_pPainter->font() : QFont();
}

QFont CDC::CurrentFont() const
{
    return m_pFont != nullptr ? FromLogFont(m_pFont->GetLogFont()) : OwnFont();
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (metrics == nullptr)
        return FALSE;
    const QFontMetricsF measure(CurrentFont());
    metrics->tmAscent = LONG(std::lround(measure.ascent()));
    metrics->tmDescent = LONG(std::lround(measure.descent()));
    // The sum of the rounded parts, so ascent plus descent always equals the height: 11.4 and 3.4
    // give 11 + 3 = 14, where rounding 14.8 would give 15.
    metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
    metrics->tmAveCharWidth = LONG(std::lround(measure.averageCharWidth()));
    metrics->tmMaxCharWidth = LONG(std::lround(measure.maxWidth()));
    metrics->tmExternalLeading = LONG(std::lround(measure.leading()));
    return TRUE;
}

SIZE CDC::GetTextExtent(LPCTSTR text, int count) const
{
    const QFontMetricsF measure(CurrentFont());
    const QString string = ToQString(text, count);
    return SIZE{LONG(std::lround(measure.horizontalAdvance(string))), LONG(std::lround(measure.height()))};
}

SIZE CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count)
{
    if (m_pPainter == nullptr)
        return TRUE;
    const QFont font = CurrentFont();
    // The font stays set on the painter, so a later DrawText uses it until another is set.
    m_pPainter->setFont(font);
    m_pPainter->setPen(ToQColor(m_crText));
    // y is the top of the text but Qt draws from the baseline: y 100 with an ascent of 12 draws at
    // 112.
    m_pPainter->drawText(QPointF(x, y + QFontMetricsF(font).ascent()), ToQString(text, count));
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (m_pPainter == nullptr)
        return TRUE;
    m_pPainter->setPen(QPen(Qt::black, 0));
    m_pPainter->setBrush(Qt::NoBrush);
    // Qt's one-pixel outline covers one column and row more than the given size, hence the -1:
    // left 0 and right 10 fill columns 0 to 9.
    m_pPainter->drawRect(left, top, right - left - 1, bottom - top - 1);
    return TRUE;
}

POINT CDC::MoveTo(int x, int y)
{
    const POINT previous = m_position;
    m_position = POINT{x, y};
    return previous;
}

BOOL CDC::LineTo(int x, int y)
{
    if (m_pPainter != nullptr) {
        m_pPainter->setPen(QPen(Qt::black, 0));
        m_pPainter->drawLine(int(m_position.x), int(m_position.y), x, y);
    }
    // Moves on even without a painter, so the next LineTo starts from here.
    m_position = POINT{x, y};
    return TRUE;
}

int CDC::GetClipBox(LPRECT rect) const
{
    if (rect == nullptr)
        return 0;
    const QPaintDevice* device = m_pPainter != nullptr ? m_pPainter->device() : nullptr;
    if (device == nullptr) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = RECT{0, 0, device->width(), device->height()};
    return SIMPLEREGION;
}

int CDC::StartDoc(const DOCINFO*)
{
    m_strPrintError = "This is no printer.";
    return SP_ERROR;
}

int CDC::StartPage()
{
    return SP_ERROR;
}

int CDC::EndPage()
{
    return SP_ERROR;
}

int CDC::EndDoc()
{
    return SP_ERROR;
}

int CDC::AbortDoc()
{
    return SP_ERROR;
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

// From (0, 5) to (10, 5) dx is -1 and the pixels 0 to 9 are drawn; a line of equal ends draws
// nothing.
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
    // XOR with white flips each colour bit, 0x20 becoming 0xDF, so a second call on the same
    // rectangle restores the pixels.
    m_pPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_pPainter->fillRect(ToQRect(rect), Qt::white);
    m_pPainter->restore();
}

void CDC::SelectFont(LPCTSTR face, int pixelHeight, int weight)
{
    if (m_pPainter == nullptr)
        return;
    QFont font(QString::fromUtf8(face));
    // Qt accepts only pixel sizes above zero.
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
    // Cuts the text off at rect within any clip already set; the restore below brings the earlier
    // clip back.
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
    // The height is the font's, not the text's, so an empty string still measures one line high
    // with width 0.
    height = metrics.height();
}
