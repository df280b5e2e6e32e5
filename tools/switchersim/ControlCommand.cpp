/*
 * Translates a typed control line into the bytes of a switcher command or event, or answers a show
 * line from the tables. ControlCommand splits the line, looks the first word up in kVerbs and
 * writes code, device, user if any, and value; Put takes the range and number width from the
 * tables. ControlQuery returns nullopt for anything but show, so it has to be asked first:
 * ControlCommand rejects show as unknown. Bad input ends in Invalid, which throws.
 */
#include "tools/switchersim/ControlCommand.h"

#include "tools/switchersim/WireFields.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

namespace switchersim {
namespace {

constexpr std::uint32_t kDefaultUser = 1;

// What a field names: an entry of a table (0 allowed where it means none), or a state.
enum class Field { Monitor, Camera, Holder, Sequence, Keyboard, Alarm, OnOff, LostBack };

struct Verb {
    const char* word;
    std::uint8_t code;
    Field device;
    Field value;
    bool byUser;  // a user gives it: USER may follow, and travels after the device
};

// One row describes a whole command, so a new one needs only a row here if its fields are of known
// kinds.
constexpr Verb kVerbs[] = {
    {"switch", DeviceCommands::kMonitorCamera, Field::Monitor, Field::Camera, true},
    {"lock", DeviceCommands::kMonitorLock, Field::Monitor, Field::Holder, true},
    {"sequence", DeviceCommands::kMonitorSequence, Field::Monitor, Field::Sequence, true},
    {"keyboard", KeyboardCommands::kSelectMonitor, Field::Keyboard, Field::Monitor, false},
    {"alarm", AlarmCommands::kSetActive, Field::Alarm, Field::OnOff, false},
    {"video", DeviceCommands::kVideoPresent, Field::Camera, Field::LostBack, false},
};

// A field's numbers: the entries it may name and the bytes of its number format; a state
// travels as one byte.
struct Range {
    std::uint32_t low;
    std::uint32_t high;
    std::size_t width;  // 0 for a state byte
    const char* what;   // the complaint when a word is out of range
};

Range RangeOf(Field field, bool asDevice, const SwitcherTables& tables)
{
    // 0 stands for none and is valid only as a value: "keyboard 2 0" lets go of the monitor,
    // "keyboard 0 2" is refused.
    const std::uint32_t low = asDevice ? 1 : 0;
    const std::uint32_t monitors = tables.Monitors().Count();
    const std::uint32_t cameras = tables.Cameras().Count();
    const std::uint32_t users = tables.Monitors().Limits().userLimit;
    const std::uint32_t sequences = tables.Monitors().Limits().sequenceLimit;
    const std::uint32_t keyboards = tables.Keyboards().Count();
    const std::uint32_t alarms = tables.Alarms().Count();
    switch (field) {
    case Field::Monitor:
        return {low, monitors, NumberWidth(monitors), "no such monitor"};
    case Field::Camera:
        return {low, cameras, NumberWidth(cameras), "no such camera"};
    case Field::Holder:
        return {low, users, NumberWidth(users), "no such user"};
    case Field::Sequence:
        return {low, sequences, NumberWidth(sequences), "no such sequence"};
    case Field::Keyboard:
        return {low, keyboards, NumberWidth(keyboards), "no such keyboard"};
    case Field::Alarm:
        return {low, alarms, NumberWidth(alarms), "no such alarm"};
    default:
        // Both state fields land here; width 0 sends Put to State, which does its own checking, so
        // low and high go unread.
        return {0, 1, 0, "expected on or off"};
    }
}

// Being [[noreturn]] lets State end on this call without a return value.
[[noreturn]] void Invalid(std::string_view line, const char* why)
{
    throw std::invalid_argument("control line '" + std::string(line) + "': " + why);
}

// The views point into the line, so it must outlive them. A run of blanks counts as one separator.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t from = line.find_first_not_of(" \t\r");
    while (from != std::string_view::npos) {
        // The last word may have no blank behind it; min then turns npos into the line's end.
        const std::size_t end = std::min(line.find_first_of(" \t\r", from), line.size());
        words.push_back(line.substr(from, end - from));
        from = line.find_first_not_of(" \t\r", end);
    }
    return words;
}

std::uint32_t Number(std::string_view line, std::string_view word, std::uint32_t low, std::uint32_t high,
                     const char* what)
{
    std::uint32_t value = 0;
    // from_chars takes no sign or leading blank and reports overflow; the end check refuses a
    // tail, as in "12x". All of these give the same complaint as a number out of range.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        Invalid(line, what);
    }
    return value;
}

// A state's word as its byte: on and back are 1.
std::uint32_t State(std::string_view line, std::string_view word, Field field)
{
    const char* const names[2] = {field == Field::OnOff ? "off" : "lost", field == Field::OnOff ? "on" : "back"};
    for (std::uint32_t value = 0; value < 2; ++value) {
        if (word == names[value]) {
            return value;
        }
    }
    Invalid(line, field == Field::OnOff ? "expected on or off" : "expected lost or back");
}

void Put(WireWriter& out, std::string_view line, std::string_view word, Field field, bool asDevice,
         const SwitcherTables& tables)
{
    const Range range = RangeOf(field, asDevice, tables);
    if (range.width == 0) {
        out.Unsigned(State(line, word, field), 1);
        return;
    }
    out.Number(Number(line, word, range.low, range.high, range.what), range.width);
}

}  // namespace

std::vector<std::uint8_t> ControlCommand(std::string_view line, const SwitcherTables& tables)
{
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) {
        Invalid(line, "empty");
    }
    const auto verb = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                   [&](const Verb& v) { return words[0] == v.word; });
    if (verb == std::end(kVerbs)) {
        Invalid(line, "unknown command");
    }
    // The verb, a device and a value are required; a fourth word is allowed only where a user
    // gives the command.
    if (words.size() < 3 || words.size() > (verb->byUser ? 4u : 3u)) {
        Invalid(line, "wrong number of fields");
    }
    WireWriter command;
    command.Unsigned(verb->code, 1);
    Put(command, line, words[1], verb->device, true, tables);
    // The user is typed last but travels before the value: "switch 3 12 2" writes the code, 3, 2,
    // 12. Without the last word user 1 is written, so the layout stays the same.
    if (verb->byUser) {
        const std::uint32_t users = tables.Monitors().Limits().userLimit;
        const std::uint32_t user = words.size() > 3 ? Number(line, words[3], 1, users, "no such user") : kDefaultUser;
        command.Number(user, NumberWidth(users));
    }
    Put(command, line, words[2], verb->value, false, tables);
    return command.Take();
}

std::optional<std::string> ControlQuery(std::string_view line, const SwitcherTables& tables)
{
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0] != "show") {
        return std::nullopt;
    }
    if (words.size() != 3 || words[1] != "alarm") {
        Invalid(line, "expected show alarm ALARM");
    }
    // Starting at 1 keeps 0, and the count keeps numbers past the table, from reaching State.
    const std::uint32_t alarm = Number(line, words[2], 1, tables.Alarms().Count(), "no such alarm");
    return "alarm " + std::to_string(alarm) + (tables.Alarms().State(alarm).active ? " raised" : " cleared");
}

}  // namespace switchersim
