// Which keys the in-place editors hand to the grid.
#include "corv/gridkit/GridInPlaceKeys.h"
#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>

namespace corvane::corv {

TEST(GridInPlaceKeys, TheEditHandsTheGridTheKeysThatLeaveTheCell)
{
    // The caret, the text length and the at-end flag are passed in, so the decision can be checked
    // without a window. Left and Right go to the grid just when the caret cannot move further that
    // way; an empty editor counts as being at the start. Home and End need Control to leave the
    // cell, while Down and Page Up leave it from the middle of the text.
    const struct {
        const char* name;
        UINT key;
        BOOL control;
        int caret;
        int length;
        BOOL atEnd;
        InPlaceKey action;
    } cases[] = {
        {"down", VK_DOWN, FALSE, 2, 4, FALSE, InPlaceKey::ToGrid},
        {"page up", VK_PRIOR, FALSE, 2, 4, FALSE, InPlaceKey::ToGrid},
        {"left at the start", VK_LEFT, FALSE, 0, 4, FALSE, InPlaceKey::ToGrid},
        {"left in an empty editor", VK_LEFT, FALSE, 0, 0, TRUE, InPlaceKey::ToGrid},
        {"left inside the text", VK_LEFT, FALSE, 2, 4, FALSE, InPlaceKey::Handle},
        {"right at the end", VK_RIGHT, FALSE, 4, 4, TRUE, InPlaceKey::ToGrid},
        {"right inside the text", VK_RIGHT, FALSE, 2, 4, FALSE, InPlaceKey::Handle},
        {"home", VK_HOME, FALSE, 2, 4, FALSE, InPlaceKey::Handle},
        {"control home", VK_HOME, TRUE, 2, 4, FALSE, InPlaceKey::ToGrid},
        {"control end", VK_END, TRUE, 2, 4, FALSE, InPlaceKey::ToGrid},
        {"delete", VK_DELETE, FALSE, 2, 4, FALSE, InPlaceKey::Handle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditKeyDown(c.key, c.control, c.caret, c.length, c.atEnd), c.action);
    }
    EXPECT_EQ(EditChar(VK_TAB), InPlaceKey::Swallow);
    EXPECT_EQ(EditChar(VK_RETURN), InPlaceKey::Swallow);
    // A line feed is the character Windows sends for Control+Enter; it moves the grid down.
    EXPECT_EQ(EditChar(0x0A), InPlaceKey::DownToGrid);
    EXPECT_EQ(EditChar('a'), InPlaceKey::Handle);
}

TEST(GridInPlaceKeys, TheListStepsWithSpaceAndBackspaceAndIgnoresOtherKeyDowns)
{
    // Space and Backspace have key codes equal to their character codes, so the key constants can
    // be passed as characters here.
    EXPECT_EQ(ListChar(VK_SPACE), InPlaceKey::NextItem);
    EXPECT_EQ(ListChar(VK_BACK), InPlaceKey::PreviousItem);
    EXPECT_EQ(ListChar(VK_RETURN), InPlaceKey::Swallow);
    EXPECT_EQ(ListChar('b'), InPlaceKey::Handle);
    EXPECT_EQ(ListKeyDown(VK_LEFT), InPlaceKey::ToGrid);
    EXPECT_EQ(ListKeyDown(VK_TAB), InPlaceKey::ToGrid);
    // The edit control handles a plain Home itself, but the list drops it.
    EXPECT_EQ(ListKeyDown(VK_HOME), InPlaceKey::Swallow);
    EXPECT_EQ(ListKeyDown(VK_F2), InPlaceKey::Swallow);
}

}  // namespace corvane::corv
