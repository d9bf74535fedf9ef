// fuzz_mapfile.cpp - the map header and map file readers and both expansion
// layers on arbitrary files. Input: maphead, then gamemaps.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto files = fuzz::Split(data, size, 2);
    fuzz::Input("maphead.av4", files[0]);
    fuzz::Input("gamemaps.av4", files[1]);
    if (fuzz::Run(CAL_SetupMapFile))
    {
        for (int32_t map = 0; map < NUMMAPS; map++)
            if (mapheaderseg[map])
                fuzz::Run([&] { CA_CacheMap(map); });
    }
    CA_Shutdown();
    return 0;
}
