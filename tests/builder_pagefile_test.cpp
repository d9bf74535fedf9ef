// builder_pagefile_test.cpp - the page file writer against the page reader's rules:
// compiled sprites drawn back texel by texel, pages at their places with the padding the
// reader inserts, absent and empty pages, and recordings rebuilt from consecutive pages.
#include "build/db_pagefile.h"
#include "build/db_write.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace {

void ThrowingQuit(const char *message) { throw std::runtime_error(message); }

// The page file as the page manager loads it from a fresh working directory: every page's
// bytes in memory order, padding included.
struct Loaded {
    int count = 0, spritestart = 0, soundstart = 0;
    bool infopadded = false;
    Bytes block;
    std::vector<std::size_t> start;     // count + 1 entries

    std::size_t Size(int page) const { return start[page + 1] - start[page]; }
    Bytes PageBytes(int page) const
    {
        return Bytes(block.begin() + (std::ptrdiff_t)start[page],
                     block.begin() + (std::ptrdiff_t)start[page + 1]);
    }
};

Loaded Load(const Bytes &file)
{
    const std::string dir = MakeTempDir("builder-pages");
    DB_WriteFile(dir + "/vswap.av4", file);
    char cwd[4096];
    const std::string old = getcwd(cwd, sizeof cwd) ? cwd : "/";
    EXPECT_EQ(chdir(dir.c_str()), 0);
    std::strcpy(extension, "av4");
    QuitHook = ThrowingQuit;

    Loaded l;
    try {
        PM_Startup();
        l.count = ChunksInFile;
        l.spritestart = PMSpriteStart;
        l.soundstart = PMSoundStart;
        l.infopadded = PMSoundInfoPagePadded;
        l.block.assign(PMPageData, PMPageData + PMPageDataSize);
        for (int i = 0; i <= ChunksInFile; i++)
            l.start.push_back((std::size_t)(PMPages[i] - PMPageData));
        for (int i = 0; i < ChunksInFile; i++)
            EXPECT_EQ((std::size_t)PM_GetPageSize(i), l.Size(i));
        EXPECT_EQ(PM_GetEnd(), PMPageData + PMPageDataSize);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "page file rejected: " << e.what();
    }
    PM_Shutdown();
    QuitHook = nullptr;
    EXPECT_EQ(chdir(old.c_str()), 0);
    return l;
}

// The recordings' lengths the way the sound layer rebuilds them from the information page
// and the page sizes.
std::vector<uint32_t> RecordingLengths(const Loaded &l)
{
    const int info = l.count - 1;
    const Bytes table = l.PageBytes(info);
    const int entries = (int)table.size() / 4;
    std::vector<uint32_t> lengths;
    for (int i = 0; i < entries; i++) {
        const int first = DB_Get16(table, 4 * i);
        if (first >= info)
            break;
        int end = info;
        if (i + 1 < entries) {
            const int next = DB_Get16(table, 4 * i + 4);
            if (next != 0 && l.soundstart + next <= info)
                end = l.soundstart + next;
        }
        uint32_t size = 0;
        for (int p = l.soundstart + first; p < end; p++)
            size += (uint32_t)l.Size(p);
        if (end == info && l.infopadded)
            size--;
        const uint32_t low = DB_Get16(table, 4 * i + 2);
        if (size > 0xFFFF && (size & 0xFFFF) < low)
            size -= 0x10000;
        lengths.push_back((size & ~0xFFFFu) | low);
    }
    return lengths;
}

// Draws a compiled sprite back into a 64 x 64 texel map, checking every field.
Sprite Decompile(const Bytes &page)
{
    Sprite s;
    const int first = DB_Get16(page, 0), last = DB_Get16(page, 2);
    EXPECT_LE(first, last);
    EXPECT_LE(last, 63);
    for (int x = first; x <= last; x++) {
        std::size_t at = DB_Get16(page, 4 + 2 * (x - first));
        for (;;) {
            const int end = DB_Get16(page, at);
            if (end == 0)
                break;
            const int source = (int16_t)DB_Get16(page, at + 2);
            const int startrow = DB_Get16(page, at + 4);
            at += 6;
            EXPECT_EQ(end % 2, 0);
            EXPECT_EQ(startrow % 2, 0);
            EXPECT_LT(startrow, end);
            EXPECT_LE(end, 128);
            for (int j = startrow / 2; j < end / 2; j++) {
                EXPECT_EQ(s.At(x, j), DB_CLEAR) << "texel drawn twice";
                s.Set(x, j, page.at((std::size_t)(source + j)));
            }
        }
    }
    return s;
}

Sprite Random(std::mt19937 &rng, unsigned clearpercent)
{
    Sprite s;
    for (auto &t : s.texel)
        t = rng() % 100 < clearpercent ? DB_CLEAR : (int16_t)(rng() % 256);
    return s;
}

TEST(BuilderPageFile, SpritesDrawBackExactly)
{
    std::mt19937 rng(3);
    std::vector<std::pair<const char *, Sprite>> cases;
    cases.emplace_back("transparent", Sprite());
    Sprite corner;
    corner.Set(63, 63, 255);            // 255 is an ordinary opaque colour
    cases.emplace_back("one texel in the last corner", corner);
    Sprite edges;
    edges.Set(0, 0, 0);
    edges.Set(0, 63, 9);
    edges.Set(7, 32, 1);
    cases.emplace_back("texels at column and row edges", edges);
    Sprite full;
    full.texel.fill(200);
    cases.emplace_back("opaque everywhere", full);
    cases.emplace_back("noise, mostly clear", Random(rng, 80));
    cases.emplace_back("noise, half clear (many posts)", Random(rng, 50));
    cases.emplace_back("noise, mostly opaque", Random(rng, 5));
    for (const auto &[name, sprite] : cases) {
        SCOPED_TRACE(name);
        const Bytes page = DB_CompileSprite(sprite);
        EXPECT_EQ(Decompile(page).texel, sprite.texel);
        EXPECT_LE(page.size(), 0x7FFFu);   // source offsets are signed 16-bit
    }
    // Only opaque texels are stored.
    EXPECT_EQ(DB_CompileSprite(corner).size(), 4u + 2 + 1 + 6 + 2);
    EXPECT_EQ(DB_Get16(DB_CompileSprite(corner), 0), 63);
}

