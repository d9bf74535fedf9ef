// fuzz_audiofile.cpp - the audio header and data readers, AdLib effect
// headers and the effect-set swapping on arbitrary files. Input: audiohed,
// then audiot.
#include "fuzz_common.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto files = fuzz::Split(data, size, 2);
    fuzz::Input("audiohed.av4", files[0]);
    fuzz::Input("audiot.av4", files[1]);
    if (fuzz::Run(CAL_SetupAudioFile))
    {
        for (SDMode mode : {SD_MODE_ADLIB, SD_MODE_PC, SD_MODE_OFF, SD_MODE_PC, SD_MODE_ADLIB})
        {
            SoundMode = mode;
            fuzz::Run(CA_LoadAllSounds);
        }
        for (int32_t chunk = STARTADLIBSOUNDS; chunk < STARTADLIBSOUNDS + NUMSOUNDS; chunk++)
        {
            const AdLibSound *s = (const AdLibSound *)audiosegs[chunk];
            // The notes an effect claims lie inside its chunk.
            if (s && (int64_t)s->common.length + ADLIBHEADERSIZE > (int64_t)std::max(audiosegsize[chunk], ADLIBHEADERSIZE))
                __builtin_trap();
            if (s && s->common.length)
            {
                volatile byte last = s->data[s->common.length - 1];
                (void)last;
            }
        }
        for (int32_t chunk = 0; chunk < NUMSNDCHUNKS; chunk++)
            fuzz::Run([&] { CA_CacheAudioChunk(chunk); });
    }
    SoundMode = SD_MODE_OFF;
    CA_Shutdown();
    return 0;
}
