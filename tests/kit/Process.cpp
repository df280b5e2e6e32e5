/*
 * Starts programs, waits for them and makes sure they end. CProcess spawns a child, Running asks
 * after it without blocking, and Reap stores the outcome in m_ended; from then on the pid is
 * neither signalled nor waited for, since the system may give it to another process. The waits
 * with a time limit all go through WaitFor, which keeps serving the thread's apartment. The
 * functions at the end find processes through /proc instead, so they also work for ones that are
 * not children.
 */
#include "tests/kit/Process.h"

#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testkit {

const std::string kCorvProgram = std::string(CORVANE_BINARY_DIR) + "/corv/core/corv";
const std::string kHardwareServer = std::string(CORVANE_BINARY_DIR) + "/corvhw/core/document/corvhw";
const std::string kLoginServer = std::string(CORVANE_BINARY_DIR) + "/outside/login/logserver";
const std::string kSwitcherSimulator = std::string(CORVANE_BINARY_DIR) + "/tools/switchersim/switchersim";
const std::string kAutoCtl = std::string(CORVANE_BINARY_DIR) + "/tools/autoctl/autoctl";

namespace {

constexpr auto kPoll = std::chrono::milliseconds(5);

std::filesystem::path LogPath(const std::string& program, const std::filesystem::path& root)
{
    // A program at /x/autoctl logs to log/autoctl.log under the root.
    return root / "log" / (std::filesystem::path(program).filename().string() + ".log");
}

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path CurrentRoot()
{
    const char* root = std::getenv("CORVANE_ROOT");
    // An unset variable gives an empty path; a path must not be built from a null pointer.
    return root ? root : "";
}

// The standard output and error of output as spawn's file actions, for as long as the object lives.
struct FileActions {
    explicit FileActions(const SOutput& output)
    {
        posix_spawn_file_actions_init(&actions);
        constexpr int kCreate = O_WRONLY | O_CREAT | O_TRUNC;
        if (!output.out.empty())
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.out.c_str(), kCreate, 0600);
        if (!output.err.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.err.c_str(), kCreate, 0600);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }

    posix_spawn_file_actions_t actions;
};

}  // namespace

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience)
{
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    // The condition is tested before the clock, so it is tried at least once even with no
    // patience.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        if (ole::Apartment* apartment = ole::CurrentApartment())
            apartment->Dispatch();
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// The temporary FileActions lives until the delegated constructor returns, so the actions are
// valid during the spawn.
CProcess::CProcess(std::string program, std::vector<std::string> arguments, const SOutput& output)
    : CProcess(std::move(program), std::move(arguments), FileActions(output).actions)
{
}

// The log's path is settled here from the root of this moment; a later change of CORVANE_ROOT does
// not move it. It is built from m_program, as the parameter has already been moved from.
CProcess::CProcess(std::string program, std::vector<std::string> arguments, const posix_spawn_file_actions_t& actions)
    : m_program(std::move(program)), m_log(LogPath(m_program, CurrentRoot()))
{
    // The array only points into m_program and arguments, which both outlive the spawn call, and
    // needs the closing null.
    std::vector<char*> argv{m_program.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // posix_spawn returns the error number itself, so errno is not consulted.
    const int failed = posix_spawn(&m_pid, m_program.c_str(), &actions, nullptr, argv.data(), environ);
    if (failed != 0)
        throw std::runtime_error("cannot start " + m_program + ": " + std::strerror(failed));
}

CProcess::~CProcess()
{
    End();
}

bool CProcess::Running()
{
    if (m_ended)
        return false;
    int status = 0;
    const pid_t waited = waitpid(m_pid, &status, WNOHANG);
    // 0 means the child still runs. An interrupted call tells nothing, so it counts as running and
    // the next round asks again.
    if (waited == 0 || (waited < 0 && errno == EINTR))
        return true;
    // If waitpid failed, -1 is recorded; its low seven bits are all set, which does not read as a
    // normal exit, so the result is nullopt.
    Reap(waited == m_pid ? status : -1);
    return false;
}

bool CProcess::WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds patience)
{
    // The wait also stops when the program ends, so the last Running tells the two outcomes apart;
    // a program that was ready but has ended gives false.
    return WaitFor([&] { return ready() || !Running(); }, patience) && Running();
}

std::optional<int> CProcess::Wait(std::chrono::milliseconds patience)
{
    if (!WaitFor([&] { return !Running(); }, patience))
        Kill();
    // Both ways here leave m_ended set; value_or only unwraps the outer optional.
    return m_ended.value_or(std::nullopt);
}

std::optional<int> CProcess::End(std::chrono::milliseconds bound)
{
    if (Running()) {
        kill(m_pid, SIGTERM);
        return Wait(bound);
    }
    return m_ended.value_or(std::nullopt);
}

void CProcess::Kill()
{
    // This also collects a child that has already ended, so no signal goes to a stale pid.
    if (!Running())
        return;
    kill(m_pid, SIGKILL);
    int status = -1;
    // May block, but only briefly, since SIGKILL cannot be caught or ignored.
    waitpid(m_pid, &status, 0);
    Reap(status);
}

std::string CProcess::Log() const
{
    return Contents(m_log);
}

void CProcess::Reap(int status)
{
    m_ended = WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

std::optional<int> RunProgram(const std::string& program, std::vector<std::string> arguments, const SOutput& output)
{
    CProcess process(program, std::move(arguments), output);
    return process.Wait();
}

std::vector<pid_t> ProcessesOf(const std::string& program, const std::filesystem::path& root)
{
    // The exe links in /proc name the real file, so symbolic links in the given path are resolved
    // first.
    const std::filesystem::path executable = std::filesystem::canonical(program);
    const std::string mark = "CORVANE_ROOT=" + root.string();
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code ignored;
        // Entries that are no process, or may not be read, give an empty path and are passed over.
        if (std::filesystem::read_symlink(entry.path() / "exe", ignored) != executable)
            continue;
        std::ifstream environment(entry.path() / "environ");
        // The variables are separated by NUL bytes. Comparing a whole one keeps root /tmp/a from
        // matching /tmp/ab.
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == mark)
                found.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
        }
    }
    return found;
}

bool AllEnd(const std::string& program, const std::filesystem::path& root, std::chrono::milliseconds patience)
{
    return WaitFor([&] { return ProcessesOf(program, root).empty(); }, patience);
}

void KillAll(const std::string& program, const std::filesystem::path& root)
{
    // Sends the signal without waiting; AllEnd can tell when they are gone.
    for (const pid_t pid : ProcessesOf(program, root))
        kill(pid, SIGKILL);
}

std::string LogOf(const std::string& program, const std::filesystem::path& root)
{
    return Contents(LogPath(program, root));
}

}  // namespace testkit
