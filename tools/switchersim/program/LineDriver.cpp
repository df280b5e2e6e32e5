/*
 * Moves bytes, breaks and modem lines between a virtual line and the simulator in one loop. Each
 * turn of Serve reads the line, hands over what arrived and then ticks the simulator; the actions
 * that come back go through Perform. Perform also keeps rate_ and cts_, so the order of actions
 * within a list matters: bytes sent after a rate change are judged by the new rate.
 */
#include "tools/switchersim/program/LineDriver.h"

#include "platform/win32/Comm.h"

#include <thread>

namespace switchersim {
namespace {

constexpr DWORD kPollMs = 5;
constexpr DWORD kAcceptMs = 100;
constexpr DWORD kModemWithoutCts = MS_DSR_ON | MS_RLSD_ON;
// Start, eight data bits, stop: the character time of the rates the switcher offers.
constexpr std::uint32_t kBitsPerCharacter = 10;

}  // namespace

LineDriver::LineDriver(win32::VirtualLine& line, Simulator& simulator)
    : line_(line), simulator_(simulator) {}

void LineDriver::Run(const SimActions& setup, const std::atomic<bool>& stop) {
    Perform(setup);
    while (!stop) {
        // Accept gives up after kAcceptMs, so a stop is noticed even with no port connected.
        if (!line_.Connected() && !line_.Accept(kAcceptMs)) {
            continue;
        }
        Serve();
    }
}

void LineDriver::Serve() {
    const std::vector<std::uint8_t> bytes = line_.Read(win32::virtual_line::kMaxData, kPollMs);
    const bool breakOn = line_.State().breakOn;
    // A break held over many polls is reported once, at its start.
    if (breakOn && !breakSeen_) {
        Perform(simulator_.ReceiveBreak());
    }
    breakSeen_ = breakOn;
    if (!bytes.empty() && RateMatches()) {
        Perform(simulator_.Receive(bytes));
    } else if (!bytes.empty()) {
        SendGarbled(bytes.size());
    }
    Perform(simulator_.Tick());
}

void LineDriver::Perform(const SimActions& actions) {
    for (const SimAction& action : actions) {
        switch (action.kind) {
        case SimAction::Kind::Send:
            Send(action.bytes);
            break;
        case SimAction::Kind::Break:
            HoldBreak(action.value);
            break;
        case SimAction::Kind::SetRate:
            rate_ = action.value;
            break;
        case SimAction::Kind::SetCts:
            cts_ = action.value != 0;
            line_.SetModemLines(cts_ ? kModemWithoutCts | MS_CTS_ON : kModemWithoutCts);
            break;
        }
    }
}

void LineDriver::Send(const std::vector<std::uint8_t>& bytes) {
    if (RateMatches()) {
        line_.Write(bytes);
        return;
    }
    for (std::uint8_t byte : bytes) {
        line_.WriteWithError(byte, CE_FRAME);
    }
}

void LineDriver::SendGarbled(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        line_.WriteWithError(0x00, CE_FRAME);
    }
}

void LineDriver::HoldBreak(std::uint32_t characters) {
    line_.SetBreak(true);
    // The loop stands still for the length of the break: nothing is read and no tick runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(characters * CharacterTimeMs()));
    line_.SetBreak(false);
}

bool LineDriver::RateMatches() const { return line_.State().settings.baud == rate_; }

std::uint32_t LineDriver::CharacterTimeMs() const {
    return (kBitsPerCharacter * 1000 + rate_ - 1) / rate_;
}

}  // namespace switchersim
