// For tests: the lines this process has written to its log file. Processes of one program
// share the file, so only lines with this process's id count.
#pragma once

#include "platform/log/Log.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> LogLinesOfThisProcess()
{
    LogFlush();
    const std::string mark = " " + std::to_string(::getpid()) + ":";
    std::ifstream file(LogFilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (line.find(mark) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// Whether one line of this process holds every one of `parts`.
inline bool LoggedByThisProcess(std::initializer_list<std::string> parts)
{
    for (const std::string& line : LogLinesOfThisProcess()) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}
