// fuzz_common.h - shared frame of the reader fuzzers.
//
// A fuzz input carries the files one reader needs: every file but the last
// is a 16-bit little-endian length and that many bytes, the last file is the
// rest of the input. The files are written into a private scratch directory
// (the readers open their files by name), the reader runs with Quit turned
// into an exception, and its layer is shut down again so nothing stays
// allocated between runs.
#pragma once

#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Splits data into count files (the last takes the remaining bytes). A short
// input gives empty files.
inline std::vector<std::vector<uint8_t>> Split(const uint8_t *data, size_t size, int count)
{
    std::vector<std::vector<uint8_t>> files(count);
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
        files[i].assign(data + at, data + at + n);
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

inline void WriteFile(const char *name, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(name, "wb");
    if (!f)
        abort();
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        abort();
    fclose(f);
}

// Moves into a fresh scratch directory and sets up the options the readers
// look at.
inline void Init()
{
    char dir[] = "/tmp/dros-fuzz-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        abort();
    snprintf(extension, sizeof(extension), "av4");
    snprintf(graphext, sizeof(graphext), "av4");
    snprintf(audioext, sizeof(audioext), "av4");
    QuitHook = ThrowingQuit;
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
