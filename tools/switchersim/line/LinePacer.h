#pragma once
// Lets bytes through no faster than a serial line carries them: ten bit times a character
// (start, eight data bits, stop). Time the line stood idle is not made up beyond a short
// burst.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace switchersim {

class LinePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The most a line that stood idle may send at once.
    static constexpr std::chrono::microseconds kBurst{20000};

    explicit LinePacer(std::uint32_t baud) : baud_(baud) {}

    // How many of `wanted` bytes the line has carried by `now`; they count as sent.
    std::size_t Take(Clock::time_point now, std::size_t wanted);

private:
    std::uint32_t baud_;
    std::optional<Clock::time_point> last_;
    // In bit times, so that rounding loses nothing.
    std::uint64_t creditBits_ = 0;
};

}  // namespace switchersim
