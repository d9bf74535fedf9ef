// data_bench.cpp - expanding every graphics chunk and every map of a full
// data set: ~150 chunks with two 64000-byte screens, ten 64x64 maps.
//
// The set is the builder's structural data set, with the two full screens
// given busy, noisy art so the Huffman walk sees realistic code lengths.
#include "build/db_dataset.h"
#include "build/db_grfile.h"
#include "build/db_synthetic.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "harness/harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds the data set once in a scratch directory and starts the cache
// manager there; the process stays in that directory.
struct BenchData
{
    std::vector<std::vector<uint8_t>> compressed;   // chunk bytes as stored
    int64_t expandedbytes = 0;                       // all chunks once

    BenchData()
    {
        DataSet ds = DB_SyntheticDataSet();
        uint32_t seed = 12345;
        for (int chunk : {TITLEPIC, CREDITSPIC})
        {
            Image &pic = ds.pictures[chunk - STARTPICS];
            for (int y = 0; y < pic.h; y++)
                for (int x = 0; x < pic.w; x++)
                {
                    seed = seed * 1103515245u + 12345u;
                    pic.px[(size_t)y * pic.w + x] = (uint8_t)((x + y) / 3 + (seed >> 27));
                }
        }

        HarnessStageDataSet(ds, "databench");

        // The stored bytes of each chunk, for the expansion without file access.
        compressed.resize(NUMCHUNKS);
        for (int chunk = 0; chunk < NUMCHUNKS; chunk++)
        {
            int32_t pos = GRFILEPOS(chunk);
            if (pos < 0)
                continue;
            int next = chunk + 1;
            while (next < NUMGRSTARTS && GRFILEPOS(next) < 0)
                next++;
            if (next >= NUMGRSTARTS)
                continue;
            std::vector<uint8_t> bytes((size_t)(GRFILEPOS(next) - pos));
            if (lseek(grhandle, pos, SEEK_SET) != pos
                || read(grhandle, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
                abort();
            compressed[chunk] = std::move(bytes);
        }
        for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
        {
            CA_CacheGrChunk(chunk);
            expandedbytes += grsegsize[chunk];
            UNCACHEGRCHUNK(chunk);
        }
    }

    ~BenchData()
    {
        CA_Shutdown();
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)))
        {
            std::error_code ec;
            std::filesystem::remove_all(cwd, ec);
        }
    }
};

BenchData &Data()
{
    static BenchData data;
    return data;
}

// Every chunk through the cache: read from the open file, expand, free.
void BM_CacheAllGraphicsChunks(benchmark::State &state)
{
    BenchData &data = Data();
    for (auto _ : state)
    {
        for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
            CA_CacheGrChunk(chunk);
        benchmark::DoNotOptimize(grsegs[TITLEPIC]);
        for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
            UNCACHEGRCHUNK(chunk);
    }
    state.SetBytesProcessed(state.iterations() * data.expandedbytes);
    state.counters["chunks"] = NUMCHUNKS - 1;
}
BENCHMARK(BM_CacheAllGraphicsChunks)->Unit(benchmark::kMillisecond);

// The Huffman expansion alone, from bytes already in memory.
void BM_ExpandAllGraphicsChunks(benchmark::State &state)
{
    BenchData &data = Data();
    for (auto _ : state)
    {
        for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
        {
            const std::vector<uint8_t> &bytes = data.compressed[chunk];
            if (bytes.empty())
                continue;
            CAL_ExpandGrChunk(chunk, bytes.data(), (int32_t)bytes.size());
            benchmark::DoNotOptimize(grsegs[chunk]);
            UNCACHEGRCHUNK(chunk);
        }
    }
    state.SetBytesProcessed(state.iterations() * data.expandedbytes);
}
BENCHMARK(BM_ExpandAllGraphicsChunks)->Unit(benchmark::kMillisecond);

// All ten maps: read both planes, both expansion layers.
void BM_CacheAllMaps(benchmark::State &state)
{
    Data();
    for (auto _ : state)
    {
        for (int map = 0; map < NUMMAPS; map++)
        {
            CA_CacheMap(map);
            benchmark::DoNotOptimize(mapsegs[1][MAPAREA - 1]);
        }
    }
    state.SetBytesProcessed(state.iterations() * NUMMAPS * MAPPLANES * MAPPLANEBYTES);
}
BENCHMARK(BM_CacheAllMaps)->Unit(benchmark::kMicrosecond);

} // namespace

