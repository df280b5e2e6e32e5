// The switchersim program for tests that take documents on line: a simulated switcher on a
// virtual line under the test's root, named in the registry as the hardware server's port,
// at the line rate the documents' controllers use. Killed at the latest with the object, as
// a switcher that loses power.
#pragma once

#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace corvane::corv {

namespace corv_test {

inline const std::string kSwitcherSimulator = std::string(CORVANE_BINARY_DIR) + "/tools/switchersim/switchersim";
// The rate of the simulator's line, which the documents' controllers must match.
inline constexpr LONG kSwitcherRate = 115200;

class CSimulatedSwitcher {
public:
    CSimulatedSwitcher(const std::filesystem::path& root, SHORT port)
        : m_line(root / ("line" + std::to_string(port))), m_nPort(port)
    {
    }
    CSimulatedSwitcher(const CSimulatedSwitcher&) = delete;
    CSimulatedSwitcher& operator=(const CSimulatedSwitcher&) = delete;
    ~CSimulatedSwitcher() { Kill(); }

    // Starts the program; FALSE when the port could not be named or its line never listened
    // within patience.
    BOOL Start(std::chrono::seconds patience)
    {
        if (!NamePort())
            return FALSE;
        std::filesystem::remove(m_line);
        std::vector<std::string> args = {kSwitcherSimulator, "--line", m_line.string(), "--rate",
                                         std::to_string(kSwitcherRate)};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return FALSE;
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        while (!std::filesystem::exists(m_line)) {
            if (std::chrono::steady_clock::now() > giveUp)
                return FALSE;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return TRUE;
    }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }

private:
    // The hardware server's port m_nPort opens the simulator's line.
    BOOL NamePort() const
    {
        HKEY key = nullptr;
        if (RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key) != ERROR_SUCCESS)
            return FALSE;
        const std::string device = std::string(win32::kVirtualPrefix) + m_line.string();
        const std::string name = "COM" + std::to_string(m_nPort);
        const LONG stored = RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                          static_cast<DWORD>(device.size() + 1));
        RegCloseKey(key);
        return stored == ERROR_SUCCESS;
    }

    std::filesystem::path m_line;
    SHORT m_nPort;
    pid_t m_pid = 0;
};

}  // namespace corv_test

}  // namespace corvane::corv
