// Exceptions that a caller swallows by design: a thread's exit request (CThreadExitCode) goes
// on, a class-library exception is deleted, and each swallowed exception leaves one line in
// the diagnostic log under the caller's category.
#pragma once

#include "shared/ThreadExitCode.h"

#include "platform/log/Log.h"

#include <utility>

namespace corvane {

// Call only inside a catch handler. Rethrows CThreadExitCode; otherwise logs what was caught
// with `where` (what the caller was doing) and deletes it when it is a CException.
void SwallowCurrentException(LogCategory category, const char* where);

// Runs `body`; false when it threw and the exception was swallowed.
template <typename Body>
bool CallSwallowingExceptions(LogCategory category, const char* where, Body&& body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        SwallowCurrentException(category, where);
    }
    return false;
}

}  // namespace corvane
