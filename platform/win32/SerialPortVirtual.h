// A serial port on a virtual line (VirtualLine.h): a Unix-domain socket whose other end plays
// the cable and the device beyond it, and can send breaks, line errors and modem changes.
// When the other end hangs up, the port behaves as one whose cable was pulled: nothing more
// arrives, the modem lines go off, and what is written is lost.
#pragma once

#include "platform/win32/SerialPortDevice.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace win32 {

class SerialPortVirtual : public SerialPortDevice {
public:
    // Connects to the line listening at `path` and sends it the opening settings. Null with
    // *error ERROR_FILE_NOT_FOUND when no line listens there, ERROR_ACCESS_DENIED when this
    // process has a port open on it, or another Win32 error.
    static std::unique_ptr<SerialPortVirtual> Open(const std::string& path, DWORD& error);
    // Takes over a socket connected to `path`, which Open claimed for this process.
    SerialPortVirtual(int descriptor, std::string path);
    ~SerialPortVirtual() override;

    int Descriptor() const override { return m_gone ? -1 : m_descriptor; }
    DWORD Receive(std::size_t room, SerialLineSink& sink) override;
    DWORD Send(std::span<const BYTE> bytes, std::size_t& sent) override;
    DWORD Apply(const DCB& dcb) override;
    DWORD SetBreak(bool on) override;
    // What was received or sent is on the wire already.
    void DiscardInput() override {}
    void DiscardOutput() override {}
    DWORD ModemStatus() override { return m_gone ? 0 : m_modem.load(); }
    bool PollsModemStatus() const override { return false; }
    bool TransmitHeld() const override;

private:
    DWORD SendControl(const std::vector<BYTE>& message);
    void HangUp(SerialLineSink* sink);

    int m_descriptor;
    std::string m_path;
    // Control calls run beside the I/O thread's (SerialPortDevice.h).
    std::atomic<bool> m_gone{false};
    std::atomic<DWORD> m_modem;
    std::atomic<bool> m_ctsFlow{false};
};

}  // namespace win32
