/*
 * Names each process's socket after its pid and start time, and looks after the folder holding
 * those sockets. SocketName and FromSocketName are inverses, and RemoveStaleSockets depends on
 * that to find the process behind a file name. PrepareRunDirectory creates the folder, then checks
 * what is really there before accepting it.
 */
#include "platform/ole/EndpointId.h"

#include "platform/win32/Process.h"
#include "platform/win32/RootFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace ole {
namespace {

template <class T>
bool ParseNumber(std::string_view text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 with no error; the
    // end test is what refuses it.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

EndpointId EndpointId::Own()
{
    return {static_cast<std::int32_t>(getpid()), win32::OwnStartTime()};
}

EndpointId EndpointId::OfProcess(std::int32_t pid)
{
    return {pid, win32::ProcessStartTime(pid)};
}

std::optional<EndpointId> EndpointId::FromSocketName(const std::string& name)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    EndpointId id;
    const std::string_view text(name);
    // "4711.98" gives pid 4711 and start time 98. A second dot falls into the start time text and
    // fails there. The pid is signed, so "-5.98" parses and needs the range test.
    if (!ParseNumber(text.substr(0, dot), id.pid) || !ParseNumber(text.substr(dot + 1), id.startTime) || id.pid <= 0)
        return std::nullopt;
    return id;
}

std::string EndpointId::SocketName() const
{
    return std::to_string(pid) + "." + std::to_string(startTime);
}

std::string RunDirectory()
{
    return win32::CorvaneFolder("run");
}

bool PrepareRunDirectory(const std::string& path)
{
    if (!win32::MakeFolders(path))
        return false;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link fails S_ISDIR even when it points to a
    // suitable folder.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    // Sockets in a folder others can enter could be reached or replaced by them.
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

void RemoveStaleSockets(const std::string& path)
{
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return;
    // Names are collected first and unlinked after closedir, so the folder does not change under
    // readdir. Entries such as "." and ".." do not parse as ids and stay.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(folder)) {
        const std::optional<EndpointId> id = EndpointId::FromSocketName(entry->d_name);
        if (id && !win32::ProcessIsAlive(id->pid, id->startTime))
            stale.emplace_back(entry->d_name);
    }
    closedir(folder);
    for (const std::string& name : stale)
        unlink((path + "/" + name).c_str());
}

bool PeerCredentialsAcceptable(const ucred& peer, uid_t ownUid)
{
    return peer.uid == ownUid;
}

}  // namespace ole
