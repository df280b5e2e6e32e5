// A helper program of the model's tests run as a second process: its standard input takes
// lines from the test, its standard output is read as lines while the test's apartment is
// served (the helper's calls into this process are answered meanwhile). It is killed at the
// latest when the object goes.
#pragma once

#include "platform/ole/Apartment.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::corv {

namespace sink_test {

class CHelperProcess {
public:
    // Only a fault makes anything wait this long.
    static constexpr auto kPatience = std::chrono::seconds(60);

    // Starts the helper target of this build (its file name) with arguments; Started() tells
    // whether it runs.
    CHelperProcess(const std::string& target, const std::vector<std::string>& arguments)
    {
        int output[2];
        int input[2];
        if (pipe(output) != 0)
            return;
        if (pipe(input) != 0) {
            close(output[0]);
            close(output[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        for (int unused : {output[0], output[1], input[0], input[1]})
            posix_spawn_file_actions_addclose(&actions, unused);
        const std::string program = std::string(CORVANE_BINARY_DIR) + "/corv/core/model/" + target;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        close(input[0]);
        m_output = output[0];
        m_input = input[1];
    }
    ~CHelperProcess()
    {
        Kill();
        close(m_output);
        close(m_input);
    }
    CHelperProcess(const CHelperProcess&) = delete;
    CHelperProcess& operator=(const CHelperProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // Writes line and its end to the helper's standard input; false when it did not go.
    bool Send(const std::string& line)
    {
        const std::string text = line + '\n';
        return write(m_input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // The next line it prints, serving apartment meanwhile; empty when none came in time or
    // the helper closed its output.
    std::string NextLine(ole::Apartment& apartment)
    {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        std::string line;
        while (!TakeLine(line) && !m_ended && std::chrono::steady_clock::now() < giveUp) {
            pollfd ready[] = {{m_output, POLLIN, 0}, {apartment.GetEndpoint().Descriptor(), POLLIN, 0}};
            poll(ready, 2, 50);
            apartment.Dispatch();
            ReadAvailable();
        }
        return line;
    }
    // The lines printed so far, without waiting.
    std::vector<std::string> LinesSoFar()
    {
        ReadAvailable();
        std::vector<std::string> lines;
        for (std::string line; TakeLine(line);)
            lines.push_back(line);
        return lines;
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
    void ReadAvailable()
    {
        pollfd ready{m_output, POLLIN, 0};
        char buffer[256];
        while (!m_ended && poll(&ready, 1, 0) > 0) {
            const ssize_t n = read(m_output, buffer, sizeof buffer);
            m_ended = n <= 0;
            if (n > 0)
                m_unread.append(buffer, static_cast<size_t>(n));
        }
    }
    // The first whole line of what was read, taken out of it.
    bool TakeLine(std::string& line)
    {
        const auto end = m_unread.find('\n');
        if (end == std::string::npos)
            return false;
        line = m_unread.substr(0, end);
        m_unread.erase(0, end + 1);
        return true;
    }

    pid_t m_pid = 0;
    int m_output = -1;
    int m_input = -1;
    // Read but not yet taken: the end of a line may still be on its way.
    std::string m_unread;
    // The helper closed its output: nothing more will come.
    bool m_ended = false;
};

}  // namespace sink_test

}  // namespace corvane::corv
