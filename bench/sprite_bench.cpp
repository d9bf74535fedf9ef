// sprite_bench.cpp - a 1920x1080 view with 60 visible sprites next to the
// same view with walls only (drawn into the buffer, not presented).
#include "build/db_dataset.h"
#include "build/db_write.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "harness/harness.h"
#include "video/kt_vl.h"
#include "support/bench_goals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace {

// An open hall 30 tiles deep; the player stands at its west end facing east.
Map HallMap()
{
    Map m;
    m.number = 0;
    m.name = "hall";
    m.planes[0].fill(1);
    for (int y = 1; y < 31; y++)
        for (int x = 1; x < 31; x++)
            m.planes[0][y * MAPSIZE + x] = ((y == 4 || y == 28) && x % 5 == 0) ? 3 : FIRST_AREA_CODE;
    m.planes[1][16 * MAPSIZE + 2] = 20;                   // the player, facing east
    return m;
}

// A sprite with transparent edges and a gap, so that posts are realistic.
Sprite BenchSprite(int base)
{
    Sprite s;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            if (std::abs(x - 31.5) + std::abs(y - 31.5) * 0.6 < 30 && (y < 40 || y >= 44))
                s.Set(x, y, base + ((x + y) & 15));
    return s;
}

void Load(uint32_t width, uint32_t height)
{
    static bool loaded = false;
    HarnessOpenScreen(width, height);
    if (!loaded)
    {
        DataSet ds;
        for (int page = 0; page < 2 * 55; page++)
        {
            Texture t{};
            for (int i = 0; i < DB_TEXBYTES; i++)
                t[i] = (uint8_t)(32 + page * 3 + (i & 31));
            ds.walls.push_back(t);
        }
        for (int page = 0; page < 8; page++)
            ds.doors.push_back(ds.walls[page]);
        ds.sprites.resize(50);
        for (int n = 2; n < 50; n++)
            ds.sprites[n] = BenchSprite(40 + n * 3);
        ds.maps.push_back(HallMap());
        HarnessStageDataSet(ds, "spritebench");
        loaded = true;
    }
    BuildTables();
    SetupWalls();
    NewViewSize(20);
    NewGame(3, 0);
    gamestate.mapon = 0;
    loadedgame = false;
    SetupGameLevel();
    player->x = (2 << 16) + 0x8000;
    player->y = (16 << 16) + 0x8000;
    player->angle = 0;
    gamestate.weapon = -1;
}

// 60 statics in a 6 x 10 block ahead of the player, all inside the view.
void PlaceSprites()
{
    InitStaticList();
    for (int row = 0; row < 6; row++)
        for (int col = 0; col < 10; col++)
            SpawnStatic(8 + row * 3, 12 + col, (row * 10 + col) % 48);
}

void RunFrames(benchmark::State &state)
{
    for (auto _ : state)
    {
        if (!DrawThreeDView())
            state.SkipWithError("screen buffer could not be locked");
        benchmark::ClobberMemory();
    }
}

void BM_WallsOnly1080p(benchmark::State &state)
{
    Load(1920, 1080);
    InitStaticList();
    RunFrames(state);
}
BENCHMARK(BM_WallsOnly1080p)->Unit(benchmark::kMicrosecond);

void BM_Sprites60At1080p(benchmark::State &state)
{
    Load(1920, 1080);
    PlaceSprites();
    DrawThreeDView();
    int visible = 0;
    for (statstruct *st = statobjlist; st != laststatobj; st++)
        visible += *st->spotref != 0;
    state.counters["visible"] = visible;

    RunFrames(state);
}
BENCHMARK(BM_Sprites60At1080p)->Unit(benchmark::kMicrosecond);

const int goal = RegisterBenchGoal({"60 static sprites at 1920x1080 / walls-only frame",
                                    "BM_Sprites60At1080p", "BM_WallsOnly1080p", 2});

} // namespace
