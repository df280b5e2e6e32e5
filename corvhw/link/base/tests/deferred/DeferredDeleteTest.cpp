/*
 * Checks that a block given to DeferredDelete stays readable for a second and is freed later, and
 * that it is freed within the call while the last document is being destroyed. Global new and
 * delete run on malloc and free here; FreeBlock compares each block with the one watched address
 * and raises a flag, which WaitForFree polls. There is a single watched address, so a test calls
 * Watch on its block before handing it over.
 */
#include "corvhw/link/base/DeferredDelete.h"
#include "corvhw/link/base/DocumentCounter.h"
#include "corvhw/link/base/WaitSet.h"

#include "platform/win32/Kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

// This program replaces the global allocation functions to see when a watched block is
// given back to the heap.
namespace {

std::atomic<void*> g_watched{nullptr};
std::atomic<bool> g_watchedFreed{false};

void Watch(void* block)
{
    // A free that comes before this call goes unseen, and WaitForFree would then run to its limit.
    g_watchedFreed = false;
    g_watched = block;
}

}  // namespace

void* operator new(std::size_t size)
{
    // malloc(0) may return null, which would be taken for exhausted memory, so an empty request
    // asks for one byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

namespace {

void FreeBlock(void* block)
{
    // g_watched is null until the first Watch, so without the null test a delete of null would
    // count as the watched free.
    if (block && block == g_watched.load())
        g_watchedFreed = true;
    std::free(block);
}

}  // namespace

void operator delete(void* block) noexcept
{
    FreeBlock(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    FreeBlock(block);
}

namespace corvane::corvhw {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kStillValidFor{1000};
constexpr milliseconds kGenerous{10000};

// Waits until the watched block is freed; how long after start that was.
milliseconds WaitForFree(Clock::time_point start)
{
    // The limit ends the wait with about 10000 ms, which would satisfy a lower bound on the delay;
    // the tests therefore check g_watchedFreed as well.
    while (!g_watchedFreed && Clock::now() - start < kGenerous)
        Sleep(10);
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

TEST(DeferredDelete, StillValidOneSecondLaterThenFreed)
{
    auto* block = static_cast<char*>(::operator new(32));
    std::strcpy(block, "still here");
    Watch(block);
    const Clock::time_point start = Clock::now();
    DeferredDelete(block);
    Sleep(static_cast<DWORD>(kStillValidFor.count()));
    // An assertion that ends the test, because the next line reads the block and must not do so
    // once it is freed.
    ASSERT_FALSE(g_watchedFreed);
    EXPECT_STREQ(block, "still here");
    const milliseconds freedAfter = WaitForFree(start);
    EXPECT_TRUE(g_watchedFreed);
    EXPECT_GE(freedAfter, milliseconds(1200));
}

TEST(DeferredDelete, BlocksQueuedWhileTheWorkerWaitsGetTheirOwnDelay)
{
    DeferredDelete(::operator new(16));
    // A block freed together with the first one would get 600 ms less than a full delay of its
    // own.
    Sleep(600);
    void* block = ::operator new(16);
    Watch(block);
    const Clock::time_point start = Clock::now();
    DeferredDelete(block);
    EXPECT_GE(WaitForFree(start), milliseconds(1200));
    EXPECT_TRUE(g_watchedFreed);
}

class CQuietItem : public CEventWaitItem {
public:
    void OnSignalled() override {}
};

TEST(DeferredDelete, DeletedEventItemIsFreedLater)
{
    auto* item = new CQuietItem;
    Watch(item);
    const Clock::time_point start = Clock::now();
    delete item;
    // The item's destructor has run by now, but its memory must still be held.
    EXPECT_FALSE(g_watchedFreed);
    EXPECT_GE(WaitForFree(start), milliseconds(1200));
    EXPECT_TRUE(g_watchedFreed);
}

TEST(DeferredDelete, FreedAtOnceWhileTheLastDocumentIsDestroyed)
{
    {
        CDocumentCounter first;
        CDocumentCounter second;
        second.OnDestroying();
        EXPECT_FALSE(CDocumentCounter::IsLastDocument());
    }
    {
        CDocumentCounter last;
        EXPECT_EQ(CDocumentCounter::GetDocumentCount(), 1);
        last.OnDestroying();
        ASSERT_TRUE(CDocumentCounter::IsLastDocument());
        void* block = ::operator new(16);
        Watch(block);
        DeferredDelete(block);
        // There is no wait before this check: the free must have happened inside the call.
        EXPECT_TRUE(g_watchedFreed);
    }
    EXPECT_EQ(CDocumentCounter::GetDocumentCount(), 0);
    CDocumentCounter next;
    EXPECT_FALSE(CDocumentCounter::IsLastDocument());
}

}  // namespace

}  // namespace corvane::corvhw
