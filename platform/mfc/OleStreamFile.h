// COleStreamFile: a CFile over a structured-storage stream, so that a CArchive reads and writes
// a stream of a compound file.
#pragma once

#include "platform/mfc/File.h"
#include "platform/ole/Storage.h"

// One thread at a time, the thread that owns the stream. Failures of the stream throw
// CFileException* whose m_lOsError is the stream call's status code and whose cause is the
// nearest file cause (fileNotFound, accessDenied, diskFull, hardIO, ...).
class COleStreamFile : public CFile {
    DECLARE_DYNAMIC(COleStreamFile)

public:
    // Adopts the caller's reference to stream (which may be null).
    explicit COleStreamFile(IStream* stream = nullptr);
    // Releases the stream.
    ~COleStreamFile() override;

    // Adopts the caller's reference; the file must hold no stream.
    void Attach(IStream* stream);
    // Hands the reference to the caller, who must release it; the file is empty afterwards.
    IStream* Detach();
    // The stream, still the file's.
    IStream* GetStream() const { return m_lpStream; }

    // Open or create the stream name of storage; the flags are CFile's, which have the values
    // of the STGM_ modes. FALSE when the storage refuses; *error (when given) then gets the
    // cause and the status code.
    BOOL OpenStream(IStorage* storage, LPCTSTR name, DWORD openFlags = modeReadWrite | shareExclusive,
                    CFileException* error = nullptr);
    BOOL CreateStream(IStorage* storage, LPCTSTR name, DWORD openFlags = modeReadWrite | shareExclusive | modeCreate,
                      CFileException* error = nullptr);

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG length) override;
    ULONGLONG GetPosition() const override;
    // A stream's writes reach its storage at once; there is nothing to flush.
    void Flush() override {}
    // Both release the stream; neither can fail.
    void Close() override;
    void Abort() override { Close(); }

    // The file cause that stands for a storage status code.
    static int CauseFromStatus(SCODE sc);

private:
    [[noreturn]] void ThrowStatus(SCODE sc) const;
    void FillError(SCODE sc, LPCTSTR name, CFileException* error) const;
    void RequireStream() const;

    IStream* m_lpStream = nullptr;
};
