// Table transfers through a real link session to the simulated switcher: the camera table
// (its lockout part) as the owner of the session's transfer steps, whose completions come
// back to the thread that runs the operation, as they come to the main thread. Shared by the
// link-level transfer tests and the transfer benchmark.
#pragma once

#include "corvhw/core/transfers/TableTransferOperations.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"
#include "corvhw/link/session/tests/SessionFixture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>

namespace corvane::corvhw {

namespace transfer_test {

using namespace session_test;

constexpr int kPort = 7;
constexpr LONG kRigId = 1;

// The camera table as the session's owner of transfer steps: steps go out through the
// session, their completions come back to the benchmark's thread, which is the main one.
class CSessionTable final : public ITransferTable, public Recorder {
public:
    CSessionTable(LONG count, DWORD rate) : m_nCount(count), m_dwRate(rate) {}

    void ExternalAddRef() override {}
    void ExternalRelease() override {}
    void AddPendingRequest() override { ++m_nPending; }
    void RemovePendingRequest() override { --m_nPending; }
    void SendRequest(CRequestNode* node) override { session->Send(node); }
    BOOL IsOnLine() override { return TRUE; }
    SLineSettings GetLineSettings() override { return {m_dwRate, 8, 1, FALSE}; }
    void MirroringUpdateLock(BOOL) override {}
    void NotifySink(IDispatch*, LONG, HRESULT status) override
    {
        if (status < kPropertyChanged)
            final = status;
    }
    void PostStatus(CRequestNode* node) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_posted.push_back(node);
        m_changed.notify_all();
    }
    void PostReply(CRequestNode* request, CLinkChannel*, std::span<const std::uint8_t>) override
    {
        request->SetStatus(E_FAIL);
        PostStatus(request);
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    BOOL IsMainThread() override { return std::this_thread::get_id() == m_mainThread; }
    void RunOnMainThread(std::function<void()> work, DWORD) override { work(); }
    LONG GetCount() override { return m_nCount; }

    // The status queue's part: a failure as the step's status, a reply to the step.
    void PostCompletion(CLinkChannel& link, ILinkRequest& request, HRESULT status, Bytes reply) override
    {
        auto& node = static_cast<CRequestNode&>(request);
        if (FAILED(status)) {
            node.SetStatus(status);
            PostStatus(&node);
            return;
        }
        node.OnReply(&link, reply);
    }

    // Runs the operation's completions until its final status and until none of its steps
    // is left; false when the final status is a failure.
    bool RunToEnd(CTransferOperation& operation)
    {
        final.reset();
        operation.Start();
        while (!final || m_nPending > 0) {
            CRequestNode* node = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                if (!m_changed.wait_for(lock, kSure, [&] { return !m_posted.empty(); }))
                    return false;
                node = m_posted.front();
                m_posted.pop_front();
            }
            node->Process();
            node->Dispose();
        }
        return *final == S_OK;
    }

    CLinkSession* session = nullptr;
    std::optional<HRESULT> final;

private:
    LONG m_nCount;
    DWORD m_dwRate;
    std::atomic<int> m_nPending{0};
    std::thread::id m_mainThread = std::this_thread::get_id();
    std::deque<CRequestNode*> m_posted;
};

// One session on line to a simulated switcher of config on line (a virtual line at path),
// its far end keeping the line's time when paced. Exits the program when the switcher cannot
// be reached.
class TransferRig {
public:
    TransferRig(const switchersim::SimulatorConfig& config, const std::filesystem::path& path,
                std::unique_ptr<switchersim::SimLine> line, bool paced)
        : m_limits(switchersim::LimitsOf(config)), m_table(static_cast<LONG>(m_limits.cameraLimit), config.lineRate),
          m_layout(m_limits.cameraLimit, m_limits.UserSetSize(), m_limits.KeyboardSetSize()),
          m_document(*new FakeDocument(m_table))
    {
        m_switcher = std::make_unique<SwitcherThread>(
            std::move(line), config, [](switchersim::Simulator&) { return switchersim::SimActions{}; }, paced);
        m_document.comPort = kPort;
        m_document.baud = static_cast<long>(config.lineRate);
        if (!MapPort(kPort, "virtual:" + path.string()))
            Fail("the port cannot be mapped");
        m_table.session = new CLinkSession(m_document, CControllerLink::kSingleController, nullptr);
        if (m_table.session->GoOnLine(1, "", -1, nullptr) != S_OK)
            Fail("the switcher did not go on line");
        if (m_table.session->Attach(m_served) != S_OK)
            Fail("the session did not attach");
    }
    ~TransferRig()
    {
        m_table.session->Close();
        WaitForSingleObject(m_table.session->GetWaitHandle(), INFINITE);
        while (m_table.session->GetRefCount() > 1)
            Sleep(10);
        m_table.session->Release();
        m_served->Release();
        m_switcher.reset();
        m_document.Release();
    }

    // Runs one operation of kind Operation on configuration, its records laid out by layout
    // (the lockout part's by default); false when it failed.
    template <class Operation>
    bool Transfer(CFakeConfigurationTable& configuration, ITableTransferLayout* layout = nullptr)
    {
        auto* operation = new Operation(m_table, layout != nullptr ? *layout : m_layout, &configuration, nullptr,
                                        kRigId);
        const bool done = m_table.RunToEnd(*operation);
        operation->Release();
        return done;
    }

    // Each camera's lockouts, different from camera to camera unless blank.
    Bytes RecordSet(bool blank) const
    {
        std::vector<std::pair<Bytes, Bytes>> records;
        for (std::uint32_t n = 1; n <= m_limits.cameraLimit; ++n)
            records.emplace_back(Bytes(m_limits.UserSetSize(), blank ? 0 : static_cast<std::uint8_t>(n)),
                                 Bytes(m_limits.KeyboardSetSize(), blank ? 0 : 0x80 | n >> 8));
        return transfer_test::RecordSet(records);
    }
    LONG Records() const { return static_cast<LONG>(m_limits.cameraLimit); }
    const switchersim::TableLimits& GetLimits() const { return m_limits; }
    // The final status of the last transfer.
    std::optional<HRESULT> GetFinal() const { return m_table.final; }
    SwitcherThread& Switcher() { return *m_switcher; }

private:
    [[noreturn]] static void Fail(const char* what)
    {
        std::fprintf(stderr, "transfer rig: %s\n", what);
        std::exit(1);
    }

    switchersim::TableLimits m_limits;
    CSessionTable m_table;
    CLockoutLayout m_layout;
    FakeDocument& m_document;
    std::unique_ptr<SwitcherThread> m_switcher;
    ILinkDocument* m_served = nullptr;
};

}  // namespace transfer_test

}  // namespace corvane::corvhw
