// actor_bench.cpp - 100 guards chasing the player in an open hall: the
// actors' think time of one frame, and a whole 1920x1080 frame (think and
// draw) next to the same view with walls only (drawn into the buffer, not
// presented).
//
// The guards start in attack mode in a block ahead of the player; as frames
// go by they close in, dodge and shoot, so the level is set up again every
// SETTLE_FRAMES frames to keep the mix of walking and shooting guards.
#include "build/db_dataset.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "harness/harness.h"
#include "video/kt_vl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int ACTORS        = 100;
constexpr int SETTLE_FRAMES = 600;

void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

// An open hall of 40 x 30 tiles with a few pillars; the player stands at
// its west end facing east.
Map HallMap()
{
    Map m;
    m.number = 0;
    m.name = "hall";
    m.planes[0].fill(1);
    for (int y = 1; y < 31; y++)
        for (int x = 1; x < 41; x++)
            m.planes[0][y * MAPSIZE + x] = ((y == 6 || y == 25) && x % 6 == 0) ? 3 : FIRST_AREA_CODE;
    m.planes[1][16 * MAPSIZE + 2] = 20;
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

void Load()
{
    static bool loaded = false;
    QuitHook = ThrowingQuit;
    HarnessOpenScreen(1920, 1080);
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
        ds.sprites.resize(100);
        for (int n = 1; n < 100; n++)
            ds.sprites[n] = BenchSprite(40 + (n * 3) % 160);
        ds.maps.push_back(HallMap());
        HarnessStageDataSet(ds, "actorbench");
        loaded = true;
    }
    BuildTables();
    SetupWalls();
    NewViewSize(21);
}

// The level afresh; with guards, ACTORS of them in a 10 x 10 block on every
// other tile ahead of the player, all chasing.
void SetupLevel(bool guards)
{
    NewGame(3, 0);
    gamestate.mapon = 0;
    loadedgame = false;
    demorecord = demoplayback = false;
    SetupGameLevel();
    gamestate.weapon = -1;
    godmode = 1;
    if (!guards)
        return;
    for (int i = 0; i < ACTORS; i++)
    {
        SpawnStand(en_guard, 14 + 2 * (i % 10), 7 + 2 * (i / 10), 2);
        newobj->active = 1;
        newobj->flags |= OF_ATTACKMODE;
        newobj->speed *= 3;
        NewState(newobj, &s_grdchase1);
    }
}

// One frame of thinking, as the play loop does it (the player's own think
// reads the controls and is left out).
void Think()
{
    madenoise = false;
    tics = 1;
    for (objstruct *ob = player->next; ob;)
    {
        objstruct *current = ob;
        DoActor(current);
        ob = current->next;
    }
}

// What the guards were doing, averaged over the frames: walking (a state
// with the chase think), standing still between steps, or shooting.
struct Mix
{
    double walking = 0, shooting = 0, frames = 0;

    void Count()
    {
        for (const objstruct *ob = player->next; ob; ob = ob->next)
        {
            walking += ob->state->think == T_Chase;
            shooting += ob->state >= &s_grdshoot1 && ob->state <= &s_grdshoot3;
        }
        frames++;
    }
    void Report(benchmark::State &state) const
    {
        state.counters["walking"] = walking / frames;
        state.counters["shooting"] = shooting / frames;
    }
};

void BM_ActorThink100(benchmark::State &state)
{
    Load();
    SetupLevel(true);
    int frame = 0;
    Mix mix;
    for (auto _ : state)
    {
        if (++frame % SETTLE_FRAMES == 0)
        {
            state.PauseTiming();
            SetupLevel(true);
            state.ResumeTiming();
        }
        Think();
        benchmark::ClobberMemory();
        if (frame % 16 == 0)
        {
            state.PauseTiming();
            mix.Count();
            state.ResumeTiming();
        }
    }
    mix.Report(state);
}
BENCHMARK(BM_ActorThink100)->Unit(benchmark::kMicrosecond);

void BM_Frame100Actors1080p(benchmark::State &state)
{
    Load();
    SetupLevel(true);
    int frame = 0;
    double visible = 0;
    for (auto _ : state)
    {
        if (++frame % SETTLE_FRAMES == 0)
        {
            state.PauseTiming();
            SetupLevel(true);
            state.ResumeTiming();
        }
        Think();
        if (!DrawThreeDView())
            state.SkipWithError("screen buffer could not be locked");
        benchmark::ClobberMemory();
        for (const objstruct *ob = player->next; ob; ob = ob->next)
            visible += (ob->flags & OF_VISIBLE) != 0;
    }
    state.counters["visible"] = visible / (double)state.iterations();
}
BENCHMARK(BM_Frame100Actors1080p)->Unit(benchmark::kMicrosecond);

void BM_WallsOnly1080p(benchmark::State &state)
{
    Load();
    SetupLevel(false);
    for (auto _ : state)
    {
        if (!DrawThreeDView())
            state.SkipWithError("screen buffer could not be locked");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WallsOnly1080p)->Unit(benchmark::kMicrosecond);

} // namespace
