// fuzz_grfile.cpp - the graphics dictionary, header and data readers, the
// Huffman walk and full-screen pictures on arbitrary files. Input: a flag
// byte (bit 0: accept any header size), vgadict, vgahead, then vgagraph.
#include "fuzz_common.h"
#include "video/kt_vl.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    // A screen buffer of its own, so full-screen pictures are drawn too.
    screenBuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    scaleFactor = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    param_ignorenumchunks = data[0] & 1;
    auto files = fuzz::Split(data + 1, size - 1, 3);
    fuzz::Input("vgadict.av4", files[0]);
    fuzz::Input("vgahead.av4", files[1]);
    fuzz::Input("vgagraph.av4", files[2]);
    if (fuzz::Run(CAL_SetupGrFile))
    {
        for (int32_t chunk = 0; chunk < NUMCHUNKS; chunk++)
        {
            fuzz::Run([&] { CA_CacheGrChunk(chunk); });
            if (grsegs[chunk])
            {
                // The kept length covers the whole block.
                volatile byte last = grsegs[chunk][grsegsize[chunk] - 1];
                (void)last;
            }
        }
        fuzz::Run([] { CA_CacheScreen(TITLEPIC); });
        fuzz::Run([] { CA_CacheScreen(STARTFONT); });
    }
    CA_Shutdown();
    return 0;
}
