// harness.cpp - engine set-up shared by the tests and the benchmarks.
#include "harness/harness.h"

#include <SDL.h>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

// Brings the engine up in steps that share its global state: staging a data set starts the
// managers, opening a screen sets the video mode, and the play view is then built from both. A
// later call replaces the earlier set-up, and a failed SDL start or directory step throws
// runtime_error.
void HarnessOpenScreen(uint32_t width, uint32_t height, uint32_t bits)
{
    screenWidth = width;
    screenHeight = height;
    screenBits = bits;
    fullscreen = false;
    usedoublebuffering = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    VL_SetVGAPlaneMode();
}

void HarnessSetUpPlayView()
{
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(STATUSBARPIC);
    LoadLatchMem();
    BuildTables();
    SetupWalls();
    NewViewSize(19);
    InitRedShifts();
}

std::string HarnessStageDataSet(const DataSet &ds, const char *tag)
{
    PM_Shutdown();
    CA_Shutdown();
    std::string pattern = std::string("/tmp/dros-") + tag + "-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer ending in a null.
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back('\0');
    if (!mkdtemp(dir.data()))
        throw std::runtime_error("cannot make a directory for the data set");
    WriteDataSet(ds, dir.data(), "av4");
    if (chdir(dir.data()) != 0)
        throw std::runtime_error("cannot enter the data set's directory");
    // Must match the extension the files were written with, and be set before the managers start.
    snprintf(extension, sizeof extension, "av4");
    snprintf(graphext, sizeof graphext, "av4");
    snprintf(audioext, sizeof audioext, "av4");
    PM_Startup();
    CA_Startup();
    return dir.data();
}
