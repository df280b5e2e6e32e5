#include "platform/mfc/OleLock.h"

#include <gtest/gtest.h>

namespace {

TEST(OleLock, TheServerMayEndOnlyWhenEveryLockIsGone)
{
    ASSERT_TRUE(AfxOleCanExitApp());
    AfxOleLockApp();
    AfxOleLockApp();
    AfxOleUnlockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
    // An unlock too many must not hide the next lock.
    AfxOleUnlockApp();
    AfxOleLockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
}

}  // namespace
