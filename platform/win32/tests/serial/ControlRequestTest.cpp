// Control requests (line settings, breaks) wait until the device's far end has taken them, as
// a virtual line's do while its socket is full. The rest of the port goes on meanwhile.
#include "platform/win32/SerialPort.h"
#include "platform/win32/tests/serial/SerialTestSupport.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// What the far end of the device has seen, and when it answers its control requests.
class FarEnd {
public:
    // Until let go, every control request waits.
    void Hold()
    {
        std::lock_guard lock(m_lock);
        m_holding = true;
    }
    void LetGo()
    {
        std::lock_guard lock(m_lock);
        m_holding = false;
        m_changed.notify_all();
    }
    // True once a control request is waiting for the far end.
    bool WaitForRequest()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kSureMs), [&] { return m_waiting; });
    }

    void Take(const std::string& event)
    {
        std::unique_lock lock(m_lock);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_holding; });
        m_waiting = false;
        m_events.push_back(event);
    }
    void Receive(std::span<const BYTE> bytes)
    {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::string(bytes.begin(), bytes.end()));
    }
    std::vector<std::string> Events()
    {
        std::lock_guard lock(m_lock);
        return m_events;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_waiting = false;
    std::vector<std::string> m_events;
};

// Sends what it is given at once, and never receives anything.
class FarEndDevice : public win32::SerialPortDevice {
public:
    explicit FarEndDevice(FarEnd& farEnd) : m_farEnd(farEnd), m_descriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~FarEndDevice() override { close(m_descriptor); }

    int Descriptor() const override { return m_descriptor; }
    DWORD Receive(std::size_t, win32::SerialLineSink&) override { return ERROR_SUCCESS; }
    DWORD Send(std::span<const BYTE> bytes, std::size_t& sent) override
    {
        m_farEnd.Receive(bytes);
        sent = bytes.size();
        return ERROR_SUCCESS;
    }
    DWORD Apply(const DCB& dcb) override
    {
        m_farEnd.Take("rate " + std::to_string(dcb.BaudRate));
        return ERROR_SUCCESS;
    }
    DWORD SetBreak(bool on) override
    {
        m_farEnd.Take(on ? "break on" : "break off");
        return ERROR_SUCCESS;
    }
    void DiscardInput() override {}
    void DiscardOutput() override {}
    DWORD ModemStatus() override { return MS_CTS_ON | MS_DSR_ON; }
    bool PollsModemStatus() const override { return false; }
    bool TransmitHeld() const override { return false; }

private:
    FarEnd& m_farEnd;
    int m_descriptor;
};

class ControlRequestTest : public SerialTest {
protected:
    void SetUp() override
    {
        auto port = std::make_shared<win32::SerialPort>(std::make_unique<FarEndDevice>(m_farEnd), true);
        m_port = win32::InsertHandle(port);
        ASSERT_TRUE(m_port);
    }
    void TearDown() override { CloseHandle(m_port); }

    // Starts `request` on a thread of its own and waits until it waits for the far end.
    std::future<BOOL> StartHeld(BOOL (*request)(HANDLE))
    {
        m_farEnd.Hold();
        std::future<BOOL> done = std::async(std::launch::async, request, m_port);
        EXPECT_TRUE(m_farEnd.WaitForRequest());
        return done;
    }

    // Runs `call` on a thread of its own while a control request waits, then lets the far end
    // answer. False when the call did not return meanwhile.
    template <typename Call>
    bool ReturnsMeanwhile(std::future<std::invoke_result_t<Call>>& result, Call call)
    {
        result = std::async(std::launch::async, call);
        const bool returned = result.wait_for(std::chrono::milliseconds(kSureMs)) == std::future_status::ready;
        m_farEnd.LetGo();
        return returned;
    }

    FarEnd m_farEnd;
    HANDLE m_port = nullptr;
};

BOOL SetRate57600(HANDLE port)
{
    DCB dcb{};
    GetCommState(port, &dcb);
    dcb.BaudRate = CBR_57600;
    return SetCommState(port, &dcb);
}

struct RequestCase {
    const char* name;
    BOOL (*request)(HANDLE);
};

void PrintTo(const RequestCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControlRequestWaitTest : public ControlRequestTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(ControlRequestWaitTest, OtherCallsGoThroughWhileTheFarEndTakesItsTime)
{
    std::future<BOOL> request = StartHeld(GetParam().request);
    std::future<bool> others;
    const bool wentThrough = ReturnsMeanwhile(others, [&] {
        DWORD errors = 0;
        COMSTAT stat{};
        DWORD status = 0;
        DCB dcb{};
        return ClearCommError(m_port, &errors, &stat) && GetCommModemStatus(m_port, &status) &&
               GetCommState(m_port, &dcb) && dcb.BaudRate == CBR_9600 && SetCommMask(m_port, EV_CTS) &&
               PurgeComm(m_port, PURGE_RXCLEAR);
    });
    EXPECT_TRUE(wentThrough) << "the port stayed locked while the far end took its time";
    EXPECT_TRUE(request.get());
    EXPECT_TRUE(others.get()) << "a call failed, or the settings changed before the far end took them";
}

INSTANTIATE_TEST_SUITE_P(Requests, ControlRequestWaitTest,
                         testing::Values(RequestCase{"Settings", &SetRate57600}, RequestCase{"BreakOn", &SetCommBreak},
                                         RequestCase{"BreakOff", &ClearCommBreak}),
                         [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST_F(ControlRequestTest, SettingsTakeEffectOnceTheFarEndHasThem)
{
    std::future<BOOL> request = StartHeld(&SetRate57600);
    m_farEnd.LetGo();
    ASSERT_TRUE(request.get());
    DCB dcb{};
    ASSERT_TRUE(GetCommState(m_port, &dcb));
    EXPECT_EQ(dcb.BaudRate, DWORD{CBR_57600});
}

// Bytes written while a break is being started go out only after the break has ended.
TEST_F(ControlRequestTest, NothingIsSentFromTheStartOfABreakToItsEnd)
{
    ASSERT_EQ(WritePort(m_port, Bytes("before")), 6);
    std::future<BOOL> breakOn = StartHeld(&SetCommBreak);
    const std::vector<BYTE> during = Bytes("during");
    Overlapped overlapped;
    std::future<DWORD> started;
    const bool returned = ReturnsMeanwhile(started, [&] {
        DWORD done = 0;
        return WriteFile(m_port, during.data(), static_cast<DWORD>(during.size()), &done, overlapped.get())
                   ? DWORD{ERROR_SUCCESS}
                   : GetLastError();
    });
    EXPECT_TRUE(returned) << "the write waited for the far end";
    ASSERT_TRUE(breakOn.get());
    EXPECT_EQ(started.get(), DWORD{ERROR_IO_PENDING}) << "the bytes went out during the break";
    EXPECT_EQ(m_farEnd.Events(), (std::vector<std::string>{"before", "break on"}));
    ASSERT_TRUE(ClearCommBreak(m_port));
    DWORD done = 0;
    ASSERT_TRUE(GetOverlappedResult(m_port, overlapped.get(), &done, TRUE));
    EXPECT_EQ(m_farEnd.Events(), (std::vector<std::string>{"before", "break on", "break off", "during"}));
}

}  // namespace
