// What the example scripts' tests share: the simulator on COM1 as scripts/run starts it, and autoctl run on a
// script with its output captured.
#pragma once

#include "tests/kit/Process.h"
#include "tests/kit/SimulatedSwitcher.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::autoctl {

namespace example_test {

namespace fs = std::filesystem;

using testkit::kCorvProgram;
using testkit::kHardwareServer;

struct SRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Contents(const fs::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The simulator on line at its default rate, as scripts/run starts it, once the line listens; throws
// std::runtime_error when it did not.
inline std::unique_ptr<testkit::CProcess> StartSimulator(const fs::path& line)
{
    fs::create_directories(line.parent_path());
    auto simulator = std::make_unique<testkit::CProcess>(testkit::kSwitcherSimulator,
                                                         std::vector<std::string>{"--line", line.string()});
    if (!simulator->WaitUntil([&] { return fs::exists(line); }))
        throw std::runtime_error("no line at " + line.string() + "; the simulator logged:\n" + simulator->Log());
    return simulator;
}

// autoctl --script script arguments..., its output kept in files under root.
inline SRun RunScript(const fs::path& root, const std::string& script, const std::vector<std::string>& arguments = {})
{
    const fs::path out = root / "autoctl.out";
    const fs::path err = root / "autoctl.err";
    std::vector<std::string> command = {"--script", script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    SRun run;
    run.status = testkit::RunProgram(testkit::kAutoCtl, command, {out, err}).value_or(-1);
    run.out = Contents(out);
    run.err = Contents(err);
    return run;
}

}  // namespace example_test

}  // namespace corvane::autoctl
