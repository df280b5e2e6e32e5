/*
 * Keeps a file in one memory buffer described by its capacity, the file length and a position that
 * may lie past the length. Write and SetLength call GrowFile when the capacity is too small and
 * zero the bytes between the old length and the new data or end. m_bOwned decides who frees the
 * buffer: GrowFile sets it on moving to malloc memory, and Detach clears it on handing the buffer
 * over.
 */
#include "platform/mfc/MemFile.h"

#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(std::max(growBytes, 1u)) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) : m_nGrowBytes(growBytes)
{
    Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile()
{
    // Needed here because the base destructor's Abort call no longer reaches this class's
    // override.
    FreeOwned();
}

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes)
{
    FreeOwned();
    m_lpBuffer = buffer;
    m_nBufferSize = buffer ? size : 0;
    m_nGrowBytes = growBytes;
    m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
    m_nPosition = 0;
}

BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_bOwned = false;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return buffer;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* error)
{
    if (error) {
        error->m_cause = CFileException::genericException;
        error->m_lOsError = static_cast<LONG>(ERROR_NOT_SUPPORTED);
    }
    return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Also keeps the unsigned subtraction below from wrapping when the position is past the end.
    if (m_nPosition >= m_nFileSize)
        return 0;
    const SIZE_T available = std::min<SIZE_T>(count, m_nFileSize - m_nPosition);
    std::memcpy(buffer, m_lpBuffer + m_nPosition, available);
    m_nPosition += available;
    return static_cast<UINT>(available);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    const SIZE_T endPosition = m_nPosition + count;
    if (endPosition > m_nBufferSize)
        GrowFile(endPosition);
    // With length 10 and position 15, bytes 10 to 14 are zeroed before the data goes in at 15.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
    m_nPosition = endPosition;
    m_nFileSize = std::max(m_nFileSize, endPosition);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    if (from == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (from == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    else if (from != begin)
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(ERROR_INVALID_PARAMETER));
    const LONGLONG position = base + offset;
    if (position < 0)
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(ERROR_NEGATIVE_SEEK));
    m_nPosition = static_cast<SIZE_T>(position);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG length)
{
    if (length > m_nBufferSize)
        GrowFile(static_cast<SIZE_T>(length));
    if (length > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<SIZE_T>(length) - m_nFileSize);
    m_nFileSize = static_cast<SIZE_T>(length);
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

void CMemFile::Close()
{
    FreeOwned();
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CMemFile::GrowFile(SIZE_T newLength)
{
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Rounds up to whole steps: from 1024 bytes with a step of 1024, a newLength of 1500 gives
    // (476 + 1023) / 1024 = 1 step and a newSize of 2048.
    const SIZE_T steps = (newLength - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
    const SIZE_T newSize = m_nBufferSize + steps * m_nGrowBytes;
    // Only malloc memory may go to realloc; an attached buffer is copied below and left to its
    // owner. On failure the old buffer and the members stay as they were.
    BYTE* grown = static_cast<BYTE*>(m_bOwned ? std::realloc(m_lpBuffer, newSize) : std::malloc(newSize));
    if (!grown)
        AfxThrowMemoryException();
    if (!m_bOwned && m_nFileSize > 0)
        std::memcpy(grown, m_lpBuffer, m_nFileSize);
    m_lpBuffer = grown;
    m_nBufferSize = newSize;
    m_bOwned = true;
}

void CMemFile::FreeOwned()
{
    if (m_bOwned)
        std::free(m_lpBuffer);
    m_bOwned = false;
}
