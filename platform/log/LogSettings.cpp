/*
 * Turns a settings text into one level for each log category. ParseLogSettings starts with the
 * default level everywhere, cuts the text at commas and lets ApplyItem change the table item by
 * item, from left to right. A later item therefore overrides an earlier one, and a single item
 * that isn't understood makes the whole result null.
 */
#include "platform/log/LogSettings.h"

#include <algorithm>
#include <cctype>

namespace {

struct LevelName {
    LogLevel level;
    std::string_view name;
};

// Names are compared exactly, so "Debug" or "warn" is refused.
constexpr LevelName kLevelNames[] = {
    {LogLevel::Trace, "trace"},     {LogLevel::Debug, "debug"}, {LogLevel::Info, "info"},
    {LogLevel::Warning, "warning"}, {LogLevel::Error, "error"}, {LogLevel::Off, "off"},
};

// A name's position is the value of its LogCategory, which ParseCategory and LogCategoryName both
// rely on. The assertion below notices a missing name but not two in the wrong order.
constexpr std::string_view kCategoryNames[] = {"link", "automation", "storage", "ui", "registry", "server"};
static_assert(std::size(kCategoryNames) == static_cast<std::size_t>(LogCategory::Count));

std::string_view Trim(std::string_view text)
{
    // The cast is needed because isspace is undefined for negative values, which a plain char
    // above 127 may have.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::optional<LogLevel> ParseLevel(std::string_view text)
{
    for (const LevelName& entry : kLevelNames)
        if (entry.name == text)
            return entry.level;
    return std::nullopt;
}

std::optional<LogCategory> ParseCategory(std::string_view text)
{
    const auto* found = std::find(std::begin(kCategoryNames), std::end(kCategoryNames), text);
    if (found == std::end(kCategoryNames))
        return std::nullopt;
    return static_cast<LogCategory>(found - std::begin(kCategoryNames));
}

// One item: a level for every category, or category=level. False when it names neither.
bool ApplyItem(std::string_view item, LogSettings& settings)
{
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
        const std::optional<LogLevel> level = ParseLevel(item);
        // Overwrites category levels set before it: "link=debug,warning" leaves link at warning,
        // while "warning,link=debug" gives debug.
        if (level)
            settings.levels.fill(*level);
        return level.has_value();
    }
    const std::optional<LogCategory> category = ParseCategory(Trim(item.substr(0, equals)));
    // For "link=" this is an empty text, which is no level, so the item is refused.
    const std::optional<LogLevel> level = ParseLevel(Trim(item.substr(equals + 1)));
    if (!category || !level)
        return false;
    settings.levels[static_cast<std::size_t>(*category)] = *level;
    return true;
}

}  // namespace

std::optional<LogSettings> ParseLogSettings(std::string_view text)
{
    LogSettings settings;
    settings.levels.fill(kDefaultLogLevel);
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = Trim(text.substr(0, comma));
        // Empty items are skipped, so "link=debug,," is valid.
        if (!item.empty() && !ApplyItem(item, settings))
            return std::nullopt;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return settings;
}

std::string_view LogCategoryName(LogCategory category)
{
    return kCategoryNames[static_cast<std::size_t>(category)];
}
