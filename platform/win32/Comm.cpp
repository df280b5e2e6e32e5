// The Comm.h calls: each finds the port behind the handle and lets it do the work.
#include "platform/win32/Comm.h"

#include "platform/win32/HandleTable.h"
#include "platform/win32/SerialPort.h"

namespace {

using win32::SerialPort;

// Returns shared ownership, so the port survives the running call even if another thread closes
// the handle meanwhile. On null the callers just return FALSE and leave the last error as the
// lookup set it.
std::shared_ptr<SerialPort> Port(HANDLE file)
{
    return win32::LookupHandleAs<SerialPort>(file);
}

// Returns FALSE so that it can stand as the other branch of a conditional expression.
BOOL InvalidParameter()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // namespace

BOOL SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue)
{
    const auto port = Port(file);
    return port ? port->Setup(inQueue, outQueue) : FALSE;
}

BOOL GetCommState(HANDLE file, LPDCB dcb)
{
    const auto port = Port(file);
    if (!port)
        return FALSE;
    // The pointer is checked after the handle, so a call with both wrong reports the handle's
    // error. The port takes a reference and therefore never sees a null here.
    return dcb ? port->GetState(*dcb) : InvalidParameter();
}

BOOL SetCommState(HANDLE file, LPDCB dcb)
{
    const auto port = Port(file);
    if (!port)
        return FALSE;
    return dcb ? port->SetState(*dcb) : InvalidParameter();
}

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts)
{
    const auto port = Port(file);
    if (!port)
        return FALSE;
    return timeouts ? port->SetTimeouts(*timeouts) : InvalidParameter();
}

BOOL PurgeComm(HANDLE file, DWORD flags)
{
    const auto port = Port(file);
    return port ? port->Purge(flags) : FALSE;
}

BOOL ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT stat)
{
    const auto port = Port(file);
    // Both pointers go through unchecked because either may be null when the caller does not want
    // that part.
    return port ? port->ClearError(errors, stat) : FALSE;
}

BOOL SetCommMask(HANDLE file, DWORD mask)
{
    const auto port = Port(file);
    return port ? port->SetMask(mask) : FALSE;
}

BOOL WaitCommEvent(HANDLE file, LPDWORD mask, LPOVERLAPPED overlapped)
{
    const auto port = Port(file);
    return port ? port->WaitEvent(mask, overlapped) : FALSE;
}

BOOL SetCommBreak(HANDLE file)
{
    const auto port = Port(file);
    // Setting and clearing the break share one port method; only the flag differs.
    return port ? port->SetBreak(true) : FALSE;
}

BOOL ClearCommBreak(HANDLE file)
{
    const auto port = Port(file);
    return port ? port->SetBreak(false) : FALSE;
}

BOOL GetCommModemStatus(HANDLE file, LPDWORD status)
{
    const auto port = Port(file);
    if (!port)
        return FALSE;
    return status ? port->GetModemStatus(status) : InvalidParameter();
}
