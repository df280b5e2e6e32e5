/*
 * Opens serial ports by name and forwards reads, writes and overlapped completion to the object
 * behind the handle. CreateFile parses the name, opens the device, wraps it in a SerialPort and
 * puts that into the handle table. The other calls look the handle up as a FileObject and use its
 * virtual methods, so they need no knowledge of ports.
 */
#include "platform/win32/File.h"

#include "platform/win32/HandleTable.h"
#include "platform/win32/SerialPort.h"
#include "platform/win32/SerialPortName.h"

#include <system_error>

namespace {

HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

HANDLE OpenComPort(unsigned number, DWORD flags)
{
    DWORD error = ERROR_SUCCESS;
    std::unique_ptr<win32::SerialPortDevice> device = win32::OpenComPortDevice(number, error);
    if (!device)
        return Fail(error);
    std::shared_ptr<win32::SerialPort> port;
    // Turns a system_error from building the port into a last error, so that it does not escape
    // through the Win32-style call.
    try {
        port = std::make_shared<win32::SerialPort>(std::move(device), (flags & FILE_FLAG_OVERLAPPED) != 0);
    } catch (const std::system_error&) {
        return Fail(ERROR_NO_SYSTEM_RESOURCES);
    }
    HANDLE handle = win32::InsertHandle(port);
    // InsertHandle reports failure as null, but callers of CreateFile test for
    // INVALID_HANDLE_VALUE.
    return handle ? handle : INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreateFile(LPCSTR name, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD flagsAndAttributes, HANDLE)
{
    if (!name)
        return Fail(ERROR_INVALID_PARAMETER);
    // Named pipes will be told apart from ports here.
    const std::optional<unsigned> port = win32::ParseComPortName(name);
    // The name is judged before the creation mode, so an unknown name with CREATE_NEW gives
    // ERROR_FILE_NOT_FOUND, not ERROR_INVALID_PARAMETER.
    if (!port)
        return Fail(ERROR_FILE_NOT_FOUND);
    if (creation != OPEN_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER);
    return OpenComPort(*port, flagsAndAttributes);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    // This reference keeps the object alive until the call returns, even if the handle is closed
    // while a read blocks.
    const std::shared_ptr<win32::FileObject> object = win32::LookupHandleAs<win32::FileObject>(file);
    return object ? object->Read(buffer, bytesToRead, bytesRead, overlapped) : FALSE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    const std::shared_ptr<win32::FileObject> object = win32::LookupHandleAs<win32::FileObject>(file);
    return object ? object->Write(buffer, bytesToWrite, bytesWritten, overlapped) : FALSE;
}

BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait)
{
    const std::shared_ptr<win32::FileObject> object = win32::LookupHandleAs<win32::FileObject>(file);
    if (!object)
        return FALSE;
    if (!overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return object->OverlappedResult(overlapped, transferred, wait != FALSE);
}

BOOL CancelIo(HANDLE file)
{
    const std::shared_ptr<win32::FileObject> object = win32::LookupHandleAs<win32::FileObject>(file);
    return object ? object->Cancel() : FALSE;
}
