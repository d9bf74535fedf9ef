// render_bench.cpp - cost of one 3D frame (ceiling, floor and walls, not
// presented) at several screen sizes, next to a memset of the same buffer,
// and the cost of presenting a frame. The Time column is the time of one
// frame; ns_per_pixel divides it by the screen's pixels (printed with an
// "s" suffix by the counter format: read it as nanoseconds); vs_memset is
// the frame's time over that of one memset of the whole screen buffer,
// both timed on the wall clock in the same run.
//
// The level is a large hall with pillars near the viewer and walls far
// away, so a frame mixes tall near posts, short far posts and open floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "build/db_dataset.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "game/dr_def.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "video/kt_vl.h"
#include "harness/harness.h"
#include "support/bench_goals.h"

namespace {

void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

Texture MakeTexture(int page)
{
    Texture t{};
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            t[DB_TexelIndex(x, y)] = (uint8_t)(32 + (page * 23) % 160 + (((x >> 3) ^ (y >> 3)) & 7));
    return t;
}

// A 40 x 40 hall: outer walls of several codes, a few pillars.
Map MakeHall()
{
    Map m;
    m.number = 0;
    m.planes[0].fill(1);
    for (int y = 1; y < 41; y++)
        for (int x = 1; x < 41; x++)
            m.planes[0][y * 64 + x] = FIRST_AREA_CODE;
    const int pillars[][2] = {{6, 18}, {7, 24}, {9, 21}, {14, 16}, {15, 26}, {22, 20}, {30, 12}, {31, 30}};
    for (const auto &p : pillars)
        m.planes[0][p[1] * 64 + p[0]] = (word)(2 + (p[0] % 7));
    for (int i = 1; i < 41; i++)
    {
        m.planes[0][1 * 64 + i] = 3;
        m.planes[0][40 * 64 + i] = 4;
        m.planes[0][i * 64 + 40] = 5;
    }
    m.planes[1][21 * 64 + 3] = 20;          // the player's start
    return m;
}

bool worldReady;

void SetupWorld()
{
    QuitHook = ThrowingQuit;
    if (worldReady)
        return;
    HarnessOpenScreen(320, 200);

    DataSet ds;
    for (int page = 0; page < 20; page++)
        ds.walls.push_back(MakeTexture(page));
    for (int page = 0; page < 8; page++)
        ds.doors.push_back(MakeTexture(40 + page));
    ds.sprites.resize(1);
    ds.maps.push_back(MakeHall());
    HarnessStageDataSet(ds, "renderbench");
    BuildTables();
    SetupWalls();
    worldReady = true;
}

void SetScreen(uint32_t w, uint32_t h)
{
    SetupWorld();
    HarnessOpenScreen(w, h);
    NewViewSize(21);
    NewGame(3, 0);
    SetupGameLevel();
    gamestate.weapon = -1;
    player->x = (fixed)(3.5 * 65536);
    player->y = (fixed)(21.3 * 65536);
    player->angle = 10;
}

// Seconds per memset of the whole screen buffer, the best of a few batches.
double MemsetSeconds()
{
    byte *pixels = (byte *)screenBuffer->pixels;
    const size_t bytes = (size_t)bufferPitch * screenHeight;
    double best = 1e9;
    for (int batch = 0; batch < 5; batch++)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; i++)
        {
            memset(pixels, (batch + i) & 0xFF, bytes);
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / 20);
    }
    return best;
}

void BM_ThreeDView(benchmark::State &state)
{
    SetScreen((uint32_t)state.range(0), (uint32_t)state.range(1));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        DrawThreeDView();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double frame = took.count() / (double)state.iterations();
    const double pixels = (double)screenWidth * screenHeight;
    state.counters["ns_per_pixel"] = benchmark::Counter(
        (double)state.iterations() * pixels * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["vs_memset"] = frame / MemsetSeconds();
}

// The parts of a frame on their own: the ceiling and floor clear, and the
// walls (ray walk and posts) over a cleared view.
void BM_FramePart(benchmark::State &state, void (*part)())
{
    SetScreen((uint32_t)state.range(0), (uint32_t)state.range(1));
    DrawThreeDView();
    vbuf = VL_LockSurface(screenBuffer) + screenofs;
    vbufPitch = bufferPitch;
    CalcViewVariables();
    for (auto _ : state)
    {
        part();
        benchmark::ClobberMemory();
    }
    VL_UnlockSurface(screenBuffer);
    vbuf = nullptr;
}

void BM_Memset(benchmark::State &state)
{
    SetScreen((uint32_t)state.range(0), (uint32_t)state.range(1));
    byte *pixels = (byte *)screenBuffer->pixels;
    const size_t bytes = (size_t)bufferPitch * screenHeight;
    int color = 0;
    for (auto _ : state)
    {
        memset(pixels, color++ & 0xFF, bytes);
        benchmark::ClobberMemory();
    }
    const double n = (double)screenWidth * screenHeight;
    state.counters["ns_per_pixel"] = benchmark::Counter(
        (double)state.iterations() * n * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UpdateScreen(benchmark::State &state)
{
    SetScreen((uint32_t)state.range(0), (uint32_t)state.range(1));
    DrawThreeDView();
    for (auto _ : state)
        VH_UpdateScreen();
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Args({320, 200})->Args({640, 400})->Args({1920, 1080})->Args({3840, 2160});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_ThreeDView)->Apply(Sizes);
BENCHMARK(BM_Memset)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_FramePart, clear, VGAClearScreen)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FramePart, walls, WallRefresh)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateScreen)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

namespace {
const int goals[] = {
    RegisterBenchGoal({"ThreeDRefresh 1920x1080 / memset of the 8-bit buffer",
                       "BM_ThreeDView/1920/1080", "BM_Memset/1920/1080", 5}),
    RegisterBenchGoal({"ThreeDRefresh 3840x2160 / memset of the 8-bit buffer",
                       "BM_ThreeDView/3840/2160", "BM_Memset/3840/2160", 4}),
};
} // namespace
