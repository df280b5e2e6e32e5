// The channel in binary mode against the switcher simulator's data link over a virtual line.
#include "corvhw/link/channel/LinkChannel.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"
#include "platform/win32/VirtualLine.h"
#include "platform/win32/testsupport/RoundTasks.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include "tools/switchersim/DataLink.h"
#include "tools/switchersim/FaultPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace corvane::corvhw {

namespace {

// Long enough for anything that is sure to happen, even under sanitizers on a busy machine.
constexpr auto kSure = std::chrono::seconds(60);

using Bytes = std::vector<std::uint8_t>;

struct Request : ILinkRequest {
    int id = 0;
};

// The status queue and the document: records what reaches them.
class FakeSink : public ILinkOwner, public ILinkMessageSink {
public:
    // The receive thread asks before every read; while the sink holds, it is kept in here.
    BOOL IsMirroring() override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (holding) {
            held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !holding; });
        }
        return FALSE;
    }
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        holding = true;
    }
    void LetGo()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        holding = false;
        m_changed.notify_all();
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        broadcasts.emplace_back(payload.begin(), payload.end());
    }
    void PostIncoming(CLinkChannel&, Bytes payload) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        incoming.push_back(std::move(payload));
        m_changed.notify_all();
    }
    void PostCompletion(CLinkChannel&, ILinkRequest& request, HRESULT status, Bytes reply) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        completions[static_cast<Request&>(request).id].push_back({status, std::move(reply)});
        m_changed.notify_all();
    }
    void PostLinkFailed(CLinkChannel&, HRESULT status) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        linkFailures.push_back(status);
        m_changed.notify_all();
    }

    template <typename Done>
    bool WaitFor(Done done, std::chrono::milliseconds timeout = kSure)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return done(); });
    }

    struct Completion {
        HRESULT status;
        Bytes reply;
    };
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Bytes> broadcasts;
    std::vector<Bytes> incoming;
    std::map<int, std::vector<Completion>> completions;
    std::vector<HRESULT> linkFailures;
    bool holding = false;
    bool held = false;
};

class RealClock : public switchersim::SimClock {
public:
    std::chrono::milliseconds Now() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Replies to message m with 0xA0 followed by m.
class EchoAnswerer : public switchersim::MessageAnswerer {
public:
    Answer AnswerMessage(std::span<const std::uint8_t> message) override
    {
        Answer answer;
        answer.reply.assign(message.size() + 1, 0xA0);
        std::copy(message.begin(), message.end(), answer.reply.begin() + 1);
        return answer;
    }
};

// The switcher's data link on the far end of the line, served by a thread of its own.
class FarEnd {
public:
    explicit FarEnd(win32::VirtualLine& line) : m_line(line), m_link(m_clock, m_faults, m_answerer) {}
    ~FarEnd() { Stop(); }

