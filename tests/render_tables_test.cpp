// render_tables_test.cpp - trigonometric and projection tables, view sizes,
// the wall texture tables and the new-game record.
#include "render_fixture.h"

// gamestate is packed: its fields are compared as values (+field), never
// bound to references.

namespace {

using render_fixture::SetMode;

TEST(RenderTables, TangentAndSineValues)
{
    BuildTables();
    EXPECT_EQ(finetangent[0], 57);
    EXPECT_EQ(finetangent[899], 75098708);
    EXPECT_EQ(sintable[30], 32767);            // truncated, not rounded
    EXPECT_EQ(sintable[90], 65536);
    EXPECT_EQ(sintable[270], -65536);
    for (int a : {0, 180, 360})
        EXPECT_EQ(sintable[a], 0) << a;
    EXPECT_EQ(costable[0], 65536);
    for (int a = 0; a < 360; a++)
        ASSERT_EQ(costable[a], sintable[a + 90]) << a;
    for (int i = 1; i < 90; i++)
    {
        ASSERT_EQ(sintable[180 - i], sintable[i]) << i;
        ASSERT_EQ(sintable[180 + i], -sintable[i]) << i;
        ASSERT_EQ(sintable[360 + i], sintable[i]) << i;
    }
    for (int i = 1; i < 900; i++)
        ASSERT_GT(finetangent[i], finetangent[i - 1]) << i;
}

TEST(RenderTables, WallTextureTables)
{
    SetupWalls();
    EXPECT_EQ(horizwall[0], 0);
    EXPECT_EQ(vertwall[0], 0);
    EXPECT_EQ(horizwall[1], 0);
    EXPECT_EQ(vertwall[1], 1);
    EXPECT_EQ(horizwall[63], 124);
    EXPECT_EQ(vertwall[63], 125);
}

struct ViewCase
{
    uint32_t sw, sh;
    int      size;
    int      width, height, centerx, shootdelta, screenx, screeny;
    fixed    scale;
    int32_t  heightnumerator;
};

TEST(RenderTables, ViewSizes)
{
    const ViewCase cases[] = {
        {320, 200, 19, 304, 152, 151, 30, 8, 4, 207, 211968},
        {320, 200, 20, 320, 160, 159, 32, 0, 0, 218, 223232},
        {320, 200, 21, 320, 200, 159, 32, 0, 0, 218, 223232},
        {320, 200, 4, 64, 32, 31, 6, 128, 64, 43, 44032},
        {640, 400, 19, 608, 304, 303, 60, 16, 8, 415, 424960},
        // Not a multiple of 16: the full-screen view is rounded down and
        // still starts at the left edge.
        {1000, 300, 21, 992, 300, 495, 99, 0, 0, 678, 694272},
    };
    for (const ViewCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " size " << c.size);
        SetMode(c.sw, c.sh, c.size);
        EXPECT_EQ(viewsize, c.size);
        EXPECT_EQ(viewwidth, c.width);
        EXPECT_EQ(viewheight, c.height);
        EXPECT_EQ(halfviewheight, c.height / 2);
        EXPECT_EQ(centerx, c.centerx);
        EXPECT_EQ(shootdelta, c.shootdelta);
        EXPECT_EQ(viewscreenx, c.screenx);
        EXPECT_EQ(viewscreeny, c.screeny);
        EXPECT_EQ(screenofs, c.screeny * (int)bufferPitch + c.screenx);
        EXPECT_EQ(focallength, FOCAL_LENGTH);
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(heightnumerator, c.heightnumerator);
    }
}

TEST(RenderTables, PixelAngles)
{
    SetMode(320, 200, 20);
    EXPECT_EQ(pixelangle[159], 0);
    EXPECT_EQ(pixelangle[160], 0);
    EXPECT_EQ(pixelangle[0], 360);
    EXPECT_EQ(pixelangle[319], -360);

    // The field of view is nearly the same at every width.
    for (uint32_t w : {320u, 640u, 1920u})
    {
        SetMode(w, w * 5 / 8, 20);
        EXPECT_NEAR(pixelangle[0], 360, 1) << w;
        for (int i = 0; i < viewwidth; i++)
            ASSERT_EQ(pixelangle[i], -pixelangle[viewwidth - 1 - i]) << w << " " << i;
        for (int i = 1; i < viewwidth; i++)
            ASSERT_LE(pixelangle[i], pixelangle[i - 1]) << w << " " << i;
    }
}

