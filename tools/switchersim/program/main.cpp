// switchersim: one simulated switcher controller on a virtual serial line or a pty.

#include "platform/log/Log.h"
#include "tools/switchersim/ControlCommand.h"
#include "tools/switchersim/SimOptions.h"
#include "tools/switchersim/Simulator.h"
#include "tools/switchersim/line/ControlFifo.h"
#include "tools/switchersim/line/LineDriver.h"
#include "tools/switchersim/line/PtySimLine.h"
#include "tools/switchersim/line/VirtualSimLine.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Written by the signal handler and read by the loop in Serve; a handler may touch little more
// than a lock-free atomic.
std::atomic<bool> g_stop{false};

void OnSignal(int)
{
    g_stop = true;
}

// Counts on the steady clock, so a change of the system time does not disturb the simulator's
// delays.
class SteadyClock : public switchersim::SimClock {
public:
    std::chrono::milliseconds Now() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

// Another user's command, or what the switcher saw, from a control line: applied, and its
// status sent to the host. A question is answered in the log, where its asker reads.
void ActOnControlLine(const std::string& line, switchersim::Simulator& simulator, switchersim::LineDriver& driver)
{
    std::vector<std::uint8_t> status;
    try {
        switchersim::SwitcherTables& tables = simulator.GetTables();
        // Questions are tried first: the answer goes to the log and the function ends before any
        // status is made.
        if (const std::optional<std::string> answer = switchersim::ControlQuery(line, tables)) {
            Log(LogCategory::Link, LogLevel::Info, "switchersim: {}", *answer);
            return;
        }
        status = tables.CommandFromOtherUser(switchersim::ControlCommand(line, tables));
    } catch (const std::invalid_argument& e) {
        // A line that cannot be read costs only a warning. Let through, the exception would reach
        // main, which takes std::invalid_argument for a bad option and ends the program.
        Log(LogCategory::Link, LogLevel::Warning, "switchersim: {}", e.what());
        return;
    }
    if (status.empty()) {
        Log(LogCategory::Link, LogLevel::Warning, "switchersim: control line '{}': refused, or nothing changed", line);
        return;
    }
    driver.Perform(simulator.SendUnsolicited(std::move(status)));
}

// A host that sends what no switcher knows has a fault worth seeing in the log.
void ReportUnknownCodes(switchersim::Simulator& simulator)
{
    for (const std::uint8_t code : simulator.TakeUnknownCodes()) {
        Log(LogCategory::Link, LogLevel::Warning, "switchersim: message code 0x{:02X} unknown, refused", code);
    }
}

// Sets the faults before Start, then opens the control path and the line, and loops until a
// signal. The driver is built from the line and the simulator, and the simulator from the clock;
// locals are destroyed in reverse, so keep this order of declaration.
int Serve(const switchersim::SimOptions& options)
{
    SteadyClock clock;
    switchersim::Simulator simulator(options.config, clock);
    simulator.GetConsoleFaults() = options.consoleFaults;
    for (const switchersim::FrameFault& fault : options.frameFaults) {
        simulator.GetFrameFaults().Add(fault);
    }
    simulator.GetTables().Faults() = options.tableFaults;
    simulator.StopAnswering(options.stopAnswering);
    switchersim::SimActions setup = simulator.Start();
    if (options.silent) {
        const switchersim::SimActions silent = simulator.FallSilent(true);
        // Appended behind the Start actions, so the driver carries them out last.
        setup.insert(setup.end(), silent.begin(), silent.end());
    }
    // Open before the line listens, so that whoever sees the line may write to it.
    std::optional<switchersim::ControlFifo> control;
    if (!options.controlPath.empty()) {
        control.emplace(options.controlPath);
    }
    std::unique_ptr<switchersim::SimLine> line;
    if (options.ptyPath.empty()) {
        line = std::make_unique<switchersim::VirtualSimLine>(options.linePath);
    } else {
        line = std::make_unique<switchersim::PtySimLine>(options.ptyPath);
    }
    switchersim::LineDriver driver(*line, simulator, options.paced);
    driver.Perform(setup);
    while (!g_stop) {
        driver.Step();
        ReportUnknownCodes(simulator);
        if (!control) {
            continue;
        }
        // Control lines are looked at once a turn, after the step and on the same thread, so they
        // need no lock against the simulator.
        for (const std::string& text : control->TakeLines()) {
            ActOnControlLine(text, simulator, driver);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    LogOpen();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const switchersim::SimOptions options = switchersim::ParseOptions(args);
        if (options.help) {
            std::fputs(switchersim::UsageText(), stdout);
            return 0;
        }
        // The handler lets the loop end and Serve return, so destructors run; a pty's link is
        // removed that way. The default action would end the process at once.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        return Serve(options);
    } catch (const std::invalid_argument& e) {
        // Must stand before the handler for std::exception, its base class. Bad options exit with
        // 2 and the usage text, other failures with 1.
        std::fprintf(stderr, "%s\n%s", e.what(), switchersim::UsageText());
        return 2;
    } catch (const std::exception& e) {
        Log(LogCategory::Server, LogLevel::Error, "switchersim: {}", e.what());
        return 1;
    }
}
