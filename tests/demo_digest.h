// demo_digest.h - the whole game state of the level in progress, as one
// string or hash, for comparing a recorded run with its replay.
//
// It is what a saved game holds (game state, world arrays, areas, the actors
// with their states, statics, doors, the push wall), taken through the
// saved-game writer so that it is the same on every build, without what
// belongs to the picture or to nobody: the song position and the checksum, where each actor
// was last drawn on the screen (column, height, depth, offset from the axis),
// and the static and door records past the ones in use (left over from an
// earlier level). The random table's place is added.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "frame/dr_files.h"
#include "frame/dr_save.h"
#include "game/dr_act1.h"
#include "support/run_program.h"
#include "ui/kt_us_1.h"

namespace demo_digest {

inline bool EndRecord(const std::string &b, size_t r)
{
    return (uint8_t)b[r] == 0xFF && (uint8_t)b[r + 1] == 0xFF && (uint8_t)b[r + 2] == 0xFF && (uint8_t)b[r + 3] == 0xFF;
}

inline std::string StateDigest()
{
    const std::string path = MakeTempDir("demostate") + "/state";
    {
        ReplaceFile file(path.c_str());
        EXPECT_TRUE(SaveTheGame(file, 0, 0));
        EXPECT_TRUE(file.Commit());
    }
    std::string bytes = ReadTextFile(path);
    EXPECT_GT(bytes.size(), SAVE_MIN_BYTES);
    if (bytes.size() <= SAVE_MIN_BYTES)
        return bytes;
    // The checksum (which covers the leftover records too) and the song position.
    bytes.resize(bytes.size() - 8);

    // The end record repeats the last actor's bytes after its mark.
    size_t r = SAVE_HEAD_BYTES;
    for (; r + SAVE_ACTOR_BYTES <= bytes.size(); r += SAVE_ACTOR_BYTES)
    {
        std::fill(bytes.begin() + (long)r + 39, bytes.begin() + (long)r + 51, 0);
        if (EndRecord(bytes, r))
            break;
    }
    size_t at = r + SAVE_ACTOR_BYTES;
    const size_t statics = (uint8_t)bytes[at] | ((uint8_t)bytes[at + 1] << 8);
    at += 2;
    std::fill(bytes.begin() + (long)(at + statics * SAVE_STATIC_BYTES),
              bytes.begin() + (long)(at + STATIC_LIMIT * SAVE_STATIC_BYTES), 0);
    at += STATIC_LIMIT * SAVE_STATIC_BYTES;
    std::fill(bytes.begin() + (long)(at + 2 * doornum), bytes.begin() + (long)(at + 2 * DOOR_LIMIT), 0);
    at += 2 * DOOR_LIMIT;
    std::fill(bytes.begin() + (long)(at + 10 * doornum), bytes.begin() + (long)(at + 10 * DOOR_LIMIT), 0);
    return bytes + "rnd " + std::to_string(rndindex);
}

inline uint64_t Fnv(const std::string &s)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

} // namespace demo_digest
