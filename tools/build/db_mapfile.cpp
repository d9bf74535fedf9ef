// db_mapfile.cpp - the map writers.
#include "build/db_mapfile.h"

#include <algorithm>
#include <string>

// Packs maps into a data file and a table of header positions. Each plane is run-length coded on
// 16-bit words, then coded again as literals and back references, with an expanded size in front
// of each layer so that a reader can undo them in turn. The second layer finds earlier matches,
// chooses the cheapest parse from the end backwards and writes it from the front. Each map header
// follows its planes because it holds their offsets and lengths, and the position table is filled
// in last.
std::vector<uint16_t> DB_RLEWCompress(std::span<const uint16_t> words, uint16_t tag)
{
    std::vector<uint16_t> out;
    out.reserve(words.size() + 16);
    for (std::size_t i = 0; i < words.size();) {
        const uint16_t v = words[i];
        std::size_t run = 1;
        while (i + run < words.size() && words[i + run] == v && run < 0xFFFF)
            run++;
        // A triple costs three words, so it pays only from four equal words on: 5 5 5 stays as it
        // is, 5 5 5 5 becomes tag, 4, 5. A word equal to the tag takes this form even alone, or a
        // reader would mistake it for the start of a run.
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

// Picks the hash chain for a word pair. Different pairs may share a chain, which costs time but
// not correctness, as the search compares the words themselves.
unsigned PairHash(uint16_t a, uint16_t b)
{
    return ((a * 0x9E37u) ^ (b * 0x85EBu + (b >> 5))) & ((1u << DB_HASHBITS) - 1);
}

}  // namespace

Bytes DB_TesselCompress(std::span<const uint16_t> words)
{
    const std::size_t n = words.size();

    // The longest earlier match at every position, once within near reach (distance up to
    // 255) and once within far reach (source word below 65536). A match of length L also
    // gives every shorter length from the same source.
    struct Match { uint16_t nearlen = 0, farlen = 0; uint16_t neardist = 0, farpos = 0; };
    std::vector<Match> match(n);
    std::vector<int> head(1u << DB_HASHBITS, -1), prev(n, -1);
    for (std::size_t i = 0; i + 1 < n; i++) {
        const std::size_t maxlen = std::min<std::size_t>(DB_MAXCOPY, n - i);
        const unsigned h = PairHash(words[i], words[i + 1]);
        Match &m = match[i];
        int tries = 0;
        // Position i joins its chain only after this search, so candidates lie before it, and they
        // come newest first, with growing distance.
        for (int j = head[h]; j >= 0 && tries < DB_MAXTRIES; j = prev[j], tries++) {
            const std::size_t from = (std::size_t)j, dist = i - from;
            std::size_t len = 0;
            // The source may run on into the words being matched: in 5 5 5 5, position 1 matches
            // position 0 for three words at distance 1. Such a reference needs a reader that
            // copies forwards, word by word.
            while (len < maxlen && words[from + len] == words[i + len])
                len++;
            if (dist <= 0xFF && len > m.nearlen) {
                m.nearlen = (uint16_t)len;
                m.neardist = (uint16_t)dist;
            }
            if (from <= 0xFFFF && len > m.farlen) {
                m.farlen = (uint16_t)len;
                m.farpos = (uint16_t)from;
            }
            if (m.farlen == maxlen && (m.nearlen == maxlen || dist > 0xFF))
                break;                  // nothing longer or cheaper can follow
        }
        prev[i] = head[h];
        head[h] = (int)i;
    }

    // The cheapest parse, from the end backwards: best[i] is the fewest bytes that store
    // words i..n-1; a literal costs 2 (3 when escaped), a near reference 3, a far one 4.
    enum Step : uint8_t { LITERAL, NEAR, FAR };
    std::vector<std::size_t> best(n + 1, 0);
    std::vector<uint16_t> length(n, 1);
    std::vector<Step> step(n, LITERAL);
    for (std::size_t i = n; i-- > 0;) {
        best[i] = best[i + 1] + LiteralCost(words[i]);
        const Match &m = match[i];
        // The strict comparison keeps the earlier choice on a tie. Two plain words cost 4 as
        // literals, so a near reference at 3 can win, while a far one at 4 gains nothing.
        for (std::size_t k = 2; k <= m.nearlen; k++)
            if (3 + best[i + k] < best[i]) {
                best[i] = 3 + best[i + k];
                length[i] = (uint16_t)k;
                step[i] = NEAR;
            }
        for (std::size_t k = 2; k <= m.farlen; k++)
            if (4 + best[i + k] < best[i]) {
                best[i] = 4 + best[i + k];
                length[i] = (uint16_t)k;
                step[i] = FAR;
            }
    }

    Bytes out;
    out.reserve(best[0]);
    for (std::size_t i = 0; i < n; i += length[i]) {
        const uint16_t w = words[i];
        if (step[i] == NEAR) {
            DB_Put16(out, (unsigned)DB_NEARTAG << 8 | length[i]);
            DB_Put8(out, match[i].neardist);
        } else if (step[i] == FAR) {
            DB_Put16(out, (unsigned)DB_FARTAG << 8 | length[i]);
            DB_Put16(out, match[i].farpos);
        } else if (LiteralCost(w) == 3) {
            // Word 0xA712 goes out as 0xA700 and then the byte 0x12; the count of 0, which no
            // reference uses, marks the escape.
            DB_Put16(out, w & 0xFF00u);
            DB_Put8(out, w & 0xFF);
        } else {
            DB_Put16(out, w);
        }
    }
    return out;
}

Bytes DB_CompressPlane(std::span<const uint16_t, DB_MAPWORDS> plane, uint16_t tag)
{
    std::vector<uint16_t> words;
    // The inner size in bytes, 8192, is itself one of the coded words, so the outer size and the
    // far offsets count it. A plane of one repeated value gives four words here and an outer size
    // of 8.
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
        // At most 15 characters are copied, so the zero-filled field keeps a closing 0 byte.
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
