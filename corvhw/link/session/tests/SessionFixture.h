// A serial session against the switcher simulator: the simulator runs in process on a
// virtual line (or a pty) served by a thread of its own, and a stand-in hardware document
// records what reaches it. Shared by the session tests and the link benchmark.
#pragma once

#include "corvhw/link/requests/RequestNode.h"
#include "corvhw/link/requests/RequestOwner.h"
#include "corvhw/link/session/LinkSession.h"

#include "platform/mfc/Exceptions.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SerialPortName.h"
#include "platform/win32/testsupport/RoundTasks.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include "tools/switchersim/Simulator.h"
#include "tools/switchersim/line/LineDriver.h"
#include "tools/switchersim/line/SimLine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane::corvhw {

namespace session_test {

using Bytes = std::vector<std::uint8_t>;

// Long enough for anything that is sure to happen, even under sanitizers on a busy machine.
constexpr auto kSure = std::chrono::seconds(120);

// Messages of this code come back as 0xA0 followed by the message.
constexpr std::uint8_t kEchoCode = 0xA5;

class EchoTable : public switchersim::SimTable {
public:
    bool Handles(std::uint8_t code) const override { return code == kEchoCode; }
    Bytes Answer(std::span<const std::uint8_t> message) override
    {
        Bytes reply(message.size() + 1, 0xA0);
        std::copy(message.begin(), message.end(), reply.begin() + 1);
        return reply;
    }
};

// A message of this code asks for a reply of the length in its bytes 1-2 (big-endian): the
// message over and over, cut to that length.
constexpr std::uint8_t kSizedEchoCode = 0xA6;

class SizedEchoTable : public switchersim::SimTable {
public:
    bool Handles(std::uint8_t code) const override { return code == kSizedEchoCode; }
    Bytes Answer(std::span<const std::uint8_t> message) override
    {
        const std::size_t length = message.size() < 3 ? 0 : std::size_t{message[1]} << 8 | message[2];
        Bytes reply(length);
        for (std::size_t i = 0; i < length; ++i)
            reply[i] = message[i % message.size()];
        return reply;
    }
};

class SteadyClock : public switchersim::SimClock {
public:
    std::chrono::milliseconds Now() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The switcher: a simulator on `line`, served by its own thread until destroyed. The
// simulator, the driver and the line are the serving thread's alone; Do and Read run on it
// between two rounds.
class SwitcherThread {
public:
    // `prepare` sets up standing faults after power-up; its actions are carried out.
    SwitcherThread(std::unique_ptr<switchersim::SimLine> line, const switchersim::SimulatorConfig& config,
                   const std::function<switchersim::SimActions(switchersim::Simulator&)>& prepare, bool paced = false)
        : m_line(std::move(line)), m_simulator(config, m_clock), m_driver(*m_line, m_simulator, paced)
    {
        m_simulator.RegisterTable(std::make_unique<EchoTable>());
        m_simulator.RegisterTable(std::make_unique<SizedEchoTable>());
        m_driver.Perform(m_simulator.Start());
        m_driver.Perform(prepare(m_simulator));
        m_thread = std::thread([this] { Serve(); });
    }
    ~SwitcherThread()
    {
        m_stop = true;
        m_thread.join();
    }

    // Runs `change` on the simulator between two rounds and carries out what it asks.
    void Do(const std::function<switchersim::SimActions(switchersim::Simulator&)>& change)
    {
        m_tasks.Run([&] { m_driver.Perform(change(m_simulator)); });
    }
    template <typename Result>
    Result Read(const std::function<Result(const switchersim::Simulator&)>& look)
    {
        std::optional<Result> result;
        m_tasks.Run([&] { result.emplace(look(m_simulator)); });
        return std::move(*result);
    }
    bool OnLine()
    {
        return Read<bool>([](const switchersim::Simulator& s) { return s.OnLine(); });
    }

private:
    void Serve()
    {
        while (!m_stop) {
            m_driver.Step();
            m_tasks.RunHandedOver();
        }
    }

