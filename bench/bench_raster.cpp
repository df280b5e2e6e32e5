// The blits of the map's drawing on a page-sized picture (1024 x 768): the picture copied 1:1
// into a window-sized memory bitmap, combined by XOR as an icon is, and stretched to twice its
// size as printing does.
#include "platform/ui/Bitmap.h"
#include "platform/ui/DC.h"
#include "platform/ui/RasterOps.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Memory {
    Memory(int width, int height)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(nullptr, width, height);
        dc.SelectObject(&bitmap);
    }
    CBitmap bitmap;
    CDC dc;
};

void Blit(benchmark::State& state, DWORD rop, int scale)
{
    Memory picture(kWidth, kHeight);
    picture.dc.PatBlt(0, 0, kWidth, kHeight, WHITENESS);
    Memory target(kWidth * scale, kHeight * scale);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            target.dc.StretchBlt(0, 0, kWidth * scale, kHeight * scale, &picture.dc, 0, 0, kWidth, kHeight, rop));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight * scale * scale);
}

void BM_CopyPage(benchmark::State& state)
{
    Blit(state, SRCCOPY, 1);
}

void BM_XorPage(benchmark::State& state)
{
    Blit(state, SRCINVERT, 1);
}

void BM_StretchPageTwice(benchmark::State& state)
{
    Blit(state, SRCCOPY, 2);
}

BENCHMARK(BM_CopyPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XorPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchPageTwice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
