/*
 * Makes and decodes handles for stock objects and cursors without allocating anything. A handle is
 * a tag in bits 24 to 31 plus the object's number in the low 16 bits, so it needs no table and no
 * release. LoadCursor builds cursor handles, and CursorResourceOf turns those made from a resource
 * back into that resource.
 */
#include "platform/ui/StockObjects.h"

#include "platform/ui/Resources.h"

#include <cstdint>

namespace {

// Handles of stock objects and system cursors: a tag above any handle of the window table
// plus the object's Windows number.
constexpr std::uintptr_t kStockObjectTag = 0x7F000000;
constexpr std::uintptr_t kSystemCursorTag = 0x7E000000;
constexpr std::uintptr_t kResourceCursorTag = 0x7D000000;
constexpr std::uintptr_t kTagMask = 0xFF000000;
constexpr std::uintptr_t kNumberMask = 0x0000FFFF;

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
    if (instance != nullptr) {
        // The number must fit kNumberMask, or it would spill into the tag. Cursor 5 becomes
        // 0x7D000005.
        if (cursorId == 0 || cursorId > kNumberMask || FindCursorResource(cursorId) == nullptr)
            return nullptr;
        return reinterpret_cast<HCURSOR>(kResourceCursorTag + cursorId);
    }
    for (UINT cursor : kSystemCursors)
        if (cursor == cursorId)
            return reinterpret_cast<HCURSOR>(kSystemCursorTag + cursorId);
    return nullptr;
}

const FileResource* CursorResourceOf(HCURSOR cursor)
{
    const auto value = reinterpret_cast<std::uintptr_t>(cursor);
    // The second test rejects values with bits outside both masks: 0x7D010005 has the right tag
    // but bit 16 set. System cursors fail the first test.
    if ((value & kTagMask) != kResourceCursorTag || (value & ~(kTagMask | kNumberMask)) != 0)
        return nullptr;
    return FindCursorResource(static_cast<UINT>(value & kNumberMask));
}
