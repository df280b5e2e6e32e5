/*
 * Serves blocks from a free list threaded through the unused blocks themselves. Alloc pops the
 * head and calls AddChunk when the list is empty; Free pushes onto the head, so the block freed
 * last is reused first. One critical section guards both lists.
 */
#include "corvhw/link/base/BlockPool.h"

#include "corvhw/link/base/CriticalSectionLock.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::corvhw {

// Rounds up so that a free block can hold its link and the next block stays pointer-aligned: with
// 8-byte pointers, 12 becomes (12 + 7) / 8 * 8 = 16.
CBlockPool::CBlockPool(DWORD blockSize)
    : m_dwBlockSize(blockSize), m_stride((std::max<std::size_t>(blockSize, sizeof(SFreeBlock)) + alignof(void*) - 1) /
                                         alignof(void*) * alignof(void*))
{
    InitializeCriticalSection(&m_section);
}

CBlockPool::~CBlockPool()
{
    while (m_pChunks) {
        SChunk* chunk = m_pChunks;
        m_pChunks = chunk->previous;
        std::free(chunk);
    }
    DeleteCriticalSection(&m_section);
}

void* CBlockPool::Alloc(std::size_t size)
{
    if (size != m_dwBlockSize)
        AfxThrowMemoryException();
    CCriticalSectionLock lock(&m_section);
    if (!m_pFree)
        AddChunk();
    SFreeBlock* block = m_pFree;
    m_pFree = block->next;
    return block;
}

void CBlockPool::Free(void* block)
{
    if (!block)
        return;
    auto* freed = static_cast<SFreeBlock*>(block);
    CCriticalSectionLock lock(&m_section);
    // The link overwrites the block's first bytes, so its old content is gone from here on.
    freed->next = m_pFree;
    m_pFree = freed;
}

void CBlockPool::AddChunk()
{
    auto* chunk = static_cast<SChunk*>(std::malloc(kChunkHeader + m_stride * kBlocksPerChunk));
    // Thrown before either list changes, so the pool stays usable.
    if (!chunk)
        AfxThrowMemoryException();
    chunk->previous = m_pChunks;
    m_pChunks = chunk;
    auto* blocks = reinterpret_cast<unsigned char*>(chunk) + kChunkHeader;
    // Linked back to front, so the chunk's blocks are handed out in address order.
    for (int i = kBlocksPerChunk - 1; i >= 0; --i) {
        auto* block = reinterpret_cast<SFreeBlock*>(blocks + i * m_stride);
        block->next = m_pFree;
        m_pFree = block;
    }
}

}  // namespace corvane::corvhw
