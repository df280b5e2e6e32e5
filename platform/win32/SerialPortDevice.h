// The device under a serial port: a tty (SerialPortTty.h) or a virtual line over a socket
// (SerialPortVirtual.h). The port object (SerialPort.h) keeps the driver's queues, time-outs
// and latched errors; a device only moves bytes and line events. The port's I/O thread and
// callers holding the port's lock use a device one at a time; its control calls (Apply,
// SetBreak), which may wait for the far end, come one at a time without that lock, beside
// the others. A device keeps what both kinds of call touch safe for that.
#pragma once

#include "platform/win32/Comm.h"

#include <cerrno>
#include <cstddef>
#include <span>

namespace win32 {

// The Win32 error for the errno of a failed device call.
inline DWORD SerialErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ECONNREFUSED:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// The state a port opens with: 9600 baud, 8 data bits, no parity, one stop bit, binary.
inline DCB DefaultCommState()
{
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = CBR_9600;
    dcb.fBinary = 1;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    return dcb;
}

// Where a device delivers what it received, in the order it happened on the line.
class SerialLineSink {
public:
    virtual ~SerialLineSink() = default;
    virtual void OnBytes(std::span<const BYTE> bytes) = 0;
    // CE_ bits that happened here; a parity or framing error belongs to the byte that follows.
    virtual void OnLineError(DWORD errors) = 0;
    // The MS_ bits now on (only devices that learn modem changes as events report them).
    virtual void OnModemStatus(DWORD status) = 0;
};

class SerialPortDevice {
public:
    SerialPortDevice() = default;
    SerialPortDevice(const SerialPortDevice&) = delete;
    SerialPortDevice& operator=(const SerialPortDevice&) = delete;
    virtual ~SerialPortDevice() = default;

    // A non-blocking descriptor to poll: readable when Receive has something, writable when
    // Send can take bytes. -1 once the device is gone for good (the peer hung up).
    virtual int Descriptor() const = 0;

    // Reads line data, and the events around it, into the sink: up to `room` bytes, or up to
    // the end of the message that reaches `room` on a device that receives in messages.
    // ERROR_SUCCESS, or the error that made the device go.
    virtual DWORD Receive(std::size_t room, SerialLineSink& sink) = 0;
    // Hands over as much of `bytes` as the device takes without blocking; *sent says how
    // much. ERROR_SUCCESS, or the device's error.
    virtual DWORD Send(std::span<const BYTE> bytes, std::size_t& sent) = 0;

    // Checks and applies the DCB's line settings: ERROR_SUCCESS or ERROR_INVALID_PARAMETER
    // (nothing changed), or the device's error.
    virtual DWORD Apply(const DCB& dcb) = 0;
    virtual DWORD SetBreak(bool on) = 0;
    virtual void DiscardInput() = 0;
    virtual void DiscardOutput() = 0;

    // The MS_ bits now on.
    virtual DWORD ModemStatus() = 0;
    // True when modem changes must be found by reading ModemStatus now and then.
    virtual bool PollsModemStatus() const = 0;
    // True while CTS output flow control keeps the device from sending (Send then takes
    // nothing). A tty's kernel holds by itself, unseen, and answers false.
    virtual bool TransmitHeld() const = 0;
};

}  // namespace win32
