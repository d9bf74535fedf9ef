// render_golden_test.cpp - the wall ray caster against reference frames of a
// fixture level (walls of several codes, doors open, half open and closed
// beside their frames, the map border, a moving push wall seen from outside
// and from inside its tile), and the measurable rules behind the pictures.
#include "render_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace render_fixture;

// The drawing touches the map's north and west edges, so rays leave the map
// there; everything east and south of it is wall code 1.
const std::vector<std::string> kLevel = {
    "....................",   //  0
    ".B.C.D..............",   //  1
    "....................",   //  2
    "..GGGG-GGGG=GGGG....",   //  3  plain door (6,3), exit door (11,3)
    "..G..........~.G....",   //  4  animated wall (13,4)
    "..G..H....I....G....",   //  5
    "..G............!....",   //  6  locked vertical door (15,6)
    "..G............G....",   //  7
    "..GGGGGGGGGGGGGG....",   //  8
    "....................",   //  9
    "...KKKK...M.........",   // 10  push wall M (10,10)
    "...K..K.............",   // 11
    "...KKKK.........N...",   // 12  push wall N (16,12)
    "....................",   // 13
};

struct View
{
    const char *name;
    double x, y;
    int angle;
    void (*prepare)();     // door openings and the push wall of the view
};

void NoChange() {}
void HalfOpenDoor() { doorposition[0] = 0x8000; }
void OpenDoors()
{
    doorposition[0] = 0xFFFF;
    doorposition[1] = 0x3000;
}
void PushSouth() { SetPushWall(10, 10, 2, 24); }
void PushSouthDeep() { SetPushWall(10, 10, 2, 40); }
void PushWest() { SetPushWall(16, 12, 3, 20); }
void PushWestDeep() { SetPushWall(16, 12, 3, 40); }
void PushEast() { SetPushWall(10, 10, 1, 33); }
void PushNorth() { SetPushWall(16, 12, 0, 50); }

const View kViews[] = {
    {"border", 3.5, 1.5, 120, NoChange},
    {"doors", 8.5, 0.5, 250, HalfOpenDoor},
    {"doors_open", 8.5, 0.5, 290, OpenDoors},
    {"inside", 8.5, 6.5, 10, NoChange},
    {"locked_door", 12.5, 4.5, 330, NoChange},
    {"pushwall_south", 7.5, 12.7, 50, PushSouth},
    {"pushwall_west", 12.5, 12.5, 5, PushWest},
    {"pushwall_east", 12.7, 9.3, 200, PushEast},
    {"pushwall_north", 18.5, 13.5, 150, PushNorth},
    {"eye_in_pushwall_south", 10.5, 10.45, 270, PushSouthDeep},
    {"eye_in_pushwall_west", 16.5, 12.5, 180, PushWestDeep},
};

struct Size
{
    uint32_t w, h;
    int size;
};

const Size kSizes[] = {{320, 200, 19}, {640, 400, 20}};

class RenderGolden : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetMode(320, 200, 19);
        LoadDataSet(MakeDataSet({MakeMap(0, kLevel)}));
    }

    // Fresh level, then the view's own door and push-wall state. No weapon
    // in hand: these frames show the walls alone.
    static void Prepare(const View &v)
    {
        SetupLevel(0);
        gamestate.weapon = -1;
        v.prepare();
        PlacePlayer(v.x, v.y, v.angle);
        frameon = 0;
    }

    static void Render()
    {
        VL_ClearScreen(bordercol);
        ASSERT_TRUE(DrawThreeDView());
    }
};

TEST_F(RenderGolden, ReferenceFrames)
{
    GoldenSet golden("walls");
    for (const Size &s : kSizes)
    {
        SetMode(s.w, s.h, s.size);
        for (const View &v : kViews)
        {
            SCOPED_TRACE(v.name);
            Prepare(v);
            Render();
            golden.Check(std::string(v.name) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h));
        }
    }
}

// Screen widths that are not a multiple of 4 get padded buffer rows: the view
// still fills exactly its own rectangle, centred above the status bar, and
// shows the same frames as the references.
TEST_F(RenderGolden, PaddedRowsKeepTheViewInPlace)
{
    GoldenSet golden("walls_padded");
    const Size sizes[] = {{321, 201, 19}, {322, 200, 19}, {323, 203, 19},
                          {321, 201, 17}, {322, 200, 17}, {323, 203, 17}};
    constexpr byte kUntouched = 0xFF;          // no texture, ceiling or floor colour
    for (const Size &s : sizes)
    {
        SetMode(s.w, s.h, s.size);
        ASSERT_GT(bufferPitch, (int32_t)s.w);
        for (const char *name : {"border", "doors"})
        {
            const View &v = *std::find_if(std::begin(kViews), std::end(kViews),
                                          [&](const View &k) { return !strcmp(k.name, name); });
            const std::string key = std::string(v.name) + "_" + std::to_string(s.w) + "x" +
                                    std::to_string(s.h) + "_" + std::to_string(s.size);
            SCOPED_TRACE(key);
            Prepare(v);
            VL_ClearScreen(kUntouched);
            ASSERT_TRUE(DrawThreeDView());

            EXPECT_EQ(viewscreenx, ((int)s.w - viewwidth) / 2);
            const byte *p = (const byte *)screenBuffer->pixels;
            int inside = 0, outside = 0;
            for (int y = 0; y < (int)s.h; y++)
                for (int x = 0; x < (int)s.w; x++)
                {
                    const bool inView = x >= viewscreenx && x < viewscreenx + viewwidth &&
                                        y >= viewscreeny && y < viewscreeny + viewheight;
                    const bool drawn = p[(size_t)y * bufferPitch + x] != kUntouched;
                    inside += inView && !drawn;
                    outside += !inView && drawn;
                }
            EXPECT_EQ(inside, 0) << "pixels of the view left blank";
            EXPECT_EQ(outside, 0) << "pixels drawn outside the view";
            golden.Check(key);
        }
    }
}

