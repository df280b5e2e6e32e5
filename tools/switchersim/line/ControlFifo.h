#pragma once
// The simulator program's control input: a named pipe that tests and people write lines to
// (echo "switch 2 9" > PATH), read between the line's rounds without blocking them.

#include <string>
#include <vector>

namespace switchersim {

class ControlFifo {
public:
    // Makes the pipe at `path` unless one is there already (left by an earlier run) and opens
    // it for reading, so that writers may open it from now on. Throws std::system_error when
    // it cannot, also when `path` is something other than a pipe.
    explicit ControlFifo(std::string path);
    // Closes the pipe; the file stays for the next run.
    ~ControlFifo();
    ControlFifo(const ControlFifo&) = delete;
    ControlFifo& operator=(const ControlFifo&) = delete;

    // The whole lines written since the last call, without their line ends; a line not yet
    // ended waits for the rest. Never blocks.
    std::vector<std::string> TakeLines();

private:
    int fd_ = -1;
    std::string pending_;
};

}  // namespace switchersim
