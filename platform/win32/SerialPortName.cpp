/*
 * Turns a port name into a number and the number into an open device. ParseComPortName only checks
 * text; OpenComPortDevice asks MappedDevice for a registry mapping, falls back to a numbered ttyS
 * path when that yields nothing, and picks the virtual or tty implementation by the prefix. A
 * failed open reaches the caller as a null device with the Win32 error set.
 */
#include "platform/win32/SerialPortName.h"

#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortTty.h"
#include "platform/win32/SerialPortVirtual.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace win32 {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The mapped device of the port, empty when there is none; false with *error when the
// registry cannot be read.
bool MappedDevice(unsigned number, std::string& device, DWORD& error)
{
    HKEY key = nullptr;
    LONG result = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSerialPortsKey, 0, KEY_QUERY_VALUE, &key);
    if (result == ERROR_FILE_NOT_FOUND)
        return true;
    if (result != ERROR_SUCCESS) {
        error = static_cast<DWORD>(result);
        return false;
    }
    const std::string name = "COM" + std::to_string(number);
    DWORD type = 0;
    DWORD size = 0;
    // Asked twice: without a buffer for the size, then with one of that size. A missing value
    // skips the second call and ends below as no mapping, not as an error.
    result = RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size);
    std::string data(size, '\0');
    if (result == ERROR_SUCCESS && size > 0)
        result = RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size);
    RegCloseKey(key);
    if (result == ERROR_FILE_NOT_FOUND)
        return true;
    if (result != ERROR_SUCCESS || type != REG_SZ) {
        error = result != ERROR_SUCCESS ? static_cast<DWORD>(result) : ERROR_INVALID_DATA;
        return false;
    }
    // The text ends at the first NUL; without one, find gives npos and min keeps size.
    data.resize(std::min<std::size_t>(size, data.find('\0')));
    device = data;
    return true;
}

}  // namespace

std::optional<unsigned> ParseComPortName(std::string_view name)
{
    if (StartsWithNoCase(name, "\\\\.\\"))
        name.remove_prefix(4);
    if (!StartsWithNoCase(name, "COM"))
        return std::nullopt;
    name.remove_prefix(3);
    if (name.empty() || name.front() == '0' || name.size() > 3)
        return std::nullopt;
    unsigned number = 0;
    const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), number);
    // from_chars stops at the first non-digit, so the end check refuses "COM1x"; "COM256" parses
    // whole and fails the range test.
    if (failure != std::errc{} || end != name.data() + name.size() || number > kHighestComPort)
        return std::nullopt;
    return number;
}

std::unique_ptr<SerialPortDevice> OpenComPortDevice(unsigned number, DWORD& error)
{
    std::string device;
    if (!MappedDevice(number, device, error))
        return nullptr;
    // Port 1 gives /dev/ttyS0. The number must be at least 1, as ParseComPortName ensures, or the
    // subtraction would wrap.
    if (device.empty())
        device = "/dev/ttyS" + std::to_string(number - 1);
    if (device.starts_with(kVirtualPrefix))
        return SerialPortVirtual::Open(device.substr(kVirtualPrefix.size()), error);
    return SerialPortTty::Open(device, error);
}

}  // namespace win32
