#pragma once
// Faults the simulator injects on purpose, so that tests can drive the host's recovery.

#include "tools/switchersim/WireFrame.h"

#include <chrono>
#include <deque>
#include <optional>
#include <set>

namespace switchersim {

enum class FrameFaultKind {
    Drop,       // the frame never reaches the line
    Corrupt,    // its payload CRC is wrong
    Duplicate,  // it goes out twice
    Delay,      // it goes out `delay` later, after frames sent meanwhile
};

struct FrameFault {
    FrameFaultKind kind = FrameFaultKind::Drop;
    int count = 1;                        // how many matching frames it hits
    std::optional<FrameClass> onlyClass;  // none: frames of every class
    std::chrono::milliseconds delay{0};   // for Delay
};

// Outgoing-frame faults, applied in the order they were added. Single-threaded.
class FaultPlan {
public:
    void Add(const FrameFault& fault);
    // The fault that hits the next frame of `frameClass`, counted off; none when no
    // planned fault matches.
    std::optional<FrameFault> TakeFor(FrameClass frameClass);

private:
    std::deque<FrameFault> faults_;
};

// Console commands the simulator can be told to leave unanswered.
enum class ConsoleCommand { Revision, CapacityData, BinarySwitch };

struct ConsoleFaults {
    bool refuseLogin = false;       // a correct password is answered without a prompt
    bool wrongCapacityCrc = false;  // the capacity block's CRC is off by one bit
    std::set<ConsoleCommand> unanswered;
};

}  // namespace switchersim
