// builder_mapfile_test.cpp - the map writers against the two-layer expansion: round trips
// on random and hostile planes, escaping, the tag as data, overlapping references, sizes,
// and the header and map-header layout.
#include "build/db_mapfile.h"
#include "build/db_synthetic.h"
#include "build/db_write.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace {

using Plane = std::array<uint16_t, DB_MAPWORDS>;

// A compressed plane back to its 4096 words through the game's two expanders. Words they
// fail to write keep a marker value, so a short or cut stream shows up as a mismatch.
Plane ExpandPlane(const Bytes &plane, uint16_t tag)
{
    const int32_t expanded = DB_Get16(plane, 0);
    EXPECT_EQ(expanded % 2, 0);
    std::vector<word> words((std::size_t)expanded / 2 + 1, 0xEEEE);
    CAL_TesselExpand(plane.data() + 2, (int32_t)plane.size() - 2, words.data(), expanded);
    EXPECT_EQ(words.at(0), DB_MAPWORDS * 2);
    Plane p;
    p.fill(0xEEEE);
    CA_RLEWexpand(words.data() + 1, expanded - 2, p.data(), DB_MAPWORDS * 2, tag);
    return p;
}

Plane Fill(const std::function<uint16_t(int)> &f)
{
    Plane p;
    for (int i = 0; i < DB_MAPWORDS; i++)
        p[i] = f(i);
    return p;
}

