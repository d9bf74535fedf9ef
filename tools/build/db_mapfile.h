// db_mapfile.h - the map writers: the run-length layer on words, the outer near/far
// back-reference layer, compressed planes, map headers and the map header file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "build/db_bytes.h"
#include "build/db_dataset.h"

constexpr uint8_t DB_NEARTAG = 0xA7;
constexpr uint8_t DB_FARTAG = 0xA8;
constexpr int DB_MAPHEADERSIZE = 38;

// Run-length layer: runs of 4 or more equal words become (tag, count, value); a word
// equal to the tag is always stored as such a run, a run of one if need be.
std::vector<uint16_t> DB_RLEWCompress(std::span<const uint16_t> words, uint16_t tag);

// Outer layer: words as a byte stream of literals (escaped with tag | 0 and the low byte
// when their high byte is 0xA7 or 0xA8), near references (0xA7 | n, distance byte) and
// far references (0xA8 | n, absolute word offset), n of 1 to 255 words. The longest
// earlier matches of every position are found through hash chains, and the parse into
// literals and references with the fewest bytes is chosen.
Bytes DB_TesselCompress(std::span<const uint16_t> words);

// A compressed plane as the map file stores it: the outer expanded size, then the outer
// stream of (8192, run-length words).
Bytes DB_CompressPlane(std::span<const uint16_t, DB_MAPWORDS> plane, uint16_t tag);

struct DB_MapFiles {
    Bytes maphead;          // tag, then one s32 header position per map number (-1 absent)
    Bytes gamemaps;         // per map: its three planes, then its 38-byte header
    std::size_t planebytes = 0;       // the planes' size before compression
    std::size_t compressedbytes = 0;  // and after
};

// Map numbers must be distinct and 0 to 99; the header file holds at least 10 entries.
DB_MapFiles DB_BuildMapFiles(std::span<const Map> maps, uint16_t tag);
