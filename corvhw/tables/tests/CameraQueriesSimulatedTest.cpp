// A camera's queries and position updates answered by the simulated switcher: answers in
// the reply, after it, late or never, several requesters on one camera, and the position
// updates the switcher sends between a subscription's begin and end. Requests, replies and
// the switcher's own messages wait in a queue that the test runs as the main thread would;
// the watchdog runs on its own thread and reaches the camera through the dispatcher.
#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/records/DeviceNumbers.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/core/server/tests/ServerFixture.h"
#include "corvhw/link/requests/RequestNode.h"
#include "corvhw/tables/Camera.h"

#include "shared/CameraDispids.h"
#include "shared/StatusCodes.h"

#include "tools/switchersim/SimTable.h"
#include "tools/switchersim/SwitcherTables.h"
#include "tools/switchersim/TableLimits.h"

#include <chrono>
#include <deque>
#include <functional>

namespace corvane::corvhw {

namespace {

using namespace object_test;
namespace C = CameraDispid;
using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;
using std::chrono::milliseconds;

constexpr LONG kCamera = 25;
constexpr DWORD kTestPeriodMs = 5;
// The host's route code of a status record, and the camera records' digit.
constexpr std::uint8_t kStatusRoute = 0x07;
constexpr std::uint8_t kCameraDigit = 0x3;

SDeviceLimits DeviceLimitsOf(const switchersim::SimulatorConfig& config)
{
    const switchersim::TableLimits limits = switchersim::LimitsOf(config);
    return {static_cast<LONG>(limits.monitorLimit),
            static_cast<LONG>(limits.cameraLimit),
            static_cast<LONG>(limits.userLimit),
            0,
            0,
            0,
            0};
}

// The switcher's side of the document: requests go to the simulated switcher's tables, and
// what comes back waits in the queue.
class CSimulatedSwitcher final : public IDeviceSite, public IRequestOwner {
public:
    explicit CSimulatedSwitcher(const switchersim::SimulatorConfig& config) : tables(config) {}
    ~CSimulatedSwitcher() { Run(); }

    // IDeviceSite
    IRequestOwner& GetRequestOwner() override { return *this; }
    WORD GetSpecificationVersion() override { return 640; }
    WORD GetSystemVersion() override { return 0; }

    // IRequestOwner
    void ExternalAddRef() override {}
    void ExternalRelease() override {}
    void AddPendingRequest() override {}
    void RemovePendingRequest() override {}
    void SendRequest(CRequestNode* node) override
    {
        const auto message = node->GetMessage();
        switchersim::SwitcherTables::TableAnswer answer = tables.Answer(message);
        m_queue.push_back([this, node, reply = std::move(answer.reply), after = std::move(answer.after)] {
            Acknowledge(*node, reply);
            for (const Bytes& own : after)
                m_queue.push_back([this, own] { Route(own, nullptr, 0); });
        });
    }
    BOOL IsOnLine() override { return TRUE; }
    SLineSettings GetLineSettings() override { return {}; }
    void MirroringUpdateLock(BOOL) override {}
    void NotifySink(IDispatch*, LONG, HRESULT) override {}
    void PostStatus(CRequestNode* node) override
    {
        m_queue.push_back([node] {
            node->Process();
            node->Dispose();
        });
    }
    void PostReply(CRequestNode*, CLinkChannel*, std::span<const std::uint8_t>) override {}
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    BOOL IsMainThread() override { return TRUE; }
    void RunOnMainThread(std::function<void()> work, DWORD) override { work(); }

    // Runs everything queued, including what it queues.
    void Run()
    {
        while (!m_queue.empty()) {
            auto work = std::move(m_queue.front());
            m_queue.pop_front();
            work();
        }
    }
    // The switcher's clock reaches now: its own messages due by then are routed.
    void Tick(milliseconds now)
    {
        for (const Bytes& own : tables.Tick(now))
            Route(own, nullptr, 0);
    }

    switchersim::SwitcherTables tables;
    CCamera* camera = nullptr;

private:
    // As the link and the status queue end a request acknowledged with reply.
    void Acknowledge(CRequestNode& node, const Bytes& reply)
    {
        if (CRequestNode::IsReplyMessage(reply)) {
            node.SetStatus(S_OK);
            node.OnReplyMessage([&] { Route(reply, node.GetSink(), node.GetId()); });
        } else {
            node.Complete(CRequestNode::ReplyStatus(reply));
        }
        node.Dispose();
    }
    // The camera's status records of message, as the document's routing hands them on.
    void Route(std::span<const std::uint8_t> message, IDispatch* sink, LONG id)
    {
        constexpr std::size_t kCameraNumberBytes = 2;
        while (message.size() >= 2 + kCameraNumberBytes && message[0] == kStatusRoute &&
               message[1] >> 4 == kCameraDigit) {
            const BYTE type = message[1] & 0x0F;
            message = message.subspan(2 + kCameraNumberBytes);
            message = message.subspan(camera->OnEntryMessage(type, message, sink, id));
        }
        EXPECT_TRUE(message.empty()) << "a message of no camera record";
    }

