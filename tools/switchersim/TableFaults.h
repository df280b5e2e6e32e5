#pragma once
// Faults of the simulated switcher's tables, so that tests can drive the host's handling
// of refused transfers and of status messages that do not ride in the reply.

#include <chrono>
#include <cstdint>

namespace switchersim {

// Where the status messages that a command causes go.
enum class StatusTiming {
    InReply,      // the acknowledgement carries them as its reply
    BeforeReply,  // an own message just before an acknowledgement that carries success
    AfterReply,   // an own message just after it
};

// How the answer to a camera's query (device information, position) goes out.
enum class QueryAnswer {
    InReply,     // the acknowledgement carries it as its reply
    AfterReply,  // an own message just after an acknowledgement that carries success
    Delayed,     // an own message `queryDelay` after the acknowledgement
    Dropped,     // never: the query is acknowledged and left unanswered
};

struct TableFaults {
    // The download block of this number (1 for the first block after a bracket begin, or
    // after a bracket end for blocks sent without brackets) is refused once; 0 for none.
    int refuseBlock = 0;
    std::int32_t refusalCode = 0x181;  // the switcher code it is refused with
    StatusTiming commandStatus = StatusTiming::InReply;
    QueryAnswer queryAnswer = QueryAnswer::AfterReply;
    std::chrono::milliseconds queryDelay{0};
};

}  // namespace switchersim
