// fuzz_common.h - shared frame of the reader fuzzers.
//
// A fuzz input carries the files one reader needs: every file but the last
// is a 16-bit little-endian length and that many bytes, the last file is the
// rest of the input. The files are handed to the readers from memory, under
// the names they open (no disk between two runs, so a target runs thousands
// of inputs a second), the reader runs with Quit turned into an exception,
// and its layer is shut down again so nothing stays allocated between runs.
#pragma once

#include "data/kt_ca.h"
#include "data/kt_df.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "video/kt_vl.h"

#include "build/db_write.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

struct QuitCalled : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

inline void ThrowingQuit(const char *message)
{
    throw QuitCalled(message ? message : "");
}

// A property every input must keep: a failure is a finding.
inline void Require(bool condition)
{
    if (!condition)
        abort();
}

// Splits data into count files (the last takes the remaining bytes). A short
// input gives empty files.
inline std::vector<std::span<const uint8_t>> Split(const uint8_t *data, size_t size, int count)
{
    std::vector<std::span<const uint8_t>> files(count);
    size_t at = 0;
    for (int i = 0; i < count; i++)
    {
        size_t n = size - at;
        if (i < count - 1)
        {
            if (size - at < 2)
                break;
            n = data[at] | (size_t)data[at + 1] << 8;
            at += 2;
            if (n > size - at)
                n = size - at;
        }
        files[i] = std::span<const uint8_t>(data + at, n);
        at += n;
    }
    return files;
}

// The inverse of Split, for making seeds.
inline std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>> &files)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < files.size(); i++)
    {
        if (i + 1 < files.size())
        {
            out.push_back((uint8_t)files[i].size());
            out.push_back((uint8_t)(files[i].size() >> 8));
        }
        out.insert(out.end(), files[i].begin(), files[i].end());
    }
    return out;
}

// The readers find these bytes under that name (valid for this run only).
inline void Input(const char *name, std::span<const uint8_t> bytes)
{
    DF_SetMemoryFile(name, bytes);
}

inline void WriteFile(const char *name, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(name, "wb");
    if (!f)
        abort();
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        abort();
    fclose(f);
}

// Moves into a fresh scratch directory (whatever a target might write stays
// out of the way; it goes again when the process ends) and sets up the
// options the readers look at.
inline void Init()
{
    static char dir[] = "/tmp/dros-fuzz-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        abort();
    atexit([] {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    });
    snprintf(extension, sizeof(extension), "av4");
    snprintf(graphext, sizeof(graphext), "av4");
    snprintf(audioext, sizeof(audioext), "av4");
    QuitHook = ThrowingQuit;
}

// A 320 x 200 screen of 8 bits on SDL's dummy video driver, for the targets that draw.
inline void OpenScreen()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        abort();
    screenWidth = 320;
    screenHeight = 200;
    screenBits = 8;
    fullscreen = false;
    usedoublebuffering = true;
    VL_SetVGAPlaneMode();
}

// Puts a whole data set in memory as its eight av4 files and starts the page
// and cache managers on it (for the targets that need a world to run in).
inline void StageDataSet(const DataSet &ds)
{
    static DB_DataFiles files;
    PM_Shutdown();
    CA_Shutdown();
    files = DB_BuildDataFiles(ds, "av4");
    DB_ServeDataFiles(files, "av4");
    PM_Startup();
    CA_Startup();
}

// Runs a reader step; a Quit ends it cleanly.
template <typename F>
inline bool Run(F &&step)
{
    try
    {
        step();
        return true;
    }
    catch (const QuitCalled &)
    {
        return false;
    }
}

} // namespace fuzz
