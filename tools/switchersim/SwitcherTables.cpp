/*
 * Keeps one simulated controller's tables and routes each host message by its code byte to the
 * object that reads or changes them. A caller asks Handles first and then gives the message to
 * Answer, which tries sequences, transfers, digests and camera queries and leaves the rest to
 * AnswerCommand. Command results and their status messages meet in Place, where the shared faults_
 * choose between the reply and an own message before or after it. Changes from other users, or
 * seen by the switcher itself, enter through CommandFromOtherUser and act on the same tables.
 */
#include "tools/switchersim/SwitcherTables.h"

#include "tools/switchersim/SimTable.h"
#include "tools/switchersim/TableLimits.h"
#include "tools/switchersim/WireFields.h"

namespace switchersim {

// Members are built in the order the class declares them, so the tables and faults_ must stay
// declared above transfers_ and digests_, which keep pointers and references to them. The order of
// the digest list is the order in which Configuration folds the tables. sequences_ is in neither
// list: it answers for itself and reaches digests_ as a separate argument.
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
    // This list and the branches of Answer and AnswerCommand must agree: a code accepted here
    // without a branch there ends up in commands_.Apply as a device command.
    return messageCode == SequenceTable::kDeleteOne || messageCode == SequenceTable::kDeleteAll ||
           transfers_.Handles(messageCode) || commands_.Handles(messageCode) || cameraQueries_.Handles(messageCode) ||
           keyboardCommands_.Handles(messageCode) || alarmCommands_.Handles(messageCode) ||
           timeEventCommands_.Handles(messageCode) || digests_.Handles(messageCode) ||
           messageCode == StarScriptName::kCode || messageCode == TableDigests::kSequenceCopyRun;
}

SwitcherTables::TableAnswer SwitcherTables::Answer(std::span<const std::uint8_t> message)
{
    // Sequences get the first look and see the whole message, so they can claim one before
    // transfers_ tests its code byte. The tests below read message[0], so the message must not be
    // empty.
    if (SequenceTable::Handles(message)) {
        return {sequences_.Answer(message), {}, {}};
    }
    if (transfers_.Handles(message[0])) {
        return {transfers_.Answer(message), {}, {}};
    }
    if (digests_.Handles(message[0])) {
        return {digests_.Answer(message), {}, {}};
    }
    if (message[0] == TableDigests::kSequenceCopyRun) {
        // The set goes first, so that the host has it when its request ends.
        std::optional<std::vector<std::uint8_t>> sequences = digests_.CopyRun(message);
        // A copy run message of the wrong length gives no set; the host then gets -1 and nothing
        // is sent ahead of it.
        if (!sequences) {
            return {ResultReply(-1), {}, {}};
        }
        return {ResultReply(0), {std::move(*sequences)}, {}};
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
    if (message[0] == StarScriptName::kCode) {
        StarScriptName::Outcome outcome = starScriptName_.Apply(message);
        return Place(outcome.result, std::move(outcome.status));
    }
    // Whatever no earlier branch took is applied as a device command, without asking
    // commands_.Handles.
    DeviceCommands::Outcome outcome = commands_.Apply(message);
    return Place(outcome.result, std::move(outcome.status));
}

SwitcherTables::TableAnswer SwitcherTables::Place(std::int32_t result, std::vector<std::uint8_t> status) const
{
    // A non-zero result drops any status, and a success without status sends just 0; the timing
    // fault matters for neither.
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
    // With InReply the status is the whole reply and stands in for the success code.
    return {std::move(status), {}, {}};
}

std::vector<std::vector<std::uint8_t>> SwitcherTables::Tick(std::chrono::milliseconds now)
{
    return cameraQueries_.Tick(now);
}

std::vector<std::uint8_t> SwitcherTables::CommandFromOtherUser(std::span<const std::uint8_t> command)
{
    if (command.empty()) {
        return {};
    }
    // The video record is a report and not a command, so it branches off before the command
    // handlers are asked.
    if (command[0] == DeviceCommands::kVideoPresent) {
        return VideoChanged(command);
    }
    // Starting from -1 lets a code that no branch takes end like a refused command, with an empty
    // return. That is the way out for alarm commands other than kSetActive. The status does not
    // pass through Place, so commandStatus has no say here.
    std::int32_t result = -1;
    std::vector<std::uint8_t> status;
    if (commands_.Handles(command[0])) {
        DeviceCommands::Outcome outcome = commands_.Apply(command);
        result = outcome.result;
        status = std::move(outcome.status);
    } else if (keyboardCommands_.Handles(command[0])) {
        KeyboardCommands::Outcome outcome = keyboardCommands_.Apply(command);
        result = outcome.result;
        status = std::move(outcome.status);
    } else if (command[0] == AlarmCommands::kSetActive) {
        AlarmCommands::Outcome outcome = alarmCommands_.Apply(command);
        result = outcome.result;
        status = std::move(outcome.status);
    }
    if (result != 0 || status.empty()) {
        return {};
    }
    // The keyboard's records come without the status route code, as the host's replies carry
    // them; a message of the switcher's own leads with it. A keyboard command changes one
    // entry, so there is one record to lead.
    if (status[0] != kStatusRecord) {
        status.insert(status.begin(), kStatusRecord);
    }
    return status;
}

std::vector<std::uint8_t> SwitcherTables::VideoChanged(std::span<const std::uint8_t> record)
{
    const std::size_t width = NumberWidth(cameras_.Count());
    WireReader reader(record.subspan(1));
    std::uint32_t camera = 0;
    std::uint32_t present = 0;
    reader.Number(camera, width);
    reader.Unsigned(present, 1);
    // Both reads are judged together before the table is touched: a short record, left-over bytes,
    // camera 0, a number above the count or a flag above 1 changes nothing.
    if (reader.Short() || !reader.AtEnd() || camera < 1 || camera > cameras_.Count() || present > 1) {
        return {};
    }
    CameraState& state = cameras_.State(camera);
    // Only a change is reported. With one-byte camera numbers, 37 05 00 while camera 5 has video
    // clears its flag and returns the record behind kStatusRecord; the same record again returns
    // empty.
    if (state.videoPresent == (present != 0)) {
        return {};
    }
    state.videoPresent = present != 0;
    std::vector<std::uint8_t> status = {kStatusRecord};
    status.insert(status.end(), record.begin(), record.end());
    return status;
}

}  // namespace switchersim
