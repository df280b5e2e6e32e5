// The switchersim program as the servers' tests meet a switcher: on a virtual line under the
// test's root that the registry names as the hardware server's port, at the line rate the
// documents' controllers use, with a control pipe through which the test plays another user
// at the switcher. Killed at the latest with the object, as a switcher that loses power.
#pragma once

#include "tests/kit/Process.h"

#include "platform/win32/Types.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testkit {

// The rate of the simulator's line, which the documents' controllers must match.
inline constexpr LONG kSwitcherRate = 115200;

// Names line (a simulator's socket) as the serial port COM<port>; throws std::runtime_error when
// the registry refuses.
void NameSerialPort(SHORT port, const std::filesystem::path& line);

class CSimulatedSwitcher {
public:
    // The simulator whose line root/line<port> is the server's port COM<port>.
    CSimulatedSwitcher(const std::filesystem::path& root, SHORT port);
    CSimulatedSwitcher(const CSimulatedSwitcher&) = delete;
    CSimulatedSwitcher& operator=(const CSimulatedSwitcher&) = delete;
    ~CSimulatedSwitcher();

    // Names the port and starts the program with further options; returns once its line
    // listens. Throws std::runtime_error (with the program's log) when it did not.
    void Start(std::vector<std::string> options = {});
    // Hands the running program one control line ("switch 2 9 5"); throws std::runtime_error
    // when the program does not read its pipe (it is gone).
    void Tell(const std::string& line) const;
    // Ends the program at once.
    void Kill();
    // What the program logged so far; empty before Start.
    std::string Log() const;

private:
    std::filesystem::path m_line;
    std::filesystem::path m_control;
    SHORT m_nPort;
    std::unique_ptr<CProcess> m_process;
};

}  // namespace testkit
