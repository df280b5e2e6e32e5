// A private registry for each serial test, port mappings in it, and small helpers for
// overlapped calls.
#pragma once

#include "platform/win32/Comm.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }
    void Close()
    {
        if (valid())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

// An OVERLAPPED with its own manual-reset event.
class Overlapped {
public:
    Overlapped() : m_event(CreateEvent(nullptr, TRUE, FALSE, nullptr)) { m_overlapped.hEvent = m_event.get(); }
    OVERLAPPED* get() { return &m_overlapped; }
    bool Signalled(DWORD timeoutMs = 0) const { return WaitForSingleObject(m_event.get(), timeoutMs) == WAIT_OBJECT_0; }

private:
    Handle m_event;
    OVERLAPPED m_overlapped{};
};

// Long enough for anything that is sure to happen, even under sanitizers on a busy machine.
constexpr DWORD kSureMs = 10'000;

inline long long MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

inline std::vector<BYTE> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

class SerialTest : public testing::Test {
protected:
    const std::filesystem::path& Root() const { return m_root.Path(); }

    static void MapPort(const std::string& port, const std::string& device)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, port.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                static_cast<DWORD>(device.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static HANDLE OpenPort(const char* name, DWORD flags = FILE_FLAG_OVERLAPPED)
    {
        return CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr);
    }

    // The settings the switcher link opens its port with.
    static DCB LinkState(HANDLE port, DWORD baud)
    {
        DCB dcb{};
        EXPECT_TRUE(GetCommState(port, &dcb));
        dcb.BaudRate = baud;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = 1;
        dcb.fParity = 1;
        dcb.fAbortOnError = 1;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        dcb.fOutxCtsFlow = 1;
        return dcb;
    }

    static void SetTimeouts(HANDLE port, DWORD interval, DWORD readConstant = 0, DWORD writeConstant = 0)
    {
        COMMTIMEOUTS timeouts{interval, 0, readConstant, 0, writeConstant};
        ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    }

    // Starts a read; true when it is pending.
    static bool StartRead(HANDLE port, std::vector<BYTE>& buffer, Overlapped& overlapped)
    {
        DWORD done = 0;
        if (ReadFile(port, buffer.data(), static_cast<DWORD>(buffer.size()), &done, overlapped.get()))
            return false;
        EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
        return true;
    }

    // Reads up to `length` bytes, waiting for the read to end; nullopt when it failed
    // (GetLastError tells why).
    static std::optional<std::vector<BYTE>> ReadPort(HANDLE port, std::size_t length)
    {
        std::vector<BYTE> buffer(length);
        Overlapped overlapped;
        DWORD done = 0;
        if (!ReadFile(port, buffer.data(), static_cast<DWORD>(length), &done, overlapped.get())) {
            if (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(port, overlapped.get(), &done, TRUE))
                return std::nullopt;
        }
        buffer.resize(done);
        return buffer;
    }

    // Writes the bytes and waits for the write; the count written, or -1 when it failed.
    static long WritePort(HANDLE port, const std::vector<BYTE>& bytes)
    {
        Overlapped overlapped;
        DWORD done = 0;
        if (!WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &done, overlapped.get())) {
            if (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(port, overlapped.get(), &done, TRUE))
                return -1;
        }
        return static_cast<long>(done);
    }

private:
    ScopedCorvaneRoot m_root{"corvane-serial"};
};
