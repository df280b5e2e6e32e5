/*
 * Checks how the pool hands out blocks of one fixed size, carves them from chunks of eight and
 * reuses the ones given back. The first four cases use a local pool and return what they took
 * before it goes out of scope. The last reaches a pool through class-level new and delete.
 */
#include "corvhw/link/base/BlockPool.h"

#include "platform/mfc/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace corvane::corvhw {

namespace {

constexpr DWORD kBlockSize = 24;

bool ThrowsMemoryException(CBlockPool& pool, std::size_t size)
{
    try {
        // A size that is served goes straight back to the pool, so the helper leaks nothing either
        // way.
        pool.Free(pool.Alloc(size));
    } catch (CMemoryException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(BlockPool, OnlyItsOwnBlockSizeIsServed)
{
    CBlockPool pool(kBlockSize);
    for (std::size_t size : {std::size_t{0}, std::size_t{kBlockSize - 1}, std::size_t{kBlockSize + 1}})
        EXPECT_TRUE(ThrowsMemoryException(pool, size)) << size;
    EXPECT_FALSE(ThrowsMemoryException(pool, kBlockSize));
}

TEST(BlockPool, NinthAllocationTakesASecondChunk)
{
    CBlockPool pool(kBlockSize);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 9; ++i)
        blocks.push_back(static_cast<unsigned char*>(pool.Alloc(kBlockSize)));
    // Eight blocks side by side span 7 * 24 = 168 bytes from the lowest start to the highest; the
    // ninth must lie outside that range.
    const auto [low, high] = std::minmax_element(blocks.begin(), blocks.begin() + 8);
    EXPECT_EQ(*high - *low, 7 * static_cast<std::ptrdiff_t>(kBlockSize));
    EXPECT_TRUE(blocks[8] < *low || blocks[8] > *high);
    for (unsigned char* block : blocks)
        pool.Free(block);
}

TEST(BlockPool, FreedBlocksAreReusedNotReturned)
{
    CBlockPool pool(kBlockSize);
    std::set<void*> first;
    for (int i = 0; i < 16; ++i)
        first.insert(pool.Alloc(kBlockSize));
    for (void* block : first)
        pool.Free(block);
    pool.Free(nullptr);
    std::set<void*> second;
    for (int i = 0; i < 16; ++i)
        second.insert(pool.Alloc(kBlockSize));
    // Sets compare addresses whatever the order of reuse, and a null taken in by Free and handed
    // out later would show here too.
    EXPECT_EQ(first, second);
    for (void* block : second)
        pool.Free(block);
}

TEST(BlockPool, ThreadsNeverShareABlock)
{
    CBlockPool pool(sizeof(int));
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::atomic<int> clashes{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                int* blocks[5];
                for (int*& block : blocks) {
                    block = static_cast<int*>(pool.Alloc(sizeof(int)));
                    *block = t;
                }
                // All five blocks are written before one is checked, so a block given to two
                // threads at once can show the other's number.
                for (int* block : blocks) {
                    if (*block != t)
                        ++clashes;
                    pool.Free(block);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(clashes, 0);
}

struct SPooledNode {
    DECLARE_BLOCK_POOL();
    void* link;
    int value;
};
IMPLEMENT_BLOCK_POOL(SPooledNode)

struct SLargerNode : SPooledNode {
    char extra[16];
};

TEST(BlockPool, NodeKindComesFromItsPool)
{
    auto* node = new SPooledNode{nullptr, 5};
    delete node;
    auto* again = new SPooledNode{nullptr, 6};
    EXPECT_EQ(again, node);
    delete again;
    try {
        // The inherited operator new is asked for the larger size and throws before an object
        // exists, so the delete is not reached.
        delete new SLargerNode{};
        FAIL() << "a larger derived node was served";
    } catch (CMemoryException* e) {
        e->Delete();
    }
}

}  // namespace

}  // namespace corvane::corvhw
