// render_wide_test.cpp - wall frames at wide screens against reference
// hashes: at these sizes neighbouring columns share posts and single
// texels cover many rows, so the drawing takes other paths than at
// 320 x 200. Fixed views and a batch of random viewpoints, in the whole
// screen and in a view smaller than the screen.
#include "render_fixture.h"

namespace {

using namespace render_fixture;

// A hall with pillars, doors in several states, an animated wall, a moving
// push wall and the map border to the north and west.
const std::vector<std::string> kLevel = {
    "........................",   //  0
    "..B..C..................",   //  1
    "........................",   //  2
    "...D.......GGGG-GGGG....",   //  3  plain door (15,3)
    "...........G.......|....",   //  4  vertical door (19,4)
    "...E.......G...~...G....",   //  5  animated wall (15,5)
    "...........G.......G....",   //  6
    "....F......GGGG=GGGG....",   //  7  exit door (15,7)
    "........................",   //  8
    "..H.....................",   //  9
    "............M...........",   // 10  push wall M (12,10)
    "........................",   // 11
    ".....I..........J.......",   // 12
    "........................",   // 13
};

struct View
{
    const char *name;
    double x, y;
    int angle;
};

const View kViews[] = {
    {"hall", 1.5, 8.5, 10},
    {"pillar_close", 2.45, 3.4, 5},
    {"corner", 0.3, 0.3, 315},
    {"doors", 15.5, 1.5, 270},
    {"room", 13.2, 5.5, 20},
    {"pushwall", 9.5, 11.5, 30},
};

struct Size
{
    uint32_t w, h;
    int size;
};

const Size kSizes[] = {{1920, 1080, 21}, {1280, 800, 17}};

std::string SizeName(const Size &s)
{
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

class RenderWide : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetMode(320, 200, 19);
        LoadDataSet(MakeDataSet({MakeMap(0, kLevel)}));
    }

    static void Prepare()
    {
        SetupLevel(0);
        gamestate.weapon = -1;
        doorposition[0] = 0x8000;
        doorposition[1] = 0x2400;
        SetPushWall(12, 10, 1, 21);
        frameon = 16;
    }

    static void Render()
    {
        VL_ClearScreen(bordercol);
        ASSERT_TRUE(DrawThreeDView());
    }
};

TEST_F(RenderWide, ReferenceFrames)
{
    GoldenSet golden("walls_wide");
    for (const Size &s : kSizes)
    {
        SetMode(s.w, s.h, s.size);
        for (const View &v : kViews)
        {
            SCOPED_TRACE(v.name);
            Prepare();
            PlacePlayer(v.x, v.y, v.angle);
            Render();
            golden.Check(std::string(v.name) + "_" + SizeName(s));
        }
    }
}

// Many random viewpoints inside the map, each frame folded into one hash,
// with the walls drawn on the drawing thread and on the calling thread.
// The expected values were taken from frames drawn column by column.
TEST_F(RenderWide, RandomViewpoints)
{
    const uint64_t expected[] = {0x0f24c173c32935c7ull, 0x79917f8bbacab3f9ull};
    const bool threaded = wallthread;
    for (size_t k = 0; k < 2 * std::size(kSizes); k++)
    {
        wallthread = k >= std::size(kSizes);
        SCOPED_TRACE(wallthread ? "walls on the drawing thread" : "walls on this thread");
        const Size &s = kSizes[k % std::size(kSizes)];
        SetMode(s.w, s.h, s.size);
        uint32_t seed = 2024;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
        uint64_t folded = 0;
        for (int i = 0; i < 40; i++)
        {
            Prepare();
            doorposition[0] = (word)next();
            player->x = (fixed)(next() % (24 << 16));
            player->y = (fixed)(next() % (14 << 16));
            player->angle = (int16_t)(next() % 360);
            Render();
            folded = folded * 31 + HashScreen();
        }
        EXPECT_EQ(folded, expected[k % std::size(kSizes)]) << SizeName(s);
    }
    wallthread = threaded;
}

} // namespace
