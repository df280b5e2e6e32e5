/*
 * Creates or reuses a named pipe and turns what is written to it into whole lines. The constructor
 * makes and opens the pipe; `TakeLines` then drains it into `pending_` and cuts off the finished
 * lines.
 */
#include "tools/switchersim/line/ControlFifo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace switchersim {
namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

void MakeFifo(const std::string& path)
{
    if (mkfifo(path.c_str(), 0600) == 0) {
        return;
    }
    // Saved at once, because the `stat` below may overwrite errno.
    const int error = errno;
    struct stat status {};
    // An existing pipe is accepted; anything else reports the error of `mkfifo`.
    if (error != EEXIST || stat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) {
        ThrowErrno(error, "control pipe " + path);
    }
}

}  // namespace

ControlFifo::ControlFifo(std::string path)
{
    MakeFifo(path);
    // Without a writer a read finds the end of the data, not a wait.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        ThrowErrno(errno, "control pipe " + path);
    }
}

ControlFifo::~ControlFifo()
{
    close(fd_);
}

std::vector<std::string> ControlFifo::TakeLines()
{
    char buffer[512];
    // Ends at 0 when no writer has the pipe open, and at -1 when one does but nothing is waiting.
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = pending_.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(pending_.substr(from, end - from));
    }
    // Keeps the unfinished tail: "a\nb" returns "a" and leaves "b".
    pending_.erase(0, from);
    return lines;
}

}  // namespace switchersim
