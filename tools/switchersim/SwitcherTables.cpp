#include "tools/switchersim/SwitcherTables.h"

#include "tools/switchersim/SimTable.h"
#include "tools/switchersim/TableLimits.h"

namespace switchersim {

SwitcherTables::SwitcherTables(const SimulatorConfig& config)
    : monitors_(LimitsOf(config)), cameras_(LimitsOf(config)), communicationPorts_(LimitsOf(config)),
      miscellaneousSetup_(LimitsOf(config)), audioGroups_(LimitsOf(config)), monitorGroups_(LimitsOf(config)),
      users_(LimitsOf(config)), script_(LimitsOf(config)),
      transfers_({&monitors_, &cameras_, &communicationPorts_, &miscellaneousSetup_, &audioGroups_, &monitorGroups_,
                  &users_, &script_},
                 faults_),
      commands_(monitors_, cameras_), digests_({&monitors_, &cameras_, &communicationPorts_, &miscellaneousSetup_,
                                                &audioGroups_, &monitorGroups_, &users_, &script_})
{
}

bool SwitcherTables::Handles(std::uint8_t messageCode) const
{
    return transfers_.Handles(messageCode) || commands_.Handles(messageCode) || digests_.Handles(messageCode);
}

SwitcherTables::TableAnswer SwitcherTables::Answer(std::span<const std::uint8_t> message)
{
    if (transfers_.Handles(message[0])) {
        return {transfers_.Answer(message), {}, {}};
    }
    if (digests_.Handles(message[0])) {
        return {digests_.Answer(message), {}, {}};
    }
    return AnswerCommand(message);
}

SwitcherTables::TableAnswer SwitcherTables::AnswerCommand(std::span<const std::uint8_t> message)
{
    DeviceCommands::Outcome outcome = commands_.Apply(message);
    if (outcome.result != 0 || outcome.status.empty()) {
        return {ResultReply(outcome.result), {}, {}};
    }
    switch (faults_.commandStatus) {
    case StatusTiming::InReply:
        break;
    case StatusTiming::BeforeReply:
        return {ResultReply(0), {std::move(outcome.status)}, {}};
    case StatusTiming::AfterReply:
        return {ResultReply(0), {}, {std::move(outcome.status)}};
    }
    return {std::move(outcome.status), {}, {}};
}

std::vector<std::uint8_t> SwitcherTables::CommandFromOtherUser(std::span<const std::uint8_t> command)
{
    if (command.empty() || !commands_.Handles(command[0])) {
        return {};
    }
    DeviceCommands::Outcome outcome = commands_.Apply(command);
    return outcome.result == 0 ? std::move(outcome.status) : std::vector<std::uint8_t>{};
}

}  // namespace switchersim
