/*
 * Wraps a POSIX file descriptor as a binary file, turning open flags into those of open() and
 * errno values into CFileException causes with Win32 codes. Open is where m_fd gets a live
 * descriptor; Close and Abort set it back to -1, which marks the file as closed. Reads, writes and
 * seeks share the descriptor's own offset, so each continues where the one before it stopped.
 */
#include "platform/mfc/File.h"

#include "platform/win32/Errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

int AccessFlags(UINT openFlags)
{
    // The access mode is a two-bit number, not a set of flags; the unused value 3 falls to
    // read-only.
    switch (openFlags & 0x3) {
    case CFile::modeWrite:
        return O_WRONLY;
    case CFile::modeReadWrite:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

int PosixFlags(UINT openFlags)
{
    int flags = AccessFlags(openFlags) | O_CLOEXEC;
    if (openFlags & CFile::modeCreate)
        flags |= (openFlags & CFile::modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
    return flags;
}

void FillError(CFileException* error, int errnoValue, LPCTSTR fileName)
{
    if (!error)
        return;
    error->m_cause = CFileException::ErrnoToException(errnoValue);
    error->m_lOsError = CFileException::ErrnoToOsError(errnoValue);
    error->m_strFileName = fileName;
}

}  // namespace

CFile::CFile() = default;

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    // The local error only carries the details out of Open. What is thrown is a new heap
    // exception, because catchers end it with Delete.
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    Abort();
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    m_strFileName = fileName;
    const int fd = ::open(m_strFileName, PosixFlags(openFlags), 0666);
    if (fd < 0) {
        FillError(error, errno, fileName);
        return FALSE;
    }
    // The share mode is compared as a whole field: shareDenyRead (0x30) also contains the 0x10 bit
    // of shareExclusive, so testing that bit alone would lock too often.
    if ((openFlags & 0x70) == shareExclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close() may overwrite errno.
        const int lockError = errno;
        ::close(fd);
        FillError(error, lockError == EWOULDBLOCK ? EBUSY : lockError, fileName);
        return FALSE;
    }
    m_fd = fd;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    UINT done = 0;
    while (done < count) {
        const ssize_t got = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowErrno(errno);
        if (got == 0)
            break;
        done += static_cast<UINT>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    UINT done = 0;
    while (done < count) {
        const ssize_t put = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            ThrowErrno(errno);
        done += static_cast<UINT>(put);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Guards the index into kWhence, whose order follows SeekPosition.
    if (from > end)
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(ERROR_INVALID_PARAMETER), m_strFileName);
    const off_t position = ::lseek(m_fd, offset, kWhence[from]);
    if (position < 0)
        ThrowErrno(errno == EINVAL ? ESPIPE : errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const
{
    // The length is found by moving to the end and back, so the offset is restored before
    // returning. If the first call fails, the second is skipped and errno still describes the
    // first failure.
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    const off_t length = position < 0 ? -1 : ::lseek(m_fd, 0, SEEK_END);
    if (length < 0 || ::lseek(m_fd, position, SEEK_SET) < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(length);
}

void CFile::SetLength(ULONGLONG length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        ThrowErrno(errno);
}

ULONGLONG CFile::GetPosition() const
{
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(position);
}

void CFile::Flush()
{
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared before close() can fail and throw, so that the destructor's Abort does not close the
    // same descriptor number again.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

CString CFile::GetFileName() const
{
    const CString path = GetFilePath();
    // Without a slash ReverseFind gives -1, so Mid starts at 0 and returns the whole path; for
    // "/tmp/a.txt" it starts at 5.
    return path.Mid(path.ReverseFind('/') + 1);
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName)
{
    if (::rename(oldName, newName) != 0)
        CFileException::ThrowErrno(errno, oldName);
}

void CFile::Remove(LPCTSTR fileName)
{
    if (::unlink(fileName) != 0)
        CFileException::ThrowErrno(errno, fileName);
}

void CFile::ThrowErrno(int error) const
{
    CFileException::ThrowErrno(error, m_strFileName);
}
