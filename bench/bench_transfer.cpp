// A full camera table (the whole camera record, the capacity's camera limit of records, laid
// out as the host's camera table lays it out for the switcher's capacity and versions)
// downloaded to and uploaded from the simulated switcher over a virtual line at 115200 baud
// whose far end keeps the line's time. The counters: each direction's bytes over the elapsed time
// times the line's byte rate, and the time per record that the line did not account for
// (the busier direction's line time taken off the elapsed time).
#include "corvhw/core/transfers/CameraTransferLayout.h"
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/core/transfers/tests/LinkTransferFixture.h"
#include "shared/ObjectTypes.h"

#include "CountingLine.h"

#include <benchmark/benchmark.h>

namespace corvane::corvhw::session_test {
IMPLEMENT_BLOCK_POOL(EchoRequest)
}  // namespace corvane::corvhw::session_test

namespace {

using namespace corvane;
using namespace corvane::corvhw;
using namespace corvane::corvhw::transfer_test;

constexpr DWORD kRate = 115200;
constexpr double kLineBytesPerSecond = kRate / 10.0;  // start, eight data bits, stop
// The camera table's whole record and its bracket group.
constexpr BYTE kWholeRecordGroup = 0x81;

// The line's counts, with the rig that runs over it, for both benchmarks.
struct SBenchRig {
    SBenchRig()
    {
        const std::filesystem::path path = root.Path() / "line.sock";
        auto counting = std::make_unique<bench::CountingLine>(path.string());
        line = counting.get();
        switchersim::SimulatorConfig config;
        config.lineRate = kRate;
        recordLayout = SimulatedCameraLayout(config);
        rig.emplace(config, path, std::move(counting), true);
        layout.emplace(CCameraTransferRecords::kWhole, kWholeRecordGroup,
                       CNumberFormat::FromCount(rig->GetLimits().cameraLimit), recordLayout);
    }

    // Every camera configured, every field that travels set, or blank.
    Bytes RecordSet(bool blank) const
    {
        return ArchiveRecordSet<CCameraRecord>(rig->Records(), rig->Records(), [&](LONG n, CCameraRecord& r) {
            if (!blank)
                FillCamera(n, recordLayout, r);
        });
    }

    ScopedCorvaneRoot root{"corvane-bench-transfer"};
    bench::CountingLine* line = nullptr;
    SCameraRecordLayout recordLayout;
    std::optional<TransferRig> rig;
    std::optional<CCameraTransferLayout> layout;
};

SBenchRig& Rig()
{
    static SBenchRig rig;
    return rig;
}

// Downloads the table, then uploads it when upload; what is measured is the last of them,
// and an upload must give the records back.
void BM_TableTransfer(benchmark::State& state, bool upload)
{
    SBenchRig& bench = Rig();
    TransferRig& rig = *bench.rig;
    const Bytes records = bench.RecordSet(false);
    ITableTransferLayout* layout = &*bench.layout;
    double seconds = 0;
    std::uint64_t toSwitcher = 0;
    std::uint64_t fromSwitcher = 0;
    for (auto _ : state) {
        CFakeConfigurationTable source(records, ObjectTypeCode::Cameras);
        if (upload && !rig.Transfer<CTableDownloadOperation>(source, layout))
            state.SkipWithError("the download before the upload failed");
        CFakeConfigurationTable target(upload ? bench.RecordSet(true) : records, ObjectTypeCode::Cameras);
        const std::uint64_t sentBefore = bench.line->toSwitcher;
        const std::uint64_t receivedBefore = bench.line->fromSwitcher;
        const auto start = std::chrono::steady_clock::now();
        const bool done = upload ? rig.Transfer<CTableUploadOperation>(target, layout)
                                 : rig.Transfer<CTableDownloadOperation>(target, layout);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (!done || (upload && target.GetRecordSet(records.size()) != records))
            state.SkipWithError("the transfer failed");
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        toSwitcher += bench.line->toSwitcher - sentBefore;
        fromSwitcher += bench.line->fromSwitcher - receivedBefore;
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