// Facing exactly east, the two middle columns look straight ahead and the
// wall's height is heightnumerator / (z >> 8) for its distance z.
TEST_F(RenderGolden, HeightStraightAhead)
{
    SetMode(320, 200, 20);
    const fixed playerx[] = {0x48000, 0x100000, 0x13F000, 0x13FF80};
    for (fixed px : playerx)
    {
        SCOPED_TRACE(px);
        SetupLevel(0);
        gamestate.weapon = -1;
        PlacePlayer(0, 2.5, 0);
        player->x = px;
        Render();
        fixed z = (20 << 16) - px + FOCAL_LENGTH;
        if (z < MIN_DISTANCE)
            z = MIN_DISTANCE;
        EXPECT_EQ(wallheight[159], heightnumerator / (z >> 8));
        EXPECT_EQ(wallheight[160], heightnumerator / (z >> 8));
    }
    // The last one stands closer than the minimum distance: the post fills
    // its column of the view and nothing outside it.
    const byte *p = (const byte *)screenBuffer->pixels;
    EXPECT_NE(p[0 * bufferPitch + 160], 0x1D);
    EXPECT_NE(p[159 * bufferPitch + 160], FLOOR_COLOR);
    EXPECT_EQ(p[160 * bufferPitch + 160], bordercol);
}

TEST_F(RenderGolden, SpotvisMarksTilesPassed)
{
    SetMode(320, 200, 19);
    SetupLevel(0);
    PlacePlayer(4.5, 2.5, 0);
    Render();
    EXPECT_EQ(spotvis[4][2], 1);             // the player's own tile
    for (int x = 5; x < 20; x++)
        EXPECT_EQ(spotvis[x][2], 1) << x;    // passed straight ahead
    EXPECT_EQ(spotvis[20][2], 0);            // the wall that stopped the rays
    EXPECT_EQ(spotvis[8][10], 0);            // behind the viewer
}

// Animated walls show the next wall code every other 16 frames.
TEST_F(RenderGolden, AnimatedWall)
{
    SetMode(320, 200, 19);
    const View facing = {"animated", 11.5, 4.5, 0, NoChange};
    Prepare(facing);
    Render();
    const uint64_t first = HashScreen();
    frameon = 15;
    Render();
    EXPECT_EQ(HashScreen(), first);
    frameon = 16;
    Render();
    const uint64_t second = HashScreen();
    EXPECT_NE(second, first);

    Prepare(facing);
    SetMapWall(13, 4, 51);
    tilemap[13][4] = 51;
    Render();
    EXPECT_EQ(HashScreen(), second);
}

// Any eye position and angle, the eye outside the map included (a player
// near the edge has it behind him): the frame stays inside the view.
TEST_F(RenderGolden, AnyViewpointStaysInsideTheView)
{
    SetMode(320, 200, 17);
    const byte *p = (const byte *)screenBuffer->pixels;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int i = 0; i < 600; i++)
    {
        SetupLevel(0);
        gamestate.weapon = -1;
        doorposition[0] = (word)next();
        doorposition[1] = (word)next();
        SetPushWall(10, 10, (int)(next() % 4), (int)(next() % 64));
        player->x = (fixed)(next() % (64 << 16));
        player->y = (fixed)(next() % (64 << 16));
        if (i % 3 == 0)
            player->x = (fixed)(next() % 0x6000);      // eye off the west edge
        player->angle = (int16_t)(next() % 360);
        VL_ClearScreen(bordercol);
        ASSERT_TRUE(DrawThreeDView());
        for (uint32_t y = 0; y < screenHeight; y++)
            for (uint32_t x = 0; x < screenWidth; x++)
            {
                const bool inview = (int)x >= viewscreenx && (int)x < viewscreenx + viewwidth
                                 && (int)y >= viewscreeny && (int)y < viewscreeny + viewheight;
                if (!inview)
                {
                    ASSERT_EQ(p[y * bufferPitch + x], bordercol) << i << ": " << x << "," << y;
                }
            }
        // With the eye inside the map every ray ends on a wall, a door or
        // the border at a finite distance. (From outside, a ray may meet the
        // border so far off that its post has no height.)
        if (MapInside(focaltx, focalty))
        {
            for (int c = 0; c < viewwidth; c++)
                ASSERT_GT(wallheight[c], 0) << i << ": column " << c;
        }
    }
}

} // namespace