    std::unique_ptr<switchersim::SimLine> m_line;
    SteadyClock m_clock;
    switchersim::Simulator m_simulator;
    switchersim::LineDriver m_driver;
    RoundTasks m_tasks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// What the documents' status queues and link-failure reports received, by request id.
class Recorder : public ILinkMessageSink {
public:
    struct Completion {
        HRESULT status;
        Bytes reply;
    };

    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    // While the recorder holds, the receive thread is kept in here.
    void PostIncoming(CLinkChannel&, Bytes payload) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        incoming.push_back(std::move(payload));
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !holding; });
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
    // The node is gone before its completion shows, so that a test that saw every
    // completion may let the nodes' owner go.
    void PostCompletion(CLinkChannel&, ILinkRequest& request, HRESULT status, Bytes reply) override
    {
        auto& node = static_cast<CRequestNode&>(request);
        const LONG id = node.GetId();
        node.Dispose();
        Record(id, {status, std::move(reply)});
    }
    void PostLinkFailed(CLinkChannel&, HRESULT status) override { RecordFailure(status); }

    void Record(LONG id, Completion completion)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        completions[id].push_back(std::move(completion));
        m_changed.notify_all();
    }
    void RecordFailure(HRESULT status)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        linkFailures.push_back(status);
        m_changed.notify_all();
    }
    bool WaitFor(const std::function<bool()>& done)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kSure, done);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<LONG, std::vector<Completion>> completions;
    std::vector<Bytes> incoming;
    std::vector<HRESULT> linkFailures;
    bool holding = false;
};

// A request for the echo table; a failure that runs on the main thread reaches the recorder
// through Process.
// The object the requests belong to. Requests end on the channel's threads here, so the
// count is atomic; the test's thread is the main thread.
class RequestOwner : public IRequestOwner {
public:
    explicit RequestOwner(std::thread::id mainThread = std::this_thread::get_id()) : m_mainThread(mainThread) {}

    void ExternalAddRef() override {}
    void ExternalRelease() override {}
    void AddPendingRequest() override { ++pending; }
    void RemovePendingRequest() override { --pending; }
    void SendRequest(CRequestNode* node) override { node->Fail(); }
    BOOL IsOnLine() override { return TRUE; }
    SLineSettings GetLineSettings() override { return {}; }
    void MirroringUpdateLock(BOOL) override {}
    void NotifySink(IDispatch*, LONG, HRESULT) override {}
    void PostStatus(CRequestNode* node) override
    {
        node->Process();
        node->Dispose();
    }
    void PostReply(CRequestNode* request, CLinkChannel*, std::span<const std::uint8_t>) override { request->Dispose(); }
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    BOOL IsMainThread() override { return std::this_thread::get_id() == m_mainThread; }
    void RunOnMainThread(std::function<void()> work, DWORD) override { work(); }

    std::atomic<int> pending{0};

private:
    std::thread::id m_mainThread;
};

// Each program that uses it implements its pool (IMPLEMENT_BLOCK_POOL(EchoRequest)).
class EchoRequest final : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    EchoRequest(IRequestOwner& owner, Recorder& recorder, LONG id, const Bytes& message)
        : CRequestNode(nullptr, id, owner, static_cast<DWORD>(message.size())), m_recorder(recorder)
    {
        std::copy(message.begin(), message.end(), GetPayload());
        SetLength(static_cast<DWORD>(message.size()));
    }
    void Process() override { m_recorder.Record(GetId(), {GetStatus(), {}}); }

private:
    Recorder& m_recorder;
};

struct FakeSettings : ILinkSettings {
    short comPort = 3;
    long baud = 9600;
    short dataBits = 8;
    short parity = 0;
    short stopBits = 1;
    BOOL handshaking = FALSE;
    BOOL autoBaud = FALSE;
    bool throwOnRead = false;

