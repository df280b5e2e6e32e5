// CThreadExitCode: thrown to end the current worker thread with a code. Every catch-all
// catches it first and rethrows it unchanged.
#pragma once

#include "platform/win32/Types.h"

namespace corvane {

class CThreadExitCode {
public:
    explicit CThreadExitCode(DWORD exitCode) : m_dwExitCode(exitCode) {}

    DWORD m_dwExitCode;
};

[[noreturn]] inline void ThrowThreadExit(DWORD exitCode)
{
    throw CThreadExitCode(exitCode);
}

}  // namespace corvane
