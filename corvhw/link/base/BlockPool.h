// CBlockPool: fixed-size blocks for the small objects the link allocates at line speed.
// Blocks come in chunks of 8 from malloc and go back to the heap only when the pool is
// destroyed. Any thread may allocate and free.
#pragma once

#include "platform/win32/Kernel.h"

#include <cstddef>

namespace corvane::corvhw {

class CBlockPool {
public:
    explicit CBlockPool(DWORD blockSize);
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;
    ~CBlockPool();

    // A block of the pool's block size, aligned for pointers. Throws the memory exception
    // (CMemoryException*) when size is not the block size or the heap is exhausted.
    void* Alloc(std::size_t size);
    // Gives a block from this pool back; null is ignored.
    void Free(void* block);

private:
    struct SFreeBlock {
        SFreeBlock* next;
    };
    struct SChunk {
        SChunk* previous;
    };
    static constexpr int kBlocksPerChunk = 8;
    static constexpr std::size_t kChunkHeader = alignof(std::max_align_t);

    void AddChunk();

    DWORD m_dwBlockSize;
    std::size_t m_stride;
    CRITICAL_SECTION m_section;
    SFreeBlock* m_pFree = nullptr;
    SChunk* m_pChunks = nullptr;
};

// In a node class's declaration: its objects come from the pool of its kind.
#define DECLARE_BLOCK_POOL()                                                                                           \
    static void* operator new(std::size_t size);                                                                       \
    static void operator delete(void* block) noexcept

// In the node class's source file: the pool itself, a static object sized for the class.
// Objects of a derived class larger than the node get the pool's memory exception.
#define IMPLEMENT_BLOCK_POOL(Class)                                                                                    \
    static CBlockPool s_##Class##Pool(sizeof(Class));                                                                  \
    void* Class::operator new(std::size_t size)                                                                        \
    {                                                                                                                  \
        return s_##Class##Pool.Alloc(size);                                                                            \
    }                                                                                                                  \
    void Class::operator delete(void* block) noexcept                                                                  \
    {                                                                                                                  \
        s_##Class##Pool.Free(block);                                                                                   \
    }

}  // namespace corvane::corvhw
