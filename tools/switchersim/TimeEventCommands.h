#pragma once
// The switcher's time event command: run one time event at once (0xA1, event), its number
// in the time event table's number format. Answered with a result; no status record
// follows. Single-threaded.

#include "tools/switchersim/TimeEventTable.h"

#include <cstdint>
#include <span>

namespace switchersim {

class TimeEventCommands {
public:
    static constexpr std::uint8_t kExecute = 0xA1;

    // The table must outlive the commands.
    explicit TimeEventCommands(TimeEventTable& events);

    bool Handles(std::uint8_t messageCode) const { return messageCode == kExecute; }
    // 0, or negative for a message of another length or no such event.
    std::int32_t Apply(std::span<const std::uint8_t> message);

private:
    TimeEventTable& events_;
};

}  // namespace switchersim
