/*
 * Runs the simulator against a serial line in rounds. Each round reads the port, reports a new
 * break, hands over the bytes heard, lets the simulator tick and, when paced, sends what the rate
 * allows. The simulator answers with actions, which `Perform` carries out in order. `rate_` is
 * shared by the noise emulation, the pacers and the break length, so a SetRate action must come
 * before any Break.
 */
#include "tools/switchersim/line/LineDriver.h"

#include "platform/win32/Comm.h"

#include <thread>

namespace switchersim {
namespace {

constexpr std::size_t kMaxRead = 4096;
constexpr DWORD kPollMs = 5;
// While paced bytes wait, the line's time is kept closely.
constexpr DWORD kPacedPollMs = 1;
constexpr DWORD kAcceptMs = 100;
constexpr DWORD kModemWithoutCts = MS_DSR_ON | MS_RLSD_ON;
// Start, eight data bits, stop: the character time of the rates the switcher offers.
constexpr std::uint32_t kBitsPerCharacter = 10;

// `count` must not exceed the queue's size; the pacer keeps to this by never granting more than it
// was asked for.
std::vector<std::uint8_t> TakeFront(std::deque<std::uint8_t>& queue, std::size_t count)
{
    std::vector<std::uint8_t> taken(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
    return taken;
}

}  // namespace

LineDriver::LineDriver(SimLine& line, Simulator& simulator, bool paced)
    : line_(line), simulator_(simulator), paced_(paced)
{
}

void LineDriver::Run(const SimActions& setup, const std::atomic<bool>& stop)
{
    Perform(setup);
    while (!stop) {
        Step();
    }
}

void LineDriver::Step()
{
    // An unconnected line waits up to `kAcceptMs` for the port, and a connection is served in the
    // same round.
    if (line_.Connected() || line_.Accept(kAcceptMs)) {
        Serve();
    }
}

void LineDriver::Serve()
{
    // Judged before the read, so bytes that arrive now shorten the wait from the next round on.
    const bool waiting = !inbound_.empty() || !outbound_.empty();
    std::vector<std::uint8_t> bytes = line_.Read(kMaxRead, paced_ && waiting ? kPacedPollMs : kPollMs);
    const bool breakOn = line_.PortBreakOn();
    // Only the change from off to on counts, so a break held over many rounds is reported once.
    if (breakOn && !breakSeen_) {
        // What came before the break is heard before it.
        Deliver(TakeFront(inbound_, inbound_.size()));
        Perform(simulator_.ReceiveBreak());
    }
    breakSeen_ = breakOn;
    if (paced_) {
        PaceIn(std::move(bytes));
    } else {
        Deliver(bytes);
    }
    // Runs each round, even when nothing was read, so that the simulator can act on time alone.
    Perform(simulator_.Tick());
    if (paced_) {
        // Comes last so that answers from this round's receive and tick can leave now if there is
        // credit.
        PaceOut();
    }
}

void LineDriver::Deliver(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) {
        return;
    }
    if (RateMatches()) {
        Perform(simulator_.Receive(bytes));
    } else {
        // The simulator is not told about these bytes; the port gets one bad character for each.
        SendGarbled(bytes.size());
    }
}

void LineDriver::PaceIn(std::vector<std::uint8_t> bytes)
{
    inbound_.insert(inbound_.end(), bytes.begin(), bytes.end());
    // Until the first SetRate action there is no pacer, and bytes pass at once.
    if (!inPacer_) {
        Deliver(TakeFront(inbound_, inbound_.size()));
        return;
    }
    // Bytes beyond the grant stay in `inbound_`, and their rate is checked only when they are
    // delivered.
    Deliver(TakeFront(inbound_, inPacer_->Take(LinePacer::Clock::now(), inbound_.size())));
}

void LineDriver::PaceOut()
{
    if (!outPacer_) {
        Transmit(TakeFront(outbound_, outbound_.size()));
        return;
    }
    Transmit(TakeFront(outbound_, outPacer_->Take(LinePacer::Clock::now(), outbound_.size())));
}

void LineDriver::Perform(const SimActions& actions)
{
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
            if (paced_) {
                // Replaces both pacers, so credit saved at the old rate is dropped.
                inPacer_.emplace(rate_);
                outPacer_.emplace(rate_);
            }
            break;
        case SimAction::Kind::SetCts:
            cts_ = action.value != 0;
            // DSR and carrier stay on whichever way CTS goes.
            line_.SetModemLines(cts_ ? kModemWithoutCts | MS_CTS_ON : kModemWithoutCts);
            break;
        }
    }
}

void LineDriver::Send(const std::vector<std::uint8_t>& bytes)
{
    if (paced_) {
        // Only queued here; `PaceOut` or a following break sends it.
        outbound_.insert(outbound_.end(), bytes.begin(), bytes.end());
        return;
    }
    Transmit(bytes);
}

void LineDriver::Transmit(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) {
        return;
    }
    if (RateMatches()) {
        line_.Write(bytes);
        return;
    }
    // The bytes keep their values, but each one carries a framing error.
    for (std::uint8_t byte : bytes) {
        line_.WriteWithError(byte, CE_FRAME);
    }
}

void LineDriver::SendGarbled(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        line_.WriteWithError(0x00, CE_FRAME);
    }
}

void LineDriver::HoldBreak(std::uint32_t characters)
{
    // The break follows what was sent before it.
    Transmit(TakeFront(outbound_, outbound_.size()));
    line_.SetBreak(true);
    // Blocks the calling thread, so nothing is read or sent while the break lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(characters * CharacterTimeMs()));
    line_.SetBreak(false);
}

bool LineDriver::RateMatches() const
{
    const std::optional<std::uint32_t> portRate = line_.PortRate();
    return !portRate || *portRate == rate_;
}

std::uint32_t LineDriver::CharacterTimeMs() const
{
    // Rounds up to whole milliseconds, so a break is never too short: at 9600 baud a character
    // takes 1.04 ms and counts as 2.
    return (kBitsPerCharacter * 1000 + rate_ - 1) / rate_;
}

}  // namespace switchersim
