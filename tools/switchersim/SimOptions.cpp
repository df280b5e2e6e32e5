/*
 * Turns command-line arguments into a SimOptions, throwing std::invalid_argument with a printable
 * message for those it refuses. ParseOptions walks the arguments once, offering each first to
 * TakeFlag and then, together with its successor, to TakeValue, whose helpers each parse one form
 * of value. Users and capacity values wait in Collected until the walk is over; other settings are
 * written at once. Number does the range checks and Split the colon-separated forms for several
 * helpers, and Invalid words their common error.
 */
#include "tools/switchersim/SimOptions.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace switchersim {
namespace {

// The defaults and ranges named here are plain text, tied to nothing in the code. A changed bound
// in a helper, a new option or a different default has to be written here by hand as well.
constexpr char kUsage[] = "usage: switchersim (--line PATH | --pty PATH) [options]\n"
                          "Plays one switcher controller on a virtual serial line or a pseudo-terminal: the\n"
                          "console session, then the framed data link, until it is stopped.\n"
                          "\n"
                          "A primary and back-up pair is two programs, one on each controller's line, with\n"
                          "the same options; each keeps tables of its own. Killing one and starting it again\n"
                          "on its line plays a controller that is lost and comes back.\n"
                          "\n"
                          "  --line PATH              listen for the virtual port at PATH (a socket file)\n"
                          "  --pty PATH               open a pseudo-terminal and make PATH a symbolic link to the\n"
                          "                           tty the host opens (a pty carries no rate, line errors,\n"
                          "                           breaks or modem lines)\n"
                          "  --paced                  bytes take the time the line rate gives them, both ways\n"
                          "  --control PATH           read control lines from a named pipe at PATH, made when\n"
                          "                           missing; each line is what another user (a keyboard at\n"
                          "                           the switcher, another PC) does, or what the switcher\n"
                          "                           itself sees; every host on line hears its status, unasked:\n"
                          "                             switch MONITOR CAMERA [USER]  camera onto monitor (0 clears)\n"
                          "                             lock MONITOR HOLDER [USER]    lock for HOLDER (0 unlocks)\n"
                          "                             sequence MONITOR SEQUENCE [USER]\n"
                          "                                                           run it (0 stops it)\n"
                          "                             keyboard KEYBOARD MONITOR     keyboard takes monitor\n"
                          "                                                           (0 lets go)\n"
                          "                             alarm ALARM on|off            raised or cleared\n"
                          "                             video CAMERA lost|back        its video lost or back\n"
                          "                           USER gives the command (default 1). A command goes\n"
                          "                           through the switcher's rules as the host's do; a line not\n"
                          "                           understood, a command refused or an event that changes\n"
                          "                           nothing is told on standard error\n"
                          "  --model-digit D          model digit of the prompt \"ZV6D00 > \" (default 6); the\n"
                          "                           capacity block holds that model's defaults\n"
                          "  --revision X.YY          software revision, hexadecimal (default 6.80)\n"
                          "  --spec-version N         specification version of the capacity block (default 640)\n"
                          "  --capacity-revision N    the capacity header's revision numbers (default 0x0280)\n"
                          "  --user N[:PASSWORD[:operator]]\n"
                          "                           a console user, a system manager unless marked operator;\n"
                          "                           repeatable (default: user 1 without a password)\n"
                          "  --rate BAUD              line rate (default 9600); bytes at another rate are noise\n"
                          "  --capacity NAME=VALUE    the capacity block's value NAME (as the block names it:\n"
                          "                           CameraLimit, MonitorLimit, UserNameLength, ...) in place\n"
                          "                           of the model's default, wherever the option stands; the\n"
                          "                           tables take their sizes from it; repeatable. VALUE is\n"
                          "                           decimal (or 0x hexadecimal), from 0 to what the value's\n"
                          "                           field carries: 255 in one byte, 65535 in two, 2147483647\n"
                          "                           in four\n"
                          "\n"
                          "Faults:\n"
                          "  --refuse-login           answer a correct login without the model prompt\n"
                          "  --wrong-capacity-crc     send the capacity block with a wrong CRC\n"
                          "  --unanswered CMD         leave CMD unanswered: revision, capacity or binary;\n"
                          "                           repeatable\n"
                          "  --drop N[:CLASS]         drop the next N frames (of CLASS: data, enquiry, ack, reject)\n"
                          "  --corrupt N[:CLASS]      send the next N frames with a wrong CRC\n"
                          "  --duplicate N[:CLASS]    send the next N frames twice\n"
                          "  --delay N:MS[:CLASS]     send the next N frames MS milliseconds late\n"
                          "  --refuse-block N[:CODE]  refuse download block N (counted from the bracket begin)\n"
                          "                           once, with switcher code CODE (default 0x181)\n"
                          "  --command-status WHERE   a command's status goes in-reply (default), before-reply\n"
                          "                           or after-reply (then the reply carries success)\n"
                          "  --stop-answering         read everything, answer nothing\n"
                          "  --silent                 send nothing and keep clear-to-send down\n"
                          "  --help                   show this text\n";

// Being noreturn, it lets the helpers end on a call to it without a return value, and lets code
// after a failed check rely on that check.
[[noreturn]] void Invalid(const std::string& option, const std::string& value)
{
    throw std::invalid_argument("switchersim: bad value for " + option + ": '" + value + "'");
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    // "2:250:ack" gives three parts. Empty parts are kept, so "3::operator" has an empty middle
    // one, and text without a colon, even empty text, gives one part; callers may therefore read
    // parts[0] without a check.
    for (std::size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1) {
        parts.push_back(text.substr(from, colon - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

// Parses the whole text as one number within low and high, both inclusive. The callers narrow the
// result with a cast, so the bounds they pass must fit the type they cast to. Base 0 lets the text
// choose, so 0x181 and 385 are the same value.
long Number(const std::string& option, const std::string& text, int base, long low, long high)
{
    std::size_t used = 0;
    long value = 0;
    try {
        // stol throws both for text with no number in it and for one too large for a long; either
        // becomes the option's own error.
        value = std::stol(text, &used, base);
    } catch (const std::exception&) {
        Invalid(option, text);
    }
    // stol stops at the first character it cannot use, so "12x" parses as 12 with two characters
    // used; comparing with the full length refuses it.
    if (used != text.size() || value < low || value > high) {
        Invalid(option, text);
    }
    return value;
}

std::uint16_t Revision(const std::string& option, const std::string& text)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        Invalid(option, text);
    }
    // Both halves are hexadecimal and fill one byte each: "6.80" gives 0x0680, while "6.8" gives
    // 0x0608, since the part after the dot is a number and not a fraction.
    const long major = Number(option, text.substr(0, dot), 16, 0, 0xFF);
    const long minor = Number(option, text.substr(dot + 1), 16, 0, 0xFF);
    return static_cast<std::uint16_t>((major << 8) | minor);
}

SimUser User(const std::string& option, const std::string& text)
{
    const std::vector<std::string> parts = Split(text);
    // The third part may only be the word "operator". A password therefore cannot contain a colon:
    // "2:a:b" is refused. An operator without a password is written "3::operator".
    if (parts.size() > 3 || (parts.size() == 3 && parts[2] != "operator")) {
        Invalid(option, text);
    }
    SimUser user;
    user.number = Number(option, parts[0], 10, 0, 0x7FFFFFFF);
    user.password = parts.size() > 1 ? parts[1] : "";
    // With the check above, three parts can only mean a marked operator; one or two parts make a
    // system manager.
    user.systemManager = parts.size() < 3;
    return user;
}

// Names are matched exactly, in lower case, and an unknown one is refused instead of being taken
// as no class at all.
FrameClass Class(const std::string& option, const std::string& text)
{
    const struct {
        const char* name;
        FrameClass frameClass;
    } names[] = {{"data", FrameClass::Data},
                 {"enquiry", FrameClass::Enquiry},
                 {"ack", FrameClass::Acknowledgement},
                 {"reject", FrameClass::Reject}};
    for (const auto& n : names) {
        if (text == n.name) {
            return n.frameClass;
        }
    }
    Invalid(option, text);
}

FrameFault Fault(const std::string& option, FrameFaultKind kind, const std::string& text)
{
    const std::vector<std::string> parts = Split(text);
    // The number of parts that must be present; a class may follow them. For a delay, "2:250:ack"
    // has two fixed parts, so 250 is the milliseconds and parts[2] the class. For the other kinds
    // the class is parts[1], as in "3:data".
    const std::size_t fixed = kind == FrameFaultKind::Delay ? 2 : 1;
    if (parts.size() < fixed || parts.size() > fixed + 1) {
        Invalid(option, text);
    }
    FrameFault fault;
    fault.kind = kind;
    fault.count = static_cast<int>(Number(option, parts[0], 10, 1, 1000000));
    if (kind == FrameFaultKind::Delay) {
        fault.delay = std::chrono::milliseconds(Number(option, parts[1], 10, 0, 3600000));
    }
    // Without a class, onlyClass keeps its initial value.
    if (parts.size() > fixed) {
        fault.onlyClass = Class(option, parts[fixed]);
    }
    return fault;
}

ConsoleCommand Command(const std::string& option, const std::string& text)
{
    if (text == "revision")
        return ConsoleCommand::Revision;
    if (text == "capacity")
        return ConsoleCommand::CapacityData;
    if (text == "binary")
        return ConsoleCommand::BinarySwitch;
    Invalid(option, text);
}

void RefuseBlock(TableFaults& faults, const std::string& option, const std::string& text)
{
    const std::vector<std::string> parts = Split(text);
    if (parts.size() > 2) {
        Invalid(option, text);
    }
    faults.refuseBlock = static_cast<int>(Number(option, parts[0], 10, 1, 1000000));
    // Without a second part the refusal code already in faults stays. The code is read in base 0,
    // so it may be given in decimal or hexadecimal, while the block number is decimal only.
    if (parts.size() > 1) {
        faults.refusalCode = static_cast<std::int32_t>(Number(option, parts[1], 0, 1, 0x7FFFFFFF));
    }
}

StatusTiming Timing(const std::string& option, const std::string& text)
{
    if (text == "in-reply")
        return StatusTiming::InReply;
    if (text == "before-reply")
        return StatusTiming::BeforeReply;
    if (text == "after-reply")
        return StatusTiming::AfterReply;
    Invalid(option, text);
}

using CapacitySetting = std::pair<std::size_t, std::int32_t>;

CapacitySetting Capacity(const std::string& option, const std::string& text)
{
    // The first equals sign splits the text; a second one would land in the value and be refused
    // there as not numeric.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        Invalid(option, text);
    }
    const std::string name = text.substr(0, equals);
    // The name is looked up before the value is parsed, because the allowed maximum depends on
    // which value it is. An unknown name gets an error of its own.
    const std::optional<std::size_t> index = CapacityIndexOf(name);
    if (!index) {
        throw std::invalid_argument("switchersim: " + option + ": the capacity block has no value '" + name + "'");
    }
    const std::string value = text.substr(equals + 1);
    const std::int32_t largest = CapacityMaximum(*index);
    std::size_t used = 0;
    // Parsed as long long, so a value just over the largest four-byte one is compared with the
    // limit even where long has 32 bits.
    long long number = -1;
    try {
        number = std::stoll(value, &used, 0);
    } catch (const std::exception&) {
        // A failed parse is not reported here: zero characters used fails the length comparison
        // below, so bad text and values out of range share the message that states the range.
        used = 0;
    }
    if (value.empty() || used != value.size() || number < 0 || number > largest) {
        throw std::invalid_argument("switchersim: " + option + ": " + name + " takes a value from 0 to " +
                                    std::to_string(largest) + ", not '" + value + "'");
    }
    return {*index, static_cast<std::int32_t>(number)};
}

struct FaultOption {
    const char* name;
    FrameFaultKind kind;
};

// Faults that share the count-and-class form. Another such fault needs only a row here and its
// kind; one with an extra part, as a delay has, also needs a case in Fault.
constexpr FaultOption kFaultOptions[] = {
    {"--drop", FrameFaultKind::Drop},
    {"--corrupt", FrameFaultKind::Corrupt},
    {"--duplicate", FrameFaultKind::Duplicate},
    {"--delay", FrameFaultKind::Delay},
};

// Options with a value; false when `option` is none of them.
// Collected on the way, applied at the end: users replace the default, capacity values
// override the model's.
struct Collected {
    std::vector<SimUser> users;
    std::vector<CapacitySetting> capacity;
};

// Consumes one option and its value. A setting with a single slot takes the last value given,
// while users, capacity values and frame faults add up over repeats. A value that is refused
// throws, so false means only that the name is unknown.
bool TakeValue(SimOptions& options, Collected& collected, const std::string& option, const std::string& value)
{
    SimulatorConfig& config = options.config;
    if (option == "--line") {
        options.linePath = value;
    } else if (option == "--pty") {
        options.ptyPath = value;
    } else if (option == "--control") {
        options.controlPath = value;
    } else if (option == "--model-digit") {
        // Checked as a single decimal digit first, since the character itself is stored and passed
        // on to choose the model.
        if (value.size() != 1 || value[0] < '0' || value[0] > '9') {
            Invalid(option, value);
        }
        config.modelDigit = value[0];
        // This replaces the whole capacity block. A --capacity option given earlier survives
        // because its value is still waiting in collected.
        config.capacity = ModelCapacity(ModelCodeOfDigit(value[0]));
    } else if (option == "--revision") {
        config.revision = Revision(option, value);
    } else if (option == "--spec-version") {
        config.specificationVersion = static_cast<std::uint16_t>(Number(option, value, 10, 0, 0xFFFF));
    } else if (option == "--capacity-revision") {
        config.capacityRevision = static_cast<std::uint16_t>(Number(option, value, 0, 0, 0xFFFF));
    } else if (option == "--user") {
        collected.users.push_back(User(option, value));
    } else if (option == "--capacity") {
        collected.capacity.push_back(Capacity(option, value));
    } else if (option == "--rate") {
        config.lineRate = static_cast<std::uint32_t>(Number(option, value, 10, 1, 4000000));
    } else if (option == "--unanswered") {
        options.consoleFaults.unanswered.insert(Command(option, value));
    } else if (option == "--refuse-block") {
        RefuseBlock(options.tableFaults, option, value);
    } else if (option == "--command-status") {
        options.tableFaults.commandStatus = Timing(option, value);
    } else {
        for (const FaultOption& f : kFaultOptions) {
            if (option == f.name) {
                // Each use appends an entry, so the faults stay in command-line order, and the
                // same option may be given again with another class.
                options.frameFaults.push_back(Fault(option, f.kind, value));
                return true;
            }
        }
        return false;
    }
    return true;
}

// Handles the options that stand alone. False leaves the argument for TakeValue, so a new option
// without a value belongs here, or the argument after it would be taken as its value.
bool TakeFlag(SimOptions& options, const std::string& option)
{
    if (option == "--help") {
        options.help = true;
    } else if (option == "--refuse-login") {
        options.consoleFaults.refuseLogin = true;
    } else if (option == "--wrong-capacity-crc") {
        options.consoleFaults.wrongCapacityCrc = true;
    } else if (option == "--stop-answering") {
        options.stopAnswering = true;
    } else if (option == "--silent") {
        options.silent = true;
    } else if (option == "--paced") {
        options.paced = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

SimOptions ParseOptions(std::span<const std::string> args)
{
    SimOptions options;
    Collected collected;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (TakeFlag(options, args[i])) {
            continue;
        }
        // The last argument has no successor to serve as its value. It may be an unknown name or a
        // known one lacking its value, and the message covers both.
        if (i + 1 >= args.size()) {
            throw std::invalid_argument("switchersim: unknown option or missing value: " + args[i]);
        }
        // The next argument is taken as the value whatever it looks like: in "--line --paced" the
        // path is "--paced".
        if (!TakeValue(options, collected, args[i], args[i + 1])) {
            throw std::invalid_argument("switchersim: unknown option: " + args[i]);
        }
        // Skips the value, which would otherwise be read as an option on the next turn.
        ++i;
    }
    // One --user replaces the whole default list, so the default user has to be named again to
    // stay.
    if (!collected.users.empty()) {
        options.config.users = collected.users;
    }
    // Applied in command-line order, so when a name is given twice the later value stands.
    for (const auto& [index, value] : collected.capacity) {
        options.config.capacity[index] = value;
    }
    // The two sides are equal when both paths are missing and also when both are given, so exactly
    // one must be set. Asking for help lifts this rule, but not the errors thrown during the walk.
    if (!options.help && options.linePath.empty() == options.ptyPath.empty()) {
        throw std::invalid_argument("switchersim: one of --line PATH and --pty PATH is required");
    }
    return options;
}

// The text is a constant with static lifetime; callers may keep the pointer and must not free it.
const char* UsageText()
{
    return kUsage;
}

}  // namespace switchersim
