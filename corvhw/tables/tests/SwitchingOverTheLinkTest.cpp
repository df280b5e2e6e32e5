// A monitor switched over the link against the switcher simulator: the command goes out on
// a real link session, the simulator answers with its status record, and the answer comes
// back on this thread as the status queue would bring it; so does the status of a switch
// that another user made at the switcher.
#include "corvhw/link/session/tests/SessionFixture.h"
#include "corvhw/tables/Monitors.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/MonitorDispids.h"

#include "tools/switchersim/TableLimits.h"
#include "tools/switchersim/line/VirtualSimLine.h"

#include <deque>

namespace corvane::corvhw {

namespace {

using namespace device_test;
using namespace session_test;
namespace M = MonitorDispid;
using Calls = std::vector<std::string>;

constexpr int kPort = 3;
constexpr long kFastRate = 115200;
// The host's route code of a status record.
constexpr std::uint8_t kStatusRoute = 0x07;

// The document's side for this test: the link's completions, replies and incoming messages
// become work that the test's thread runs, in order, as the hardware server's main thread
// runs its status queue.
class CMainThreadQueue final : public Recorder, public IRequestOwner, public IDeviceSite {
public:
    CMainThreadQueue() : m_mainThread(std::this_thread::get_id()) {}

    void Serve(CControllerLink* link, CMonitors* monitors)
    {
        m_pLink = link;
        m_pMonitors = monitors;
    }
    // Runs work as it comes until done holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done)
    {
        while (!done()) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock(m_queueLock);
                if (!m_ready.wait_for(lock, kSure, [&] { return !m_work.empty(); }))
                    return false;
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            work();
        }
        return true;
    }

    // ILinkMessageSink, on the link's threads.
    void PostIncoming(CLinkChannel&, Bytes payload) override
    {
        Queue([this, payload = std::move(payload)] { Route(payload, nullptr, 0); });
    }
    void PostCompletion(CLinkChannel& channel, ILinkRequest& request, HRESULT status, Bytes reply) override
    {
        auto& node = static_cast<CRequestNode&>(request);
        if (FAILED(status)) {
            node.SetStatus(status);
            PostStatus(&node);
            return;
        }
        node.OnReply(&channel, reply);
    }

    // IRequestOwner
    void ExternalAddRef() override {}
    void ExternalRelease() override {}
    void AddPendingRequest() override { ++pending; }
    void RemovePendingRequest() override { --pending; }
    void SendRequest(CRequestNode* node) override { m_pLink->Send(node); }
    BOOL IsOnLine() override { return TRUE; }
    SLineSettings GetLineSettings() override { return {}; }
    void MirroringUpdateLock(BOOL) override {}
    void NotifySink(IDispatch*, LONG, HRESULT) override {}
    void PostStatus(CRequestNode* node) override
    {
        Queue([node] {
            node->Process();
            node->Dispose();
        });
    }
    void PostReply(CRequestNode* request, CLinkChannel*, std::span<const std::uint8_t> payload) override
    {
        Queue([this, request, message = Bytes(payload.begin(), payload.end())] {
            request->OnReplyMessage([&] { Route(message, request->GetSink(), request->GetId()); });
            request->Dispose();
        });
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    BOOL IsMainThread() override { return std::this_thread::get_id() == m_mainThread; }
    void RunOnMainThread(std::function<void()> work, DWORD) override { work(); }

    // IDeviceSite
    IRequestOwner& GetRequestOwner() override { return *this; }
    WORD GetSpecificationVersion() override { return m_pLink->GetSpecificationVersion(); }
    WORD GetSystemVersion() override { return 0; }

    std::atomic<int> pending{0};

private:
    void Queue(std::function<void()> work)
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_work.push_back(std::move(work));
        m_ready.notify_all();
    }
    // The monitors' status records of message, as the document's routing hands them on.
    void Route(std::span<const std::uint8_t> message, IDispatch* sink, LONG id)
    {
        while (message.size() >= 2 && message[0] == kStatusRoute && message[1] >> 4 == 0x4) {
            const BYTE type = message[1] & 0x0F;
            message = message.subspan(2);
            message = message.subspan(m_pMonitors->OnEntryMessage(type, message, sink, id));
        }
        EXPECT_TRUE(message.empty()) << "a message of no monitor record";
    }

