// Kernel objects and the calls on them, shaped after Win32: one handle table per process,
// events, semaphores, mutexes, threads, waits, critical sections, interlocked calls,
// time, processes, named objects and file mappings.
//
// Every call that fails sets the calling thread's last error (GetLastError) to the
// Win32 error code Windows would give and returns the failure value Windows returns.
// Every call may be made from any thread.
#pragma once

#include "platform/win32/Errors.h"
#include "platform/win32/Types.h"

#include <atomic>

// ---- last error --------------------------------------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- handles and waits -----------------------------------------------------------------
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080;
constexpr DWORD WAIT_ABANDONED = WAIT_ABANDONED_0;
constexpr DWORD WAIT_IO_COMPLETION = 0x000000C0;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// FALSE with ERROR_INVALID_HANDLE for a handle that is not open. The object itself goes
// when nothing uses it any more: a thread still waiting on it keeps it.
BOOL CloseHandle(HANDLE handle);
// Waitable: events, semaphores, mutexes, threads (signalled once ended). "Any" returns the
// lowest ready index; "all" takes every object at once or none. WAIT_ABANDONED_0 + i: the
// wait took mutex i from an owner thread or process that ended without releasing it (the
// caller now owns it). Any number of handles.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// ---- events, semaphores, mutexes ---------------------------------------------------------
// A name makes the object visible to every process of the user; the object lives as long
// as any process holds a handle to it, and goes with the last such process, dead or alive.
// Create* of an existing name gives a handle to that object with ERROR_ALREADY_EXISTS (its
// parameters are ignored), of a name of another kind of object null with
// ERROR_INVALID_HANDLE; Open* of a missing name null with ERROR_FILE_NOT_FOUND.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEvent(DWORD access, BOOL inherit, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
HANDLE OpenSemaphore(DWORD access, BOOL inherit, LPCSTR name);
// FALSE with ERROR_TOO_MANY_POSTS (nothing released) when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutex(DWORD access, BOOL inherit, LPCSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;
constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002;
constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x1F0003;
constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;

// ---- threads -------------------------------------------------------------------------------
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The handle stays valid after the thread ends, until it is closed; closing it does not
// stop the thread. An exception leaving start ends the process. stackSize below the default
// stack size gives the default size, as on Windows. *threadId is set before the call returns.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);                    // previous suspend count, or (DWORD)-1
BOOL SetThreadPriority(HANDLE thread, int priority);  // best effort: the value is kept and read back
int GetThreadPriority(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);  // STILL_ACTIVE while it runs
// Unwinds the calling thread (destructors run; a catch (...) must rethrow) and ends it.
[[noreturn]] void ExitThread(DWORD exitCode);
HANDLE GetCurrentThread();  // pseudo handle
DWORD GetCurrentThreadId();
DWORD GetThreadId(HANDLE thread);

// ---- critical sections ---------------------------------------------------------------------
// Recursive, as on Windows. The storage is opaque here.
struct CRITICAL_SECTION {
    alignas(8) unsigned char opaque[64];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// ---- interlocked ---------------------------------------------------------------------------
LONG InterlockedIncrement(volatile LONG* target);
LONG InterlockedDecrement(volatile LONG* target);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value);
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
void* InterlockedExchangePointer(void* volatile* target, void* value);
void* InterlockedCompareExchangePointer(void* volatile* target, void* exchange, void* comparand);

// ---- time ---------------------------------------------------------------------------------
void Sleep(DWORD milliseconds);
BOOL SwitchToThread();
DWORD GetTickCount();
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);

// ---- processes -----------------------------------------------------------------------------
constexpr DWORD PROCESS_DUP_HANDLE = 0x0040;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_ALL_ACCESS = 0x1F0FFF;
constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x00000001;
constexpr DWORD DUPLICATE_SAME_ACCESS = 0x00000002;
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;

DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();  // pseudo handle
// Null with ERROR_INVALID_PARAMETER when no such process runs.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
// Within this process (both process handles GetCurrentProcess() or a handle of this process):
// a new handle to the same object (GetCurrentThread() and GetCurrentProcess() give real
// handles); DUPLICATE_CLOSE_SOURCE closes the source even when the copy fails; access and
// inheritance are not checked. Into or out of another process: done by the duplicator the
// automation transport installs (HandleTransfer.h), which carries an unnamed file mapping or
// event over its socket so that *target is a handle of the target process; FALSE with
// ERROR_NOT_SUPPORTED while none is installed, between two other processes, or for other
// objects.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD access,
                     BOOL inherit, DWORD options);
// The host name up to its first dot, cut to MAX_COMPUTERNAME_LENGTH, in capitals. *size: in,
// the buffer's size; out, the characters written without the terminating 0, or, with
// FALSE and ERROR_BUFFER_OVERFLOW, the size needed including it.
BOOL GetComputerName(LPSTR buffer, LPDWORD size);
inline BOOL GetComputerNameA(LPSTR buffer, LPDWORD size)
{
    return GetComputerName(buffer, size);
}

// ---- file mappings --------------------------------------------------------------------------
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;

// Only page-file backed mappings (file = INVALID_HANDLE_VALUE) are offered; others fail with
// ERROR_NOT_SUPPORTED. The size of an existing named mapping is its creator's. A view keeps
// its mapping alive after the handle is closed; view offsets are multiples of 64 KiB
// (ERROR_MAPPED_ALIGNMENT), views past the end fail with ERROR_ACCESS_DENIED.
HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                         DWORD maximumSizeLow, LPCSTR name);
HANDLE OpenFileMapping(DWORD access, BOOL inherit, LPCSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);
