/*
 * Turns the bytes a host types into console answers, one line at a time. Receive gathers bytes
 * until a carriage return, and OnLine then picks the handler for the current state: user number,
 * password, then commands. The handlers move the state on and return the text to send. A
 * successful binary switch stops the reading, and the caller must route the rest of the input
 * elsewhere until ResumeAfterBinary.
 */
#include "tools/switchersim/ConsoleSession.h"

#include "tools/switchersim/CapacityBlock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace switchersim {
namespace {

constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr char kCapacityStart = 0x15;
constexpr char kBinaryAccepted = 0x06;
// "GUI" and a zero byte: the host's name for itself in the binary switch.
constexpr std::uint32_t kBinaryMagic = 0x47554900;

constexpr char kUserPrompt[] = "User# > ";
constexpr char kPasswordPrompt[] = "password > ";

std::string FirstWord(const std::string& line)
{
    return line.substr(0, line.find(' '));
}

}  // namespace

ConsoleSession::ConsoleSession(const SimulatorConfig& config, const ConsoleFaults& faults)
    : config_(config), faults_(faults)
{
}

ConsoleSession::Result ConsoleSession::Receive(std::span<const std::uint8_t> bytes)
{
    Result result;
    for (std::uint8_t byte : bytes) {
        // Checked before each byte because the line just ended may have switched to binary; what
        // follows it must stay unconsumed.
        if (state_ == State::Binary) {
            break;
        }
        ++result.consumed;
        // Either key drops the line typed so far without an answer; once logged in, Ctrl-C does
        // not log out.
        if (byte == kCtrlC || byte == kEscape) {
            line_.clear();
            if (byte == kCtrlC && state_ != State::LoggedIn) {
                state_ = State::LoggedOut;  // abandons a login half done
            }
            continue;
        }
        if (byte != kCarriageReturn) {
            line_.push_back(static_cast<char>(byte));
            continue;
        }
        const std::string answer = OnLine(line_);
        line_.clear();
        result.answer.insert(result.answer.end(), answer.begin(), answer.end());
    }
    return result;
}

void ConsoleSession::ResumeAfterBinary()
{
    state_ = State::LoggedIn;
    line_.clear();
}

std::string ConsoleSession::OnLine(const std::string& line)
{
    switch (state_) {
    // The text of this line is ignored: a bare carriage return is enough to draw the user prompt.
    case State::LoggedOut:
        state_ = State::AwaitingUser;
        return kUserPrompt;
    case State::AwaitingUser:
        return OnUser(line);
    case State::AwaitingPassword:
        return OnPassword(line);
    case State::LoggedIn:
        return OnCommand(line);
    case State::Binary:
        break;
    }
    return {};
}

std::string ConsoleSession::OnUser(const std::string& line)
{
    if (line.empty()) {
        return kUserPrompt;
    }
    const SimUser* user = FindUser(line);
    if (user == nullptr) {
        return std::string("\r\nInvalid user\r\n") + kUserPrompt;
    }
    userNumber_ = user->number;
    state_ = State::AwaitingPassword;
    return kPasswordPrompt;
}

std::string ConsoleSession::OnPassword(const std::string& line)
{
    // Only the number was kept from the user line, so the user is looked up again and may be gone
    // by now.
    const SimUser* user = FindUser(std::to_string(userNumber_));
    if (user == nullptr || line != user->password) {
        state_ = State::AwaitingUser;
        return std::string("\r\nInvalid password\r\n") + kUserPrompt;
    }
    if (!user->systemManager) {
        state_ = State::LoggedOut;
        return "\r\nLogin needs system manager rights\r\n";
    }
    if (faults_.refuseLogin) {
        state_ = State::LoggedOut;
        return "\r\nLogin refused\r\n";
    }
    state_ = State::LoggedIn;
    return "\r\n" + Prompt();
}

std::string ConsoleSession::OnCommand(const std::string& line)
{
    // A leading space makes the first word empty, so such a line draws only the prompt.
    const std::string word = FirstWord(line);
    if (word.empty()) {
        return "\r\n" + Prompt();
    }
    if (word == "BYE") {
        state_ = State::LoggedOut;
        return "\r\nGoodbye\r\n";
    }
    if (word == "REVISION") {
        return Unanswered(ConsoleCommand::Revision) ? std::string() : Revision();
    }
    if (word == "_SYSTEM_CAPACITY_DATA") {
        return Unanswered(ConsoleCommand::CapacityData) ? std::string() : CapacityData();
    }
    if (word == "_BINARY_CONTROL_INTERFACE_") {
        // An unanswered switch never reaches BinarySwitch, so the session stays in text mode.
        return Unanswered(ConsoleCommand::BinarySwitch) ? std::string() : BinarySwitch(line);
    }
    return "\r\nUnknown command\r\n" + Prompt();
}

std::string ConsoleSession::Revision() const
{
    char text[32];
    // The high byte is hex without padding, the low byte two hex digits: 0x0512 gives "5.12".
    std::snprintf(text, sizeof text, "%X.%02X", config_.revision >> 8, config_.revision & 0xFFu);
    return std::string("\r\nREVISION ") + text + "\r\n" + Prompt();
}

std::string ConsoleSession::CapacityData() const
{
    std::vector<std::uint8_t> block = CapacityBlock(config_.capacity, config_.specificationVersion,
                                                    config_.capacityRevision);
    if (faults_.wrongCapacityCrc) {
        block.back() ^= 0x01;
    }
    return std::string("\r\n") + kCapacityStart + std::string(block.begin(), block.end()) + "\r\n" + Prompt();
}

// Takes four words after the command, each 0x and hex digits. The first must be kBinaryMagic, the
// second and third need only parse, and the fourth is kept as the flags. State and flags change
// only when all of this holds, and the answer is then the single accept byte without a prompt.
std::string ConsoleSession::BinarySwitch(const std::string& line)
{
    std::istringstream words(line.substr(line.find(' ') + 1));
    std::uint32_t numbers[4] = {};
    for (std::uint32_t& number : numbers) {
        std::string word;
        words >> word;
        if (std::sscanf(word.c_str(), "0x%" SCNx32, &number) != 1) {
            return "\r\nInvalid argument\r\n" + Prompt();
        }
    }
    if (numbers[0] != kBinaryMagic) {
        return "\r\nInvalid argument\r\n" + Prompt();
    }
    binaryFlags_ = numbers[3];
    state_ = State::Binary;
    return std::string(1, kBinaryAccepted);
}

std::string ConsoleSession::Prompt() const
{
    return std::string("ZV6") + config_.modelDigit + "00 > ";
}

// Compares decimal text, so "007" does not find user 7. The pointer leads into config_.users and
// holds only while that list is unchanged.
const SimUser* ConsoleSession::FindUser(const std::string& number) const
{
    const auto user = std::find_if(config_.users.begin(), config_.users.end(),
                                   [&](const SimUser& u) { return std::to_string(u.number) == number; });
    return user == config_.users.end() ? nullptr : &*user;
}

bool ConsoleSession::Unanswered(ConsoleCommand command) const
{
    return faults_.unanswered.contains(command);
}

}  // namespace switchersim
