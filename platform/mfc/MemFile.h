// CMemFile: a file in memory, either its own (grown in steps of growBytes) or an outside
// buffer attached to it.
#pragma once

#include "platform/mfc/File.h"

// One thread at a time.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)

public:
    // An empty file whose memory grows in steps of growBytes (at least 1).
    explicit CMemFile(UINT growBytes = 1024);
    // As Attach.
    CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
    // Frees the file's own memory; an attached outside buffer is left alone.
    ~CMemFile() override;

    // Lays the file over an outside buffer that the caller keeps owning; it must outlive
    // the attachment. growBytes 0: the file holds the buffer's size bytes and cannot grow
    // past them (writing beyond throws CMemoryException*). Otherwise the file starts empty
    // inside the buffer and moves to memory of its own when it outgrows the buffer.
    void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
    // Hands the file's memory to the caller and leaves the file empty. Memory of the file's
    // own must then be released with free(); an attached buffer stays the caller's.
    BYTE* Detach();

    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    // Positions past the end are allowed; writing there fills the gap with zeros.
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG length) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    // Frees the file's own memory and leaves the file empty.
    void Close() override;
    void Abort() override { Close(); }

private:
    void GrowFile(SIZE_T newLength);
    void FreeOwned();

    UINT m_nGrowBytes;
    BYTE* m_lpBuffer = nullptr;
    SIZE_T m_nBufferSize = 0;
    SIZE_T m_nFileSize = 0;
    SIZE_T m_nPosition = 0;
    bool m_bOwned = false;  // m_lpBuffer came from malloc and is the file's to free
};
