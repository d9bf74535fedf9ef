// flow_fixture.h - the engine as start-up leaves it, on the synthetic data
// set, for the tests of the game loop and the screens between levels; and a
// script of key presses that answers their waits.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "build/db_synthetic.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "harness/harness.h"
#include "input/kt_in.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

namespace flow_fixture {

inline void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

// The engine as start-up leaves it, on the synthetic data set.
inline void StartEngine()
{
    QuitHook = ThrowingQuit;
    HarnessOpenScreen(320, 200, 32);
    static bool staged = false;
    if (!staged)
    {
        // The floors' articles stay until Escape; the games here go from
        // floor to floor without them, as with a data set that has none.
        DataSet ds = DB_SyntheticDataSet();
        for (int chunk = 143; chunk <= 148; chunk++)
            ds.grchunks.erase(chunk);
        HarnessStageDataSet(ds, "gameloop");
        staged = true;
    }
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(STATUSBARPIC);
    FreeLatchMem();
    LoadLatchMem();
    BuildTables();
    SetupWalls();
    NewViewSize(19);
    InitRedShifts();
}

// A script of key presses, one event per frame from firstframe on: the keys
// given, then Return pressed again and again so that every later wait ends.
inline void ScriptKeys(const std::vector<int> &keys, const char *tag, int firstframe = 1)
{
    std::string path = testing::TempDir() + "/gameloop_" + tag + "_" + std::to_string(getpid());
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    int frame = firstframe;
    for (int k : keys)
    {
        fprintf(f, "%d down %d\n%d up %d\n", frame, k, frame + 1, k);
        frame += 2;
    }
    for (int events = 2 * (int)keys.size(); events + 2 <= MAX_SCRIPT_EVENTS; events += 2)
    {
        fprintf(f, "%d down %d\n%d up %d\n", frame, sc_Return, frame + 1, sc_Return);
        frame += 2;
    }
    fclose(f);
    IN_LoadEventScript(path.c_str());
}

} // namespace flow_fixture
