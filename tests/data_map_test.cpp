// data_map_test.cpp - the two map expansion layers and the map files:
// back-references, escapes and runs, bounds on bad streams, loading maps
// written by the builder, and damaged or missing files.
#include "data_fixture.h"
#include "build/db_mapfile.h"

#include <array>

using namespace data_fixture;

namespace {

// A marker that none of the expected outputs contains as data, so a word still holding it was not
// written.
constexpr word kUnset = 0xEEEE;
// The high byte is neither 0xA7 nor 0xA8, so the tag passes through the Tessel layer as an
// ordinary word and only the RLEW layer reacts to it.
constexpr word kTag = 0xABCD;

struct TesselCase
{
    const char *what;
    Bytes source;
    int32_t length;                 // bytes of output asked for
    std::vector<word> expected;     // kUnset where nothing may be written
};

TEST(MapExpand, TesselBackReferencesEscapesAndBadStreams)
{
    // A code is a count byte, then 0xA7 with a distance back in words, or 0xA8 with a word index
    // from the output start. 05 A7 01 after 0x1234 adds five copies, six words in all; 02 A8 01 00
    // copies two words from index 1. Count 0 is an escape: 00 A7 55 is the word 0xA755. A bad code
    // ends the expansion without writing any of its words, even when only the room is short: five
    // words into two writes none.
    const std::vector<TesselCase> cases = {
        {"near distance 1 repeats the previous word", {0x34, 0x12, 0x05, 0xA7, 0x01}, 12,
         {0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234}},
        {"overlapping near copy repeats the pattern", {1, 0, 2, 0, 0x04, 0xA7, 0x02}, 12,
         {1, 2, 1, 2, 1, 2}},
        {"far reference from an absolute position", {1, 0, 2, 0, 3, 0, 0x02, 0xA8, 0x01, 0x00}, 10,
         {1, 2, 3, 2, 3}},
        {"escaped literals with a tag high byte", {0x00, 0xA7, 0x55, 0x00, 0xA8, 0x66}, 4,
         {0xA755, 0xA866}},
        {"near reference before the output start", {1, 0, 0x02, 0xA7, 0x03, 9, 0}, 8,
         {1, kUnset, kUnset, kUnset}},
        {"near distance 0 would read an unwritten word", {1, 0, 0x02, 0xA7, 0x00}, 6,
         {1, kUnset, kUnset}},
        {"far reference not before the output", {1, 0, 0x01, 0xA8, 0x01, 0x00}, 6,
         {1, kUnset, kUnset}},
        {"copy longer than the room left stops at once", {1, 0, 0x05, 0xA7, 0x01}, 6,
         {1, kUnset, kUnset}},
        {"source ends inside a word", {1, 0, 2}, 6, {1, kUnset, kUnset}},
        {"source ends before a distance byte", {1, 0, 0x02, 0xA7}, 6, {1, kUnset, kUnset}},
        {"odd length makes whole words only", {1, 0, 2, 0, 3, 0}, 5, {1, 2, kUnset}},
    };
    for (const TesselCase &c : cases)
    {
        // The buffer is as long as the expected list, so the comparison covers the unwritten words
        // as well.
        std::vector<word> out(c.expected.size(), kUnset);
        CAL_TesselExpand(c.source.data(), (int32_t)c.source.size(), out.data(), c.length);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

struct RlewCase
{
    const char *what;
    std::vector<word> source;
    int32_t length;
    std::vector<word> expected;
};

TEST(MapExpand, RlewRunsAreClippedAndStopAtTheSourceEnd)
{
    // A run is tag, count, value: 5, tag, 3, 7 gives 5, 7, 7, 7. With count 0 the value word is
    // still consumed, so 9 vanishes and 4 comes next. Unlike a Tessel copy, a run too long for the
    // room is cut to fit: 100 words into 4 bytes writes two.
    const std::vector<RlewCase> cases = {
        {"plain words", {1, 2, 3}, 6, {1, 2, 3}},
        {"a run", {5, kTag, 3, 7}, 8, {5, 7, 7, 7}},
        {"a run of count 0 outputs nothing", {kTag, 0, 9, 4}, 2, {4}},
        {"a word equal to the tag as a run of one", {kTag, 1, kTag, 2}, 4, {kTag, 2}},
        {"a run is clipped at the end", {kTag, 100, 8}, 4, {8, 8, kUnset}},
        {"an incomplete run ends the expansion", {1, kTag, 5}, 6, {1, kUnset, kUnset}},
        {"a short source leaves the rest", {1}, 6, {1, kUnset, kUnset}},
    };
    for (const RlewCase &c : cases)
    {
        std::vector<word> out(c.expected.size(), kUnset);
        // Both lengths are in bytes, hence the doubling of the word count.
        CA_RLEWexpand(c.source.data(), (int32_t)c.source.size() * 2, out.data(), c.length, kTag);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// A plane with runs, tag words and tag-like high bytes, so both layers work.
std::array<uint16_t, MAPAREA> Plane(int seed)
{
    std::array<uint16_t, MAPAREA> p{};
    for (int i = 0; i < MAPAREA; i++)
    {
        // Planes are stored row by row, 64 words to a row. The border is all 1 and gives long
        // runs, and the interior is mostly 8 x 8 blocks of 107 to 111. Since x + y is at most 124
        // inside, the tag-like words keep the high byte 0xA7.
        int x = i % 64, y = i / 64;
        if (x == 0 || y == 0 || x == 63 || y == 63)
            p[i] = 1;
        else if ((x + seed) % 17 == 0)
            p[i] = kTag;
        else if ((x * y + seed) % 29 == 0)
            p[i] = (uint16_t)(0xA700 + ((x + y) & 0x1FF));
        else
            p[i] = (uint16_t)(107 + ((x / 8 + y / 8 + seed) % 5));
    }
    return p;
}

// A plane of noise, whose compressed form outgrows the shared buffer.
std::array<uint16_t, MAPAREA> NoisyPlane(uint32_t seed)
{
    std::array<uint16_t, MAPAREA> p{};
    for (uint16_t &w : p)
    {
        // Unsigned arithmetic wraps, so the same seed gives the same plane on each run. The upper
        // half of the state is used as the word.
        seed = seed * 1103515245u + 12345u;
        w = (uint16_t)(seed >> 16);
    }
    return p;
}

Map MakeMap(int number)
{
    Map m;
    m.number = number;
    m.name = "Map " + std::to_string(number);
    for (int plane = 0; plane < 3; plane++)
    {
        // Every map number and plane pair gets a seed of its own, so a plane loaded from the wrong
        // map or slot differs from the expected one.
        auto words = Plane(number * 3 + plane);
        std::copy(words.begin(), words.end(), m.planes[plane].begin());
    }
    return m;
}

// The tag passed here ends up in the header file, from which the reader sets RLEWtag.
void WriteMaps(const std::vector<Map> &maps)
{
    DB_MapFiles files = DB_BuildMapFiles(maps, kTag);
    WriteFile("maphead.av4", files.maphead);
    WriteFile("gamemaps.av4", files.gamemaps);
}

// Compares a whole plane of the map cached last; CA_CacheMap must have run before.
bool PlaneIs(int plane, const Map &m)
{
    return std::equal(m.planes[plane].begin(), m.planes[plane].end(), mapsegs[plane]);
}

using MapFile = DataDir;

TEST_F(MapFile, LoadsTheMapsTheBuilderWrites)
{
    std::vector<Map> maps = {MakeMap(0), MakeMap(3), MakeMap(9)};
    const auto noise = NoisyPlane(7);
    // Map 9 gets a noise plane whose coded length exceeds BUFFERSIZE, which is checked below, so
    // loading it covers planes too big for the shared buffer.
    std::copy(noise.begin(), noise.end(), maps[2].planes[1].begin());
    WriteMaps(maps);
    CAL_SetupMapFile();

    EXPECT_EQ(RLEWtag, kTag);
    EXPECT_NE(mapheaderseg[0], nullptr);
    EXPECT_EQ(mapheaderseg[1], nullptr);
    EXPECT_STREQ(mapheaderseg[3]->name, "Map 3");
    EXPECT_EQ(mapheaderseg[3]->width, 64);
    EXPECT_GT(mapheaderseg[9]->planelength[1], BUFFERSIZE);

    // The second round loads map 0 after map 9, so each plane must fully replace what an earlier
    // map left in mapsegs.
    for (int round = 0; round < 2; round++)
    {
        for (const Map &m : maps)
        {
            CA_CacheMap(m.number);
            EXPECT_EQ(mapon, m.number);
            EXPECT_TRUE(PlaneIs(0, m)) << m.number;
            EXPECT_TRUE(PlaneIs(1, m)) << m.number;
        }
    }
}

TEST_F(MapFile, MapsOutsideTheFileEndTheProgram)
{
    WriteMaps({MakeMap(2)});
    CAL_SetupMapFile();
    // Only map 2 exists. The numbers cover a negative one, two slots without a map, and 10, which
    // lies past the last slot.
    for (int mapnum : {-1, 0, 9, 10})
        EXPECT_EQ(QuitMessage([&] { CA_CacheMap(mapnum); }),
                  "CA_CacheMap: map " + std::to_string(mapnum) + " is not in the map file!");
}

TEST_F(MapFile, BadPlaneStreamsLoadWithoutReadingOrWritingOutside)
{
    // A plane whose outer size is 0, and one of garbage references: both
    // give a plane of zeros where nothing was expanded.
    Map m = MakeMap(0);
    DB_MapFiles files = DB_BuildMapFiles(std::vector<Map>{m}, kTag);
    Bytes &g = files.gamemaps;
    // The header file begins with the two-byte tag, so map 0's offset is at byte 2. That map's
    // header in turn begins with the four-byte starts of its planes.
    const size_t header = DB_Get32(files.maphead, 2);
    const uint32_t start0 = DB_Get32(g, header), start1 = DB_Get32(g, header + 4);
    // The first word of a plane is its size after the outer layer; 0 leaves nothing to expand.
    Poke16(g, start0, 0);
    // Starting two bytes in keeps the size word, so the expander still sets out to produce a full
    // plane from broken codes.
    for (size_t i = start1 + 2; i < start1 + 40; i++)
        g[i] = (i & 1) ? 0xA8 : 0xFF;
    WriteFile("maphead.av4", files.maphead);
    WriteFile("gamemaps.av4", g);

    CAL_SetupMapFile();
    CA_CacheMap(0);
    for (int i = 0; i < MAPAREA; i++)
        ASSERT_EQ(mapsegs[0][i], 0) << i;
    // Only the last word is checked, because words may be expanded before the bad codes stop the
    // stream.
    EXPECT_EQ(mapsegs[1][MAPAREA - 1], 0);
}

TEST_F(MapFile, DamagedOrMissingFilesEndWithAMessageNamingTheFile)
{
    DB_MapFiles files = DB_BuildMapFiles(std::vector<Map>{MakeMap(0)}, kTag);
    const uint32_t header = DB_Get32(files.maphead, 2);
    struct Case
    {
        const char *what;
        std::function<void(Bytes &head, Bytes &maps)> damage;
        std::string message;
    };
    // 41 bytes is one short of a tag and ten four-byte offsets. Ten bytes before the end cannot
    // hold a map header. Header + 4 is the start of plane 1, and header + 12 the length of plane
    // 0, where 1 is less than the two-byte size word. 0xFFFFFFF0 is -16 as a signed start.
    const std::vector<Case> cases = {
        {"short header file", [](Bytes &h, Bytes &) { h.resize(41); }, "maphead.av4 is damaged!"},
        {"map header past the end", [](Bytes &h, Bytes &m) { Poke32(h, 2, (uint32_t)m.size() - 10); },
         "gamemaps.av4 is damaged!"},
        {"plane past the end", [&](Bytes &, Bytes &m) { Poke32(m, header + 4, (uint32_t)m.size()); },
         "gamemaps.av4 is damaged!"},
        {"plane shorter than its size word", [&](Bytes &, Bytes &m) { Poke16(m, header + 12, 1); },
         "gamemaps.av4 is damaged!"},
        {"negative plane start", [&](Bytes &, Bytes &m) { Poke32(m, header, 0xFFFFFFF0u); },
         "gamemaps.av4 is damaged!"},
    };
    for (const Case &c : cases)
    {
        Bytes head = files.maphead, maps = files.gamemaps;
        c.damage(head, maps);
        WriteFile("maphead.av4", head);
        WriteFile("gamemaps.av4", maps);
        EXPECT_EQ(QuitMessage(CAL_SetupMapFile), c.message) << c.what;
        CA_Shutdown();
    }

    // The header file from the last case is intact, so only gamemaps.av4 fails. With both gone,
    // the message names maphead.av4, as that one is opened first.
    std::remove("gamemaps.av4");
    EXPECT_EQ(QuitMessage(CAL_SetupMapFile), "Can't open gamemaps.av4!\n");
    std::remove("maphead.av4");
    EXPECT_EQ(QuitMessage(CAL_SetupMapFile), "Can't open maphead.av4!\n");
}

TEST(MapBytes, ReadWordAndLongWordAreLittleEndianAndAdvance)
{
    const byte data[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0xF2};
    const byte *p = data;
    // The reads take two and then four bytes, moving p by 6 in all. The top byte 0xF2 makes the
    // second value negative, which checks the sign bit too.
    EXPECT_EQ(READWORD(p), 0x1234);
    EXPECT_EQ(READLONGWORD(p), (int32_t)0xF2345678);
    EXPECT_EQ(p, data + 6);
}

} // namespace
