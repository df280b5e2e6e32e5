// A helper program a test talks to in lines, as a second process: its standard input takes
// lines from the test, its standard output is read as lines while the test's apartment is
// served (the helper's calls into the test's process are answered meanwhile). Killed at the
// latest when the object goes.
#pragma once

#include "tests/kit/Process.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ole {
class Apartment;
}

namespace testkit {

class CLineDialogue {
public:
    // Starts program (a path) with arguments; throws std::runtime_error when it cannot start.
    CLineDialogue(std::string program, std::vector<std::string> arguments);
    CLineDialogue(const CLineDialogue&) = delete;
    CLineDialogue& operator=(const CLineDialogue&) = delete;
    ~CLineDialogue();

    // Writes line and its end to the helper's standard input; false when it did not go.
    bool Send(const std::string& line);
    // The next line it prints, serving apartment meanwhile; empty when none came within patience
    // or the helper closed its output.
    std::string NextLine(ole::Apartment& apartment, std::chrono::milliseconds patience = kPatience);
    // The lines printed so far, without waiting.
    std::vector<std::string> LinesSoFar();
    // Ends the helper at once.
    void Kill();

private:
    void ReadAvailable();
    // The first whole line of what was read, taken out of it.
    bool TakeLine(std::string& line);

    int m_input = -1;
    int m_output = -1;
    std::unique_ptr<CProcess> m_process;
    // Read but not yet taken: the end of a line may still be on its way.
    std::string m_unread;
    // The helper closed its output: nothing more will come.
    bool m_ended = false;
};

}  // namespace testkit
