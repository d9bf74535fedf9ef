// builder_mapfile_test.cpp - the map writers against the two-layer expansion: round trips
// on random and hostile planes, escaping, the tag as data, overlapping references, sizes,
// and the header and map-header layout.
#include "build/db_mapfile.h"
#include "build/db_synthetic.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using Plane = std::array<uint16_t, DB_MAPWORDS>;

// The outer expansion as the game does it, with every read and copy checked.
std::vector<uint16_t> TesselExpand(const Bytes &src, std::size_t at, std::size_t words)
{
    std::vector<uint16_t> out;
    auto byte = [&]() -> unsigned {
        EXPECT_LT(at, src.size()) << "stream read past its end";
        return at < src.size() ? src[at++] : 0;
    };
    while (out.size() < words) {
        const unsigned w = byte() | byte() << 8;
        const unsigned tag = w >> 8, n = w & 0xFF;
        if ((tag == DB_NEARTAG || tag == DB_FARTAG) && n == 0) {
            out.push_back((uint16_t)(tag << 8 | byte()));
        } else if (tag == DB_NEARTAG || tag == DB_FARTAG) {
            std::size_t from;
            if (tag == DB_NEARTAG) {
                const unsigned d = byte();
                EXPECT_GE(d, 1u);
                EXPECT_LE(d, out.size());
                from = out.size() - d;
            } else {
                from = byte() | byte() << 8;
                EXPECT_LT(from, out.size());
            }
            EXPECT_LE(out.size() + n, words) << "reference runs past the plane";
            for (unsigned k = 0; k < n && from + k < out.size(); k++)
                out.push_back(out[from + k]);
        } else {
            out.push_back((uint16_t)w);
        }
    }
    EXPECT_EQ(at, src.size()) << "bytes left after the last word";
    return out;
}

std::vector<uint16_t> RLEWExpand(const std::vector<uint16_t> &src, std::size_t from,
                                 std::size_t words, uint16_t tag)
{
    std::vector<uint16_t> out;
    std::size_t i = from;
    while (out.size() < words && i < src.size()) {
        const uint16_t v = src[i++];
        if (v != tag) {
            out.push_back(v);
            continue;
        }
        EXPECT_LE(i + 2, src.size());
        const uint16_t count = src.at(i), value = src.at(i + 1);
        i += 2;
        EXPECT_GT(count, 0) << "a run of 0 is never written";
        out.insert(out.end(), count, value);
    }
    EXPECT_EQ(i, src.size());
    return out;
}

// A compressed plane back to its 4096 words, through both layers.
Plane ExpandPlane(const Bytes &plane, uint16_t tag)
{
    const std::size_t expanded = DB_Get16(plane, 0);
    EXPECT_EQ(expanded % 2, 0u);
    const std::vector<uint16_t> words = TesselExpand(plane, 2, expanded / 2);
    EXPECT_EQ(words.at(0), DB_MAPWORDS * 2);
    const std::vector<uint16_t> out = RLEWExpand(words, 1, DB_MAPWORDS, tag);
    EXPECT_EQ(out.size(), (std::size_t)DB_MAPWORDS);
    Plane p{};
    std::copy_n(out.begin(), std::min<std::size_t>(out.size(), DB_MAPWORDS), p.begin());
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

TEST(BuilderMapFile, HeaderAndMapHeaders)
{
    std::vector<Map> maps(2);
    maps[0].number = 3;
    maps[0].name = "A name longer than fifteen";
    maps[0].planes[1][5] = 0xA7A7;
    maps[1].number = 0;
    maps[1].planes[0].fill(0x1234);
    const uint16_t tag = 0x4242;
    const DB_MapFiles files = DB_BuildMapFiles(maps, tag);

    ASSERT_EQ(files.maphead.size(), 42u);
    EXPECT_EQ(DB_Get16(files.maphead, 0), tag);
    for (int m = 0; m < 10; m++) {
        const int32_t pos = (int32_t)DB_Get32(files.maphead, 2 + 4 * m);
        const Map *map = m == 3 ? &maps[0] : m == 0 ? &maps[1] : nullptr;
        SCOPED_TRACE(m);
        if (!map) {
            EXPECT_LT(pos, 0);
            continue;
        }
        ASSERT_GE(pos, 0);
        ASSERT_LE((std::size_t)pos + DB_MAPHEADERSIZE, files.gamemaps.size());
        const Bytes &g = files.gamemaps;
        for (int p = 0; p < 3; p++) {
            const uint32_t start = DB_Get32(g, pos + 4 * p);
            const uint16_t length = DB_Get16(g, pos + 12 + 2 * p);
            const Bytes plane(g.begin() + start, g.begin() + start + length);
            EXPECT_EQ(ExpandPlane(plane, tag), map->planes[p]);
        }
        EXPECT_EQ(DB_Get16(g, pos + 18), 64);
        EXPECT_EQ(DB_Get16(g, pos + 20), 64);
        const std::string name(reinterpret_cast<const char *>(&g[pos + 22]));
        EXPECT_EQ(name, map->name.substr(0, 15));
    }

    maps[1].number = 3;
    EXPECT_THROW(DB_BuildMapFiles(maps, tag), DB_Error);
    maps[1].number = 100;
    EXPECT_THROW(DB_BuildMapFiles(maps, tag), DB_Error);
}

}  // namespace
