// ct_mapfile.cpp - map file reading for the level check: the outer back-reference
// expansion and the inner run-length expansion, both bounded by their buffers.
#include "content/ct_mapfile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// An empty file counts as read and gives no bytes, so callers must check the size before they
// index.
bool ReadFile(const std::string &path, Bytes &out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// Joins n bytes, at most 4, with the lowest first: 34 12 gives 0x1234. It does not check bounds,
// so the caller must know that at + n lies within the data.
uint32_t Le(const Bytes &b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = (v << 8) | b[at + i];
    return v;
}

// Outer expansion into `words` words; false when the stream is damaged.
bool TesselExpand(const Bytes &src, size_t pos, size_t end, std::vector<uint16_t> &out, size_t words)
{
    out.clear();
    // Stops once the wanted number of words is there; bytes left over before `end` are ignored.
    while (out.size() < words) {
        if (pos + 2 > end)
            return false;
        uint16_t w = (uint16_t)Le(src, pos, 2);
        pos += 2;
        unsigned tag = w >> 8, n = w & 0xFF;
        if (tag != 0xA7 && tag != 0xA8) {
            out.push_back(w);
            continue;
        }
        // A count of 0 marks a literal word whose high byte happens to equal a tag: the bytes 00
        // A7 34 give the word 0xA734.
        if (n == 0) {
            if (pos >= end)
                return false;
            out.push_back((uint16_t)(tag << 8 | src[pos++]));
            continue;
        }
        size_t from;
        if (tag == 0xA7) {
            if (pos >= end)
                return false;
            // The near form counts words back from the end of the output, so 1 means the word
            // written last.
            size_t d = src[pos++];
            if (d == 0 || d > out.size())
                return false;
            from = out.size() - d;
        } else {
            if (pos + 2 > end)
                return false;
            // The far form is a word index from the start of the output.
            from = Le(src, pos, 2);
            pos += 2;
            if (from >= out.size())
                return false;
        }
        if (out.size() + n > words)
            return false;
        // Copying word by word lets a run overlap its own output: distance 1 with count 5 repeats
        // the last word five times.
        for (unsigned i = 0; i < n; i++)
            out.push_back(out[from + i]);
    }
    return true;
}

bool ReadPlane(const Bytes &gm, uint32_t start, uint32_t length, uint16_t tag,
               std::array<uint16_t, CT_MAPSIZE * CT_MAPSIZE> &plane)
{
    // The sum is taken in 64 bits so that a large start cannot wrap around and pass the test.
    if (length < 4 || (uint64_t)start + length > gm.size())
        return false;
    // The first word holds the expanded size in bytes, hence the division by 2 for words.
    size_t outerBytes = Le(gm, start, 2);
    std::vector<uint16_t> words;
    if (!TesselExpand(gm, start + 2, start + length, words, outerBytes / 2) || words.empty())
        return false;
    // words[0] is the inner size; the run-length words follow.
    size_t o = 0;
    for (size_t i = 1; i < words.size() && o < plane.size();) {
        if (words[i] != tag) {
            plane[o++] = words[i++];
            continue;
        }
        // A run needs a count and a value after the tag.
        if (i + 2 >= words.size())
            return false;
        // A run that would pass the end of the plane is cut off there; a plane that ends up short
        // fails at the return.
        for (unsigned c = 0; c < words[i + 1] && o < plane.size(); c++)
            plane[o++] = words[i + 2];
        i += 3;
    }
    return o == plane.size();
}

} // namespace

bool CT_ReadMapFiles(const std::string &mapheadPath, const std::string &gamemapsPath,
                     CtMapSet &maps, std::string &error)
{
    Bytes head, gm;
    // 42 bytes are the tag word plus ten 4-byte map offsets.
    if (!ReadFile(mapheadPath, head) || head.size() < 42) {
        error = "cannot read " + mapheadPath + " (42 bytes at least)";
        return false;
    }
    if (!ReadFile(gamemapsPath, gm)) {
        error = "cannot read " + gamemapsPath;
        return false;
    }
    uint16_t tag = (uint16_t)Le(head, 0, 2);
    for (int m = 0; m < CT_MAPS; m++) {
        maps[m].reset();
        // Read as signed: a negative offset means that the map is absent and its slot stays empty.
        // The offset of map 3 is at byte 2 + 12 = 14.
        int32_t at = (int32_t)Le(head, 2 + 4 * m, 4);
        if (at < 0)
            continue;
        if ((uint64_t)at + 38 > gm.size()) {
            error = "map " + std::to_string(m) + ": header lies outside " + gamemapsPath;
            return false;
        }
        CtPlanes p;
        for (int plane = 0; plane < 2; plane++) {
            // The map header starts with the 4-byte plane offsets, and the 2-byte lengths begin at
            // byte 12. Plane 1 has its offset at byte 4 and its length at byte 14.
            uint32_t start = Le(gm, at + 4 * plane, 4), length = Le(gm, at + 12 + 2 * plane, 2);
            if (!ReadPlane(gm, start, length, tag, plane == 0 ? p.wall : p.info)) {
                error = "map " + std::to_string(m) + ": plane " + std::to_string(plane) + " is damaged";
                return false;
            }
        }
        // Stored only after both planes have expanded, so a damaged map leaves its slot empty
        // while the maps before it stay filled.
        maps[m] = p;
    }
    return true;
}