TEST(RenderTables, ShowViewSizeKeepsTheView)
{
    SetMode(320, 200, 19);
    VL_ClearScreen(5);
    ShowViewSize(12);
    EXPECT_EQ(viewwidth, 304);
    EXPECT_EQ(viewheight, 152);
    const byte *p = (const byte *)screenBuffer->pixels;
    // Size 12 is 192 x 96 at (64, 32): its view area is cleared to 0 inside
    // the border colour; the status bar area keeps its pixels.
    EXPECT_EQ(p[100 * bufferPitch + 160], 0);
    EXPECT_EQ(p[10 * bufferPitch + 10], 127);
    EXPECT_EQ(p[180 * bufferPitch + 160], 5);
    ShowViewSize(21);
    for (uint32_t y = 0; y < screenHeight; y += 7)
        for (uint32_t x = 0; x < screenWidth; x += 7)
            ASSERT_EQ(p[y * bufferPitch + x], 0);
    EXPECT_EQ(viewwidth, 304);
    EXPECT_EQ(viewheight, 152);

    // The preview takes the step's size as it is, not rounded to an even
    // height: at 320 x 240 size 17 is 163 rows high, so the view starts at
    // row 18 and its shadow line lies on row 17.
    SetMode(320, 240, 19);
    p = (const byte *)screenBuffer->pixels;
    VL_ClearScreen(5);
    ShowViewSize(17);
    EXPECT_EQ(p[16 * bufferPitch + 160], 127);
    EXPECT_EQ(p[17 * bufferPitch + 160], 0);
    EXPECT_EQ(p[181 * bufferPitch + 160], 125);
    EXPECT_EQ(viewheight, 182);
}

struct PixelCase
{
    int  x, y;
    byte color;
};

// The view at size 19 is 304 x 152 at (8, 4): a black view area inside the
// border colour with a bevel of shadow (0) and light (125) lines and a
// corner (124); beside the status bar two strips of border colour.
TEST(RenderTables, PlayBorder)
{
    SetMode(320, 200, 19);
    VL_ClearScreen(5);
    DrawPlayBorder();
    const byte *p = (const byte *)screenBuffer->pixels;
    const PixelCase cases[] = {
        {0, 0, 127},   {160, 2, 127},  {8, 4, 0},      {311, 155, 0},
        {7, 3, 0},     {311, 3, 0},    {7, 100, 0},    {8, 156, 125},
        {312, 156, 125}, {312, 3, 125}, {312, 100, 125}, {7, 156, 124},
        {3, 180, 127}, {316, 199, 127}, {160, 180, 5}, {8, 180, 5},
    };
    for (const PixelCase &c : cases)
        EXPECT_EQ(p[c.y * bufferPitch + c.x], c.color) << c.x << "," << c.y;

    // Another border colour also repaints the frame around the status bar.
    bordercol = 40;
    VL_ClearScreen(5);
    DrawPlayBorder();
    bordercol = 127;
    const PixelCase other[] = {{160, 162, 40}, {9, 197, 39}, {106, 197, 38}, {267, 197, 37},
                               {311, 170, 38}, {311, 190, 37}, {160, 180, 5}};
    for (const PixelCase &c : other)
        EXPECT_EQ(p[c.y * bufferPitch + c.x], c.color) << c.x << "," << c.y;
}

TEST(RenderTables, NewGameStartsFresh)
{
    memset(&gamestate, 0xA5, sizeof gamestate);
    LevelRatios[4].kill = 77;
    startgame = false;
    NewGame(2, 1);
    EXPECT_EQ(+gamestate.difficulty, 2);
    EXPECT_EQ(+gamestate.episode, 1);
    EXPECT_EQ(+gamestate.mapon, 0);
    EXPECT_EQ(+gamestate.score, 0);
    EXPECT_EQ(+gamestate.levelscore, 0);
    EXPECT_EQ(+gamestate.nextlifescore, 40000);
    EXPECT_EQ(+gamestate.lives, 3);
    EXPECT_EQ(+gamestate.health, 100);
    EXPECT_EQ(+gamestate.ammo, 8);
    EXPECT_EQ(+gamestate.keys, 0);
    EXPECT_EQ(+gamestate.weapon, weapon_pistol);
    EXPECT_EQ(+gamestate.topweapon, weapon_pistol);
    EXPECT_EQ(+gamestate.pickedweapon, weapon_pistol);
    EXPECT_EQ(+gamestate.victoryrun, 0);
    EXPECT_EQ(+gamestate.leveltics, 0);
    const byte *raw = (const byte *)&gamestate;
    for (int i = 62; i < 70; i++)
        EXPECT_EQ(raw[i], 0) << i;
    EXPECT_TRUE(startgame);
    EXPECT_EQ(LevelRatios[4].kill, 77);     // kept until the level is completed again
}

} // namespace
