/*
 * Reads a whole file into memory, and replaces one by way of a temporary file and a rename.
 * ReplaceStorageFile runs the helpers in a fixed order: create, write and flush, close, rename,
 * flush the folder. The bytes must be on disk before the name points at them. ProbeStorageFile
 * goes through the same CreateTemporary, so a folder that cannot be written to shows up before
 * there is anything to save.
 */
#include "platform/ole/StorageFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

HRESULT WriteErrorFromErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return STG_E_ACCESSDENIED;
    case ENOENT:
    case ENOTDIR:
        return STG_E_PATHNOTFOUND;  // the folder to write into is not there
    default:
        return STG_E_WRITEFAULT;
    }
}

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x"; without the case for slash 0, "/a" would
// give an empty path.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

HRESULT WriteAll(int fd, std::span<const BYTE> image, const StorageWriteFunction& write)
{
    std::size_t done = 0;
    while (done < image.size()) {
        // A write may take fewer bytes than asked: if 600 of 1000 go out, the next round starts at
        // 600 with 400 left. An empty write function tests false and selects ::write.
        const ssize_t n = write ? write(fd, image.data() + done, image.size() - done)
                                : ::write(fd, image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return WriteErrorFromErrno(errno);
        // A write that takes nothing sets no errno and would keep the loop going for ever.
        if (n == 0)
            return STG_E_WRITEFAULT;
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? S_OK : WriteErrorFromErrno(errno);
}

// A new file beside path, with the mode of the file it will replace (or the usual mode under the
// umask when there is none yet).
int CreateTemporary(const std::string& path, std::string* temp)
{
    static std::atomic<unsigned> counter{0};
    for (;;) {
        *temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL makes the open fail rather than take over an existing file; the loop then tries
        // the next counter value. Staying in path's own folder keeps the later rename within one
        // file system.
        const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        struct stat old {};
        // fchmod is not subject to the umask, so the old permission bits carry over exactly. When
        // the open failed, stat is not called and errno still holds the open's error for the
        // caller.
        if (fd >= 0 && ::stat(path.c_str(), &old) == 0)
            ::fchmod(fd, old.st_mode & 07777);
        return fd;
    }
}

// Makes the rename itself durable. A failure goes unreported, as the new file is already in place
// by then.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

HRESULT ReadStorageFile(const std::string& path, std::vector<BYTE>* image)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return error == ENOENT ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
        return error == EACCES || error == EPERM ? STG_E_ACCESSDENIED : STG_E_READFAULT;
    }
    // Read straight into the image, sized by the file; a file that grows meanwhile is read on
    // in steps of the same size.
    struct stat file {};
    // The extra byte lets the end be found without growing the buffer: a 1000-byte file gets 1001
    // bytes, the first read can fill 1000 and the next returns 0. The fixed step serves when the
    // size is unknown or reported as 0.
    const std::size_t step = ::fstat(fd, &file) == 0 && file.st_size > 0 ? static_cast<std::size_t>(file.st_size) + 1
                                                                         : std::size_t{65536};
    image->clear();
    std::size_t filled = 0;
    HRESULT hr = S_OK;
    for (;;) {
        if (image->size() == filled)
            image->resize(filled + step);
        const ssize_t n = ::read(fd, image->data() + filled, image->size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            hr = STG_E_READFAULT;
        if (n <= 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts off the unused tail; after a read error the image holds the bytes read up to then.
    image->resize(filled);
    return hr;
}

HRESULT ProbeStorageFile(const std::string& path)
{
    struct stat existing {};
    // A temporary file can be made beside a folder as well, so only this test catches a path that
    // the rename could not replace. EISDIR maps to STG_E_WRITEFAULT.
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return WriteErrorFromErrno(EISDIR);
    std::string temp;
    const int fd = CreateTemporary(path, &temp);
    if (fd < 0)
        return WriteErrorFromErrno(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return S_OK;
}

HRESULT ReplaceStorageFile(const std::string& path, std::span<const BYTE> image, const StorageWriteFunction& write)
{
    std::string temp;
    const int fd = CreateTemporary(path, &temp);
    if (fd < 0)
        return WriteErrorFromErrno(errno);
    HRESULT hr = WriteAll(fd, image, write);
    // close can report a write error that came late, but an earlier error keeps precedence.
    if (::close(fd) != 0 && SUCCEEDED(hr))
        hr = WriteErrorFromErrno(errno);
    // rename swaps the name in one step, so anyone opening path finds either the old file or the
    // complete new one.
    if (SUCCEEDED(hr) && ::rename(temp.c_str(), path.c_str()) != 0)
        hr = WriteErrorFromErrno(errno);
    if (FAILED(hr)) {
        ::unlink(temp.c_str());
        return hr;
    }
    SyncFolder(FolderOf(path));
    return S_OK;
}
