// What the tests that start the suite's programs share: running a program to its end, and
// finding the programs that run under a test's own CORVANE_ROOT (servers detach from their
// creator, so they are told apart by their environment).
#pragma once

#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace corvane::corv {

namespace corv_test {

// Only a fault makes anything wait this long.
inline constexpr auto kPatience = std::chrono::seconds(60);

inline const std::string kCorvProgram = std::string(CORVANE_BINARY_DIR) + "/corv/core/corv";
inline const std::string kHardwareServer = std::string(CORVANE_BINARY_DIR) + "/corvhw/core/document/corvhw";
inline const std::string kLoginServer = std::string(CORVANE_BINARY_DIR) + "/outside/login/logserver";

// Runs program with arguments and answers its exit code; nullopt when it did not end within
// kPatience (it is then killed) or did not exit normally.
inline std::optional<int> RunProgram(const std::string& program, std::vector<std::string> arguments = {})
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// The processes of program that run with CORVANE_ROOT=root.
inline std::vector<pid_t> ProcessesOf(const std::string& program, const std::filesystem::path& root)
{
    const std::filesystem::path executable = std::filesystem::canonical(program);
    const std::string mark = "CORVANE_ROOT=" + root.string();
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path() / "exe", ignored) != executable)
            continue;
        std::ifstream environment(entry.path() / "environ");
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == mark)
                found.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
        }
    }
    return found;
}

// Waits, serving this side's apartment as a client's loop would, until no process of program
// runs under root; false when some still runs after kPatience.
inline bool AllEnd(const std::string& program, const std::filesystem::path& root)
{
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!ProcessesOf(program, root).empty() && std::chrono::steady_clock::now() < giveUp) {
        ole::CurrentApartment()->Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ProcessesOf(program, root).empty();
}

// Ends whatever still runs of program under root, so that nothing outlives a failed test.
inline void KillAll(const std::string& program, const std::filesystem::path& root)
{
    for (const pid_t pid : ProcessesOf(program, root))
        kill(pid, SIGKILL);
}

}  // namespace corv_test

}  // namespace corvane::corv