    std::thread::id m_mainThread;
    CControllerLink* m_pLink = nullptr;
    CMonitors* m_pMonitors = nullptr;
    std::mutex m_queueLock;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_work;
};

struct DocumentRelease {
    void operator()(ILinkDocument* document) const { document->Release(); }
};

class SwitchingOverTheLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        switchersim::SimulatorConfig config;
        config.capacity[switchersim::kMonitorLimit] = 16;
        config.capacity[switchersim::kCameraLimit] = 1152;
        config.capacity[switchersim::kUserLimit] = 32;
        config.lineRate = kFastRate;
        m_document.baud = kFastRate;
        const std::string path = (m_root.Path() / "line.sock").string();
        m_switcher = std::make_unique<SwitcherThread>(
            std::make_unique<switchersim::VirtualSimLine>(path), config,
            [](switchersim::Simulator&) { return switchersim::SimActions{}; });
        ASSERT_TRUE(MapPort(kPort, "virtual:" + path));
        m_session.reset(new CLinkSession(m_document, CControllerLink::kSingleController, nullptr));
        ASSERT_EQ(m_session->GoOnLine(1, "", -1, nullptr), S_OK);
        ILinkDocument* served = nullptr;
        ASSERT_EQ(m_session->Attach(served), S_OK);
        m_served.reset(served);
        ASSERT_NE(m_session->GetCapacity(), nullptr);
        m_monitors = std::make_unique<CMonitors>(&m_objects, m_queue, *m_session->GetCapacity());
        m_queue.Serve(m_session.get(), m_monitors.get());
        m_monitors->GetMonitor(3)->GetSinkList().Add(&m_requester, 7);
        m_monitors->GetMonitor(3)->GetSinkList().Add(&m_other, 2);
    }
    void TearDown() override
    {
        if (m_monitors)
            m_monitors->GetMonitor(3)->GetSinkList().RemoveAll();
        if (m_session) {
            m_session->Close();
            EXPECT_TRUE(Signalled(m_session->GetWaitHandle()));
        }
    }

    ScopedCorvaneRoot m_root{"corvane-switching"};
    CMainThreadQueue m_queue;
    FakeDocument& m_document = *new FakeDocument(m_queue);
    std::unique_ptr<ILinkDocument, DocumentRelease> m_owner{&m_document};
    std::unique_ptr<SwitcherThread> m_switcher;
    std::unique_ptr<ILinkDocument, DocumentRelease> m_served;
    SessionPtr m_session;
    object_test::CFakeDocument m_objects;
    std::unique_ptr<CMonitors> m_monitors;
    RecordingSink m_requester;
    RecordingSink m_other;
};

// One session for every case: going on line takes the console dialogue's time.
TEST_F(SwitchingOverTheLinkTest, SwitchesLocksAndOtherUsersSwitchesReachTheRightClients)
{
    // Monitor 3, user 12, camera 25: the requester hears 0, another client the change.
    CMonitor& monitor = *m_monitors->GetMonitor(3);
    ASSERT_EQ(PutWith(monitor, M::Camera, {Long(12), Dispatch(&m_requester), Long(7)}, Long(25)), S_OK);
    ASSERT_TRUE(m_queue.RunUntil([&] { return !m_requester.calls.empty(); }));
    EXPECT_EQ(m_requester.calls, Calls{Heard(M::Camera, 7, S_OK, "I4 25")});
    EXPECT_EQ(m_other.calls, Calls{Heard(M::Camera, 2, kPropertyChanged, "I4 25")});
    EXPECT_EQ(Get(monitor, M::Camera, {Long(12), Dispatch(&m_requester), Long(7)}), "I4 25");

    // Locked by user 12, the monitor refuses user 5: the requester alone hears the refusal.
    ASSERT_EQ(PutWith(monitor, M::LockUser, {Long(12), Dispatch(&m_requester), Long(7)}, Long(12)), S_OK);
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_requester.calls.size() == 2; }));
    ASSERT_EQ(PutWith(monitor, M::Camera, {Long(5), Dispatch(&m_requester), Long(8)}, Long(6)), S_OK);
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_requester.calls.size() == 3; }));
    EXPECT_EQ(m_requester.calls.back().rfind(Hex(M::Camera) + "(I4 8, ERROR 0xa0", 0), 0u) << m_requester.calls.back();
    EXPECT_EQ(m_other.calls.size(), 2u) << "the lock, not the refusal";

    // User 12 switches camera 24 at the switcher: both clients hear of it as a change.
    m_requester.calls.clear();
    m_other.calls.clear();
    m_switcher->Do([](switchersim::Simulator& simulator) {
        return simulator.SendUnsolicited(
            simulator.GetTables().CommandFromOtherUser(Bytes{0x41, 0x02, 0x0B, 0x00, 0x17}));
    });
    ASSERT_TRUE(m_queue.RunUntil([&] { return !m_requester.calls.empty() && !m_other.calls.empty(); }));
    EXPECT_EQ(m_requester.calls, Calls{Heard(M::Camera, 7, kPropertyChanged, "I4 24")});
    EXPECT_EQ(m_other.calls, Calls{Heard(M::Camera, 2, kPropertyChanged, "I4 24")});
    EXPECT_EQ(m_queue.pending, 0);
}

}  // namespace

}  // namespace corvane::corvhw
