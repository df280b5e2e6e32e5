#pragma once
// One simulated switcher controller: the console session until the host switches to the
// binary interface, then the data link until the host goes off line, with its tables
// answering the messages and faults injected on demand. Events in, actions out; the
// caller carries the actions out in order. Single-threaded: one caller drives it.

#include "tools/switchersim/ConsoleSession.h"
#include "tools/switchersim/DataLink.h"
#include "tools/switchersim/FaultPlan.h"
#include "tools/switchersim/SimAction.h"
#include "tools/switchersim/SimTable.h"
#include "tools/switchersim/SimulatorConfig.h"
#include "tools/switchersim/SwitcherTables.h"

#include <chrono>
#include <memory>
#include <span>
#include <vector>

namespace switchersim {

class Simulator : private MessageAnswerer {
public:
    // Heartbeat bit of the binary switch's flags: the host then wants frames often.
    static constexpr std::uint32_t kHeartbeatFlag = 0x04;
    // Bits of those flags that a controller of a dual pair gets.
    static constexpr std::uint32_t kDualFlags = 0x11;
    // Dual controllers before this specification version show they live by toggling
    // clear-to-send while on line; the host gives up after about a second without an edge.
    static constexpr std::uint16_t kFirstVersionWithoutCtsHeartbeat = 567;
    static constexpr std::chrono::milliseconds kCtsToggleInterval{400};
    static constexpr std::uint8_t kOffLine = 0x0F;

    // `clock` must outlive the simulator. The status request, the clock, the broadcast
    // message, script text, the pair's mirroring messages and data passed on from the primary,
    // and the refresh of the external bays are answered from the start.
    Simulator(SimulatorConfig config, const SimClock& clock);

    // The line's settings at power-up: its rate and clear-to-send raised.
    SimActions Start();
    SimActions Receive(std::span<const std::uint8_t> bytes);
    SimActions ReceiveBreak();
    // Call often (every few milliseconds of the clock); it sends what is due.
    SimActions Tick();

    // The table is consulted after those registered before it, and all of them before the
    // switcher's own tables.
    void RegisterTable(std::unique_ptr<SimTable> table);
    // The switcher's own tables: monitors and cameras, their transfers, commands and digests.
    SwitcherTables& GetTables() { return switcherTables_; }
    // A status message of the switcher's own; nothing while the data link is not up.
    SimActions SendUnsolicited(std::vector<std::uint8_t> message);

    // Faults. The plans are read as frames and console lines go out.
    FaultPlan& GetFrameFaults() { return frameFaults_; }
    ConsoleFaults& GetConsoleFaults() { return consoleFaults_; }
    // A reject for the frame the link expects next; nothing while the link is not up.
    SimActions SendReject();
    // A break of three character times, now.
    SimActions SendBreak();
    // Stops (or resumes) answering: input is read and ignored (the console still follows
    // the login), own frames still go out.
    void StopAnswering(bool stop);
    // Falls silent (or speaks again): nothing goes out and clear-to-send is dropped.
    SimActions FallSilent(bool silent);

    // True from the binary switch until the host's off-line message.
    bool OnLine() const { return link_.Running(); }
    ConsoleSession::State ConsoleState() const { return console_.GetState(); }
    std::uint32_t BinaryFlags() const { return console_.BinaryFlags(); }
    // Whether the last off-line message asked for a reset ("RST").
    bool ResetRequested() const { return resetRequested_; }
    // The codes of the host's messages refused because no table knows them, since the last
    // call, in order.
    std::vector<std::uint8_t> TakeUnknownCodes();

private:
    Answer AnswerMessage(std::span<const std::uint8_t> message) override;
    SimActions ReceiveConsole(std::span<const std::uint8_t> bytes);
    SimActions ReceiveLink(std::span<const std::uint8_t> bytes);
    bool TogglesCts() const;
    void SetCts(bool high, SimActions& actions);

    SimulatorConfig config_;
    const SimClock& clock_;
    FaultPlan frameFaults_;
    ConsoleFaults consoleFaults_;
    ConsoleSession console_;
    DataLink link_;
    std::vector<std::unique_ptr<SimTable>> tables_;
    SwitcherTables switcherTables_;
    bool answering_ = true;
    bool silent_ = false;
    bool resetRequested_ = false;
    std::vector<std::uint8_t> unknownCodes_;
    bool ctsHigh_ = true;
    std::chrono::milliseconds ctsToggled_{0};
};

}  // namespace switchersim
