/*
 * Keeps a parsed copy of one hive file and refreshes it when the file's signature changes. Read
 * answers from the copy when it can and otherwise loads the file; Modify loads, changes and
 * replaces the file under the lock, then keeps the new tree as the copy. Both move a damaged file
 * aside only while holding the lock and still report the damage, so it is the next call that finds
 * no file and starts from an empty tree. The lock is a separate file beside the hive, because the
 * hive itself is replaced by renaming.
 */
#include "platform/win32/HiveFile.h"

#include "platform/win32/Errors.h"
#include "platform/win32/HiveText.h"
#include "platform/win32/RootFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

constexpr int kMaxSetAsideAttempts = 100;
// The registry holds the user's settings and the login's records: the user's alone, from the
// moment a file exists.
constexpr mode_t kPrivateFileMode = 0600;

// Holds the exclusive lock of a hive for its lifetime. The lock file is never removed:
// removing it would let two processes lock two different files.
class HiveLock {
public:
    explicit HiveLock(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode);
        if (m_fd < 0)
            return;
        // Waits without a time limit for another holder. A signal only restarts the wait; another
        // error leaves m_fd at -1, which Held reports as not locked.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    // Closing the descriptor also releases the flock, as no other descriptor shares this open
    // file.
    ~HiveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

long long Nanoseconds(const timespec& time)
{
    // For example, 2 s and 5 ns give 2000000005.
    return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool ReadAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may accept only part of the text, so the loop goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

std::string UtcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    return stamp;
}

}  // namespace

CHiveFile::CHiveFile(std::string path, std::string rootName)
    : m_path(std::move(path)), m_rootName(std::move(rootName)), m_tree(m_rootName)
{
}

CHiveFile::Signature CHiveFile::CurrentSignature() const
{
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

DWORD CHiveFile::Load(RegKey& tree, Signature& signature, std::string& damage) const
{
    FileDescriptor file(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno != ENOENT)
            return ERROR_CANTREAD;
        tree = RegKey(m_rootName);
        signature = {};
        return ERROR_SUCCESS;
    }
    struct stat info {};
    std::string text;
    // fstat runs on the open descriptor, so the signature belongs to the file being read even if
    // the path is replaced meanwhile. It is taken before reading, so a later write to the file
    // shows up as a difference at the next Read.
    if (::fstat(file.Get(), &info) != 0 || !ReadAll(file.Get(), text))
        return ERROR_CANTREAD;
    signature = {true, info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
    HiveParseResult parsed = ParseHive(text, m_rootName);
    if (!parsed.root) {
        damage = "line " + std::to_string(parsed.errorLine) + ": " + parsed.error;
        return ERROR_REGISTRY_CORRUPT;
    }
    tree = std::move(*parsed.root);
    return ERROR_SUCCESS;
}

// Only under the lock: nobody else can then be replacing or setting aside the file.
DWORD CHiveFile::LoadForChange(RegKey& tree)
{
    Signature signature;
    std::string damage;
    const DWORD error = Load(tree, signature, damage);
    if (error == ERROR_REGISTRY_CORRUPT)
        SetAside(damage);
    return error;
}

void CHiveFile::SetAside(const std::string& damage) const
{
    const std::string base = m_path + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt <= kMaxSetAsideAttempts; ++attempt) {
        // The first try has no suffix; the second ends in "-2", the last in "-100".
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // RENAME_NOREPLACE makes the check for an existing name and the rename one step, so an
        // earlier damaged copy is not overwritten. Only EEXIST is worth another name.
        if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            std::fprintf(stderr, "registry: %s is damaged (%s); kept as %s, the hive starts empty\n", m_path.c_str(),
                         damage.c_str(), aside.c_str());
            return;
        }
        if (errno != EEXIST)
            break;
    }
    std::fprintf(stderr, "registry: %s is damaged (%s) and could not be set aside: %s\n", m_path.c_str(),
                 damage.c_str(), std::strerror(errno));
}

DWORD CHiveFile::Write(const RegKey& tree) const
{
    // The fixed name works because Modify calls this under the lock, so two writers do not share
    // it. O_TRUNC discards what an interrupted write may have left.
    const std::string temporary = m_path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0)
        return ERROR_CANTWRITE;
    // The data is synced before the rename, so that the hive's name does not come to stand for
    // contents that have not reached the disk.
    bool written = WriteAll(fd, FormatHive(tree)) && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), m_path.c_str()) == 0)
        return ERROR_SUCCESS;
    ::unlink(temporary.c_str());
    return ERROR_CANTWRITE;
}

void CHiveFile::Remember(RegKey tree)
{
    m_tree = std::move(tree);
    m_signature = CurrentSignature();
    m_cached = true;
}

DWORD CHiveFile::Read(const RegKey*& tree)
{
    tree = &m_tree;
    if (m_cached && CurrentSignature() == m_signature)
        return ERROR_SUCCESS;
    RegKey fresh;
    Signature signature;
    std::string damage;
    DWORD error = Load(fresh, signature, damage);
    if (error == ERROR_REGISTRY_CORRUPT) {
        // The first Load ran without the lock, so another process may have replaced or moved the
        // file since. Loading again under the lock keeps a good new file from being set aside.
        HiveLock lock(m_path + ".lock");
        if (!lock.Held())
            return ERROR_REGISTRY_CORRUPT;
        error = Load(fresh, signature, damage);
        if (error == ERROR_REGISTRY_CORRUPT)
            SetAside(damage);
    }
    if (error != ERROR_SUCCESS)
        return error;
    // The cached tree is replaced only after a successful load, so a failed one leaves the old
    // tree and signature together.
    m_tree = std::move(fresh);
    m_signature = signature;
    m_cached = true;
    return ERROR_SUCCESS;
}

DWORD CHiveFile::Modify(const std::function<DWORD(RegKey&)>& change)
{
    // The lock file lies in the same folder as the hive, so the folder must exist before the lock
    // can be taken.
    if (!MakeFolders(std::filesystem::path(m_path).parent_path()))
        return ERROR_CANTWRITE;
    HiveLock lock(m_path + ".lock");
    if (!lock.Held())
        return ERROR_CANTOPEN;
    RegKey tree;
    DWORD error = LoadForChange(tree);
    if (error != ERROR_SUCCESS)
        return error;
    // The change works on a freshly loaded local tree, not on m_tree, so an error here or in Write
    // leaves the cache and the file as they were.
    error = change(tree);
    if (error != ERROR_SUCCESS)
        return error;
    error = Write(tree);
    if (error != ERROR_SUCCESS)
        return error;
    // Under the lock nobody else replaces the file, so its signature now is that of `tree`.
    Remember(std::move(tree));
    return ERROR_SUCCESS;
}

}  // namespace win32
