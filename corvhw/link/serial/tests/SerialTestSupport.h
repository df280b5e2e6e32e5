// A serial port on a virtual line in a private registry, and a buffer that reports how it
// ended.
#pragma once

#include "corvhw/link/serial/SerialPort.h"

#include "shared/ErrorCodes.h"

#include "platform/win32/Errors.h"

#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"
#include "platform/win32/VirtualLine.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::corvhw {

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
inline const BYTE* Data(std::string_view text)
{
    return reinterpret_cast<const BYTE*>(text.data());
}

// How a CRecordingBuffer ended; the port thread writes it, the test waits for it.
class Outcome {
public:
    void Record(BOOL succeeded, HRESULT status)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_completed = true;
        m_succeeded = succeeded;
        m_status = status;
        m_done.notify_all();
    }
    // False when the buffer did not end within timeoutMs.
    bool Wait(DWORD timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_completed; });
    }
    bool Completed()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_completed;
    }
    BOOL Succeeded()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_succeeded;
    }
    HRESULT Status()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_status;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_completed = false;
    BOOL m_succeeded = FALSE;
    HRESULT m_status = S_OK;
};

class CRecordingBuffer : public CSerialBuffer {
public:
    CRecordingBuffer(std::string_view text, Outcome& outcome)
        : CSerialBuffer(Data(text), static_cast<int>(text.size())), m_outcome(outcome)
    {
    }
    DECLARE_BLOCK_POOL();

    void OnComplete(BOOL succeeded) override
    {
        m_outcome.Record(succeeded, m_hrStatus);
        DeleteNode();
    }

    static CRecordingBuffer* Make(std::string_view text, Outcome& outcome)
    {
        return std::make_unique<CRecordingBuffer>(text, outcome).release();
    }

private:
    Outcome& m_outcome;
};

// The port thread holds a reference of its own until the port is closed.
struct PortRelease {
    void operator()(CSerialPort* port) const
    {
        port->Close();
        port->Release();
    }
};
using PortPtr = std::unique_ptr<CSerialPort, PortRelease>;

// A private CORVANE_ROOT with COM3 mapped to a virtual line.
class SerialPortFixture : public testing::Test {
protected:
    static constexpr UINT kPort = 3;

    void SetUp() override
    {
        m_line = std::make_unique<win32::VirtualLine>((m_root.Path() / "line.sock").string());
        MapPort("COM3", "virtual:" + m_line->Path());
        m_port.reset(new CSerialPort());
    }

    void TearDown() override
    {
        m_port.reset();
        m_line.reset();
    }

    static void MapPort(const std::string& port, const std::string& device)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, port.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                static_cast<DWORD>(device.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Opens COM3 as the controller link does (9600 8N1, CTS handshaking) and waits until
    // the line has its settings.
    void OpenLink()
    {
        ASSERT_EQ(port().Open(kPort, CBR_9600, 8, NOPARITY, ONESTOPBIT, TRUE, THREAD_PRIORITY_HIGHEST), S_OK);
        ASSERT_TRUE(line().Accept(kSureMs));
        ASSERT_TRUE(line().WaitForState(
            [](const win32::VirtualLine::PortState& state) { return state.settings.ctsFlow; }, kSureMs));
    }

    // Drops CTS and waits until the port has seen it, so that writes from here on wait.
    void HoldCts()
    {
        ASSERT_EQ(port().SetEventMask(EV_CTS), S_OK);
        ASSERT_TRUE(line().SetModemLines(MS_DSR_ON | MS_RLSD_ON));
        const HANDLE overlapped = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        const HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        DWORD mask = 0;
        EXPECT_EQ(port().WaitForCommEvent(mask, overlapped, kSureMs, never), S_OK);
        CloseHandle(overlapped);
        CloseHandle(never);
    }

    // What the line receives until `count` bytes came or it stays quiet for long.
    std::vector<BYTE> LineReads(std::size_t count, DWORD quietMs = kSureMs)
    {
        std::vector<BYTE> got;
        while (got.size() < count) {
            const std::vector<BYTE> more = line().Read(count - got.size(), quietMs);
            if (more.empty())
                break;
            got.insert(got.end(), more.begin(), more.end());
        }
        return got;
    }

    struct ReadResult {
        HRESULT status = S_OK;
        std::vector<BYTE> bytes;
        DWORD errors = 0;
    };
    ReadResult PortRead(int length, DWORD timeoutMs = kSureMs)
    {
        ReadResult result;
        result.bytes.resize(static_cast<std::size_t>(length));
        int count = 0;
        result.status = port().Read(result.bytes.data(), length, count, result.errors, timeoutMs);
        result.bytes.resize(static_cast<std::size_t>(count));
        return result;
    }

    // A purge of the driver aborts the port thread's pending read, which shows as one empty
    // buffer with the abort status; this reads past it.
    ReadResult ReadAfterPurge(int length, DWORD timeoutMs = kSureMs)
    {
        ReadResult got = PortRead(length, timeoutMs);
        if (got.status == kSerialReadAborted && got.bytes.empty() && got.errors == 0)
            got = PortRead(length, timeoutMs);
        return got;
    }

    CSerialPort& port() { return *m_port; }
    win32::VirtualLine& line() { return *m_line; }

    ScopedCorvaneRoot m_root{"corvane-link-serial"};
    std::unique_ptr<win32::VirtualLine> m_line;
    PortPtr m_port;
};

}  // namespace corvane::corvhw
