/*
 * Finds the root folder from the environment, falling back on the password database for the home
 * directory, and creates folder paths one level at a time.
 */
#include "platform/win32/RootFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace win32 {
namespace {

std::string HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : ".";
}

}  // namespace

std::string CorvaneFolder(const char* name)
{
    if (const char* root = std::getenv("CORVANE_ROOT"); root && *root)
        return std::string(root) + "/" + name;
    return HomeDirectory() + "/.local/share/corvane/" + name;
}

bool MakeFolders(const std::string& path)
{
    // "/a/b" makes "/a", then "/a/b"; starting at 1 skips the empty part before a leading slash.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

}  // namespace win32
