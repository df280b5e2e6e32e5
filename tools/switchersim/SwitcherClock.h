#pragma once
// The switcher's clock (message 0x13: year as 16 bits, month, day, hour, minute, second).
// All fields zero reads the time; anything else sets it, and a date or time that does not
// exist is refused with the time kept. Either way the reply is the status record 0x13 with
// the time now. The clock runs with the simulator's clock from the time it was last set.
// Single-threaded.

#include "tools/switchersim/SimAction.h"
#include "tools/switchersim/SimTable.h"

#include <chrono>

namespace switchersim {

class SwitcherClock : public SimTable {
public:
    static constexpr std::uint8_t kSystemTime = 0x13;
    // Code, 16-bit year and five single bytes.
    static constexpr std::size_t kMessageLength = 8;

    // `clock` must outlive the table; the switcher's time is `start` now.
    SwitcherClock(const SimClock& clock, std::chrono::sys_seconds start);

    bool Handles(std::uint8_t messageCode) const override;
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override;

    std::chrono::sys_seconds Now() const;

private:
    std::vector<std::uint8_t> TimeReply() const;

    const SimClock& clock_;
    std::chrono::sys_seconds setTime_;
    std::chrono::milliseconds setAt_;
};

}  // namespace switchersim
