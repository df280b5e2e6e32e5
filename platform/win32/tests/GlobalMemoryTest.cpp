// Movable memory blocks: zeroed on allocation, reached through locks, gone after GlobalFree.
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Kernel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// GlobalUnlock returns FALSE when the last lock goes, so EXPECT_FALSE here means success. The
// second lock shows that byte 3 survives a stretch with no lock held. GlobalFree returns null on
// success.
TEST(GlobalMemoryTest, BlockIsZeroedAndKeepsWhatIsWritten)
{
    HGLOBAL block = GlobalAlloc(GHND, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(std::all_of(bytes, bytes + 16, [](BYTE b) { return b == 0; }));
    bytes[3] = 7;
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(static_cast<BYTE*>(GlobalLock(block))[3], 7);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

// Locks are counted: the first unlock leaves one and returns TRUE, the second leaves none and
// returns FALSE.
TEST(GlobalMemoryTest, NestedLocksUnlockInTurn)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    GlobalLock(block);
    GlobalLock(block);
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    GlobalFree(block);
}

// Tries a freed block and a live handle of another kind. On failure GlobalFree hands back the
// handle it was given.
TEST(GlobalMemoryTest, FreedOrForeignHandlesAreRefused)
{
    HGLOBAL block = GlobalAlloc(GHND, 4);
    ASSERT_EQ(GlobalFree(block), nullptr);
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    for (HGLOBAL stale : {block, static_cast<HGLOBAL>(event)}) {
        EXPECT_EQ(GlobalLock(stale), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GlobalSize(stale), 0u);
        EXPECT_EQ(GlobalFree(stale), stale);
    }
    CloseHandle(event);
}

}  // namespace