    std::deque<std::function<void()>> m_queue;
};

class CameraQueriesSimulatedTest : public ServerFixture {
protected:
    // The test holds the server, so that the watchdogs' locks never end it.
    CameraQueriesSimulatedTest()
    {
        CCorvHWApp::LockServer();
        m_switcher.camera = &m_camera;
        m_camera.SetReplyPeriod(kTestPeriodMs);
        switchersim::CameraState& state = m_switcher.tables.Cameras().State(kCamera);
        state.pan = 1;
        state.tilt = 2;
        state.lens = 3;
    }
    ~CameraQueriesSimulatedTest() override { CCorvHWApp::UnlockServer(); }

    HRESULT Ask(DISPID dispid, RecordingSink& sink, LONG id, std::vector<VARIANT> before = {})
    {
        before.push_back(Dispatch(&sink));
        before.push_back(Long(id));
        VARIANT result;
        return Call(m_camera, dispid, DISPATCH_METHOD, std::move(before), result);
    }
    switchersim::TableFaults& Faults() { return m_switcher.tables.Faults(); }

    switchersim::SimulatorConfig m_config;
    CFakeDocument m_document;
    CSimulatedSwitcher m_switcher{m_config};
    SDeviceNumbers m_numbers{DeviceLimitsOf(m_config)};
    CCamera m_camera{&m_document, &m_document, kCamera, m_switcher, m_numbers};
    RecordingSink m_first;
    RecordingSink m_second;
};

std::string Position(LONG id, HRESULT status, LONG pan, LONG tilt, LONG lens)
{
    return Hex(static_cast<std::uint32_t>(C::GetAbsolutePosition)) + "(I4 " + std::to_string(id) + ", ERROR " +
           Hex(static_cast<std::uint32_t>(status)) + ", I4 " + std::to_string(pan) + ", I4 " + std::to_string(tilt) +
           ", I4 " + std::to_string(lens) + ")";
}

TEST_F(CameraQueriesSimulatedTest, TwoRequestersOnOneCameraHearTheAnswerHoweverItComes)
{
    struct Case {
        const char* name;
        switchersim::QueryAnswer answer;
        HRESULT status;  // what both requesters hear
    };
    const Case cases[] = {
        {"InReply", switchersim::QueryAnswer::InReply, S_OK},
        {"AfterReply", switchersim::QueryAnswer::AfterReply, S_OK},
        {"Delayed", switchersim::QueryAnswer::Delayed, S_OK},
        {"Dropped", switchersim::QueryAnswer::Dropped, kCameraQueryTimedOut},
    };
    milliseconds now{0};
    for (const Case& c : cases) {
        m_first.calls.clear();
        m_second.calls.clear();
        Faults().queryAnswer = c.answer;
        Faults().queryDelay = milliseconds{100};
        ASSERT_EQ(Ask(C::GetAbsolutePosition, m_first, 1), S_OK) << c.name;
        ASSERT_EQ(Ask(C::GetAbsolutePosition, m_second, 2), S_OK) << c.name;
        m_switcher.Run();
        m_switcher.Tick(now);
        m_switcher.Tick(now += milliseconds{100});
        ASSERT_TRUE(ServeUntil([&] { return !m_second.calls.empty(); })) << c.name;
        const LONG value = c.status == S_OK ? 1 : 0;
        EXPECT_EQ(m_first.calls.front(), Position(1, c.status, value, 2 * value, 3 * value)) << c.name;
        EXPECT_EQ(m_second.calls.front(), Position(2, c.status, value, 2 * value, 3 * value)) << c.name;
        m_switcher.Run();
        ASSERT_TRUE(ServeUntil([&] { return CCorvHWApp::GetLockCount() == 1 + m_nInitialLocks; })) << c.name;
        EXPECT_EQ(m_first.calls.size(), 1u) << c.name << ": exactly one answer";
        EXPECT_EQ(m_second.calls.size(), 1u) << c.name << ": exactly one answer";
    }
}

TEST_F(CameraQueriesSimulatedTest, PositionUpdatesReachTheSubscribersUntilTheSubscriptionEnds)
{
    const milliseconds interval = switchersim::CameraQueries::kUpdateInterval;
    ASSERT_EQ(Ask(C::BeginRepetitivePositionUpdates, m_first, 1, {Long(4)}), S_OK);
    m_switcher.Run();
    EXPECT_TRUE(m_switcher.tables.Cameras().QueryState(kCamera).sendsPositionUpdates);
    m_first.calls.clear();
    m_switcher.Tick(interval);
    m_switcher.tables.Cameras().State(kCamera).pan = 9;
    m_switcher.Tick(2 * interval);
    EXPECT_EQ(m_first.calls, (Calls{Position(1, S_OK, 1, 2, 3), Position(1, S_OK, 9, 2, 3)}));
    ASSERT_EQ(Ask(C::EndRepetitivePositionUpdates, m_first, 1), S_OK);
    m_switcher.Run();
    EXPECT_FALSE(m_switcher.tables.Cameras().QueryState(kCamera).sendsPositionUpdates);
    m_first.calls.clear();
    m_switcher.Tick(3 * interval);
    EXPECT_TRUE(m_first.calls.empty());
}

}  // namespace

}  // namespace corvane::corvhw
