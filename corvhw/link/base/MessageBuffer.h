// CMessageBuffer: one heap block that a transfer assembles its records in.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace corvane::corvhw {

class CMessageBuffer {
public:
    // A block of size bytes; of 0 bytes when the heap cannot give them.
    explicit CMessageBuffer(std::size_t size);

    // The next n bytes of the block. Throws the memory exception (CMemoryException*) when
    // fewer than n are left.
    BYTE* Allocate(std::size_t n);

    std::size_t GetSize() const { return m_size; }
    std::size_t GetUsed() const { return m_used; }
    BYTE* GetData() const { return m_block.get(); }

private:
    struct SFree {
        void operator()(BYTE* block) const { std::free(block); }
    };

    std::unique_ptr<BYTE, SFree> m_block;
    std::size_t m_size;
    std::size_t m_used = 0;
};

}  // namespace corvane::corvhw
