// The grid over the largest table: scrolling it line by line and copying all of it. The page
// holds only its own cells, whatever the table's size: the counter says how many there are.
#include "corv/gridkit/tests/FakeGrid.h"

#include <benchmark/benchmark.h>

namespace {

using corvane::corv::test::FakeGrid;

// The largest table has 6144 rows, under one header row.
constexpr int kRows = 6144 + 1;
constexpr int kColumns = 20;

void BM_LineScrollThroughTheLargestTable(benchmark::State& state)
{
    FakeGrid grid(kRows, kColumns, 800, 600);
    grid.Fill(kRows - 1, kColumns - 1);
    grid.Start();
    for (auto _ : state) {
        if (grid.m_nTopRow >= kRows - grid.m_nVPageSize)
            grid.OnVScroll(corvane::corv::SB_THUMBPOSITION, 1, nullptr);
        grid.OnVScroll(corvane::corv::SB_LINEDOWN, 0, nullptr);
    }
    state.counters["page cells"] = grid.m_nVPageSize * grid.m_nHPageSize;
}
BENCHMARK(BM_LineScrollThroughTheLargestTable);

void BM_CopyTheWholeLargestTable(benchmark::State& state)
{
    FakeGrid grid(kRows, kColumns, 800, 600);
    grid.Fill(kRows - 1, kColumns - 1);
    grid.Start();
    grid.Click(0, 0);
    for (auto _ : state) {
        grid.m_bCellsChanged = 1;
        grid.OnEditCopy();
        benchmark::DoNotOptimize(grid.m_clipboard);
    }
    state.counters["clip bytes"] = static_cast<double>(grid.m_clipboard->size());
}
BENCHMARK(BM_CopyTheWholeLargestTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
