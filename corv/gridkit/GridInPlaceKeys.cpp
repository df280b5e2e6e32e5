/*
 * Maps each character or key-down of an in-place editor to an InPlaceKey from its arguments alone
 * and keeps no state, so the rules need no window to run and the caller carries out the answer.
 */
#include "corv/gridkit/GridInPlaceKeys.h"

#include "platform/ui/VirtualKeys.h"

namespace corvane::corv {

namespace {

constexpr UINT kLineFeed = 0x0A;

}  // namespace

InPlaceKey EditChar(UINT ch)
{
    // EditKeyDown has already sent their key-downs to the grid, so the characters that follow must
    // add nothing to the text.
    if (ch == VK_TAB || ch == VK_RETURN)
        return InPlaceKey::Swallow;
    if (ch == kLineFeed)
        return InPlaceKey::DownToGrid;
    return InPlaceKey::Handle;
}

InPlaceKey EditKeyDown(UINT key, BOOL control, int caret, int textLength, BOOL atEnd)
{
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        return InPlaceKey::ToGrid;
    case VK_LEFT:
        // With the caret at 0 there is nothing to its left, so Left leaves the cell; at caret 3 of
        // 5 it moves within the text.
        return textLength == 0 || caret == 0 ? InPlaceKey::ToGrid : InPlaceKey::Handle;
    case VK_RIGHT:
        return atEnd ? InPlaceKey::ToGrid : InPlaceKey::Handle;
    case VK_HOME:
    case VK_END:
        return control ? InPlaceKey::ToGrid : InPlaceKey::Handle;
    default:
        return InPlaceKey::Handle;
    }
}

InPlaceKey ListChar(UINT ch)
{
    switch (ch) {
    case VK_SPACE:
        return InPlaceKey::NextItem;
    case VK_BACK:
        return InPlaceKey::PreviousItem;
    case VK_TAB:
    case VK_RETURN:
        return InPlaceKey::Swallow;
    default:
        return InPlaceKey::Handle;
    }
}

InPlaceKey ListKeyDown(UINT key)
{
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return InPlaceKey::ToGrid;
    default:
        return InPlaceKey::Swallow;
    }
}

}  // namespace corvane::corv
