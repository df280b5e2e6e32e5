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
    std::unordered_map<std::uintptr_t, COLORREF> colours;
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

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    if (m_hObject != nullptr)
        return FALSE;
    BrushTable& table = Brushes();
    const std::uintptr_t handle = table.next++;
    table.colours.emplace(handle, colour);
    m_hObject = reinterpret_cast<HBRUSH>(handle);
    return TRUE;
}

BOOL CBrush::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    Brushes().colours.erase(reinterpret_cast<std::uintptr_t>(m_hObject));
    m_hObject = nullptr;
    return TRUE;
}

COLORREF GetBrushColor(HBRUSH brush)
{
    const auto& colours = Brushes().colours;
    const auto found = colours.find(reinterpret_cast<std::uintptr_t>(brush));
    return found == colours.end() ? CLR_INVALID : found->second;
}
