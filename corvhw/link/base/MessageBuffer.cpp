/*
 * Hands out consecutive pieces of one heap block.
 */
#include "corvhw/link/base/MessageBuffer.h"

#include "platform/mfc/Exceptions.h"

namespace corvane::corvhw {

CMessageBuffer::CMessageBuffer(std::size_t size)
    : m_block(static_cast<BYTE*>(std::malloc(size))), m_size(m_block ? size : 0)
{
}

BYTE* CMessageBuffer::Allocate(std::size_t n)
{
    // Compared by subtraction because m_used + n could wrap; m_used never exceeds m_size.
    if (n > m_size - m_used)
        AfxThrowMemoryException();
    BYTE* bytes = m_block.get() + m_used;
    m_used += n;
    return bytes;
}

}  // namespace corvane::corvhw
