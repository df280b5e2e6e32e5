#pragma once
// The switcher's time events: actions it runs by itself at set times, each a record
// (0xAF, group 0x84) of packed begin and end times, four bytes, a function code and the
// operands of that function; and how often the host had each one run at once. Records of a
// function code above 10 or a status byte other than 0 or 1 are refused. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

struct TimeEventRecord {
    static constexpr std::uint32_t kNoTime = 0x7FFFFFF;

    std::uint32_t beginTime = kNoTime;  // packed: year - 1990, month, day, hour, minute
    std::uint32_t endTime = kNoTime;
    std::uint32_t logToPrinter = 0;
    std::uint32_t interval = 0;
    std::uint32_t daysOfWeek = 0;
    std::uint32_t status = 0;
    std::uint32_t function = 0;
    std::uint32_t monitor = 0;
    std::uint32_t lastMonitor = 0;
    std::uint32_t sequence = 0;
    std::uint32_t sequenceAction = 0;
    std::uint32_t camera = 0;
    std::uint32_t command = 0;  // the camera's receiver command
    std::uint32_t alarm = 0;
    std::uint32_t lastAlarm = 0;
    std::uint32_t arm = 0;
    std::vector<std::uint16_t> message;  // `TimeEventMessageLength` characters

    bool operator==(const TimeEventRecord&) const = default;
};

class TimeEventTable : public RecordTable<TimeEventRecord> {
public:
    static constexpr std::uint8_t kDigit = 0xA;
    static constexpr std::uint8_t kCode = 0xAF;
    static constexpr std::uint32_t kHighestFunction = 10;

    // `TimeEventLimit` blank events: function 0, no dates, blank messages.
    explicit TimeEventTable(const TableLimits& limits);

    // How often event n (1 to Count()) was run at once.
    std::uint32_t Executions(std::uint32_t n) const { return executions_.at(n - 1); }
    void Execute(std::uint32_t n) { ++executions_.at(n - 1); }

private:
    std::vector<std::uint32_t> executions_;
};

}  // namespace switchersim