    short GetComPort() override
    {
        if (throwOnRead)
            throw std::runtime_error("settings unreadable");
        return comPort;
    }
    long GetBaud() override { return baud; }
    short GetDataBits() override { return dataBits; }
    short GetParity() override { return parity; }
    short GetStopBits() override { return stopBits; }
    BOOL GetHandshaking() override { return handshaking; }
    BOOL GetAutoBaud() override { return autoBaud; }
    void SetBaud(long value) override { baud = value; }
};

// The hardware document: its settings, its back-up controller and its status queue.
class FakeDocument final : public FakeSettings, public ILinkDocument {
public:
    explicit FakeDocument(Recorder& recorder) : m_recorder(recorder) {}

    LONG AddRef() override { return ++references; }
    LONG Release() override
    {
        const LONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    short GetComPort() override { return FakeSettings::GetComPort(); }
    long GetBaud() override { return FakeSettings::GetBaud(); }
    short GetDataBits() override { return FakeSettings::GetDataBits(); }
    short GetParity() override { return FakeSettings::GetParity(); }
    short GetStopBits() override { return FakeSettings::GetStopBits(); }
    BOOL GetHandshaking() override { return FakeSettings::GetHandshaking(); }
    BOOL GetAutoBaud() override { return FakeSettings::GetAutoBaud(); }
    void SetBaud(long value) override { FakeSettings::SetBaud(value); }

    ILinkSettings* GetBackUpController() override { return &backUp; }
    CSystemCapacityRecord* GetCapacity() override { return nullptr; }
    HRESULT AttachLink(CControllerLink&) override { return attachResult; }
    std::unique_ptr<ILinkDocumentReservation> ReserveDocument() override;
    ILinkMessageSink& GetStatusQueue() override { return m_recorder; }
    void PostLinkFailed(CControllerLink&, HRESULT status) override { m_recorder.RecordFailure(status); }
    BOOL IsMirroring() override { return FALSE; }
    BOOL IsOnLine() override { return TRUE; }
    BOOL IsInOnLineList() override { return TRUE; }
    LONG AddLinkReference() override { return 1; }
    void ReleaseLinkReference() override {}
    void SendStatusRequest() override {}
    void SignalOperationQueue(COperationQueue&) override {}

    FakeSettings backUp;
    HRESULT attachResult = S_OK;
    bool outOfMemory = false;
    std::atomic<LONG> references{1};

private:
    Recorder& m_recorder;
};

class FakeReservation : public ILinkDocumentReservation {
public:
    explicit FakeReservation(Recorder& recorder) : m_recorder(recorder) {}
    ILinkDocument* Construct(CControllerLink&) override { return new FakeDocument(m_recorder); }

private:
    Recorder& m_recorder;
};

inline std::unique_ptr<ILinkDocumentReservation> FakeDocument::ReserveDocument()
{
    if (outOfMemory)
        throw new CMemoryException();
    return std::make_unique<FakeReservation>(m_recorder);
}

struct SessionRelease {
    void operator()(CLinkSession* session) const { session->Release(); }
};
using SessionPtr = std::unique_ptr<CLinkSession, SessionRelease>;

// Maps COM<port> to `device` in the registry of this process's CORVANE_ROOT. False when
// the registry refused.
inline bool MapPort(int port, const std::string& device)
{
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_LOCAL_MACHINE, win32::kSerialPortsKey, &key) != ERROR_SUCCESS)
        return false;
    const std::string name = "COM" + std::to_string(port);
    const LONG result = RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                      static_cast<DWORD>(device.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// True once `handle` is signalled within kSure.
inline bool Signalled(HANDLE handle)
{
    return WaitForSingleObject(handle, static_cast<DWORD>(std::chrono::milliseconds(kSure).count())) == WAIT_OBJECT_0;
}

}  // namespace session_test

}  // namespace corvane::corvhw
