// fuzz_digi.cpp - the recorded-sound set-up from the page file: the list of recordings
// on the sound information page, the sound map and the conversion of every recording
// to a wave image at the mixer's rate, as start-up does them. Input: the page file.
// Every recording the list keeps starts on a sound page and ends inside the page data.
#include "fuzz_common.h"

#include "sound/kt_sd.h"

#include <SDL.h>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_AUDIO);
    // The mixer on the dummy device: the recordings are converted to its rate, the
    // lowest rate in common use (the conversion of every sample is most of a run's time).
    param_samplerate = 11025;
    SD_Startup();
    // Closed again before the libraries go at exit, as the game closes it: the mixer's
    // thread otherwise runs on into an unloaded audio driver.
    atexit([] {
        SD_Shutdown();
        SDL_Quit();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input("vswap.av4", {data, size});
    if (fuzz::Run(PM_Startup))
    {
        SDL_SetupDigi();
        fuzz::Require(DigiList != nullptr);
        for (word i = 0; i < NumDigi; i++)
        {
            const int64_t first = PMSoundStart + (int64_t)DigiList[i].firstpage;
            fuzz::Require(first >= PMSoundStart && first < ChunksInFile - 1);
        }
        fuzz::Run(InitDigiMap);
        SDL_ShutdownDigi();
    }
    PM_Shutdown();
    return 0;
}
