// The levels of the log's categories, read from a text such as "warning,link=debug,ui=off".
#pragma once

#include "platform/log/Log.h"

#include <array>
#include <optional>
#include <string_view>

struct LogSettings {
    std::array<LogLevel, static_cast<std::size_t>(LogCategory::Count)> levels;

    LogLevel LevelOf(LogCategory category) const { return levels[static_cast<std::size_t>(category)]; }
};

inline constexpr LogLevel kDefaultLogLevel = LogLevel::Info;

// Null when the text has a word that is no level or category; an empty text gives the
// default level everywhere.
std::optional<LogSettings> ParseLogSettings(std::string_view text);

// The name of a category as the settings and the log lines write it.
std::string_view LogCategoryName(LogCategory category);
