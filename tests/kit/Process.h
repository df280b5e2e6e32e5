// A program of the suite started by a test: under the test's CORVANE_ROOT (the environment's),
// waited on for readiness, ended by its pid whatever happened, its log at hand for the failure
// report. Servers started by the automation layer detach from their creator; they are found by
// their environment (ProcessesOf).
#pragma once

#include <sys/types.h>

#include <spawn.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

// Only a fault makes anything wait this long.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(90);
// How long a program asked to end may take before it is killed.
inline constexpr std::chrono::milliseconds kEndBound = std::chrono::seconds(10);

// The suite's programs in the build tree.
extern const std::string kCorvProgram;
extern const std::string kHardwareServer;
extern const std::string kLoginServer;
extern const std::string kSwitcherSimulator;
extern const std::string kAutoCtl;

// Waits until done() holds, serving the calling thread's apartment when it has one (as a
// client's loop would, so that calls and releases reach it); false when done() still does not
// hold after patience.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience);

// Where a started program's standard output and error go: inherited unless a file is named
// (it is created or emptied).
struct SOutput {
    std::filesystem::path out;
    std::filesystem::path err;
};

class CProcess {
public:
    // Starts program (a path) with arguments; throws std::runtime_error when it cannot start.
    CProcess(std::string program, std::vector<std::string> arguments, const SOutput& output = {});
    // Starts program with the standard streams that actions set up (CLineDialogue's pipes).
    CProcess(std::string program, std::vector<std::string> arguments, const posix_spawn_file_actions_t& actions);
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;
    // Ends the program if it still runs (End).
    ~CProcess();

    // True until the program has ended (and was waited for).
    bool Running();
    // Waits until ready() holds while the program runs (WaitFor); false when the program ended
    // first or patience ran out.
    bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds patience = kPatience);
    // Waits for the program to end by itself, serving the apartment as WaitFor does; its exit
    // code, nullopt when it ended by a signal or still ran after patience (it is then killed).
    std::optional<int> Wait(std::chrono::milliseconds patience = kPatience);
    // Asks the program to end (SIGTERM) and kills it when it has not after bound; its exit code
    // as Wait answers it.
    std::optional<int> End(std::chrono::milliseconds bound = kEndBound);
    // Ends the program at once (SIGKILL), as a machine that loses power.
    void Kill();
    // What the program logged under the root it started in; empty when it logged nothing.
    std::string Log() const;

private:
    void Reap(int status);

    std::string m_program;
    std::filesystem::path m_log;
    pid_t m_pid = 0;
    // Set once the program was waited for: its exit code, nullopt when a signal ended it.
    std::optional<std::optional<int>> m_ended;
};

// Runs program with arguments to its end (CProcess::Wait).
std::optional<int> RunProgram(const std::string& program, std::vector<std::string> arguments = {},
                              const SOutput& output = {});

// The processes of program (a path) that run with CORVANE_ROOT=root.
std::vector<pid_t> ProcessesOf(const std::string& program, const std::filesystem::path& root);
// Waits (WaitFor) until no process of program runs under root; false when some still runs.
bool AllEnd(const std::string& program, const std::filesystem::path& root,
            std::chrono::milliseconds patience = kPatience);
// Kills whatever still runs of program under root, so that nothing outlives a failed test.
void KillAll(const std::string& program, const std::filesystem::path& root);
// What program (a path) logged under root; empty when it logged nothing.
std::string LogOf(const std::string& program, const std::filesystem::path& root);

}  // namespace testkit
