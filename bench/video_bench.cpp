// video_bench.cpp - presenting a frame (8-bit and 32-bit screens, full HD
// and 4K), a palette step of a fade, next to a memset of one 32-bit frame
// of the same size; the parts of a 32-bit present (the buffer's conversion,
// SDL's flip) on their own; and drawing a full-screen planar picture at
// scale 3, on the headless display.
#include "video/kt_vl.h"
#include "frame/dr_start.h"
#include "harness/harness.h"
#include "support/bench_goals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void OpenFilled(benchmark::State &state)
{
    const int w = (int)state.range(0), h = (int)state.range(1);
    HarnessOpenScreen((uint32_t)w, (uint32_t)h, (uint32_t)state.range(2));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            ((byte *)screenBuffer->pixels)[y * bufferPitch + x] = (byte)(x + y);
}

void BM_UpdateScreen(benchmark::State &state)
{
    OpenFilled(state);
    for (auto _ : state)
        VH_UpdateScreen();
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_UpdateScreen)->Args({1920, 1080, 8})->Args({1920, 1080, 32})
    ->Args({3840, 2160, 8})->Args({3840, 2160, 32})->Unit(benchmark::kMicrosecond);

// The reference: one memset of a 32-bit frame of the same size.
void BM_Memset32(benchmark::State &state)
{
    std::vector<byte> frame((size_t)state.range(0) * state.range(1) * 4);
    int color = 0;
    for (auto _ : state)
    {
        memset(frame.data(), color++ & 0xFF, frame.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memset32)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// One step of a fade as VL_FadeOut and VL_FadeIn take it: a new palette,
// applied with a forced present.
void BM_FadeStep(benchmark::State &state)
{
    OpenFilled(state);
    SDL_Color pal[2][256];
    for (int i = 0; i < 256; i++)
    {
        pal[0][i] = gamepal[i];
        pal[1][i] = { (Uint8)(gamepal[i].r / 2), (Uint8)(gamepal[i].g / 2), (Uint8)(gamepal[i].b / 2), 0 };
    }
    int step = 0;
    for (auto _ : state)
        VL_SetPalette(pal[step++ & 1], true);
}
BENCHMARK(BM_FadeStep)->Args({1920, 1080, 8})->Args({1920, 1080, 32})->Unit(benchmark::kMicrosecond);

// The two parts of a 32-bit present.
void BM_ConvertOnly(benchmark::State &state)
{
    OpenFilled(state);
    Uint32 pixels[256];
    VL_MapPalette(screen->format, gamepal, pixels);
    for (auto _ : state)
    {
        VL_ConvertRows((const byte *)screenBuffer->pixels, bufferPitch, (byte *)screen->pixels, screen->pitch,
                       screen->w, screen->h, pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertOnly)->Args({1920, 1080, 32})->Args({3840, 2160, 32})->Unit(benchmark::kMicrosecond);

void BM_FlipOnly(benchmark::State &state)
{
    OpenFilled(state);
    for (auto _ : state)
        SDL_Flip(screen);
}
BENCHMARK(BM_FlipOnly)->Args({1920, 1080, 8})->Args({1920, 1080, 32})->Args({3840, 2160, 32})
    ->Unit(benchmark::kMicrosecond);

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

const int goals[] = {
    RegisterBenchGoal({"VH_UpdateScreen 1920x1080, 8-bit screen / memset 32-bit frame",
                       "BM_UpdateScreen/1920/1080/8", "BM_Memset32/1920/1080", 4}),
    RegisterBenchGoal({"VH_UpdateScreen 1920x1080, 32-bit screen / memset 32-bit frame",
                       "BM_UpdateScreen/1920/1080/32", "BM_Memset32/1920/1080", 4}),
    RegisterBenchGoal({"fade step 1920x1080, 32-bit screen / VH_UpdateScreen alone",
                       "BM_FadeStep/1920/1080/32", "BM_UpdateScreen/1920/1080/32", 1}),
    RegisterBenchGoal({"fade step 1920x1080, 8-bit screen / VH_UpdateScreen alone",
                       "BM_FadeStep/1920/1080/8", "BM_UpdateScreen/1920/1080/8", 1}),
    RegisterBenchGoal({"VH_UpdateScreen 3840x2160, 32-bit screen / memset 32-bit frame",
                       "BM_UpdateScreen/3840/2160/32", "BM_Memset32/3840/2160", 0}),
    RegisterBenchGoal({"conversion alone 1920x1080 / memset 32-bit frame",
                       "BM_ConvertOnly/1920/1080/32", "BM_Memset32/1920/1080", 0}),
    RegisterBenchGoal({"SDL_Flip alone 1920x1080, 32-bit screen / memset 32-bit frame",
                       "BM_FlipOnly/1920/1080/32", "BM_Memset32/1920/1080", 0}),
    RegisterBenchGoal({"SDL_Flip alone 1920x1080, 8-bit screen / memset 32-bit frame",
                       "BM_FlipOnly/1920/1080/8", "BM_Memset32/1920/1080", 0}),
};

} // namespace
