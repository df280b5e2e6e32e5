#pragma once
// Carries a Simulator's events and actions over a virtual serial line. The line emulates
// the rate: while the port runs at another rate than the switcher, what the port sends is
// noise that the switcher never understands and answers with garbage, one character with a
// framing error for each one heard; and what the switcher sends reaches the port with
// framing errors. The rate is the port's setting when its bytes are read.

#include "platform/win32/VirtualLine.h"
#include "tools/switchersim/Simulator.h"

#include <atomic>

namespace switchersim {

class LineDriver {
public:
    // Both must outlive the driver; the calling thread owns them while Run runs.
    LineDriver(win32::VirtualLine& line, Simulator& simulator);

    // Carries out `setup` (the simulator's Start and standing faults), then serves the
    // line until `stop` becomes true (checked every few milliseconds).
    void Run(const SimActions& setup, const std::atomic<bool>& stop);

private:
    void Serve();
    void Perform(const SimActions& actions);
    void Send(const std::vector<std::uint8_t>& bytes);
    void SendGarbled(std::size_t count);
    void HoldBreak(std::uint32_t characters);
    bool RateMatches() const;
    std::uint32_t CharacterTimeMs() const;

    win32::VirtualLine& line_;
    Simulator& simulator_;
    std::uint32_t rate_ = 0;
    bool cts_ = true;
    bool breakSeen_ = false;
};

}  // namespace switchersim
