/*
 * Answers the three alarm messages by changing alarm states in the shared table and collecting one
 * status record for each real change. Apply parses and validates the message, then sends each
 * alarm through SetActive, so a reset is simply a set to inactive.
 */
#include "tools/switchersim/AlarmCommands.h"

#include "tools/switchersim/SimTable.h"

namespace switchersim {
namespace {

constexpr std::int32_t kFailure = -1;

}  // namespace

AlarmCommands::AlarmCommands(AlarmTable& alarms) : alarms_(alarms), alarmWidth_(NumberWidth(alarms.Count())) {}

bool AlarmCommands::Handles(std::uint8_t messageCode) const
{
    return messageCode == kResetAll || messageCode == kSetActive || messageCode == kReset;
}

void AlarmCommands::SetActive(std::uint32_t n, bool active, WireWriter& status)
{
    AlarmState& state = alarms_.State(n);
    // Setting the state an alarm already has adds no record, so Apply can succeed with an empty
    // status.
    if (state.active == active) {
        return;
    }
    state.active = active;
    // A host reads a reply without the route code as no status at all.
    status.Unsigned(kStatusRecord, 1);
    status.Unsigned(kSetActive, 1);
    status.Number(n, alarmWidth_);
    status.Unsigned(active ? 1 : 0, 1);
}

AlarmCommands::Outcome AlarmCommands::Apply(std::span<const std::uint8_t> message)
{
    const std::uint8_t code = message[0];
    WireReader reader(message.subspan(1));
    WireWriter status;
    if (code == kResetAll) {
        if (!reader.AtEnd()) {
            return {kFailure, {}};
        }
        for (std::uint32_t n = 1; n <= alarms_.Count(); ++n) {
            SetActive(n, false, status);
        }
        return {0, status.Take()};
    }
    std::uint32_t alarm = 0;
    // Stays 0 for kReset, whose message has no state byte.
    std::uint32_t active = 0;
    reader.Number(alarm, alarmWidth_);
    if (code == kSetActive) {
        reader.Unsigned(active, 1);
    }
    // Checked before anything changes; State would throw for alarm 0 or one past the count.
    if (reader.Short() || !reader.AtEnd() || alarm < 1 || alarm > alarms_.Count()) {
        return {kFailure, {}};
    }
    SetActive(alarm, active != 0, status);
    return {0, status.Take()};
}

}  // namespace switchersim
