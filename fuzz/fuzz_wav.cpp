// fuzz_wav.cpp - the builder's WAV import (the voices of content/sounds/) on arbitrary
// files: SDL's loader, the mix to mono and the resampling to the page file's rate.
// Input: the file. A file is imported or refused with a reason; an imported one holds
// samples and no more than the longest recording allowed.
#include "fuzz_common.h"

#include "audio/au_wav.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> samples;
    std::string error;
    if (AU_LoadWavBytes({data, size}, samples, error))
    {
        fuzz::Require(!samples.empty());
        fuzz::Require(samples.size() <= (size_t)(AU_MAX_RECORDING_SECONDS * AU_DIGIRATE) + 1);
    }
    else
        fuzz::Require(!error.empty());
    return 0;
}
