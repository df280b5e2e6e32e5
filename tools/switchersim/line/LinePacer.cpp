/*
 * Limits bytes to a baud rate by saving up bit times as credit. Each call turns the time since the
 * last one into bits, then spends ten for each byte granted.
 */
#include "tools/switchersim/line/LinePacer.h"

#include <algorithm>

namespace switchersim {
namespace {

constexpr std::uint64_t kBitsPerCharacter = 10;

std::uint64_t BitsIn(std::chrono::microseconds span, std::uint32_t baud)
{
    return static_cast<std::uint64_t>(span.count()) * baud / 1000000;
}

}  // namespace

std::size_t LinePacer::Take(Clock::time_point now, std::size_t wanted)
{
    if (last_) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - *last_);
        // Whole bit times only; the rest of the span counts towards the next call.
        const std::uint64_t bits = BitsIn(elapsed, baud_);
        // At 9600 baud, 1000 µs give 9 bits, which use 937 µs; the other 63 µs stay for later.
        const auto used = std::chrono::microseconds(bits * 1000000 / baud_);
        *last_ += used;
        // The cap keeps a long idle time from releasing more than `kBurst` worth of bits at once.
        creditBits_ = std::min(creditBits_ + bits, BitsIn(kBurst, baud_));
    } else {
        last_ = now;
    }
    const std::size_t granted = std::min<std::uint64_t>(wanted, creditBits_ / kBitsPerCharacter);
    creditBits_ -= granted * kBitsPerCharacter;
    return granted;
}

}  // namespace switchersim
