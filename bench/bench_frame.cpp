// Framing cost of the largest data frame, built and received, in one piece and in
// port-sized reads.
#include "corvhw/link/wire/Frame.h"
#include "corvhw/link/wire/FrameReceiver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <vector>

namespace {

using namespace corvane;
using namespace corvane::corvhw;

std::vector<std::uint8_t> LargestPayload()
{
    std::vector<std::uint8_t> payload(kMaxPayload);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7);
    return payload;
}

void BM_BuildLargestFrame(benchmark::State& state)
{
    const std::vector<std::uint8_t> payload = LargestPayload();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildFrame(0x01, payload));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_BuildLargestFrame);

// Argument: bytes per push (the serial port delivers reads of up to 64 bytes at a time).
void BM_ReceiveLargestFrame(benchmark::State& state)
{
    const std::vector<std::uint8_t> wire = BuildFrame(0x01, LargestPayload());
    const auto piece = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        CFrameReceiver receiver;
        std::span<const std::uint8_t> rest(wire);
        while (!rest.empty()) {
            rest = rest.subspan(receiver.push(rest.first(std::min(piece, rest.size()))));
            benchmark::DoNotOptimize(receiver.next());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_ReceiveLargestFrame)->Arg(64)->Arg(4100);

}  // namespace

BENCHMARK_MAIN();
