/*
 * Runs the simulator as a child process and connects it to the code under test through the
 * registry and two paths under the test's root. Start enters the line's path as a COM port,
 * launches the program and waits for that path to appear. Tell then writes commands to the control
 * pipe, opening it anew for each one, and Log passes on the process's output. The port number is
 * part of both file names, so simulators on different ports can share a root.
 */
#include "tests/kit/SimulatedSwitcher.h"

#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace testkit {

void NameSerialPort(SHORT port, const std::filesystem::path& line)
{
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the serial ports' key");
    // For port 3 the value "COM3" receives the virtual prefix followed by the path ending in
    // "line3".
    const std::string device = std::string(win32::kVirtualPrefix) + line.string();
    const std::string name = "COM" + std::to_string(port);
    // The size counts the terminating null, which belongs to REG_SZ data.
    const LONG stored = RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                      static_cast<DWORD>(device.size() + 1));
    // Closed before the result is examined, so the key is not left open when the function throws.
    RegCloseKey(key);
    if (stored != ERROR_SUCCESS)
        throw std::runtime_error("cannot name " + name + " as " + device);
}

CSimulatedSwitcher::CSimulatedSwitcher(const std::filesystem::path& root, SHORT port)
    : m_line(root / ("line" + std::to_string(port))), m_control(root / ("control" + std::to_string(port))),
      m_nPort(port)
{
}

CSimulatedSwitcher::~CSimulatedSwitcher()
{
    Kill();
}

void CSimulatedSwitcher::Start(std::vector<std::string> options)
{
    NameSerialPort(m_nPort, m_line);
    // A path left by an earlier run would satisfy the wait below at once, before the new program
    // has made its own.
    std::filesystem::remove(m_line);
    std::vector<std::string> arguments = {"--line",    m_line.string(),   "--rate", std::to_string(kSwitcherRate),
                                          "--control", m_control.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    m_process = std::make_unique<CProcess>(kSwitcherSimulator, std::move(arguments));
    if (!m_process->WaitUntil([&] { return std::filesystem::exists(m_line); }))
        throw std::runtime_error("no line at " + m_line.string() + "; the simulator logged:\n" + m_process->Log());
}

void CSimulatedSwitcher::Tell(const std::string& line) const
{
    // Without a reader (the program gone) the open fails instead of waiting.
    const int pipe = open(m_control.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0)
        throw std::runtime_error("nobody reads " + m_control.string());
    // The newline ends the command for the reader. It goes out in the same write as the text, and
    // a short write counts as failure.
    const std::string text = line + "\n";
    const ssize_t written = write(pipe, text.data(), text.size());
    close(pipe);
    if (written != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot tell the simulator \"" + line + "\"");
}

void CSimulatedSwitcher::Kill()
{
    // Without a Start there is no process, so the destructor can call this on an object that was
    // never started.
    if (m_process)
        m_process->Kill();
}

std::string CSimulatedSwitcher::Log() const
{
    return m_process ? m_process->Log() : std::string();
}

}  // namespace testkit
