#include "tools/switchersim/ControlCommand.h"

#include "tools/switchersim/WireFields.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

namespace switchersim {
namespace {

constexpr std::uint32_t kDefaultUser = 1;

enum class Value { Camera, User };

struct Verb {
    const char* word;
    std::uint8_t code;
    Value value;
};

constexpr Verb kVerbs[] = {
    {"switch", DeviceCommands::kMonitorCamera, Value::Camera},
    {"lock", DeviceCommands::kMonitorLock, Value::User},
};

[[noreturn]] void Invalid(std::string_view line, const char* why)
{
    throw std::invalid_argument("control line '" + std::string(line) + "': " + why);
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t from = line.find_first_not_of(" \t\r");
    while (from != std::string_view::npos) {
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
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        Invalid(line, what);
    }
    return value;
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
    if (words.size() < 3 || words.size() > 4) {
        Invalid(line, "wrong number of fields");
    }
    const std::uint32_t monitors = tables.Monitors().Count();
    const std::uint32_t cameras = tables.Cameras().Count();
    const std::uint32_t users = tables.Monitors().Limits().userLimit;
    const std::uint32_t monitor = Number(line, words[1], 1, monitors, "no such monitor");
    const std::uint32_t value = verb->value == Value::Camera ? Number(line, words[2], 0, cameras, "no such camera")
                                                             : Number(line, words[2], 0, users, "no such user");
    const std::uint32_t user = words.size() > 3 ? Number(line, words[3], 1, users, "no such user") : kDefaultUser;
    WireWriter command;
    command.Unsigned(verb->code, 1);
    command.Number(monitor, NumberWidth(monitors));
    command.Number(user, NumberWidth(users));
    command.Number(value, NumberWidth(verb->value == Value::Camera ? cameras : users));
    return command.Take();
}

}  // namespace switchersim
