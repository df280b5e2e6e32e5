// The switcher link on a virtual line at 115200 baud whose far end keeps the line's time,
// both ways: how much of the line's byte rate sustained requests with replies, and a bulk
// transfer of large messages, get through. The counters are fractions of the line's byte
// rate, per direction, over the bytes that crossed the line (frames and all), and the
// fraction that was payload.
#include "corvhw/link/session/tests/SessionFixture.h"

#include "CountingLine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace corvane::corvhw::session_test {
IMPLEMENT_BLOCK_POOL(EchoRequest)
}  // namespace corvane::corvhw::session_test

namespace {

using namespace corvane;
using namespace corvane::corvhw;
using namespace corvane::corvhw::session_test;

constexpr DWORD kRate = 115200;
constexpr double kLineBytesPerSecond = kRate / 10.0;  // start, eight data bits, stop
constexpr int kPort = 7;
// Messages of this code are taken without a reply, as the steps of a table download are.
constexpr std::uint8_t kSinkCode = 0xA6;

class SinkTable : public switchersim::SimTable {
public:
    bool Handles(std::uint8_t code) const override { return code == kSinkCode; }
    Bytes Answer(std::span<const std::uint8_t>) override { return {}; }
};

// One session on line with the paced simulator, for all benchmarks of the program.
class LinkRig {
public:
    LinkRig() : m_document(*new FakeDocument(m_recorder))
    {
        const std::string path = (m_root.Path() / "line.sock").string();
        auto line = std::make_unique<bench::CountingLine>(path);
        m_line = line.get();
        switchersim::SimulatorConfig config;
        config.lineRate = kRate;
        m_switcher = std::make_unique<SwitcherThread>(
            std::move(line), config,
            [](switchersim::Simulator& sim) {
                sim.RegisterTable(std::make_unique<SinkTable>());
                return switchersim::SimActions{};
            },
            true);
        m_document.comPort = kPort;
        m_document.baud = static_cast<long>(kRate);
        if (!MapPort(kPort, "virtual:" + path))
            Fail("the port cannot be mapped");
        m_session = new CLinkSession(m_document, CControllerLink::kSingleController, nullptr);
        const HRESULT online = m_session->GoOnLine(1, "", -1, nullptr);
        if (online != S_OK)
            Fail("the switcher did not go on line");
        if (m_session->Attach(m_served) != S_OK)
            Fail("the session did not attach");
    }
    ~LinkRig()
    {
        m_session->Close();
        WaitForSingleObject(m_session->GetWaitHandle(), INFINITE);
        while (m_session->GetRefCount() > 1)
            Sleep(10);
        m_session->Release();
        m_served->Release();
        m_switcher.reset();
        m_document.Release();
    }

    // Sends `count` messages of `size` bytes with `code` and waits until all completed.
    // False when any failed.
    bool Exchange(std::uint8_t code, std::size_t size, int count)
    {
        Bytes message(size, 0x5A);
        message[0] = code;
        const LONG first = m_nextId;
        for (int i = 0; i < count; ++i)
            m_session->Send(new EchoRequest(m_owner, m_recorder, m_nextId++, message));
        const LONG last = m_nextId - 1;
        m_recorder.WaitFor([&] { return !m_recorder.completions[last].empty() && Completed(first, last); });
        std::lock_guard<std::mutex> lock(m_recorder.m_lock);
        for (LONG id = first; id <= last; ++id)
            if (m_recorder.completions[id].empty() || m_recorder.completions[id][0].status != S_OK)
                return false;
        return true;
    }

    bench::CountingLine& Line() { return *m_line; }

private:
    [[noreturn]] static void Fail(const char* what)
    {
        std::fprintf(stderr, "bench_link: %s\n", what);
        std::exit(1);
    }
    // Under the recorder's lock.
    bool Completed(LONG first, LONG last)
    {
        for (LONG id = first; id <= last; ++id)
            if (m_recorder.completions[id].empty())
                return false;
        return true;
    }

    ScopedCorvaneRoot m_root{"corvane-bench-link"};
    Recorder m_recorder;
    RequestOwner m_owner;
    FakeDocument& m_document;
    bench::CountingLine* m_line = nullptr;
    std::unique_ptr<SwitcherThread> m_switcher;
    CLinkSession* m_session = nullptr;
    ILinkDocument* m_served = nullptr;
    LONG m_nextId = 1;
};

LinkRig& Rig()
{
    static LinkRig rig;
    return rig;
}

void BM_LinkLineUse(benchmark::State& state, std::uint8_t code, std::size_t size, int count)
{
    LinkRig& rig = Rig();
    double seconds = 0;
    std::uint64_t toSwitcher = 0;
    std::uint64_t fromSwitcher = 0;
    for (auto _ : state) {
        const std::uint64_t sentBefore = rig.Line().toSwitcher;
        const std::uint64_t receivedBefore = rig.Line().fromSwitcher;
        const auto start = std::chrono::steady_clock::now();
        if (!rig.Exchange(code, size, count))
            state.SkipWithError("a request failed");
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        toSwitcher += rig.Line().toSwitcher - sentBefore;
        fromSwitcher += rig.Line().fromSwitcher - receivedBefore;
    }
    const double lineBytes = seconds * kLineBytesPerSecond;
    const double payload = static_cast<double>(state.iterations()) * count * static_cast<double>(size);
    state.counters["to_switcher_fraction"] = static_cast<double>(toSwitcher) / lineBytes;
    state.counters["from_switcher_fraction"] = static_cast<double>(fromSwitcher) / lineBytes;
    state.counters["payload_fraction"] = payload / lineBytes;
}

// Echoed requests: the reply is as long as the request, so both directions are busy.
BENCHMARK_CAPTURE(BM_LinkLineUse, RequestReply, kEchoCode, 240, 200)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// Large messages one way, each acknowledged without a reply.
BENCHMARK_CAPTURE(BM_LinkLineUse, BulkTransfer, kSinkCode, 4000, 16)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
