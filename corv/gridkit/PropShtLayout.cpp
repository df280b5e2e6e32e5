/*
 * Computes where the tab control and page go inside a sheet, and decides who handles a key.
 */
#include "corv/gridkit/PropShtLayout.h"

#include "platform/ui/VirtualKeys.h"

#include <algorithm>
#include <iterator>

namespace corvane::corv {

namespace {

// The tab control's margin all round; the page sits inside it below the tabs.
constexpr int kTabMargin = 5;
constexpr int kPageLeft = 12;
constexpr int kPageTop = 32;
constexpr int kPageRightMargin = 12;
constexpr int kPageBottomMargin = 7;

constexpr int kTabsWithInnerLayout[] = {2, 4, 5, 8};

}  // namespace

SheetLayout SheetLayoutFor(int width, int height)
{
    // An 800 by 600 sheet gives a tab control of 790 by 590 at (5, 5) and a page of 776 by 561 at
    // (12, 32).
    return {{kTabMargin, kTabMargin, width - 2 * kTabMargin, height - 2 * kTabMargin},
            {kPageLeft, kPageTop, width - kPageLeft - kPageRightMargin, height - kPageTop - kPageBottomMargin}};
}

bool PageHasInnerLayout(int tab)
{
    return std::ranges::find(kTabsWithInnerLayout, tab) != std::end(kTabsWithInnerLayout);
}

SheetKeyRoute RouteSheetKey(const SheetKey& key)
{
    if (key.bKeyDown && key.bShift && key.nVirtKey == VK_F1)
        return SheetKeyRoute::Window;
    // Unlike the F1 test, this one ignores bKeyDown, so press and release are both swallowed.
    if (key.bAlt && key.nVirtKey == VK_OEM_MINUS)
        return SheetKeyRoute::Swallow;
    return SheetKeyRoute::Sheet;
}

}  // namespace corvane::corv
