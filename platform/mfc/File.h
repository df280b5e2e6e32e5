// CFile over a POSIX file descriptor, shaped after the class library's binary file.
#pragma once

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

// One thread at a time. Failures throw CFileException* with the cause, the Win32 error code
// of the failure and the file's path, unless a member says otherwise.
class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)

public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens the file; throws CFileException* when that fails.
    CFile(LPCTSTR fileName, UINT openFlags);
    // Closes the file when it is open; errors are ignored.
    ~CFile() override;

    // FALSE when the file cannot be opened; *error (when given) then receives the cause,
    // the Win32 error code and the path. modeCreate without modeNoTruncate empties an
    // existing file. shareExclusive takes an exclusive lock that a second shareExclusive
    // open of the same file is refused (sharingViolation); the other share modes lock
    // nothing. typeText and typeBinary make no difference.
    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);

    // The bytes read: fewer than count only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes all count bytes.
    virtual void Write(const void* buffer, UINT count);
    // The new position. A position before the start throws (badSeek).
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual ULONGLONG GetPosition() const;
    // Writes the file's data through to the disk.
    virtual void Flush();
    // Closes the file; a failure throws after the descriptor is released.
    virtual void Close();
    // Closes the file, ignoring every error.
    virtual void Abort();

    // The path given to Open, and its last component.
    virtual CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    static void Rename(LPCTSTR oldName, LPCTSTR newName);
    static void Remove(LPCTSTR fileName);

protected:
    // The error of the last failed call, as CFileException::ThrowErrno would throw it.
    [[noreturn]] void ThrowErrno(int error) const;

    CString m_strFileName;

private:
    int m_fd = -1;
};
