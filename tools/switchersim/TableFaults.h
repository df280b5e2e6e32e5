#pragma once
// Faults of the simulated switcher's tables, so that tests can drive the host's handling
// of refused transfers and of status messages that do not ride in the reply.

#include <cstdint>

namespace switchersim {

// Where the status messages that a command causes go.
enum class StatusTiming {
    InReply,      // the acknowledgement carries them as its reply
    BeforeReply,  // an own message just before an acknowledgement that carries success
    AfterReply,   // an own message just after it
};

struct TableFaults {
    // The download block of this number (1 for the first block after a bracket begin, or
    // after a bracket end for blocks sent without brackets) is refused once; 0 for none.
    int refuseBlock = 0;
    std::int32_t refusalCode = 0x181;  // the switcher code it is refused with
    StatusTiming commandStatus = StatusTiming::InReply;
};

}  // namespace switchersim
