// Identity and liveness of processes, as recorded in shared memory by named objects: a pid
// with the process's start time, so that a reused pid is not taken for the old process.
#pragma once

#include "platform/win32/HandleTable.h"

#include <cstdint>

namespace win32 {

// Start time of the process (clock ticks since boot), or 0 when there is no such process.
std::uint64_t ProcessStartTime(std::int32_t pid);
// The calling process's start time.
std::uint64_t OwnStartTime();
// False when the process has ended (a zombie counts as ended) or the pid now belongs to a
// process that started at another time.
bool ProcessIsAlive(std::int32_t pid, std::uint64_t startTime);

// What OpenProcess gives a handle to.
class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(std::int32_t pid) : m_pid(pid) {}
    std::int32_t Pid() const { return m_pid; }

private:
    std::int32_t m_pid;
};

}  // namespace win32
