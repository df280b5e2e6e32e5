#pragma once
// The switchersim program's command line: the switcher it plays and the faults it injects.

#include "tools/switchersim/FaultPlan.h"
#include "tools/switchersim/SimulatorConfig.h"
#include "tools/switchersim/TableFaults.h"

#include <span>
#include <string>
#include <vector>

namespace switchersim {

struct SimOptions {
    bool help = false;
    std::string linePath;     // where the virtual line listens
    std::string ptyPath;      // where the link to the pty's port side goes
    bool paced = false;       // bytes take the time the line rate gives them
    std::string controlPath;  // the pipe of control lines; empty for none
    SimulatorConfig config;
    ConsoleFaults consoleFaults;
    std::vector<FrameFault> frameFaults;
    TableFaults tableFaults;
    bool stopAnswering = false;
    bool silent = false;
};

// `args` without the program name. Throws std::invalid_argument naming the option at
// fault; one of a line path and a pty path is required unless help was asked for.
SimOptions ParseOptions(std::span<const std::string> args);

const char* UsageText();

}  // namespace switchersim
