#pragma once
// The far end of a serial line as the switcher simulator sees it: a virtual line or the
// master side of a pseudo-terminal. Used by one thread.

#include "platform/win32/Types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace switchersim {

class SimLine {
public:
    virtual ~SimLine() = default;

    // Waits up to `timeoutMs` for the port to be there. True when it is.
    virtual bool Accept(DWORD timeoutMs) = 0;
    virtual bool Connected() const = 0;
    // Up to `max` bytes the port sent, waiting up to `timeoutMs` for the first; empty on a
    // time-out.
    virtual std::vector<std::uint8_t> Read(std::size_t max, DWORD timeoutMs) = 0;
    // The rate the port was set to; none when the line cannot tell, and the port then
    // counts as running at the switcher's rate.
    virtual std::optional<std::uint32_t> PortRate() const = 0;
    // Whether the port holds its transmit line in the break state.
    virtual bool PortBreakOn() const = 0;

    // Each is false when the port is gone or the line cannot carry what is asked.
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
    // `byte` arrives with the CE_ line error `error`.
    virtual bool WriteWithError(std::uint8_t byte, DWORD error) = 0;
    virtual bool SetBreak(bool on) = 0;
    // The MS_ modem lines the port sees.
    virtual bool SetModemLines(DWORD status) = 0;
};

}  // namespace switchersim
