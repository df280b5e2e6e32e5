// A virtual line to the simulated switcher that counts the bytes crossing it each way.
// Shared by the benchmarks that measure the line's use.
#pragma once

#include "tools/switchersim/line/VirtualSimLine.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace bench {

// Counts what crosses the line each way.
class CountingLine : public switchersim::SimLine {
public:
    explicit CountingLine(std::string path) : m_line(std::move(path)) {}

    bool Accept(DWORD timeoutMs) override { return m_line.Accept(timeoutMs); }
    bool Connected() const override { return m_line.Connected(); }
    std::vector<std::uint8_t> Read(std::size_t max, DWORD timeoutMs) override
    {
        std::vector<std::uint8_t> bytes = m_line.Read(max, timeoutMs);
        toSwitcher += bytes.size();
        return bytes;
    }
    std::optional<std::uint32_t> PortRate() const override { return m_line.PortRate(); }
    bool PortBreakOn() const override { return m_line.PortBreakOn(); }
    bool Write(std::span<const std::uint8_t> bytes) override
    {
        fromSwitcher += bytes.size();
        return m_line.Write(bytes);
    }
    bool WriteWithError(std::uint8_t byte, DWORD error) override { return m_line.WriteWithError(byte, error); }
    bool SetBreak(bool on) override { return m_line.SetBreak(on); }
    bool SetModemLines(DWORD status) override { return m_line.SetModemLines(status); }

    std::atomic<std::uint64_t> toSwitcher{0};
    std::atomic<std::uint64_t> fromSwitcher{0};

private:
    switchersim::VirtualSimLine m_line;
};

}  // namespace bench