TEST(BuilderPageFile, PagesLandWhereTheReaderPutsThem)
{
    // Odd sizes before the sprite range and before the information page, an absent page
    // inside each range, an empty page, and one absent page right before the last.
    std::vector<Page> pages = {
        Bytes(4095, 1), Page(), Bytes(3, 2),                  // walls: 0 .. 2
        Bytes(7, 3), Bytes{}, Page(), Bytes(10, 4),           // sprites: 3 .. 6
        Bytes(5, 5), Page(),                                  // sounds: 7 .. 8
        Bytes(4, 6),                                          // information page
    };
    const Bytes file = DB_BuildPageFile(pages, 3, 7);
    const Loaded l = Load(file);
    ASSERT_EQ(l.count, 10);
    EXPECT_EQ(l.spritestart, 3);
    EXPECT_EQ(l.soundstart, 7);
    for (int i = 0; i < l.count; i++) {
        SCOPED_TRACE(i);
        const Bytes got = l.PageBytes(i);
        const Bytes want = pages[i] ? *pages[i] : Bytes{};
        ASSERT_GE(got.size(), want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
        // Only a padding byte before the next page may follow.
        EXPECT_LE(got.size(), want.size() + 1);
        if ((i >= 3 && i < 7) || i == 9) {
            EXPECT_EQ(l.start[i] % 2, 0u);
        }
    }
    EXPECT_TRUE(l.infopadded);
}

TEST(BuilderPageFile, EmptyPageAtTheEndIsStoredAbsent)
{
    const std::vector<Page> pages = {Bytes(64, 1), Bytes{}};
    const Bytes file = DB_BuildPageFile(pages, 1, 1);
    EXPECT_EQ(DB_Get32(file, 6 + 4), 0u);
    EXPECT_EQ(Load(file).Size(1), 0u);

    EXPECT_THROW(DB_BuildPageFile(std::vector<Page>{Page(), Bytes{1}}, 1, 1), DB_Error);
    EXPECT_THROW(DB_BuildPageFile(std::vector<Page>{Bytes{1}, Bytes{1}}, 1, 0), DB_Error);
    EXPECT_THROW(DB_BuildPageFile(std::vector<Page>{Bytes{1}, Bytes(70000)}, 1, 1), DB_Error);
}

TEST(BuilderPageFile, RecordingsRebuildFromConsecutivePages)
{
    // Lengths around page borders and past 16 bits; an odd wall page and an odd sprite
    // page so that the reader pads both the sprite range and the information page.
    const std::vector<uint32_t> lengths = {1, 0, 4095, 4096, 4097, 65535, 65536, 70001, 3};
    std::vector<Recording> recs;
    for (uint32_t n : lengths) {
        Recording r;
        for (uint32_t i = 0; i < n; i++)
            r.samples.push_back((uint8_t)(i * 7 + n));
        recs.push_back(r);
    }
    bool padded[2] = {};
    for (int odd = 0; odd < 2; odd++) {
        SCOPED_TRACE(odd);
        std::vector<Page> pages = {Bytes(4097, 9), Bytes(odd ? 5 : 6, 8)};
        const Bytes info = DB_SplitRecordings(recs, pages);
        const int soundstart = 2;
        pages.emplace_back(info);
        const Loaded l = Load(DB_BuildPageFile(pages, 1, soundstart));
        padded[odd] = l.infopadded;
        EXPECT_EQ(RecordingLengths(l), lengths);
        // The samples run on from page to page.
        for (std::size_t r = 0; r < recs.size(); r++) {
            const int first = DB_Get16(info, 4 * r);
            const Bytes &want = recs[r].samples;
            const std::size_t from = l.start[soundstart + first];
            EXPECT_TRUE(std::equal(want.begin(), want.end(), l.block.begin() + (std::ptrdiff_t)from));
        }
    }
    EXPECT_NE(padded[0], padded[1]) << "one variant must pad the information page";
}

TEST(BuilderPageFile, DataSetPageRanges)
{
    DataSet ds;
    ds.walls.resize(3);
    ds.walls[1][DB_TexelIndex(5, 6)] = 77;
    ds.doors.resize(8);
    ds.sprites.resize(4);
    ds.sprites[2].Set(10, 20, 30);
    ds.recordings.resize(2);
    ds.recordings[1].samples.assign(5000, 128);
    const Loaded l = Load(DB_PageFileOf(ds));
    EXPECT_EQ(l.spritestart, 11);
    EXPECT_EQ(l.soundstart, 15);
    EXPECT_EQ(l.count, 15 + 1 + 2 + 1);
    EXPECT_EQ(l.block[l.start[1] + 5 * 64 + 6], 77);    // column-major as stored
    EXPECT_EQ(Decompile(l.PageBytes(13)).At(10, 20), 30);
    EXPECT_EQ(RecordingLengths(l), (std::vector<uint32_t>{0, 5000}));
}

}  // namespace
