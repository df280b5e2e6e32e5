#include "tools/switchersim/SwitcherTables.h"

#include "tools/switchersim/SimTable.h"
#include "tools/switchersim/TableLimits.h"

namespace switchersim {

SwitcherTables::SwitcherTables(const SimulatorConfig& config)
    : monitors_(LimitsOf(config)), cameras_(LimitsOf(config)), keyboards_(LimitsOf(config)),
      communicationPorts_(LimitsOf(config)), miscellaneousSetup_(LimitsOf(config)), audioGroups_(LimitsOf(config)),
      monitorGroups_(LimitsOf(config)), users_(LimitsOf(config)), script_(LimitsOf(config)), alarms_(LimitsOf(config)),
      sequences_(LimitsOf(config)), timeEvents_(LimitsOf(config)), serviceRequests_(LimitsOf(config)),
      transfers_({&monitors_, &cameras_, &keyboards_, &communicationPorts_, &miscellaneousSetup_, &audioGroups_,
                  &monitorGroups_, &users_, &script_, &alarms_, &timeEvents_, &serviceRequests_},
                 faults_),
      commands_(monitors_, cameras_), cameraQueries_(cameras_, faults_), keyboardCommands_(keyboards_),
      alarmCommands_(alarms_), timeEventCommands_(timeEvents_),
      digests_({&monitors_, &cameras_, &keyboards_, &communicationPorts_, &miscellaneousSetup_, &audioGroups_,
                &monitorGroups_, &users_, &script_, &alarms_, &timeEvents_, &serviceRequests_},
               sequences_)
{
}

bool SwitcherTables::Handles(std::uint8_t messageCode) const
{
    return messageCode == SequenceTable::kDeleteOne || messageCode == SequenceTable::kDeleteAll ||
           transfers_.Handles(messageCode) || commands_.Handles(messageCode) || cameraQueries_.Handles(messageCode) ||
           keyboardCommands_.Handles(messageCode) || alarmCommands_.Handles(messageCode) ||
           timeEventCommands_.Handles(messageCode) || digests_.Handles(messageCode);
}

SwitcherTables::TableAnswer SwitcherTables::Answer(std::span<const std::uint8_t> message)
{
    if (SequenceTable::Handles(message)) {
        return {sequences_.Answer(message), {}, {}};
    }
    if (transfers_.Handles(message[0])) {
        return {transfers_.Answer(message), {}, {}};
    }
    if (digests_.Handles(message[0])) {
        return {digests_.Answer(message), {}, {}};
    }
    if (cameraQueries_.Handles(message[0])) {
        CameraQueries::Outcome outcome = cameraQueries_.Answer(message);
        return {std::move(outcome.reply), {}, std::move(outcome.after)};
    }
    return AnswerCommand(message);
}

SwitcherTables::TableAnswer SwitcherTables::AnswerCommand(std::span<const std::uint8_t> message)
{
    if (keyboardCommands_.Handles(message[0])) {
        KeyboardCommands::Outcome outcome = keyboardCommands_.Apply(message);
        return Place(outcome.result, std::move(outcome.status));
    }
    if (alarmCommands_.Handles(message[0])) {
        AlarmCommands::Outcome outcome = alarmCommands_.Apply(message);
        return Place(outcome.result, std::move(outcome.status));
    }
    if (timeEventCommands_.Handles(message[0])) {
        return {ResultReply(timeEventCommands_.Apply(message)), {}, {}};
    }
    DeviceCommands::Outcome outcome = commands_.Apply(message);
    return Place(outcome.result, std::move(outcome.status));
}

SwitcherTables::TableAnswer SwitcherTables::Place(std::int32_t result, std::vector<std::uint8_t> status) const
{
    if (result != 0 || status.empty()) {
        return {ResultReply(result), {}, {}};
    }
    switch (faults_.commandStatus) {
    case StatusTiming::InReply:
        break;
    case StatusTiming::BeforeReply:
        return {ResultReply(0), {std::move(status)}, {}};
    case StatusTiming::AfterReply:
        return {ResultReply(0), {}, {std::move(status)}};
    }
    return {std::move(status), {}, {}};
}

std::vector<std::vector<std::uint8_t>> SwitcherTables::Tick(std::chrono::milliseconds now)
{
    return cameraQueries_.Tick(now);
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
