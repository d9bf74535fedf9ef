// fuzz_demo.cpp - demo playback: a demo chunk played through the real playback (the play
// loop with its actors, doors, push walls, pick-ups and the status bar) on the first
// floor of the free data set, at most DEMO_FRAMES frames of it. Input: the demo chunk
// (its level byte is set to that floor); every input starts from the same world, the
// floor as the level set-up makes it, on the clock of fuzz_clock.h.
#include "fuzz_common.h"
#include "fuzz_clock.h"

#include "content/ct_dataset.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    fuzz::OpenScreen();
    fuzz::StageDataSet(BuildFreeDataSet(DROS_CONTENT_DIR));
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(STATUSBARPIC);
    LoadLatchMem();
    BuildTables();
    SetupWalls();
    NewViewSize(19);
    InitRedShifts();
    demounpaced = true;
    return 0;
}

constexpr size_t DEMO_HEAD = 4;
constexpr size_t DEMO_FRAMES = 240;       // about 14 seconds of play

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < DEMO_HEAD)
        return 0;
    fuzz::ResetClock();
    const size_t n = std::min(size, DEMO_HEAD + 3 * DEMO_FRAMES);
    // The chunk as the cache holds it: a block of its own length.
    std::unique_ptr<byte[]> demo(new byte[n]);
    memcpy(demo.get(), data, n);
    demo[0] = 0;
    IN_ClearKeysDown();
    fuzz::Run([&] { PlayDemoFrom(demo.get(), (int32_t)n); });
    demoplayback = false;
    demoptr = lastdemoptr = nullptr;
    return 0;
}
