#include "platform/ui/Brush.h"

#include "platform/ui/Bitmap.h"

#include <QApplication>
#include <QPalette>

#include <cstdint>
#include <unordered_map>

namespace {

struct SysColor {
    int index;
    QPalette::ColorRole role;
};

constexpr SysColor kSysColors[] = {
    {COLOR_SCROLLBAR, QPalette::Midlight},
    {COLOR_BTNSHADOW, QPalette::Dark},
};
constexpr COLORREF kButtonFace = RGB(192, 192, 192);

struct BrushTable {
    std::unordered_map<std::uintptr_t, BrushStyle> brushes;
    // Above the handles of the window table and below the stock objects' tag; never reused,
    // so a deleted brush's handle finds nothing.
    std::uintptr_t next = 0x40000000;
};

// Never destroyed: brushes of static objects may be deleted after it would have gone.
BrushTable& Brushes()
{
    static BrushTable& table = *new BrushTable;
    return table;
}

}  // namespace

COLORREF GetSysColor(int index)
{
    // The face of the dialogs and their buttons is the desktop scheme's, whatever Qt's style
    // paints its own widgets with, so that what a program fills with it matches them.
    if (index == COLOR_BTNFACE)
        return kButtonFace;
    for (const SysColor& colour : kSysColors) {
        if (colour.index == index) {
            const QColor desktop = QApplication::palette().color(QPalette::Active, colour.role);
            return RGB(BYTE(desktop.red()), BYTE(desktop.green()), BYTE(desktop.blue()));
        }
    }
    return RGB(0, 0, 0);
}

CBrush::~CBrush()
{
    DeleteObject();
}

BOOL CBrush::Create(const BrushStyle& style)
{
    if (m_hObject != nullptr)
        return FALSE;
    BrushTable& table = Brushes();
    const std::uintptr_t handle = table.next++;
    table.brushes.emplace(handle, style);
    m_hObject = reinterpret_cast<HBRUSH>(handle);
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    return Create(BrushStyle{BS_SOLID, colour, {}});
}

BOOL CBrush::CreateHatchBrush(int style, COLORREF colour)
{
    BrushStyle hatched{BS_HATCHED, colour, {}};
    if (m_hObject != nullptr || !GetHatchRows(style, hatched.rows))
        return FALSE;
    return Create(hatched);
}

BOOL CBrush::CreatePatternBrush(const CBitmap* bitmap)
{
    if (m_hObject != nullptr || bitmap == nullptr || !bitmap->IsMonochrome() || bitmap->GetWidth() < 8 ||
        bitmap->GetHeight() < 8)
        return FALSE;
    BrushStyle pattern{BS_PATTERN, CLR_INVALID, {}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (bitmap->GetPixel(x, y) != RGB(0, 0, 0))
                pattern.rows[std::size_t(y)] |= BYTE(0x80 >> x);
        }
    }
    return Create(pattern);
}

BOOL CBrush::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    Brushes().brushes.erase(reinterpret_cast<std::uintptr_t>(m_hObject));
    m_hObject = nullptr;
    return TRUE;
}

COLORREF GetBrushColor(HBRUSH brush)
{
    BrushStyle style{};
    return GetBrushStyle(brush, style) ? style.colour : CLR_INVALID;
}

BOOL GetBrushStyle(HBRUSH brush, BrushStyle& style)
{
    const auto& brushes = Brushes().brushes;
    const auto found = brushes.find(reinterpret_cast<std::uintptr_t>(brush));
    if (found == brushes.end())
        return FALSE;
    style = found->second;
    return TRUE;
}
