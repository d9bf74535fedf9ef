// fuzz_pagefile.cpp - the page file reader on arbitrary files.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input("vswap.av4", {data, size});
    if (fuzz::Run(PM_Startup))
    {
        // Every page reads inside the block, and a whole texture read from
        // any page stays inside the allocation (the guard after the end).
        unsigned sum = 0;
        for (int32_t page = 0; page < ChunksInFile; page++)
        {
            const byte *p = PM_GetPage(page);
            const int32_t n = PM_GetPageSize(page);
            if (n < 0 || p + n > PM_GetEnd())
                __builtin_trap();
            for (int32_t i = 0; i < n; i++)
                sum += p[i];
            sum += p[4095];
        }
        if (PMSpriteStart < ChunksInFile && (PM_GetPage(ChunksInFile - 1) - PMPageData) % 2)
            __builtin_trap();
        (void)sum;
    }
    PM_Shutdown();
    return 0;
}
