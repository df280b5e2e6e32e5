// Which device a port name opens.
//
// A port is named "COMn" or "\\.\COMn" (any case), n from 1 to 255 without leading zeros;
// COM0 and numbers past 255 do not exist. Its device is the REG_SZ value named "COMn" of
//   HKEY_LOCAL_MACHINE\SOFTWARE\Corvane\SerialPorts
// either the path of a tty ("COM3"="/dev/ttyUSB0") or "virtual:" and the socket path of a
// VirtualLine ("COM3"="virtual:/run/user/1000/switcher.sock"). Without that value, COMn is
// the tty /dev/ttyS<n-1>.
#pragma once

#include "platform/win32/SerialPortDevice.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

inline constexpr const char* kSerialPortsKey = "SOFTWARE\\Corvane\\SerialPorts";
inline constexpr std::string_view kVirtualPrefix = "virtual:";
// The highest port number there is.
inline constexpr unsigned kHighestComPort = 255;

// The port number of a name, or nothing when the name is no port or the number is out of
// range.
std::optional<unsigned> ParseComPortName(std::string_view name);

// Opens the device of port `number`. Null with *error: ERROR_FILE_NOT_FOUND (no such device),
// ERROR_ACCESS_DENIED (in use), or the registry's or device's error.
std::unique_ptr<SerialPortDevice> OpenComPortDevice(unsigned number, DWORD& error);

}  // namespace win32
