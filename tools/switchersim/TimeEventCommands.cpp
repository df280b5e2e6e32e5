/*
 * Decodes the execute message into one event number and has the table count that event as run; a
 * refused message leaves the table untouched.
 */
#include "tools/switchersim/TimeEventCommands.h"

namespace switchersim {
namespace {

constexpr std::int32_t kFailure = -1;

}  // namespace

TimeEventCommands::TimeEventCommands(TimeEventTable& events) : events_(events) {}

std::int32_t TimeEventCommands::Apply(std::span<const std::uint8_t> message)
{
    // Skips the message code, so the message must hold at least that byte.
    WireReader reader(message.subspan(1));
    std::uint32_t event = 0;
    reader.Number(event, events_.NumberBytes());
    if (reader.Short() || !reader.AtEnd() || event < 1 || event > events_.Count()) {
        return kFailure;
    }
    events_.Execute(event);
    return 0;
}

}  // namespace switchersim
