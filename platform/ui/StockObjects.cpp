#include "platform/ui/StockObjects.h"

#include <cstdint>

namespace {

// Handles of stock objects and system cursors: a tag above any handle of the window table
// plus the object's Windows number.
constexpr std::uintptr_t kStockObjectTag = 0x7F000000;
constexpr std::uintptr_t kSystemCursorTag = 0x7E000000;

constexpr int kStockObjects[] = {LTGRAY_BRUSH};
constexpr UINT kSystemCursors[] = {IDC_ARROW};

}  // namespace

HGDIOBJ GetStockObject(int object)
{
    for (int number : kStockObjects)
        if (number == object)
            return reinterpret_cast<HGDIOBJ>(kStockObjectTag + std::uintptr_t(object));
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE instance, UINT cursorId)
{
    if (instance != nullptr)
        return nullptr;
    for (UINT cursor : kSystemCursors)
        if (cursor == cursorId)
            return reinterpret_cast<HCURSOR>(kSystemCursorTag + cursorId);
    return nullptr;
}
