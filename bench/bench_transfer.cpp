// A full camera table (its lockout part, the capacity's camera limit of records) downloaded
// to and uploaded from the simulated switcher over a virtual line at 115200 baud whose far
// end keeps the line's time. The counters: each direction's bytes over the elapsed time
// times the line's byte rate, and the time per record that the line did not account for
// (the busier direction's line time taken off the elapsed time).
#include "corvhw/core/TableTransferOperations.h"
#include "corvhw/core/tests/TransferFixture.h"
#include "corvhw/link/session/tests/SessionFixture.h"

#include "CountingLine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace session_test;

constexpr DWORD kRate = 115200;
constexpr double kLineBytesPerSecond = kRate / 10.0;  // start, eight data bits, stop
constexpr int kPort = 7;
constexpr LONG kId = 1;

// The camera table as the session's owner of transfer steps: steps go out through the
// session, their completions come back to the benchmark's thread, which is the main one.
class CSessionTable final : public ITransferTable, public Recorder {
public:
    explicit CSessionTable(LONG count) : m_nCount(count) {}

    void ExternalAddRef() override {}
    void ExternalRelease() override {}
    void AddPendingRequest() override {}
    void RemovePendingRequest() override {}
    void SendRequest(CRequestNode* node) override { session->Send(node); }
    BOOL IsOnLine() override { return TRUE; }
    SLineSettings GetLineSettings() override { return {kRate, 8, 1, FALSE}; }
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

    // Runs the operation's completions until its final status; false when that failed.
    bool RunToEnd(CTransferOperation& operation)
    {
        final.reset();
        operation.Start();
        while (!final) {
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
    std::thread::id m_mainThread = std::this_thread::get_id();
    std::deque<CRequestNode*> m_posted;
};

switchersim::SimulatorConfig Config()
{
    switchersim::SimulatorConfig config;
    config.lineRate = kRate;
    return config;
}

// One session on line with the paced simulator, for both benchmarks.
class TransferRig {
public:
    TransferRig()
        : m_limits(switchersim::LimitsOf(Config())), m_table(static_cast<LONG>(m_limits.cameraLimit)),
          m_layout(m_limits.cameraLimit, m_limits.UserSetSize(), m_limits.KeyboardSetSize()),
          m_document(*new FakeDocument(m_table))
    {
        const std::string path = (m_root.Path() / "line.sock").string();
        auto line = std::make_unique<bench::CountingLine>(path);
        m_line = line.get();
        m_switcher = std::make_unique<SwitcherThread>(
            std::move(line), Config(), [](switchersim::Simulator&) { return switchersim::SimActions{}; }, true);
        m_document.comPort = kPort;
        m_document.baud = static_cast<long>(kRate);
        if (!MapPort(kPort, "virtual:" + path))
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

    // Runs one operation of kind Operation on configuration; false when it failed.
    template <class Operation>
    bool Transfer(transfer_test::CFakeConfigurationTable& configuration)
    {
        auto* operation = new Operation(m_table, m_layout, &configuration, nullptr, kId);
        const bool done = m_table.RunToEnd(*operation);
        operation->Release();
        return done;
    }

    // Each camera's lockouts, different from camera to camera unless blank.
    transfer_test::Bytes RecordSet(bool blank) const
    {
        std::vector<std::pair<transfer_test::Bytes, transfer_test::Bytes>> records;
        for (std::uint32_t n = 1; n <= m_limits.cameraLimit; ++n)
            records.emplace_back(transfer_test::Bytes(m_limits.UserSetSize(), blank ? 0 : static_cast<std::uint8_t>(n)),
                                 transfer_test::Bytes(m_limits.KeyboardSetSize(), blank ? 0 : 0x80 | n >> 8));
        return transfer_test::RecordSet(records);
    }
    LONG Records() const { return static_cast<LONG>(m_limits.cameraLimit); }
    bench::CountingLine& Line() { return *m_line; }

private:
    [[noreturn]] static void Fail(const char* what)
    {
        std::fprintf(stderr, "bench_transfer: %s\n", what);
        std::exit(1);
    }

    ScopedCorvaneRoot m_root{"corvane-bench-transfer"};
    switchersim::TableLimits m_limits;
    CSessionTable m_table;
    transfer_test::CLockoutLayout m_layout;
    FakeDocument& m_document;
    bench::CountingLine* m_line = nullptr;
    std::unique_ptr<SwitcherThread> m_switcher;
    ILinkDocument* m_served = nullptr;
};

TransferRig& Rig()
{
    static TransferRig rig;
    return rig;
}

// Downloads the table, then uploads it when upload; what is measured is the last of them,
// and an upload must give the records back.
void BM_TableTransfer(benchmark::State& state, bool upload)
{
    TransferRig& rig = Rig();
    const transfer_test::Bytes records = rig.RecordSet(false);
    double seconds = 0;
    std::uint64_t toSwitcher = 0;
    std::uint64_t fromSwitcher = 0;
    for (auto _ : state) {
        transfer_test::CFakeConfigurationTable source(records);
        if (upload && !rig.Transfer<CTableDownloadOperation>(source))
            state.SkipWithError("the download before the upload failed");
        transfer_test::CFakeConfigurationTable target(upload ? rig.RecordSet(true) : records);
        const std::uint64_t sentBefore = rig.Line().toSwitcher;
        const std::uint64_t receivedBefore = rig.Line().fromSwitcher;
        const auto start = std::chrono::steady_clock::now();
        const bool done = upload ? rig.Transfer<CTableUploadOperation>(target)
                                 : rig.Transfer<CTableDownloadOperation>(target);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (!done || (upload && target.GetRecordSet(records.size()) != records))
            state.SkipWithError("the transfer failed");
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        toSwitcher += rig.Line().toSwitcher - sentBefore;
        fromSwitcher += rig.Line().fromSwitcher - receivedBefore;
    }
    const double lineBytes = seconds * kLineBytesPerSecond;
    const double busiest = static_cast<double>(std::max(toSwitcher, fromSwitcher));
    const double transferred = static_cast<double>(state.iterations()) * rig.Records();
    state.counters["to_switcher_fraction"] = static_cast<double>(toSwitcher) / lineBytes;
    state.counters["from_switcher_fraction"] = static_cast<double>(fromSwitcher) / lineBytes;
    state.counters["us_per_record_off_line"] = (seconds - busiest / kLineBytesPerSecond) / transferred * 1e6;
    state.counters["records"] = rig.Records();
}

BENCHMARK_CAPTURE(BM_TableTransfer, Download, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TableTransfer, Upload, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