TEST(BuilderMapFile, PlanesSurviveBothLayers)
{
    std::mt19937 rng(7);
    const uint16_t tag = 0xABCD;
    const struct { const char *name; Plane plane; } cases[] = {
        {"zeros", Fill([](int) { return 0; })},
        {"random words", Fill([&](int) { return (uint16_t)rng(); })},
        {"all near tag words", Fill([](int i) { return (uint16_t)(0xA700 | (i * 37 & 0xFF)); })},
        {"all far tag words", Fill([](int i) { return (uint16_t)(0xA800 | (i & 0xFF)); })},
        {"tag bytes 0xA7 0xA8 low and high", Fill([&](int) {
             static constexpr uint16_t v[] = {0xA700, 0xA800, 0xA7A8, 0xA8A7, 0x00A7, 0x00A8, 0xA7FF};
             return v[rng() % 7]; })},
        {"every word the tag", Fill([](int) { return 0xABCD; })},
        {"tag scattered", Fill([&](int) { return rng() % 3 ? 0xABCD : (uint16_t)(rng() % 2); })},
        {"long runs", Fill([](int i) { return (uint16_t)(i / 700); })},
        {"period 3 (overlapping copies)", Fill([](int i) { return (uint16_t)(0xA7 + i % 3); })},
        {"small alphabet", Fill([&](int) { return (uint16_t)(rng() % 4 + 107); })},
        {"rows repeat far back", Fill([](int i) { return (uint16_t)((i % 64) * 5 + (i / 2048)); })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes packed = DB_CompressPlane(c.plane, tag);
        EXPECT_EQ(ExpandPlane(packed, tag), c.plane);
    }
}

TEST(BuilderMapFile, EscapesAndTagRuns)
{
    // A lone literal with a tag high byte is stored as tag | 0 and its low byte.
    const std::vector<uint16_t> lone{0xA712};
    EXPECT_EQ(DB_TesselCompress(lone), (Bytes{0x00, 0xA7, 0x12}));
    const std::vector<uint16_t> far{0xA8FF};
    EXPECT_EQ(DB_TesselCompress(far), (Bytes{0x00, 0xA8, 0xFF}));

    // A plain word equal to the tag is a run of one; short runs stay literal.
    const std::vector<uint16_t> words{5, 0xABCD, 6, 6, 6, 7, 7, 7, 7};
    EXPECT_EQ(DB_RLEWCompress(words, 0xABCD),
              (std::vector<uint16_t>{5, 0xABCD, 1, 0xABCD, 6, 6, 6, 0xABCD, 4, 7}));

    // Six equal words: one literal, then a near copy of distance 1 and length 5.
    const std::vector<uint16_t> six(6, 0x1234);
    EXPECT_EQ(DB_TesselCompress(six), (Bytes{0x34, 0x12, 0x05, 0xA7, 0x01}));
}

TEST(BuilderMapFile, OrdinaryMapsShrink)
{
    const DataSet ds = DB_SyntheticDataSet();
    const DB_MapFiles files = DB_BuildMapFiles(ds.maps, ds.rlewtag);
    EXPECT_LT(files.compressedbytes * 20, files.planebytes);

    // A busier plane of the kind levels have: rooms, walls and scattered objects.
    std::mt19937 rng(11);
    Plane plane = Fill([&](int i) {
        const int x = i % 64, y = i / 64;
        if (x % 16 == 0 || y % 12 == 0)
            return (uint16_t)(1 + (x / 16 + y / 12) % 5);
        return (uint16_t)(108 + x / 16 + 4 * (y / 12) % 30);
    });
    for (int k = 0; k < 200; k++)
        plane[rng() % DB_MAPWORDS] = (uint16_t)(23 + rng() % 50);
    const Bytes packed = DB_CompressPlane(plane, 0xABCD);
    EXPECT_LT(packed.size() * 3, (std::size_t)DB_MAPWORDS * 2);
    EXPECT_EQ(ExpandPlane(packed, 0xABCD), plane);
}

void ThrowingQuit(const char *message) { throw std::runtime_error(message); }

// The map files written into a fresh working directory and read by the map set-up.
struct MapDir {
    std::string old;
    MapDir(const DB_MapFiles &files)
    {
        const std::string dir = MakeTempDir("builder-maps");
        DB_WriteFile(dir + "/maphead.av4", files.maphead);
        DB_WriteFile(dir + "/gamemaps.av4", files.gamemaps);
        char cwd[4096];
        old = getcwd(cwd, sizeof cwd) ? cwd : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
        std::strcpy(extension, "av4");
        QuitHook = ThrowingQuit;
    }
    ~MapDir()
    {
        CA_Shutdown();
        QuitHook = nullptr;
        EXPECT_EQ(chdir(old.c_str()), 0);
    }
};

TEST(BuilderMapFile, MapsLoadThroughTheMapSetup)
{
    std::vector<Map> maps(2);
    maps[0].number = 3;
    maps[0].name = "A name longer than fifteen";
    maps[0].planes[1][5] = 0xA7A7;
    maps[0].planes[0][4095] = 0x4242;
    maps[1].number = 0;
    maps[1].planes[0].fill(0x1234);
    maps[1].planes[1].fill(0x4242);
    const uint16_t tag = 0x4242;
    const DB_MapFiles files = DB_BuildMapFiles(maps, tag);
    ASSERT_EQ(files.maphead.size(), 42u);

    MapDir dir(files);
    CAL_SetupMapFile();
    EXPECT_EQ(RLEWtag, tag);
    for (int m = 0; m < 10; m++) {
        SCOPED_TRACE(m);
        const Map *map = m == 3 ? &maps[0] : m == 0 ? &maps[1] : nullptr;
        if (!map) {
            EXPECT_EQ(mapheaderseg[m], nullptr);
            EXPECT_THROW(CA_CacheMap(m), std::runtime_error);
            continue;
        }
        ASSERT_NE(mapheaderseg[m], nullptr);
        EXPECT_EQ(mapheaderseg[m]->width, 64);
        EXPECT_EQ(mapheaderseg[m]->height, 64);
        EXPECT_EQ(std::string(mapheaderseg[m]->name, strnlen(mapheaderseg[m]->name, 16)),
                  map->name.substr(0, 15));
        for (int twice = 0; twice < 2; twice++) {
            CA_CacheMap(m);
            for (int p = 0; p < MAPPLANES; p++)
                EXPECT_TRUE(std::equal(map->planes[p].begin(), map->planes[p].end(), mapsegs[p]));
        }
        // Plane 2 is stored too, though the game never loads it.
        const Bytes &g = files.gamemaps;
        const uint32_t start = mapheaderseg[m]->planestart[2];
        const Bytes plane(g.begin() + start, g.begin() + start + mapheaderseg[m]->planelength[2]);
        EXPECT_EQ(ExpandPlane(plane, tag), map->planes[2]);
    }
}

TEST(BuilderMapFile, RejectsMapNumbers)
{
    std::vector<Map> maps(2);
    maps[0].number = 3;
    maps[1].number = 3;
    EXPECT_THROW(DB_BuildMapFiles(maps, 0xABCD), DB_Error);
    maps[1].number = 100;
    EXPECT_THROW(DB_BuildMapFiles(maps, 0xABCD), DB_Error);
    maps[1].number = 12;                // beyond the ten the game reads: a longer header
    EXPECT_EQ(DB_BuildMapFiles(maps, 0xABCD).maphead.size(), 2u + 4 * 13);
}

}  // namespace
