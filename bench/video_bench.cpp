// video_bench.cpp - presenting a full-HD frame and drawing a full-screen
// planar picture at scale 3, on the headless display.
#include "video/kt_vl.h"
#include "frame/dr_start.h"
#include "harness/harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

void BM_UpdateScreen1080p(benchmark::State &state)
{
    HarnessOpenScreen(1920, 1080, (uint32_t)state.range(0));
    // Filled once, before timing starts; rows step by bufferPitch, which need not equal the width,
    // and the cast wraps x + y at 256.
    for (int y = 0; y < 1080; y++)
        for (int x = 0; x < 1920; x++)
            ((byte *)screenBuffer->pixels)[y * bufferPitch + x] = (byte)(x + y);
    for (auto _ : state)
        VH_UpdateScreen();
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_UpdateScreen1080p)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_MemToScreenScale3(benchmark::State &state)
{
    // Three times 320 x 200 on both axes, so the picture at scale 3 exactly fills the screen.
    HarnessOpenScreen(960, 600, 8);
    std::vector<byte> pic(320 * 200);
    // Since 7 is odd, all 256 byte values occur before the pattern repeats; i = 37 gives 259,
    // stored as 3.
    for (size_t i = 0; i < pic.size(); i++)
        pic[i] = (byte)(i * 7);
    for (auto _ : state)
    {
        VL_MemToScreen(pic.data(), 320, 200, 0, 0);
        benchmark::ClobberMemory();
    }
    // Counts the 64000 source pixels per call, not the 576000 screen pixels they cover.
    state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_MemToScreenScale3)->Unit(benchmark::kMicrosecond);

} // namespace
