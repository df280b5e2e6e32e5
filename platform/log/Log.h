// The diagnostic log of every program of the suite. A message has a category and a level;
// messages at or above their category's level go to stderr and to
// $CORVANE_ROOT/log/<program>.log. The levels come from the environment variable
// CORVANE_LOG, else from the registry value "LogLevel" of
// HKEY_CURRENT_USER\Software\Corvane\Diagnostics, else "info": a default level, then
// category=level pairs, comma-separated ("warning,link=debug"). Any thread may log.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

enum class LogCategory { Link, Automation, Storage, Ui, Registry, Server, Count };
enum class LogLevel { Trace, Debug, Info, Warning, Error, Off };

// Whether a message of `level` in `category` is written.
bool LogEnabled(LogCategory category, LogLevel level);
void LogWrite(LogCategory category, LogLevel level, std::string_view message);

template <typename... Args>
void Log(LogCategory category, LogLevel level, fmt::format_string<Args...> format, Args&&... args)
{
    if (LogEnabled(category, level))
        LogWrite(category, level, fmt::format(format, std::forward<Args>(args)...));
}

// Opens the log at once, so that a program's file exists from its start, whether or not it
// has anything to say; every program's main calls it first.
void LogOpen();

// The file this process writes to, and a flush of what it has written so far.
std::string LogFilePath();
void LogFlush();
