// What the transport tests share: a private CORVANE_ROOT, the helper peer process and a
// handler that records what reached this process's endpoint.
#pragma once

#include "platform/ole/Endpoint.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace transport_test {

using Bytes = std::vector<std::uint8_t>;

// Long enough for a loaded sanitizer build; only reached when something is broken.
constexpr int kPatienceMs = 60000;

inline Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}
inline std::string AsText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline Bytes WithHandle(char op, HANDLE handle)
{
    Bytes payload{static_cast<std::uint8_t>(op)};
    ole::AppendU64(payload, reinterpret_cast<std::uintptr_t>(handle));
    return payload;
}

inline HANDLE HandleIn(const ole::Reply& reply)
{
    return reply.payload.size() == 8
               ? reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(ole::ReadU64(reply.payload, 0)))
               : nullptr;
}

class PrivateRoot {
public:
    PrivateRoot()
    {
        char pattern[] = "/tmp/corvane-transport-XXXXXX";
        m_path = mkdtemp(pattern);
        setenv("CORVANE_ROOT", m_path.c_str(), 1);
    }
    ~PrivateRoot()
    {
        unsetenv("CORVANE_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }
    std::string run() const { return m_path + "/run"; }

private:
    std::string m_path;
};

// The helper program, with its stdout as a line source. Killed and reaped at the end.
class HelperProcess {
public:
    HelperProcess()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::string program = std::string(CORVANE_BINARY_DIR) + "/platform/ole/platform_ole_transport_helper";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        m_output = pipeFds[0];
    }
    ~HelperProcess()
    {
        Kill();
        if (m_output >= 0)
            close(m_output);
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    pid_t pid() const { return m_pid; }
    ole::EndpointId id() const { return ole::EndpointId::OfProcess(m_pid); }

    // The next line it prints, without the newline; empty when none came in time.
    std::string NextLine()
    {
        std::string line;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        char c = 0;
        while (std::chrono::steady_clock::now() < giveUp) {
            pollfd ready{m_output, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            if (read(m_output, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line += c;
        }
        return {};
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
};

// Records what reached this process; answers "inner" calls as the helper's call-backs expect.
class RecordingHandler : public ole::IncomingHandler {
public:
    ole::Reply OnRequest(const ole::EndpointId&, ole::Message& request) override
    {
        requests.push_back(AsText(request.payload));
        return ole::Reply{S_OK, Text("answer to " + AsText(request.payload)), {}};
    }
    void OnNotice(const ole::EndpointId&, ole::Message& notice) override { notices.push_back(AsText(notice.payload)); }
    void OnPeerGone(const ole::EndpointId& peer) override { gone.push_back(peer); }

    std::vector<std::string> requests;
    std::vector<std::string> notices;
    std::vector<ole::EndpointId> gone;
};

// Serves the endpoint until done() holds; false when it did not in time.
template <class Done>
bool ServeUntil(ole::Endpoint& endpoint, Done done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        pollfd ready{endpoint.Descriptor(), POLLIN, 0};
        poll(&ready, 1, 50);
        endpoint.Dispatch();
    }
    return true;
}

}  // namespace transport_test
