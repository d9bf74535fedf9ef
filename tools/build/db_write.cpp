// db_write.cpp - builds every data file of a data set and writes them out.
#include "build/db_write.h"

#include <cstdio>
#include <memory>

#include "build/db_audiofile.h"
#include "build/db_grfile.h"
#include "build/db_mapfile.h"
#include "build/db_pagefile.h"
#include "data/kt_df.h"

// Turns a data set into eight byte buffers in memory, which then go either to disk or to the
// game's in-memory readers under the same names. Both routes take their names and buffers from one
// shared list, so an entry added there reaches both. Writing to a directory starts only after the
// whole set is built, so content that a builder refuses by throwing leaves files already there
// untouched.
DB_DataFiles DB_BuildDataFiles(const DataSet &ds, const std::string &extension)
{
    const int entries = DB_GraphicsEntries(extension);
    DB_DataFiles files;
    files.vswap = DB_PageFileOf(ds);

    DB_MapFiles maps = DB_BuildMapFiles(ds.maps, ds.rlewtag);
    files.maphead = std::move(maps.maphead);
    files.gamemaps = std::move(maps.gamemaps);
    files.planebytes = maps.planebytes;
    files.compressedbytes = maps.compressedbytes;

    // The chunk vector is a temporary that the writer sees through a span; it lives until this
    // statement ends, long enough for the call.
    DB_GraphicsFiles gr = DB_BuildGraphicsFiles(DB_GraphicsChunksOf(ds), entries);
    files.vgahead = std::move(gr.vgahead);
    files.vgadict = std::move(gr.vgadict);
    files.vgagraph = std::move(gr.vgagraph);

    DB_AudioFiles au = DB_BuildAudioFiles(DB_AudioChunksOf(ds));
    files.audiohed = std::move(au.audiohed);
    files.audiot = std::move(au.audiot);
    return files;
}

void DB_WriteFile(const std::string &path, const Bytes &data)
{
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f)
        throw DB_Error("cannot create " + path);
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f.get()) != data.size())
        throw DB_Error("cannot write " + path);
    // release() gives up ownership before the close, so the deleter cannot close the stream a
    // second time. The result is checked because buffered bytes may fail to reach the disk only
    // here.
    if (std::fclose(f.release()) != 0)
        throw DB_Error("cannot write " + path);
}

namespace {

// Calls f(name stem, bytes) for each of the eight files, the stem with its dot.
template <typename F>
void ForEachDataFile(const DB_DataFiles &files, F &&f)
{
    const struct { const char *stem; const Bytes &data; } all[] = {
        {"vswap.", files.vswap},       {"maphead.", files.maphead},
        {"gamemaps.", files.gamemaps}, {"vgahead.", files.vgahead},
        {"vgadict.", files.vgadict},   {"vgagraph.", files.vgagraph},
        {"audiohed.", files.audiohed}, {"audiot.", files.audiot},
    };
    for (const auto &o : all)
        f(o.stem, o.data);
}

} // namespace

void WriteDataSet(const DataSet &ds, const std::string &dir, const std::string &extension)
{
    const DB_DataFiles files = DB_BuildDataFiles(ds, extension);
    // With dir "out" and extension "av4" the first path is out/vswap.av4; an empty dir gives names
    // relative to the current directory.
    const std::string prefix = dir.empty() ? std::string() : dir + "/";
    ForEachDataFile(files, [&](const char *stem, const Bytes &data) {
        DB_WriteFile(prefix + stem + extension, data);
    });
}

void DB_ServeDataFiles(const DB_DataFiles &files, const std::string &extension)
{
    ForEachDataFile(files, [&](const char *stem, const Bytes &data) {
        DF_SetMemoryFile((stem + extension).c_str(), data);
    });
}
