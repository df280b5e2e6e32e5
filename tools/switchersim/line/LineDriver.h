#pragma once
// Carries a Simulator's events and actions over a serial line. The line emulates the rate:
// while the port runs at another rate than the switcher, what the port sends is noise that
// the switcher never understands and answers with garbage, one character with a framing
// error for each one heard; and what the switcher sends reaches the port with framing
// errors. The rate is the port's setting when its bytes are read. A line that cannot tell
// the port's rate counts as matching.
//
// Paced, the driver also keeps the line's time: bytes go each way no faster than the
// switcher's rate carries them.

#include "tools/switchersim/Simulator.h"
#include "tools/switchersim/line/LinePacer.h"
#include "tools/switchersim/line/SimLine.h"

#include <atomic>
#include <deque>
#include <optional>

namespace switchersim {

class LineDriver {
public:
    // Both must outlive the driver; the calling thread owns them while Run runs.
    LineDriver(SimLine& line, Simulator& simulator, bool paced = false);

    // Carries out `setup` (the simulator's Start and standing faults), then serves the
    // line until `stop` becomes true (checked every few milliseconds).
    void Run(const SimActions& setup, const std::atomic<bool>& stop);

    // For hosts that serve the line themselves and act on the simulator between rounds.
    // One round: waits a little for the port, or gives the simulator what the port sent and
    // sends what is due.
    void Step();
    // Carries out the simulator's actions.
    void Perform(const SimActions& actions);

private:
    void Serve();
    void Deliver(const std::vector<std::uint8_t>& bytes);
    void Send(const std::vector<std::uint8_t>& bytes);
    void Transmit(const std::vector<std::uint8_t>& bytes);
    void SendGarbled(std::size_t count);
    void HoldBreak(std::uint32_t characters);
    void PaceIn(std::vector<std::uint8_t> bytes);
    void PaceOut();
    bool RateMatches() const;
    std::uint32_t CharacterTimeMs() const;

    SimLine& line_;
    Simulator& simulator_;
    bool paced_;
    std::uint32_t rate_ = 0;
    bool cts_ = true;
    bool breakSeen_ = false;
    std::optional<LinePacer> inPacer_;
    std::optional<LinePacer> outPacer_;
    std::deque<std::uint8_t> inbound_;
    std::deque<std::uint8_t> outbound_;
};

}  // namespace switchersim
