/*
 * Supplies the default behaviour of a serial buffer: it may be sent at any time, is found by its
 * own address, and is deleted once it completes or is cancelled.
 */
#include "corvhw/link/serial/SerialBuffer.h"

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CSerialBuffer)

CSerialBuffer::CSerialBuffer(const BYTE* data, int length) : m_data(reinterpret_cast<LPCTSTR>(data), length) {}

BOOL CSerialBuffer::Match(const void* key)
{
    return key == this;
}

void CSerialBuffer::Dispose()
{
    m_hrStatus = kSerialBufferCancelled;
    OnComplete(FALSE);
}

BOOL CSerialBuffer::CanSend()
{
    return TRUE;
}

void CSerialBuffer::OnComplete(BOOL)
{
    DeleteNode();
}

BOOL CSerialBuffer::IsAcknowledgement()
{
    return FALSE;
}

}  // namespace corvane::corvhw
