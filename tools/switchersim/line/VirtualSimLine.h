#pragma once
// A SimLine over a virtual serial line (a socket that a virtual port connects to).

#include "platform/win32/VirtualLine.h"
#include "tools/switchersim/line/SimLine.h"

#include <string>

namespace switchersim {

class VirtualSimLine : public SimLine {
public:
    // Listens at `path`. Throws std::system_error when it cannot.
    explicit VirtualSimLine(std::string path) : line_(std::move(path)) {}

    bool Accept(DWORD timeoutMs) override { return line_.Accept(timeoutMs); }
    bool Connected() const override { return line_.Connected(); }
    std::vector<std::uint8_t> Read(std::size_t max, DWORD timeoutMs) override { return line_.Read(max, timeoutMs); }
    std::optional<std::uint32_t> PortRate() const override { return line_.State().settings.baud; }
    bool PortBreakOn() const override { return line_.State().breakOn; }
    bool Write(std::span<const std::uint8_t> bytes) override { return line_.Write(bytes); }
    bool WriteWithError(std::uint8_t byte, DWORD error) override { return line_.WriteWithError(byte, error); }
    bool SetBreak(bool on) override { return line_.SetBreak(on); }
    bool SetModemLines(DWORD status) override { return line_.SetModemLines(status); }

private:
    win32::VirtualLine line_;
};

}  // namespace switchersim
