/*
 * Identifies processes by pid and start time, both taken from /proc, and builds the calls on
 * process handles on top of that. ReadStat feeds ProcessStartTime and ProcessIsAlive.
 * DuplicateHandle first sorts its two process handles into current, other or invalid: a copy
 * within this process looks the object up and inserts it under a new handle, while one that
 * involves another process goes to the installed CrossProcessDuplicator.
 */
#include "platform/win32/Process.h"

#include "platform/win32/HandleTransfer.h"
#include "platform/win32/Kernel.h"
#include "platform/win32/Thread.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace win32 {
namespace {

struct StatFields {
    char state = 0;
    std::uint64_t startTime = 0;
};

// Fields 3 (state) and 22 (start time) of /proc/<pid>/stat; the command name before them
// is in parentheses and may itself hold spaces and parentheses.
bool ReadStat(std::int32_t pid, StatFields& fields)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return false;
    // Searching from the end passes over any ')' in the command name: in "7 (a) b) S 1" the state
    // is the S after the last one.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream rest(line.substr(close + 1));
    rest >> fields.state;
    std::string skipped;
    // Fields 4 to 21 are 18 words to skip, which leaves the stream at field 22.
    for (int field = 4; field < 22; ++field)
        rest >> skipped;
    rest >> fields.startTime;
    return !rest.fail();
}

enum class ProcessRef { Current, Other, Invalid };

struct ProcessOfHandle {
    ProcessRef ref;
    std::int32_t pid;
};

// The pseudo handle is compared first because it is a constant, not an entry of the handle table.
// A real handle on the own pid counts as Current too, so duplicating with it takes the local way.
ProcessOfHandle ClassifyProcessHandle(HANDLE process)
{
    if (process == GetCurrentProcess())
        return {ProcessRef::Current, getpid()};
    std::shared_ptr<ProcessObject> object = LookupHandleAs<ProcessObject>(process);
    if (!object)
        return {ProcessRef::Invalid, 0};
    return {object->Pid() == getpid() ? ProcessRef::Current : ProcessRef::Other, object->Pid()};
}

// Into or out of another process, through the transport's duplicator when one is installed.
BOOL DuplicateAcross(const ProcessOfHandle& from, HANDLE source, const ProcessOfHandle& to, LPHANDLE target,
                     DWORD options)
{
    const CrossProcessDuplicator duplicator = GetCrossProcessDuplicator();
    // One end has to be this process; a copy between two others is refused even with a duplicator
    // installed.
    if (!duplicator || (from.ref == ProcessRef::Other && to.ref == ProcessRef::Other)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BOOL done = duplicator(from.pid, source, to.pid, target, options);
    // A source in this process is closed whether or not the copy worked. The last error is kept
    // around CloseHandle, so that the caller sees the one the duplicator left.
    if (from.ref == ProcessRef::Current && (options & DUPLICATE_CLOSE_SOURCE) != 0) {
        const DWORD error = GetLastError();
        CloseHandle(source);
        SetLastError(error);
    }
    return done;
}

// A pseudo handle means whoever uses it, so it is turned into the object it stands for at this
// moment. The copy then goes on naming this thread or process wherever it is used.
std::shared_ptr<KernelObject> ObjectForDuplication(HANDLE source)
{
    if (source == GetCurrentThread())
        return CurrentThread().Self();
    if (source == GetCurrentProcess())
        return std::make_shared<ProcessObject>(getpid());
    return LookupHandle(source);
}

}  // namespace

std::uint64_t ProcessStartTime(std::int32_t pid)
{
    StatFields fields;
    return ReadStat(pid, fields) ? fields.startTime : 0;
}

std::uint64_t OwnStartTime()
{
    // Cached per pid: a forked child is another process with its own start time.
    static std::atomic<std::int32_t> cachedPid{0};
    static std::atomic<std::uint64_t> cachedStart{0};
    const std::int32_t pid = getpid();
    // The start time is stored before the pid, and the pid with release order, so a thread that
    // finds its own pid here also reads the matching time. Threads that get here together only
    // repeat the work.
    if (cachedPid.load(std::memory_order_acquire) != pid) {
        cachedStart.store(ProcessStartTime(pid), std::memory_order_relaxed);
        cachedPid.store(pid, std::memory_order_release);
    }
    return cachedStart.load(std::memory_order_relaxed);
}

bool ProcessIsAlive(std::int32_t pid, std::uint64_t startTime)
{
    StatFields fields;
    if (pid <= 0 || !ReadStat(pid, fields))
        return false;
    // A process that has ended but was not yet reaped still has its stat entry, so the state must
    // be checked as well.
    if (fields.state == 'Z' || fields.state == 'X')
        return false;
    // A pid recorded with start time 1000 that now shows 9000 has been reused by another process.
    return fields.startTime == startTime;
}

}  // namespace win32

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}

HANDLE OpenProcess(DWORD /*access*/, BOOL /*inherit*/, DWORD processId)
{
    // Ids above 0x7FFFFFFF turn negative here and are refused together with 0.
    const auto pid = static_cast<std::int32_t>(processId);
    if (pid <= 0 || !win32::ProcessIsAlive(pid, win32::ProcessStartTime(pid))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return win32::InsertHandle(std::make_shared<win32::ProcessObject>(pid));
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD /*access*/,
                     BOOL /*inherit*/, DWORD options)
{
    const win32::ProcessOfHandle from = win32::ClassifyProcessHandle(sourceProcess);
    const win32::ProcessOfHandle to = win32::ClassifyProcessHandle(targetProcess);
    if (from.ref == win32::ProcessRef::Invalid || to.ref == win32::ProcessRef::Invalid)
        return FALSE;
    if (from.ref != win32::ProcessRef::Current || to.ref != win32::ProcessRef::Current)
        return win32::DuplicateAcross(from, source, to, target, options);
    if (!target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // This reference keeps the object alive when the source handle is closed before the new one is
    // inserted.
    std::shared_ptr<win32::KernelObject> object = win32::ObjectForDuplication(source);
    if (!object)
        return FALSE;
    // As on Windows, the source goes even when the copy cannot be made.
    if ((options & DUPLICATE_CLOSE_SOURCE) != 0)
        CloseHandle(source);
    *target = win32::InsertHandle(std::move(object));
    return *target ? TRUE : FALSE;
}

BOOL GetComputerName(LPSTR buffer, LPDWORD size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The last byte is held back from gethostname and stays zero, so the name is terminated even
    // when it was cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    // The short name, cut to MAX_COMPUTERNAME_LENGTH and in capitals, as Windows gives it.
    std::string name(host, std::strcspn(host, "."));
    name.resize(std::min<std::size_t>(name.size(), MAX_COMPUTERNAME_LENGTH));
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The size counts the NUL when it tells what is needed, but not on success: the host
    // "build7.lan" gives BUILD7, so a short buffer reports 7 and a sufficient one 6.
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}
