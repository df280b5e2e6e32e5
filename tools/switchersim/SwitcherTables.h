#pragma once
// The tables a simulated switcher keeps (monitors, cameras, keyboards, alarms, the set-ups,
// audio and monitor groups, users, the script, sequences, time events and service requests) with everything that reads or
// changes them: table transfers, device commands and digests. Each controller keeps
// tables of its own, so a primary and its back-up can differ. Camera queries are answered
// where the faults say. Single-threaded: the
// simulator's caller drives it.

#include "tools/switchersim/AlarmCommands.h"
#include "tools/switchersim/AlarmTable.h"
#include "tools/switchersim/AudioGroupTable.h"
#include "tools/switchersim/CameraQueries.h"
#include "tools/switchersim/CameraTable.h"
#include "tools/switchersim/CommunicationPortTable.h"
#include "tools/switchersim/DeviceCommands.h"
#include "tools/switchersim/KeyboardCommands.h"
#include "tools/switchersim/KeyboardTable.h"
#include "tools/switchersim/MiscellaneousSetupTable.h"
#include "tools/switchersim/MonitorGroupTable.h"
#include "tools/switchersim/MonitorTable.h"
#include "tools/switchersim/SequenceTable.h"
#include "tools/switchersim/ServiceRequestTable.h"
#include "tools/switchersim/SimulatorConfig.h"
#include "tools/switchersim/StarScriptName.h"
#include "tools/switchersim/StoredScript.h"
#include "tools/switchersim/TableDigests.h"
#include "tools/switchersim/TableFaults.h"
#include "tools/switchersim/TableTransfers.h"
#include "tools/switchersim/TimeEventCommands.h"
#include "tools/switchersim/TimeEventTable.h"
#include "tools/switchersim/UserTable.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace switchersim {

class SwitcherTables {
public:
    struct TableAnswer {
        std::vector<std::uint8_t> reply;                // what the acknowledgement carries
        std::vector<std::vector<std::uint8_t>> before;  // own messages sent just before it
        std::vector<std::vector<std::uint8_t>> after;   // and just after it
    };

    // Sized and laid out by the configuration's capacity and versions; every record blank.
    explicit SwitcherTables(const SimulatorConfig& config);
    SwitcherTables(const SwitcherTables&) = delete;
    SwitcherTables& operator=(const SwitcherTables&) = delete;

    bool Handles(std::uint8_t messageCode) const;
    // The answer to a host's message of one of those codes; a command's status goes where
    // the faults say.
    TableAnswer Answer(std::span<const std::uint8_t> message);
    // The own messages due by `now`: delayed answers to camera queries and the cameras'
    // position updates.
    std::vector<std::vector<std::uint8_t>> Tick(std::chrono::milliseconds now);
    // A device, keyboard or alarm command that another user gave, at a keyboard or another
    // PC: applied as the host's are. Or what the switcher itself saw: a camera's video lost
    // or back, as the camera's video-present record (0x37, camera, 0 or 1) without the
    // status route code. The status message every host then hears, to send as an own
    // message; empty when the command is refused, is none of those, or changes nothing a
    // status reports.
    std::vector<std::uint8_t> CommandFromOtherUser(std::span<const std::uint8_t> command);

    MonitorTable& Monitors() { return monitors_; }
    const MonitorTable& Monitors() const { return monitors_; }
    CameraTable& Cameras() { return cameras_; }
    const CameraTable& Cameras() const { return cameras_; }
    const CommunicationPortTable& CommunicationPorts() const { return communicationPorts_; }
    const MiscellaneousSetupTable& MiscellaneousSetup() const { return miscellaneousSetup_; }
    const AudioGroupTable& AudioGroups() const { return audioGroups_; }
    const MonitorGroupTable& MonitorGroups() const { return monitorGroups_; }
    const UserTable& Users() const { return users_; }
    const StoredScript& Script() const { return script_; }
    const StarScriptName& StarScript() const { return starScriptName_; }
    KeyboardTable& Keyboards() { return keyboards_; }
    const KeyboardTable& Keyboards() const { return keyboards_; }
    AlarmTable& Alarms() { return alarms_; }
    const AlarmTable& Alarms() const { return alarms_; }
    const SequenceTable& Sequences() const { return sequences_; }
    const TimeEventTable& TimeEvents() const { return timeEvents_; }
    const ServiceRequestTable& ServiceRequests() const { return serviceRequests_; }
    const TableTransfers& Transfers() const { return transfers_; }
    const TableDigests& Digests() const { return digests_; }
    TableFaults& Faults() { return faults_; }

private:
    TableAnswer AnswerCommand(std::span<const std::uint8_t> message);
    // A command's result, with its status where the faults say.
    TableAnswer Place(std::int32_t result, std::vector<std::uint8_t> status) const;
    // The status of a camera's video lost or back; empty when it was so already.
    std::vector<std::uint8_t> VideoChanged(std::span<const std::uint8_t> record);

    TableFaults faults_;
    MonitorTable monitors_;
    CameraTable cameras_;
    KeyboardTable keyboards_;
    CommunicationPortTable communicationPorts_;
    MiscellaneousSetupTable miscellaneousSetup_;
    AudioGroupTable audioGroups_;
    MonitorGroupTable monitorGroups_;
    UserTable users_;
    StoredScript script_;
    AlarmTable alarms_;
    SequenceTable sequences_;
    TimeEventTable timeEvents_;
    ServiceRequestTable serviceRequests_;
    TableTransfers transfers_;
    DeviceCommands commands_;
    CameraQueries cameraQueries_;
    KeyboardCommands keyboardCommands_;
    AlarmCommands alarmCommands_;
    TimeEventCommands timeEventCommands_;
    StarScriptName starScriptName_;
    TableDigests digests_;
};

}  // namespace switchersim
