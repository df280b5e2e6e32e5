/*
 * Routes the host's bytes by whether the link is running: to the console session until it reaches
 * its binary state, then to the link until an off-line message ends it. ReceiveConsole and
 * ReceiveLink hand leftover bytes to each other, so one read may cross from one phase to the
 * other. The link calls back into AnswerMessage, which asks the registered tables before the
 * switcher's own. Methods return their actions in the order they are to be carried out, and Tick
 * adds what time alone brings.
 */
#include "tools/switchersim/Simulator.h"

#include "tools/switchersim/BroadcastText.h"
#include "tools/switchersim/ExternalBays.h"
#include "tools/switchersim/MirroredData.h"
#include "tools/switchersim/MirroringControl.h"
#include "tools/switchersim/ScriptTable.h"
#include "tools/switchersim/StatusTable.h"
#include "tools/switchersim/SwitcherClock.h"
#include "tools/switchersim/TableLimits.h"

#include <algorithm>

namespace switchersim {
namespace {

// "RST" after the off-line code asks the switcher to reset.
constexpr std::uint8_t kResetRequest[] = {'R', 'S', 'T'};

}  // namespace

// The members are built from config_, not from the parameter, which has been moved from by then;
// config_ and the fault plans must therefore stay declared before console_ and link_.
Simulator::Simulator(SimulatorConfig config, const SimClock& clock)
    : config_(std::move(config)), clock_(clock), console_(config_, consoleFaults_), link_(clock, frameFaults_, *this),
      switcherTables_(config_)
{
    RegisterTable(std::make_unique<StatusTable>());
    RegisterTable(std::make_unique<SwitcherClock>(clock_, config_.systemTime));
    RegisterTable(std::make_unique<BroadcastText>(LimitsOf(config_).broadcastMessageLength));
    RegisterTable(std::make_unique<ScriptTable>());
    RegisterTable(std::make_unique<MirroringControl>());
    RegisterTable(std::make_unique<MirroredData>());
    RegisterTable(std::make_unique<ExternalBays>());
}

SimActions Simulator::Start()
{
    SimActions actions = {{SimAction::Kind::SetRate, {}, config_.lineRate}};
    SetCts(true, actions);
    return actions;
}

SimActions Simulator::Receive(std::span<const std::uint8_t> bytes)
{
    return link_.Running() ? ReceiveLink(bytes) : ReceiveConsole(bytes);
}

SimActions Simulator::ReceiveConsole(std::span<const std::uint8_t> bytes)
{
    ConsoleSession::Result result = console_.Receive(bytes);
    SimActions actions;
    if (!result.answer.empty() && answering_ && !silent_) {
        actions.push_back(SendAction(std::move(result.answer)));
    }
    if (console_.GetState() != ConsoleSession::State::Binary) {
        return actions;
    }
    link_.Start((console_.BinaryFlags() & kHeartbeatFlag) != 0);
    // Bytes behind those the console consumed already belong to the link: of 20 bytes with 12
    // consumed, the last 8 go on.
    SimActions more = ReceiveLink(bytes.subspan(result.consumed));
    actions.insert(actions.end(), more.begin(), more.end());
    return actions;
}

SimActions Simulator::ReceiveLink(std::span<const std::uint8_t> bytes)
{
    SimActions actions = link_.Receive(bytes);
    if (link_.Running()) {
        return actions;
    }
    console_.ResumeAfterBinary();
    if (!ctsHigh_ && !silent_) {
        SetCts(true, actions);  // the console needs it up whatever the toggling left
    }
    // What the link left unread after going off line is console input; it may even switch to
    // binary again and restart the link.
    const std::vector<std::uint8_t> unread = link_.TakeUnread();
    SimActions more = ReceiveConsole(unread);
    actions.insert(actions.end(), more.begin(), more.end());
    return actions;
}

SimActions Simulator::ReceiveBreak()
{
    return link_.ReceiveBreak();
}

SimActions Simulator::Tick()
{
    SimActions actions = link_.Tick();
    // The tables are ticked off line too, but SendUnsolicited then returns nothing and what they
    // hand over is dropped.
    for (std::vector<std::uint8_t>& own : switcherTables_.Tick(clock_.Now())) {
        SimActions sent = SendUnsolicited(std::move(own));
        actions.insert(actions.end(), sent.begin(), sent.end());
    }
    if (TogglesCts() && clock_.Now() - ctsToggled_ >= kCtsToggleInterval) {
        SetCts(!ctsHigh_, actions);
    }
    return actions;
}

bool Simulator::TogglesCts() const
{
    return link_.Running() && !silent_ && (console_.BinaryFlags() & kDualFlags) != 0 &&
           config_.specificationVersion < kFirstVersionWithoutCtsHeartbeat;
}

// Each change restarts the toggle interval: an edge at 1000 ms lets Tick make the next at 1400 ms
// or later.
void Simulator::SetCts(bool high, SimActions& actions)
{
    ctsHigh_ = high;
    ctsToggled_ = clock_.Now();
    actions.push_back({SimAction::Kind::SetCts, {}, high ? 1u : 0u});
}

void Simulator::RegisterTable(std::unique_ptr<SimTable> table)
{
    tables_.push_back(std::move(table));
}

SimActions Simulator::SendUnsolicited(std::vector<std::uint8_t> message)
{
    if (!link_.Running()) {
        return {};
    }
    return link_.SendUnsolicited(std::move(message));
}

SimActions Simulator::SendReject()
{
    if (!link_.Running()) {
        return {};
    }
    return link_.SendReject();
}

SimActions Simulator::SendBreak()
{
    if (silent_) {
        return {};
    }
    return {{SimAction::Kind::Break, {}, DataLink::kBreakCharacters}};
}

void Simulator::StopAnswering(bool stop)
{
    answering_ = !stop;
    link_.SetAnswering(answering_);
}

SimActions Simulator::FallSilent(bool silent)
{
    silent_ = silent;
    link_.SetSilent(silent);
    SimActions actions;
    // Clear-to-send drops with the silence and stays down, since TogglesCts is false meanwhile;
    // speaking again raises it.
    SetCts(!silent, actions);
    return actions;
}

MessageAnswerer::Answer Simulator::AnswerMessage(std::span<const std::uint8_t> message)
{
    if (message.empty()) {
        return {};  // the host's keep-alive
    }
    if (message[0] == kOffLine) {
        const auto rest = message.subspan(1);
        // Set anew by each off-line message: 0F 52 53 54 gives true, while a bare 0F or a longer
        // tail gives false.
        resetRequested_ = std::equal(rest.begin(), rest.end(), std::begin(kResetRequest), std::end(kResetRequest));
        return {{}, true};
    }
    for (const auto& table : tables_) {
        if (table->Handles(message[0])) {
            return {table->Answer(message), false};
        }
    }
    if (switcherTables_.Handles(message[0])) {
        SwitcherTables::TableAnswer answer = switcherTables_.Answer(message);
        return {std::move(answer.reply), false, std::move(answer.before), std::move(answer.after)};
    }
    // The host still gets a reply, a general failure, and the code is kept for TakeUnknownCodes,
    // repeats included.
    unknownCodes_.push_back(message[0]);
    return {ResultReply(-1), false};
}

std::vector<std::uint8_t> Simulator::TakeUnknownCodes()
{
    std::vector<std::uint8_t> taken;
    taken.swap(unknownCodes_);
    return taken;
}

}  // namespace switchersim
