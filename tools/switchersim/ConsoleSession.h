#pragma once
// The switcher's text console: login, model prompt, "REVISION", the capacity block and
// the switch to the binary control interface. A pure state machine: bytes in, answer
// bytes out. Single-threaded.

#include "tools/switchersim/FaultPlan.h"
#include "tools/switchersim/SimulatorConfig.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace switchersim {

class ConsoleSession {
public:
    enum class State { LoggedOut, AwaitingUser, AwaitingPassword, LoggedIn, Binary };

    struct Result {
        std::vector<std::uint8_t> answer;
        // Bytes of the input read; fewer than given only when the binary interface was
        // switched on, and the rest then belongs to the data link.
        std::size_t consumed = 0;
    };

    // Both must outlive the session; they are read at every line, so faults set between
    // calls take effect at the next line.
    ConsoleSession(const SimulatorConfig& config, const ConsoleFaults& faults);

    Result Receive(std::span<const std::uint8_t> bytes);
    // The data link gave the line back (the host went off line): logged in again.
    void ResumeAfterBinary();

    State GetState() const { return state_; }
    // The flags the host sent with the binary interface switch.
    std::uint32_t BinaryFlags() const { return binaryFlags_; }

private:
    std::string OnLine(const std::string& line);
    std::string OnUser(const std::string& line);
    std::string OnPassword(const std::string& line);
    std::string OnCommand(const std::string& line);
    std::string Revision() const;
    std::string CapacityData() const;
    std::string BinarySwitch(const std::string& line);
    std::string Prompt() const;
    bool Unanswered(ConsoleCommand command) const;
    const SimUser* FindUser(const std::string& number) const;

    const SimulatorConfig& config_;
    const ConsoleFaults& faults_;
    State state_ = State::LoggedOut;
    std::string line_;
    long userNumber_ = 0;
    std::uint32_t binaryFlags_ = 0;
};

}  // namespace switchersim
