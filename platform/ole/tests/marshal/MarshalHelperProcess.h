// The helper process of the tests of calls between processes, and serving an apartment while
// waiting for something.
#pragma once

#include "platform/ole/Apartment.h"
#include "platform/ole/tests/transport/TransportTestSupport.h"

#include <chrono>
#include <string>

namespace marshal_test {

// Serves the apartment until done() holds; false when it did not in time.
template <class Done>
bool ServeUntil(ole::Apartment& apartment, Done done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(transport_test::kPatienceMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        pollfd ready{apartment.GetEndpoint().Descriptor(), POLLIN, 0};
        poll(&ready, 1, 50);
        apartment.Dispatch();
    }
    return true;
}

// The helper program in the given mode, with its stdout as a line source; killed at the end.
class MarshalHelper {
public:
    // argument: what follows the mode on the command line, when not empty.
    explicit MarshalHelper(const char* mode, const std::string& argument = {})
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string program = std::string(CORVANE_BINARY_DIR) + "/platform/ole/platform_ole_marshal_helper";
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode),
                        argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_output = fds[0];
    }
    ~MarshalHelper()
    {
        Kill();
        close(m_output);
    }
    MarshalHelper(const MarshalHelper&) = delete;
    MarshalHelper& operator=(const MarshalHelper&) = delete;

    ole::EndpointId id() const { return m_id; }

    // The next line it prints; empty when none came in time. Serves apartment meanwhile.
    std::string NextLine(ole::Apartment& apartment)
    {
        std::string line;
        char c = 0;
        const bool complete = ServeUntil(apartment, [&] {
            pollfd ready{m_output, POLLIN, 0};
            while (poll(&ready, 1, 0) > 0 && read(m_output, &c, 1) == 1) {
                if (c == '\n')
                    return true;
                line += c;
            }
            return false;
        });
        if (complete && m_id.pid == 0)
            m_id = ole::EndpointId::OfProcess(m_pid);
        return complete ? line : std::string();
    }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_output = -1;
    ole::EndpointId m_id;
};

}  // namespace marshal_test
