// The Win32 communications calls on a serial port handle of CreateFile (File.h), with the
// structures and constants Windows gives them.
//
// The port behaves as the Windows serial driver does:
// - Received bytes wait in the input queue (SetupComm's size; 4096 bytes by default) until a
//   read takes them. A read completes when it has all it asked for, or by its time-outs: the
//   interval time-out (ReadIntervalTimeout ms between two bytes, counted from the first
//   byte) or the total one (multiplier x bytes asked + constant, counted from the start);
//   0 turns either off. On a time-out it succeeds with the bytes it has, possibly none.
//   ReadIntervalTimeout MAXDWORD with both totals 0 returns at once with what is queued.
// - A write completes when every byte went to the device, or after its total time-out
//   (multiplier x bytes + constant, 0 for none) with those sent so far. Writes run one after
//   the other, in the order they were issued; so do reads.
// - Line errors (the CE_ bits) and breaks are latched until ClearCommError. With
//   fAbortOnError set, a line error completes every running read and write with
//   ERROR_OPERATION_ABORTED, and every read and write fails so until ClearCommError; the
//   byte that carried the error stays in the input queue.
// - WaitCommEvent reports the events of the mask set by SetCommMask that happened since the
//   last report: EV_RXCHAR, EV_CTS, EV_DSR, EV_RLSD, EV_BREAK, EV_ERR (frame, overrun or
//   parity error). SetCommMask completes a waiting WaitCommEvent with a mask of 0.
// Modem lines a device cannot read (a pty has none) read as off.
#pragma once

#include "platform/win32/File.h"

constexpr DWORD MAXDWORD = 0xFFFFFFFF;

constexpr DWORD CBR_110 = 110;
constexpr DWORD CBR_300 = 300;
constexpr DWORD CBR_600 = 600;
constexpr DWORD CBR_1200 = 1200;
constexpr DWORD CBR_2400 = 2400;
constexpr DWORD CBR_4800 = 4800;
constexpr DWORD CBR_9600 = 9600;
constexpr DWORD CBR_14400 = 14400;
constexpr DWORD CBR_19200 = 19200;
constexpr DWORD CBR_38400 = 38400;
constexpr DWORD CBR_56000 = 56000;
constexpr DWORD CBR_57600 = 57600;
constexpr DWORD CBR_115200 = 115200;
constexpr DWORD CBR_128000 = 128000;
constexpr DWORD CBR_256000 = 256000;

constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE MARKPARITY = 3;
constexpr BYTE SPACEPARITY = 4;

constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;

constexpr DWORD DTR_CONTROL_DISABLE = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD DTR_CONTROL_HANDSHAKE = 2;

constexpr DWORD RTS_CONTROL_DISABLE = 0;
constexpr DWORD RTS_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_TOGGLE = 3;

constexpr DWORD PURGE_TXABORT = 0x0001;
constexpr DWORD PURGE_RXABORT = 0x0002;
constexpr DWORD PURGE_TXCLEAR = 0x0004;
constexpr DWORD PURGE_RXCLEAR = 0x0008;

constexpr DWORD CE_RXOVER = 0x0001;
constexpr DWORD CE_OVERRUN = 0x0002;
constexpr DWORD CE_RXPARITY = 0x0004;
constexpr DWORD CE_FRAME = 0x0008;
constexpr DWORD CE_BREAK = 0x0010;
constexpr DWORD CE_TXFULL = 0x0100;
constexpr DWORD CE_PTO = 0x0200;
constexpr DWORD CE_IOE = 0x0400;
constexpr DWORD CE_DNS = 0x0800;
constexpr DWORD CE_OOP = 0x1000;
constexpr DWORD CE_MODE = 0x8000;

constexpr DWORD EV_RXCHAR = 0x0001;
constexpr DWORD EV_RXFLAG = 0x0002;
constexpr DWORD EV_TXEMPTY = 0x0004;
constexpr DWORD EV_CTS = 0x0008;
constexpr DWORD EV_DSR = 0x0010;
constexpr DWORD EV_RLSD = 0x0020;
constexpr DWORD EV_BREAK = 0x0040;
constexpr DWORD EV_ERR = 0x0080;
constexpr DWORD EV_RING = 0x0100;

constexpr DWORD MS_CTS_ON = 0x0010;
constexpr DWORD MS_DSR_ON = 0x0020;
constexpr DWORD MS_RING_ON = 0x0040;
constexpr DWORD MS_RLSD_ON = 0x0080;

struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
};
using LPDCB = DCB*;

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

struct COMSTAT {
    DWORD fCtsHold : 1;
    DWORD fDsrHold : 1;
    DWORD fRlsdHold : 1;
    DWORD fXoffHold : 1;
    DWORD fXoffSent : 1;
    DWORD fEof : 1;
    DWORD fTxim : 1;
    DWORD fReserved : 25;
    DWORD cbInQue;
    DWORD cbOutQue;
};
using LPCOMSTAT = COMSTAT*;

// Input and output queue sizes in bytes; 0 leaves a size as it is. Bytes already queued
// beyond a smaller input size stay.
BOOL SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue);

// A port opens at 9600 baud, 8 data bits, no parity, one stop bit, binary, nothing else set.
BOOL GetCommState(HANDLE file, LPDCB dcb);
// Applies baud rate, ByteSize (5 to 8), Parity (NOPARITY, ODDPARITY, EVENPARITY), StopBits
// (ONESTOPBIT, TWOSTOPBITS), CTS output flow control, RTS and DTR control and
// fAbortOnError. Parity and framing errors are reported whatever fParity says. ERROR_INVALID_PARAMETER (nothing changed) for a value the device cannot
// take, for XON/XOFF, DSR flow control or sensitivity, error-character replacement, null
// stripping or RTS toggling, and for fBinary off.
BOOL SetCommState(HANDLE file, LPDCB dcb);

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);

// PURGE_TXABORT / PURGE_RXABORT complete the running writes / reads with
// ERROR_OPERATION_ABORTED; PURGE_TXCLEAR / PURGE_RXCLEAR empty the output / input queues.
BOOL PurgeComm(HANDLE file, DWORD flags);

// *errors (when given) receives the latched CE_ bits, which are then cleared; *stat (when
// given) the hold reasons and the bytes waiting in the input and output queues.
BOOL ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT stat);

// ERROR_INVALID_PARAMETER for events other than those listed above.
BOOL SetCommMask(HANDLE file, DWORD mask);
// Overlapped: TRUE with *mask when an event of the mask is already waiting, else FALSE with
// ERROR_IO_PENDING, and *mask is written when it completes (it must stay valid until then).
// ERROR_INVALID_PARAMETER while the mask is 0 or another wait runs.
BOOL WaitCommEvent(HANDLE file, LPDWORD mask, LPOVERLAPPED overlapped);

// Holds the transmit line in the break state until ClearCommBreak.
BOOL SetCommBreak(HANDLE file);
BOOL ClearCommBreak(HANDLE file);

// The MS_ bits of the modem lines that are on.
BOOL GetCommModemStatus(HANDLE file, LPDWORD status);
