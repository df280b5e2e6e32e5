// Where the editors' sheet puts its tab control and page, and which keys it lets through.
#include "corv/gridkit/PropShtLayout.h"

#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>

namespace corvane::corv {

namespace {

TEST(PropShtLayout, TheTabsFillTheViewAndThePageSitsBelowThem)
{
    const SheetLayout layout = SheetLayoutFor(800, 600);
    // Five pixels are kept free on each side, so the size is 800 - 10 by 600 - 10.
    EXPECT_EQ(layout.tab, (SheetPlacement{5, 5, 790, 590}));
    // The page is 7 pixels inside the tab control at left and right, 27 below its top for the
    // tabs, and ends at 32 + 561 = 593, 2 above its bottom.
    EXPECT_EQ(layout.page, (SheetPlacement{12, 32, 776, 561}));
}

TEST(PropShtLayout, OnlyTheAlarmSequenceLockoutAndParameterPagesLayOutInside)
{
    // Checks all twelve tabs, so a page wrongly added to the set fails as well as one left out.
    for (int tab = 0; tab <= 11; ++tab)
        EXPECT_EQ(PageHasInnerLayout(tab), tab == 2 || tab == 4 || tab == 5 || tab == 8) << tab;
}

TEST(PropShtLayout, ContextHelpGoesToTheWindowAndAltMinusIsSwallowed)
{
    struct Case {
        SheetKey key;
        SheetKeyRoute route;
    };
    // The first flag is whether the key is down. F1's release goes to the sheet even with the
    // second flag set. Minus with the last flag set is swallowed both going down and coming up, so
    // the sheet sees neither half.
    const Case cases[] = {
        {{VK_F1, true, true, false}, SheetKeyRoute::Window},
        {{VK_F1, false, true, false}, SheetKeyRoute::Sheet},
        {{VK_F1, true, false, false}, SheetKeyRoute::Sheet},
        {{VK_OEM_MINUS, true, false, true}, SheetKeyRoute::Swallow},
        {{VK_OEM_MINUS, false, false, true}, SheetKeyRoute::Swallow},
        {{VK_OEM_MINUS, true, false, false}, SheetKeyRoute::Sheet},
        {{VK_TAB, true, false, false}, SheetKeyRoute::Sheet},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteSheetKey(c.key), c.route) << c.key.nVirtKey << " down " << c.key.bKeyDown;
}

}  // namespace

}  // namespace corvane::corv
