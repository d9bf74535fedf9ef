// db_pagefile.cpp - the page file writer.
#include "build/db_pagefile.h"

#include <algorithm>
#include <string>

// Turns textures, sprites and recordings into numbered pages and joins them into one page file.
// Sprites are compiled into column posts, recordings are cut into pieces, and the page order
// carries meaning: two start indices in the file header separate walls and doors from sprites and
// sprites from sounds, and the last page describes the recordings. The page file is sized and
// checked in full before a byte is written, since the offsets in its table depend on the sizes.
Bytes DB_CompileSprite(const Sprite &sprite)
{
    int first = -1, last = -1;
    for (int x = 0; x < DB_TEXSIZE; x++)
        for (int y = 0; y < DB_TEXSIZE; y++)
            if (sprite.At(x, y) != DB_CLEAR) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    if (first < 0)
        first = last = 0;               // nothing opaque: one column without posts

    Bytes out;
    DB_Put16(out, first);
    DB_Put16(out, last);
    // The offset table is reserved now and filled in column by column, because a post list's place
    // is known only after its texels are written.
    const std::size_t table = out.size();
    out.resize(table + 2 * (std::size_t)(last - first + 1));

    for (int x = first; x <= last; x++) {
        // Texels of the column's posts first, then the post list that points at them.
        struct Post { int start, end; std::size_t data; };
        std::vector<Post> posts;
        for (int y = 0; y < DB_TEXSIZE;) {
            if (sprite.At(x, y) == DB_CLEAR) {
                y++;
                continue;
            }
            Post p{y, y, out.size()};
            while (y < DB_TEXSIZE && sprite.At(x, y) != DB_CLEAR)
                out.push_back((uint8_t)sprite.At(x, y++));
            p.end = y;
            posts.push_back(p);
        }
        DB_Poke16(out, table + 2 * (std::size_t)(x - first), (unsigned)out.size());
        for (const Post &p : posts) {
            DB_Put16(out, (unsigned)p.end * 2);
            // The offset is biased by the start row, so that adding a row number gives its texel.
            // A post from row 10 with texels at byte 6 stores -4, and row 10 leads back to 6.
            DB_Put16(out, (uint16_t)(int16_t)((int)p.data - p.start));
            DB_Put16(out, (unsigned)p.start * 2);
        }
        // A post ends at row 1 or later, so its first word is at least 2 and cannot be mistaken
        // for this end mark.
        DB_Put16(out, 0);
    }
    return out;
}

Bytes DB_SplitRecordings(std::span<const Recording> recordings, std::vector<Page> &pages,
                         int pagesize)
{
    // A size of 0 would keep the splitting loop below from ever advancing.
    if (pagesize < 1 || pagesize > 0xFFFF)
        throw DB_Error("sound page size " + std::to_string(pagesize) + " out of range");
    Bytes info;
    int relative = 0;
    for (std::size_t r = 0; r < recordings.size(); r++) {
        const std::vector<uint8_t> &s = recordings[r].samples;
        if (relative > 0xFFFF)
            throw DB_Error("recording " + std::to_string(r) + " starts beyond page 65535");
        DB_Put16(info, (unsigned)relative);
        DB_Put16(info, (unsigned)(s.size() & 0xFFFF));
        std::size_t at = 0;
        // The body runs once even for an empty recording, which gives it a page of its own. 9000
        // samples at 4096 a page make pages of 4096, 4096 and 808 bytes.
        do {
            const std::size_t n = std::min<std::size_t>((std::size_t)pagesize, s.size() - at);
            pages.emplace_back(Bytes(s.begin() + (std::ptrdiff_t)at, s.begin() + (std::ptrdiff_t)(at + n)));
            at += n;
            relative++;
        } while (at < s.size());
    }
    return info;
}

Bytes DB_BuildPageFile(std::span<const Page> pages, int spritestart, int soundstart)
{
    const std::size_t count = pages.size();
    if (count < 1 || count > 0xFFFF)
        throw DB_Error("page file: " + std::to_string(count) + " pages (1 to 65535 allowed)");
    if (spritestart < 0 || spritestart > soundstart || (std::size_t)soundstart > count - 1)
        throw DB_Error("page file: page ranges out of order");
    if (!pages[0] || pages[0]->empty())
        throw DB_Error("page file: page 0 must be present and not empty");

    // Three 16-bit header words, then a 4-byte offset and a 2-byte length per page: with 3 pages
    // the data starts at byte 24.
    const std::size_t datastart = 6 + 6 * count;
    std::size_t total = datastart;
    for (std::size_t i = 0; i < count; i++) {
        if (pages[i] && pages[i]->size() > 0xFFFF)
            throw DB_Error("page file: page " + std::to_string(i) + " is longer than 65535 bytes");
        if (pages[i])
            total += pages[i]->size();
    }
    if (total > 0xFFFFFFFFu)
        throw DB_Error("page file: larger than 4 GB");

    Bytes out;
    out.reserve(total);
    DB_Put16(out, (unsigned)count);
    DB_Put16(out, (unsigned)spritestart);
    DB_Put16(out, (unsigned)soundstart);
    std::size_t cursor = datastart;
    for (std::size_t i = 0; i < count; i++) {
        const bool stored = pages[i] && cursor < total;
        DB_Put32(out, stored ? (uint32_t)cursor : 0);
        if (stored)
            cursor += pages[i]->size();
    }
    for (std::size_t i = 0; i < count; i++)
        DB_Put16(out, pages[i] ? (unsigned)pages[i]->size() : 0);
    for (const Page &p : pages)
        if (p)
            DB_Append(out, *p);
    return out;
}

Bytes DB_PageFileOf(const DataSet &ds)
{
    std::vector<Page> pages;
    for (const Texture &t : ds.walls)
        pages.emplace_back(Bytes(t.begin(), t.end()));
    for (const Texture &t : ds.doors)
        pages.emplace_back(Bytes(t.begin(), t.end()));
    const int spritestart = (int)pages.size();
    for (const Sprite &s : ds.sprites)
        pages.emplace_back(DB_CompileSprite(s));
    // Both start indices must be taken at these points, before the next kind of page is appended.
    const int soundstart = (int)pages.size();
    Bytes info = DB_SplitRecordings(ds.recordings, pages);
    pages.emplace_back(std::move(info));
    return DB_BuildPageFile(pages, spritestart, soundstart);
}
