// db_mapfile.cpp - the map writers.
#include "build/db_mapfile.h"

#include <algorithm>
#include <string>

std::vector<uint16_t> DB_RLEWCompress(std::span<const uint16_t> words, uint16_t tag)
{
    std::vector<uint16_t> out;
    out.reserve(words.size() + 16);
    for (std::size_t i = 0; i < words.size();) {
        const uint16_t v = words[i];
        std::size_t run = 1;
        while (i + run < words.size() && words[i + run] == v && run < 0xFFFF)
            run++;
        if (run > 3 || v == tag) {
            out.push_back(tag);
            out.push_back((uint16_t)run);
            out.push_back(v);
        } else {
            out.insert(out.end(), run, v);
        }
        i += run;
    }
    return out;
}

namespace {

constexpr int DB_MAXCOPY = 255;       // n of a reference is one byte
constexpr int DB_MAXTRIES = 512;      // candidates examined per position
constexpr unsigned DB_HASHBITS = 14;

unsigned LiteralCost(uint16_t w)
{
    const unsigned hi = w >> 8;
    return hi == DB_NEARTAG || hi == DB_FARTAG ? 3 : 2;
}

unsigned PairHash(uint16_t a, uint16_t b)
{
    return ((a * 0x9E37u) ^ (b * 0x85EBu + (b >> 5))) & ((1u << DB_HASHBITS) - 1);
}

}  // namespace

Bytes DB_TesselCompress(std::span<const uint16_t> words)
{
    const std::size_t n = words.size();
    Bytes out;
    out.reserve(n * 2);

    // litcost[i]: bytes needed to store words 0..i-1 as literals.
    std::vector<std::size_t> litcost(n + 1, 0);
    for (std::size_t i = 0; i < n; i++)
        litcost[i + 1] = litcost[i] + LiteralCost(words[i]);

    // Hash chains of the positions of every pair of words seen so far.
    std::vector<int> head(1u << DB_HASHBITS, -1), prev(n, -1);
    auto insert = [&](std::size_t p) {
        if (p + 1 >= n)
            return;
        const unsigned h = PairHash(words[p], words[p + 1]);
        prev[p] = head[h];
        head[h] = (int)p;
    };

    for (std::size_t i = 0; i < n;) {
        const std::size_t maxlen = std::min<std::size_t>(DB_MAXCOPY, n - i);
        std::size_t nearlen = 0, neardist = 0, farlen = 0, farpos = 0;
        if (maxlen >= 2) {
            int tries = 0;
            for (int j = head[PairHash(words[i], words[i + 1])]; j >= 0 && tries < DB_MAXTRIES;
                 j = prev[j], tries++) {
                std::size_t len = 0;
                while (len < maxlen && words[(std::size_t)j + len] == words[i + len])
                    len++;
                if (i - (std::size_t)j <= 0xFF && len > nearlen) {
                    nearlen = len;
                    neardist = i - (std::size_t)j;
                }
                if ((std::size_t)j <= 0xFFFF && len > farlen) {
                    farlen = len;
                    farpos = (std::size_t)j;
                }
                if (farlen == maxlen && (nearlen == maxlen || i - (std::size_t)j > 0xFF))
                    break;              // nothing longer or cheaper can follow
            }
        }
        // Bytes saved against literals: a near reference costs 3, a far one 4.
        const long nearsave = nearlen ? (long)(litcost[i + nearlen] - litcost[i]) - 3 : 0;
        const long farsave = farlen ? (long)(litcost[i + farlen] - litcost[i]) - 4 : 0;
        std::size_t step = 1;
        if (nearsave > 0 && nearsave >= farsave) {
            DB_Put16(out, (unsigned)DB_NEARTAG << 8 | (unsigned)nearlen);
            DB_Put8(out, (unsigned)neardist);
            step = nearlen;
        } else if (farsave > 0) {
            DB_Put16(out, (unsigned)DB_FARTAG << 8 | (unsigned)farlen);
            DB_Put16(out, (unsigned)farpos);
            step = farlen;
        } else {
            const uint16_t w = words[i];
            if (LiteralCost(w) == 3) {
                DB_Put16(out, w & 0xFF00u);
                DB_Put8(out, w & 0xFF);
            } else {
                DB_Put16(out, w);
            }
        }
        for (std::size_t k = 0; k < step; k++)
            insert(i + k);
        i += step;
    }
    return out;
}

Bytes DB_CompressPlane(std::span<const uint16_t, DB_MAPWORDS> plane, uint16_t tag)
{
    std::vector<uint16_t> words;
    words.push_back(DB_MAPWORDS * 2);
    const std::vector<uint16_t> rlew = DB_RLEWCompress(plane, tag);
    words.insert(words.end(), rlew.begin(), rlew.end());
    // Cannot happen for 4096 words (at most 3 per word plus one), kept as a guard.
    if (words.size() * 2 > 0xFFFF)
        throw DB_Error("map plane: run-length form too long");

    Bytes out;
    DB_Put16(out, (unsigned)(words.size() * 2));
    DB_Append(out, DB_TesselCompress(words));
    if (out.size() > 0xFFFF)
        throw DB_Error("map plane: compressed form too long");
    return out;
}

DB_MapFiles DB_BuildMapFiles(std::span<const Map> maps, uint16_t tag)
{
    int entries = 10;
    for (const Map &m : maps) {
        if (m.number < 0 || m.number > 99)
            throw DB_Error("map number " + std::to_string(m.number) + " out of range 0-99");
        entries = std::max(entries, m.number + 1);
    }
    std::vector<int32_t> position(entries, -1);

    DB_MapFiles files;
    for (const Map &m : maps) {
        if (position[m.number] >= 0)
            throw DB_Error("map number " + std::to_string(m.number) + " given twice");
        uint32_t start[3];
        uint16_t length[3];
        for (int p = 0; p < 3; p++) {
            const Bytes plane = DB_CompressPlane(m.planes[p], tag);
            start[p] = (uint32_t)files.gamemaps.size();
            length[p] = (uint16_t)plane.size();
            DB_Append(files.gamemaps, plane);
            files.planebytes += DB_MAPWORDS * 2;
            files.compressedbytes += plane.size();
        }
        position[m.number] = (int32_t)files.gamemaps.size();
        for (uint32_t s : start)
            DB_Put32(files.gamemaps, s);
        for (uint16_t l : length)
            DB_Put16(files.gamemaps, l);
        DB_Put16(files.gamemaps, DB_MAPSIZE);
        DB_Put16(files.gamemaps, DB_MAPSIZE);
        char name[16] = {};
        m.name.copy(name, sizeof name - 1);
        files.gamemaps.insert(files.gamemaps.end(), name, name + sizeof name);
    }
    if (files.gamemaps.size() > 0x7FFFFFFF)
        throw DB_Error("map file larger than 2 GB");

    DB_Put16(files.maphead, tag);
    for (int32_t p : position)
        DB_Put32(files.maphead, (uint32_t)p);
    return files;
}
