// CreateFile, ReadFile, WriteFile and overlapped completion, shaped after Win32. Only
// devices are opened here: the serial ports "COMn" and "\\.\COMn" (see SerialPortName.h for
// how a name maps to a device). Any other name fails with ERROR_FILE_NOT_FOUND.
//
// Every call that fails sets the calling thread's last error and returns FALSE (CreateFile:
// INVALID_HANDLE_VALUE). Any thread may call; the object behind a handle serialises them.
#pragma once

#include "platform/win32/HandleTable.h"
#include "platform/win32/Kernel.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;

// Internal holds the operation's state while it runs (STATUS_PENDING) and its Win32 error
// once done; InternalHigh the bytes transferred. Read them through GetOverlappedResult.
struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

constexpr ULONG_PTR STATUS_PENDING = 0x00000103;

// Devices are opened for reading and writing, not shared, existing: `creation` must be
// OPEN_EXISTING (else ERROR_INVALID_PARAMETER); a port already open (a virtual port: in this
// process) answers ERROR_ACCESS_DENIED, a port whose device is missing ERROR_FILE_NOT_FOUND. With
// FILE_FLAG_OVERLAPPED every read and write needs an OVERLAPPED; without it they block.
HANDLE CreateFile(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                  DWORD flagsAndAttributes, HANDLE templateFile);

// On an overlapped handle: TRUE when the operation finished at once (*transferred, when
// given, and the OVERLAPPED tell the count), FALSE with ERROR_IO_PENDING when it runs on;
// any other error means it never started. The OVERLAPPED and the buffer belong to the
// operation until it completes; its event (a manual-reset event, or null) is reset when it
// starts and set when it completes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);

// The outcome of an operation started with `overlapped`: TRUE with the count, or FALSE with
// the operation's error (ERROR_OPERATION_ABORTED when it was cancelled or purged). While it
// runs: with `wait`, blocks until it completes; without, FALSE with ERROR_IO_INCOMPLETE.
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait);

// Cancels every operation running on the handle; they complete with ERROR_OPERATION_ABORTED.
// Closing the handle does the same, except while another thread is inside a call on it (a
// GetOverlappedResult that waits, say): that call keeps the object until it returns, so
// purge or cancel before closing a handle that others wait on.
BOOL CancelIo(HANDLE file);

namespace win32 {

// What a handle of CreateFile refers to. Serial ports are the only kind today; named pipes
// join as another subclass. Each member sets the last error when it fails.
class FileObject : public KernelObject {
public:
    virtual BOOL Read(LPVOID buffer, DWORD length, LPDWORD done, LPOVERLAPPED overlapped) = 0;
    virtual BOOL Write(LPCVOID buffer, DWORD length, LPDWORD done, LPOVERLAPPED overlapped) = 0;
    virtual BOOL OverlappedResult(LPOVERLAPPED overlapped, LPDWORD transferred, bool wait) = 0;
    virtual BOOL Cancel() = 0;
};

}  // namespace win32
