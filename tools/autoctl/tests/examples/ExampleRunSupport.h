// What the example scripts' tests share: the programs they start, the simulator on COM1 as scripts/run starts it,
// autoctl run on a script with its output captured, and the servers a test left running under its root.
#pragma once

#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace corvane::autoctl {

namespace example_test {

namespace fs = std::filesystem;

inline const std::string kAutoCtl = std::string(CORVANE_BINARY_DIR) + "/tools/autoctl/autoctl";
inline const std::string kHardwareServer = std::string(CORVANE_BINARY_DIR) + "/corvhw/core/document/corvhw";
inline const std::string kSimulator = std::string(CORVANE_BINARY_DIR) + "/tools/switchersim/switchersim";

struct SRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Contents(const fs::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Starts program with args, its output into out and err when given; the process, or 0.
inline pid_t Spawn(std::vector<std::string> args, const fs::path& out = {}, const fs::path& err = {})
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!err.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

inline int Finish(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names line as COM1, as scripts/run names the simulator's line; false when the registry refused it.
inline bool NameCom1(const fs::path& line)
{
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key) != ERROR_SUCCESS)
        return false;
    const std::string device = std::string(win32::kVirtualPrefix) + line.string();
    const LONG stored = RegSetValueEx(key, "COM1", 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                      static_cast<DWORD>(device.size() + 1));
    RegCloseKey(key);
    return stored == ERROR_SUCCESS;
}

// The simulator on line at its default rate, as scripts/run starts it; its process once the line listens, or 0
// when it did not start or its line never listened within 30 seconds (it is then stopped).
inline pid_t StartSimulator(const fs::path& line)
{
    fs::create_directories(line.parent_path());
    const pid_t simulator = Spawn({kSimulator, "--line", line.string()});
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (simulator > 0 && !fs::exists(line)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(simulator, SIGKILL);
            Finish(simulator);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return simulator;
}

// Kills a simulator StartSimulator started, if any.
inline void StopSimulator(pid_t simulator)
{
    if (simulator <= 0)
        return;
    kill(simulator, SIGKILL);
    Finish(simulator);
}

// autoctl --script script arguments..., its output kept in files under root.
inline SRun RunScript(const fs::path& root, const std::string& script, const std::vector<std::string>& arguments = {})
{
    const fs::path out = root / "autoctl.out";
    const fs::path err = root / "autoctl.err";
    std::vector<std::string> command = {kAutoCtl, "--script", script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    SRun run;
    run.status = Finish(Spawn(command, out, err));
    run.out = Contents(out);
    run.err = Contents(err);
    return run;
}

// Kills the processes of program running under root: a server that failed to end by itself would outlive the
// test run.
inline void KillServers(const std::string& program, const fs::path& root)
{
    const fs::path executable = fs::canonical(program);
    const std::string variable = "CORVANE_ROOT=" + root.string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path() / "exe", ignored) != executable)
            continue;
        std::ifstream environment(entry.path() / "environ");
        for (std::string setting; std::getline(environment, setting, '\0');)
            if (setting == variable)
                kill(std::stoi(entry.path().filename().string()), SIGKILL);
    }
}

}  // namespace example_test

}  // namespace corvane::autoctl
