/*
 * Talks to a helper process over two pipes. ReadAvailable moves whatever the helper printed into
 * m_unread, and TakeLine cuts whole lines from its front for NextLine and LinesSoFar. Once m_ended
 * is set nothing more is read, but lines already held can still be taken.
 */
#include "tests/kit/LineDialogue.h"

#include "platform/ole/Apartment.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace testkit {

namespace {

// A pipe's two ends, closed with the object unless taken.
struct SPipe {
    SPipe()
    {
        // Close-on-exec keeps the helper from inheriting the test's ends; with a copy of its own
        // input's write end it would never see that input end.
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    SPipe(const SPipe&) = delete;
    SPipe& operator=(const SPipe&) = delete;
    ~SPipe()
    {
        for (const int end : ends) {
            if (end >= 0)
                close(end);
        }
    }
    // Leaves -1 behind, which tells the destructor that the end now belongs to the caller.
    int Take(int end) { return std::exchange(ends[end], -1); }

    int ends[2];
};

// The helper's standard input and output on the pipes' ends that are its own.
struct SDialogueActions {
    SDialogueActions(int input, int output)
    {
        posix_spawn_file_actions_init(&actions);
        // The duplicates do not carry the close-on-exec flag, so they survive into the helper.
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    }
    SDialogueActions(const SDialogueActions&) = delete;
    SDialogueActions& operator=(const SDialogueActions&) = delete;
    ~SDialogueActions() { posix_spawn_file_actions_destroy(&actions); }

    posix_spawn_file_actions_t actions;
};

}  // namespace

CLineDialogue::CLineDialogue(std::string program, std::vector<std::string> arguments)
{
    SPipe input;
    SPipe output;
    const SDialogueActions streams(input.ends[0], output.ends[1]);
    m_process = std::make_unique<CProcess>(std::move(program), std::move(arguments), streams.actions);
    // Taken only after the start succeeded; if it throws, the pipes close all their ends. The
    // helper's ends close here on return, so that reading can reach the end of its output.
    m_input = input.Take(1);
    m_output = output.Take(0);
}

CLineDialogue::~CLineDialogue()
{
    Kill();
    close(m_output);
    close(m_input);
}

bool CLineDialogue::Send(const std::string& line)
{
    const std::string text = line + '\n';
    return write(m_input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string CLineDialogue::NextLine(ole::Apartment& apartment, std::chrono::milliseconds patience)
{
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    std::string line;
    // TakeLine comes first, so a line already held is returned without waiting, even after the
    // helper has ended.
    while (!TakeLine(line) && !m_ended && std::chrono::steady_clock::now() < giveUp) {
        pollfd ready[] = {{m_output, POLLIN, 0}, {apartment.GetEndpoint().Descriptor(), POLLIN, 0}};
        // The 50 ms limit lets the deadline be checked when neither descriptor stirs.
        poll(ready, 2, 50);
        apartment.Dispatch();
        ReadAvailable();
    }
    return line;
}

std::vector<std::string> CLineDialogue::LinesSoFar()
{
    ReadAvailable();
    std::vector<std::string> lines;
    for (std::string line; TakeLine(line);)
        lines.push_back(line);
    return lines;
}

void CLineDialogue::Kill()
{
    m_process->Kill();
}

void CLineDialogue::ReadAvailable()
{
    pollfd ready{m_output, POLLIN, 0};
    char buffer[256];
    // A zero timeout never blocks. A closed pipe also counts as ready, and the read of 0 bytes
    // then sets m_ended.
    while (!m_ended && poll(&ready, 1, 0) > 0) {
        const ssize_t n = read(m_output, buffer, sizeof buffer);
        m_ended = n <= 0;
        if (n > 0)
            m_unread.append(buffer, static_cast<size_t>(n));
    }
}

bool CLineDialogue::TakeLine(std::string& line)
{
    const auto end = m_unread.find('\n');
    if (end == std::string::npos)
        return false;
    line = m_unread.substr(0, end);
    // From "ab\ncd" this hands out "ab" and keeps "cd" for later.
    m_unread.erase(0, end + 1);
    return true;
}

}  // namespace testkit