    void Start(bool heartbeat)
    {
        m_link.Start(heartbeat);
        m_thread = std::thread([this] { Serve(); });
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Runs `change` on the link between two rounds of the far end's thread and carries out
    // what it asks.
    template <typename Change>
    void Do(Change change)
    {
        m_tasks.Run([&] { Carry(change(m_link, m_faults)); });
    }

private:
    void Serve()
    {
        bool breakOn = false;
        while (!m_stop) {
            const std::vector<BYTE> bytes = m_line.Read(256, 5);
            const bool nowOn = m_line.State().breakOn;
            if (nowOn && !breakOn)
                Carry(m_link.ReceiveBreak());
            breakOn = nowOn;
            if (!bytes.empty())
                Carry(m_link.Receive(bytes));
            Carry(m_link.Tick());
            m_tasks.RunHandedOver();
        }
    }
    void Carry(const switchersim::SimActions& actions)
    {
        for (const switchersim::SimAction& action : actions) {
            if (action.kind == switchersim::SimAction::Kind::Send) {
                m_line.Write(action.bytes);
            } else if (action.kind == switchersim::SimAction::Kind::Break) {
                m_line.SetBreak(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                m_line.SetBreak(false);
            }
        }
    }

    win32::VirtualLine& m_line;
    RealClock m_clock;
    switchersim::FaultPlan m_faults;
    EchoAnswerer m_answerer;
    switchersim::DataLink m_link;
    RoundTasks m_tasks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct ChannelRelease {
    void operator()(CLinkChannel* channel) const
    {
        channel->CloseLink();
        channel->Close();
        channel->Release();
    }
};

class LinkChannelTest : public testing::Test {
protected:
    static constexpr UINT kPort = 3;

    void SetUp() override
    {
        m_line = std::make_unique<win32::VirtualLine>((m_root.Path() / "line.sock").string());
        const std::string device = "virtual:" + m_line->Path();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, "COM3", 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                static_cast<DWORD>(device.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);

        m_channel.reset(new CLinkChannel(m_sink, m_sink));
        ASSERT_EQ(m_channel->Open(kPort, CBR_9600, 8, NOPARITY, ONESTOPBIT, m_handshaking, THREAD_PRIORITY_HIGHEST),
                  S_OK);
        ASSERT_TRUE(m_line->Accept(10'000));
        ASSERT_EQ(m_channel->SetTimeouts(TRUE), S_OK);
        m_far = std::make_unique<FarEnd>(*m_line);
        m_far->Start(m_heartbeat);
        ASSERT_EQ(m_channel->StartDataLink(m_heartbeat ? TRUE : FALSE), S_OK);
    }

    void TearDown() override
    {
        m_channel.reset();
        m_far.reset();
        m_line.reset();
    }

    // Sends requests 1..count, message {id}.
    void SendRequests(int count)
    {
        m_requests.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            m_requests[static_cast<std::size_t>(i)].id = i + 1;
            const Bytes message{static_cast<std::uint8_t>(i + 1)};
            m_channel->SendRequest(m_requests[static_cast<std::size_t>(i)], message, false);
        }
    }

    bool AllCompleted(int count)
    {
        return m_sink.WaitFor([&] {
            for (int id = 1; id <= count; ++id)
                if (m_sink.completions[id].empty())
                    return false;
            return true;
        });
    }

    // Each request completed exactly once, with its echo.
    void ExpectEchoes(int count)
    {
        std::lock_guard<std::mutex> lock(m_sink.m_lock);
        for (int id = 1; id <= count; ++id) {
            ASSERT_EQ(m_sink.completions[id].size(), 1u) << "request " << id;
            EXPECT_EQ(m_sink.completions[id][0].status, S_OK) << "request " << id;
            EXPECT_EQ(m_sink.completions[id][0].reply, (Bytes{0xA0, static_cast<std::uint8_t>(id)}))
                << "request " << id;
        }
    }

    bool m_heartbeat = false;
    BOOL m_handshaking = FALSE;
    ScopedCorvaneRoot m_root{"corvane-link-channel"};
    std::unique_ptr<win32::VirtualLine> m_line;
    std::unique_ptr<FarEnd> m_far;
    FakeSink m_sink;
    std::unique_ptr<CLinkChannel, ChannelRelease> m_channel;
    std::vector<Request> m_requests;
};

// More requests than the window holds: the later ones wait for acknowledgements.
TEST_F(LinkChannelTest, RequestsBeyondTheWindowAreAllAnsweredInOrder)
{
    SendRequests(9);
    ASSERT_TRUE(AllCompleted(9));
    ExpectEchoes(9);
}

TEST_F(LinkChannelTest, UnsolicitedMessagesReachTheStatusQueueAndTheRelay)
{
    m_far->Do([](switchersim::DataLink& link, switchersim::FaultPlan&) { return link.SendUnsolicited({0x51, 0x02}); });
    ASSERT_TRUE(m_sink.WaitFor([&] { return !m_sink.incoming.empty(); }));
    std::lock_guard<std::mutex> lock(m_sink.m_lock);
    EXPECT_EQ(m_sink.incoming, (std::vector<Bytes>{{0x51, 0x02}}));
    EXPECT_EQ(m_sink.broadcasts, m_sink.incoming);
}

struct FaultCase {
    const char* name;
    switchersim::FrameFault fault;
};

void PrintTo(const FaultCase& fault, std::ostream* out)
{
    *out << fault.name;
}

class LinkChannelFaultTest : public LinkChannelTest, public testing::WithParamInterface<FaultCase> {};

// Whatever the switcher's side loses or spoils, every request ends once, with its reply.
TEST_P(LinkChannelFaultTest, RecoversWithoutLosingOrRepeatingRequests)
{
    m_far->Do([](switchersim::DataLink&, switchersim::FaultPlan& faults) {
        faults.Add(GetParam().fault);
        return switchersim::SimActions{};
    });
    SendRequests(6);
    ASSERT_TRUE(AllCompleted(6));
    ExpectEchoes(6);
    std::lock_guard<std::mutex> lock(m_sink.m_lock);
    EXPECT_TRUE(m_sink.linkFailures.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LinkChannelFaultTest,
    testing::Values(FaultCase{"DroppedAcknowledgement",
                              {switchersim::FrameFaultKind::Drop, 1, switchersim::FrameClass::Acknowledgement, {}}},
                    FaultCase{"CorruptedAcknowledgement",
                              {switchersim::FrameFaultKind::Corrupt, 1, switchersim::FrameClass::Acknowledgement, {}}},
                    FaultCase{"TwoDroppedFrames", {switchersim::FrameFaultKind::Drop, 2, std::nullopt, {}}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(LinkChannelTest, ARejectFromTheSwitcherIsRecovered)
{
    m_far->Do([](switchersim::DataLink& link, switchersim::FaultPlan&) { return link.SendReject(); });
    SendRequests(3);
    ASSERT_TRUE(AllCompleted(3));
    ExpectEchoes(3);
}

// Line errors that keep coming without a frame in between end the link.
TEST_F(LinkChannelTest, RepeatedLineErrorsFailTheLink)
{
    const auto start = std::chrono::steady_clock::now();
    while (m_channel->IsLinkFailed() == FALSE && std::chrono::steady_clock::now() - start < kSure) {
        m_line->SendOverrun();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(m_sink.WaitFor([&] { return !m_sink.linkFailures.empty(); }));
    std::lock_guard<std::mutex> lock(m_sink.m_lock);
    EXPECT_EQ(m_sink.linkFailures, (std::vector<HRESULT>{E_FAIL}));
}

// A clean break is no line error: more breaks than the line errors the link bears neither
// resynchronise it nor end it, and requests after them are answered.
TEST_F(LinkChannelTest, BreaksFromTheSwitcherLeaveTheLinkUp)
{
    for (unsigned k = 0; k <= CLinkProtocol::kMaxReceiveErrors; ++k) {
        m_far->Do([](switchersim::DataLink&, switchersim::FaultPlan&) {
            return switchersim::SimActions{
                {switchersim::SimAction::Kind::Break, {}, switchersim::DataLink::kBreakCharacters}};
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    SendRequests(2);
    ASSERT_TRUE(AllCompleted(2));
    ExpectEchoes(2);
    std::lock_guard<std::mutex> lock(m_sink.m_lock);
    EXPECT_TRUE(m_sink.linkFailures.empty());
}

// Requests the switcher never answers complete with E_FAIL when the link closes.
TEST_F(LinkChannelTest, CloseFailsTheRequestsStillHeld)
{
    m_far->Do([](switchersim::DataLink& link, switchersim::FaultPlan&) {
        link.SetAnswering(false);
        return switchersim::SimActions{};
    });
    SendRequests(2);
    m_channel->CloseLink();
    ASSERT_TRUE(AllCompleted(2));
    std::lock_guard<std::mutex> lock(m_sink.m_lock);
    for (int id = 1; id <= 2; ++id) {
        ASSERT_EQ(m_sink.completions[id].size(), 1u);
        EXPECT_EQ(m_sink.completions[id][0].status, E_FAIL);
    }
}

// Flush comes back once the switcher acknowledged its way through more requests than the
// window holds, and gives up on frames that a window nobody acknowledges keeps back.
TEST_F(LinkChannelTest, FlushWaitsUntilEveryFrameWentOut)
{
    SendRequests(9);
    EXPECT_EQ(m_channel->Flush(), S_OK);
    ASSERT_TRUE(AllCompleted(9));

    m_far->Do([](switchersim::DataLink& link, switchersim::FaultPlan&) {
        link.SetAnswering(false);
        return switchersim::SimActions{};
    });
    SendRequests(CLinkProtocol::kWindowSize + 1);
    EXPECT_EQ(m_channel->Flush(), E_FAIL);

    std::unique_ptr<CLinkChannel, ChannelRelease> closed(new CLinkChannel(m_sink, m_sink));
    EXPECT_EQ(closed->Flush(), 1);
}

// The console's text never mixes with the data link's frames, and a closed port takes none.
TEST_F(LinkChannelTest, ConsoleTextIsRefusedUnlessThePortIsInConsoleMode)
{
    const Bytes text = {'B', 'Y', 'E', '\r'};
    EXPECT_EQ(m_channel->WriteConsole(text), kGoOnLineClientDocumentDisabled);
    SendRequests(1);
    ASSERT_TRUE(AllCompleted(1));
    ExpectEchoes(1);

    std::unique_ptr<CLinkChannel, ChannelRelease> closed(new CLinkChannel(m_sink, m_sink));
    EXPECT_EQ(closed->WriteConsole(text), kGoOnLineClientDocumentDisabled);
}

// The receive thread is kept in a call to the owner past the time CloseLink gives it to
// stop. CloseLink returns only once the thread has ended: its owner reads the port or frees
// the channel next.
TEST_F(LinkChannelTest, CloseLinkOutwaitsAReceiveThreadSlowToStop)
{
    m_sink.Hold();
    ASSERT_TRUE(m_sink.WaitFor([&] { return m_sink.held; }));
    std::future<void> closed = std::async(std::launch::async, [&] { m_channel->CloseLink(); });
    const auto pastTheStop = std::chrono::milliseconds(CLinkChannel::kCloseLinkTimeoutMs) + std::chrono::seconds(3);
    const bool closedFirst = closed.wait_for(pastTheStop) == std::future_status::ready;
    m_sink.LetGo();
    closed.get();
    EXPECT_FALSE(closedFirst) << "the receive thread was left running";
}

class LinkChannelHandshakeTest : public LinkChannelTest {
protected:
    LinkChannelHandshakeTest() { m_handshaking = TRUE; }

    // Drops CTS and waits until the port has seen it, so that writes from here on wait.
    void HoldCts()
    {
        ASSERT_EQ(m_channel->SetEventMask(EV_CTS), S_OK);
        ASSERT_TRUE(m_line->SetModemLines(MS_DSR_ON | MS_RLSD_ON));
        const HANDLE overlapped = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        const HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        DWORD mask = 0;
        EXPECT_EQ(m_channel->WaitForCommEvent(mask, overlapped, 10'000, never), S_OK);
        CloseHandle(overlapped);
        CloseHandle(never);
    }
};

// A frame that CTS holds back past the write time-out is not given up: it goes once the
// line is clear, and its request is answered.
TEST_F(LinkChannelHandshakeTest, AFrameHeldPastTheWriteTimeOutGoesWhenTheLineClears)
{
    // The binary profile: 6 s and 2 ms a character for a frame of 5 bytes, and some slack.
    constexpr std::chrono::milliseconds kPastWriteTimeOut{7500};
    HoldCts();
    SendRequests(1);
    EXPECT_FALSE(m_sink.WaitFor([&] { return !m_sink.completions[1].empty(); }, kPastWriteTimeOut));
    ASSERT_TRUE(m_line->SetModemLines(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON));
    ASSERT_TRUE(AllCompleted(1));
    ExpectEchoes(1);
    std::lock_guard<std::mutex> lock(m_sink.m_lock);
    EXPECT_TRUE(m_sink.linkFailures.empty());
}

class LinkChannelHeartbeatTest : public LinkChannelTest {
protected:
    LinkChannelHeartbeatTest() { m_heartbeat = true; }
};

// In heartbeat mode the switcher's frames keep the link up; once they stop it fails.
TEST_F(LinkChannelHeartbeatTest, SilentSwitcherFailsTheLink)
{
    SendRequests(1);
    ASSERT_TRUE(AllCompleted(1));
    ExpectEchoes(1);
    m_far->Do([](switchersim::DataLink& link, switchersim::FaultPlan&) {
        link.SetSilent(true);
        return switchersim::SimActions{};
    });
    ASSERT_TRUE(m_sink.WaitFor([&] { return !m_sink.linkFailures.empty(); }));
    EXPECT_TRUE(m_channel->IsLinkFailed());
    std::lock_guard<std::mutex> lock(m_sink.m_lock);
    EXPECT_EQ(m_sink.linkFailures, (std::vector<HRESULT>{E_FAIL}));
}

}  // namespace

}  // namespace corvane::corvhw
