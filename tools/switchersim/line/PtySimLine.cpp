/*
 * Opens a pseudo-terminal pair for the simulator, moves bytes over its master side, and releases
 * the descriptors and the link again. The constructor and the destructor both give up resources
 * through CloseAll, which marks each one as gone, so a second call finds nothing to do. Read waits
 * in poll before it touches the master, while Write stays until the whole span is out or an error
 * ends it.
 */
#include "tools/switchersim/line/PtySimLine.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace switchersim {
namespace {

[[noreturn]] void ThrowErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Without raw mode the terminal would echo bytes back to the simulator, translate line ends and
// act on control characters.
void MakeRaw(int descriptor)
{
    termios settings{};
    if (tcgetattr(descriptor, &settings) != 0) {
        ThrowErrno("tcgetattr");
    }
    cfmakeraw(&settings);
    if (tcsetattr(descriptor, TCSANOW, &settings) != 0) {
        ThrowErrno("tcsetattr");
    }
}

}  // namespace

PtySimLine::PtySimLine(std::string linkPath) : linkPath_(std::move(linkPath))
{
    try {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            ThrowErrno("posix_openpt");
        }
        char name[128] = {};
        if (ptsname_r(master_, name, sizeof name) != 0) {
            ThrowErrno("ptsname_r");
        }
        portPath_ = name;
        port_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (port_ < 0) {
            ThrowErrno("open pty");
        }
        MakeRaw(port_);
        if (!linkPath_.empty()) {
            // symlink fails if the path exists, so a link left behind by an earlier run has to go
            // first.
            unlink(linkPath_.c_str());
            if (symlink(portPath_.c_str(), linkPath_.c_str()) != 0) {
                ThrowErrno("symlink");
            }
        }
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so whatever was opened must
        // be released here.
        CloseAll();
        throw;
    }
}

PtySimLine::~PtySimLine()
{
    CloseAll();
}

void PtySimLine::CloseAll()
{
    if (!linkPath_.empty()) {
        unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    if (port_ >= 0) {
        close(port_);
        port_ = -1;
    }
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
}

std::vector<std::uint8_t> PtySimLine::Read(std::size_t max, DWORD timeoutMs)
{
    pollfd watched{master_, POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(timeoutMs)) <= 0 || (watched.revents & POLLIN) == 0) {
        return {};
    }
    std::vector<std::uint8_t> bytes(max);
    const ssize_t got = read(master_, bytes.data(), bytes.size());
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

bool PtySimLine::Write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = write(master_, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        // A write may take only part: of 10 bytes with 4 taken, the last 6 go round again.
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
    return true;
}

bool PtySimLine::WriteWithError(std::uint8_t byte, DWORD)
{
    return Write({&byte, 1});
}

}  // namespace switchersim
