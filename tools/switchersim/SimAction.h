#pragma once
// What the simulator asks of its line, and the clock it reads. The state machines do no
// I/O: the program (or a test) carries the actions out in order.

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace switchersim {

struct SimAction {
    enum class Kind {
        Send,     // write `bytes`
        Break,    // hold a break for `value` character times
        SetRate,  // run the line at `value` bits per second
        SetCts,   // raise (`value` 1) or drop (0) the host's clear-to-send
    };
    Kind kind = Kind::Send;
    std::vector<std::uint8_t> bytes;
    std::uint32_t value = 0;

    bool operator==(const SimAction&) const = default;
};

using SimActions = std::vector<SimAction>;

inline SimAction SendAction(std::vector<std::uint8_t> bytes)
{
    return {SimAction::Kind::Send, std::move(bytes), 0};
}

// Monotonic milliseconds; tests give a clock they advance by hand.
class SimClock {
public:
    virtual ~SimClock() = default;
    virtual std::chrono::milliseconds Now() const = 0;
};

}  // namespace switchersim
