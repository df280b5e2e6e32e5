#pragma once
// A SimLine on the master side of a pseudo-terminal pair; the host opens the other side as
// an ordinary tty. A pty carries bytes only: no rate, line errors, breaks or modem lines.

#include "tools/switchersim/line/SimLine.h"

#include <string>

namespace switchersim {

class PtySimLine : public SimLine {
public:
    // Opens a pair in raw mode and keeps the port side open too, so that the line stays up
    // while the host closes and reopens it. With a `linkPath`, a symbolic link there names
    // the port side. Throws std::system_error when it cannot.
    explicit PtySimLine(std::string linkPath = {});
    // Closes the pair and removes the link.
    ~PtySimLine() override;
    PtySimLine(const PtySimLine&) = delete;
    PtySimLine& operator=(const PtySimLine&) = delete;

    // The tty the host opens.
    const std::string& PortPath() const { return portPath_; }

    bool Accept(DWORD) override { return true; }
    bool Connected() const override { return true; }
    std::vector<std::uint8_t> Read(std::size_t max, DWORD timeoutMs) override;
    std::optional<std::uint32_t> PortRate() const override { return std::nullopt; }
    bool PortBreakOn() const override { return false; }
    bool Write(std::span<const std::uint8_t> bytes) override;
    // The byte goes out plain: a pty has no line errors.
    bool WriteWithError(std::uint8_t byte, DWORD error) override;
    bool SetBreak(bool) override { return false; }
    bool SetModemLines(DWORD) override { return false; }

private:
    void CloseAll();

    int master_ = -1;
    int port_ = -1;
    std::string portPath_;
    std::string linkPath_;
};

}  // namespace switchersim
