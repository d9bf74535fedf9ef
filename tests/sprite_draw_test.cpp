// sprite_draw_test.cpp - the visible-object pass: golden frames of statics
// against walls and view edges, the weapon, pickup bounds, rotation, draw
// order and the visible-sprite limit.
#include "render_fixture.h"

#include "game/dr_play.h"

#include <cmath>

using namespace render_fixture;

namespace {

constexpr int kBlank = 255;          // no sprite of the fixture uses this colour
constexpr int kMarker = 250;         // the demo marker's colour

// A recognisable sprite: a diamond with a gap band (several posts per
// column) in colours that vary by column and row from a base colour.
Sprite MakeSprite(int base)
{
    Sprite s;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
        {
            const double d = std::abs(x - 31.5) + std::abs(y - 31.5) * 0.6;
            if (d < 30 && !(y >= 40 && y < 44))
                s.Set(x, y, base + (((x >> 3) + (y >> 3)) & 7));
        }
    return s;
}

// A wholly opaque square with a one-texel frame.
Sprite MakeSolid(int fill, int frame)
{
    Sprite s;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            s.Set(x, y, (x == 0 || y == 0 || x == 63 || y == 63) ? frame : fill);
    return s;
}

const std::vector<std::string> kRoom = {
    "AAAAAAAAAAAAAAAA",
    "A..............A",
    "A..............A",
    "A..............A",
    "A.....B........A",
    "A..............A",
    "A..............A",
    "A..............A",
    "AAAAAAAAAAAAAAAA",
};

// Statics of the golden room: info-plane code 23 + statinfo entry.
const std::vector<InfoMark> kRoomInfo = {
    {2, 4, 20},                                    // the player, facing east
    {9, 5, 23 + 0},  {12, 2, 23 + 9}, {14, 6, 23 + 14}, {10, 4, 23 + 29},
    {4, 3, 23 + 1},  {4, 6, 23 + 41}, {6, 6, 23 + 23},
};

void LoadSpriteWorld()
{
    static bool loaded = false;
    if (loaded)
        return;
    DataSet ds = MakeDataSet({MakeMap(0, kRoom, kRoomInfo)});
    ds.sprites.resize(438);
    ds.sprites[0] = Sprite();
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++)
            ds.sprites[0].Set(x, y, kMarker);
    for (int n = 2; n < 50; n++)
        ds.sprites[n] = MakeSprite(16 + (n * 11) % 200);
    for (int n = 418; n < 438; n++)
        ds.sprites[n] = MakeSolid(100 + (n - 418), 20);
    LoadDataSet(ds);
    loaded = true;
}

void Frame(uint32_t width, uint32_t height, int size, double px, double py, int angle)
{
    SetMode(width, height, size);
    LoadSpriteWorld();
    SetupLevel(0);
    PlacePlayer(px, py, angle);
    gamestate.weapon = -1;
    ASSERT_TRUE(DrawThreeDView());
}

TEST(SpriteFrames, StaticsAgainstWallsAndViewEdges)
{
    GoldenSet golden("sprites");
    const struct { const char *name; double x, y; int angle; } views[] = {
        {"room", 2.5, 4.5, 0},              // behind the pillar, before walls, cut at both edges
        {"close", 5.6, 6.5, 0},             // taller than the view
        {"turned", 7.5, 6.5, 120},          // looking back across the room
    };
    for (auto size : {std::pair{320u, 200u}, std::pair{640u, 400u}})
        for (const auto &v : views)
        {
            Frame(size.first, size.second, 19, v.x, v.y, v.angle);
            golden.Check(std::string(v.name) + "_" + std::to_string(size.first) + "x" +
                         std::to_string(size.second));
        }
}

// Fills the view with the blank colour and prepares a frame's view state
// without the walls: every wall is infinitely far.
void BlankView(uint32_t width, uint32_t height, int size)
{
    SetMode(width, height, size);
    LoadSpriteWorld();
    SetupLevel(0);
    gamestate.weapon = -1;
    vbuf = (byte *)screenBuffer->pixels + screenofs;
    vbufPitch = bufferPitch;
    for (int y = 0; y < viewheight; y++)
        memset(vbuf + y * vbufPitch, kBlank, viewwidth);
    for (int x = 0; x < viewwidth; x++)
        wallheight[x] = 0;
    memset(spotvis, 0, sizeof spotvis);
}

byte ViewPixel(int x, int y) { return vbuf[y * vbufPitch + x]; }

TEST(SpriteWeapon, FillsTheViewTopToBottomCentred)
{
    for (auto size : {std::pair{320u, 200u}, std::pair{640u, 480u}})
    {
        BlankView(size.first, size.second, 19);
        gamestate.weapon = weapon_pistol;
        gamestate.weaponpic = 2;
        DrawPlayerWeapon();
        const int left = viewwidth / 2 - viewheight / 2, right = left + viewheight - 1;
        const byte fill = 100 + (423 + 2 - 418);
        int wrong = 0;
        for (int y = 0; y < viewheight; y++)
            for (int x = 0; x < viewwidth; x++)
            {
                const byte p = ViewPixel(x, y);
                if (x >= left && x <= right)
                    wrong += p != 20 && p != fill;
                else
                    wrong += p != kBlank;
            }
        EXPECT_EQ(wrong, 0) << size.first << "x" << size.second;
        EXPECT_EQ(ViewPixel(left, 0), 20);
        EXPECT_EQ(ViewPixel(right, viewheight - 1), 20);
        EXPECT_EQ(ViewPixel(viewwidth / 2, viewheight / 2), fill);

        demoplayback = true;                   // the marker goes over the weapon
        DrawPlayerWeapon();
        demoplayback = false;
        EXPECT_EQ(ViewPixel(left + 1, 1), kMarker);

        BlankView(size.first, size.second, 19);
        gamestate.weapon = weapon_knife;
        gamestate.victoryrun = 1;
        DrawPlayerWeapon();
        EXPECT_EQ(ViewPixel(viewwidth / 2, viewheight / 2), kBlank);
    }
}

TEST(SpriteScale, HeightBelowEightDrawsNothing)
{
    BlankView(320, 200, 19);
    ScaleShape(viewwidth / 2, 423, 7);
    int drawn = 0;
    for (int y = 0; y < viewheight; y++)
        for (int x = 0; x < viewwidth; x++)
            drawn += ViewPixel(x, y) != kBlank;
    EXPECT_EQ(drawn, 0);
    ScaleShape(viewwidth / 2, 423, 8);              // one eighth: a 2 x 2 square
    for (int y = 0; y < viewheight; y++)
        for (int x = 0; x < viewwidth; x++)
            drawn += ViewPixel(x, y) != kBlank;
    EXPECT_EQ(drawn, 4);

    // A wall nearer than the sprite hides exactly its columns.
    BlankView(320, 200, 19);
    for (int x = 0; x < viewwidth / 2; x++)
        wallheight[x] = 801;
    ScaleShape(viewwidth / 2, 423, 800);
    EXPECT_EQ(ViewPixel(viewwidth / 2 - 1, halfviewheight), kBlank);
    EXPECT_NE(ViewPixel(viewwidth / 2, halfviewheight), kBlank);
}

// Views straight east from a chosen eye point, so that depth and lateral
// offset of a tile centre are plain differences of coordinates.
void LookEast(fixed eyex, fixed eyey)
{
    viewx = eyex;
    viewy = eyey;
    viewcos = 0x10000;
    viewsin = 0;
    player->angle = 0;
}

TEST(SpritePickup, TakenWithinATileAheadAndHalfATileAside)
{
    const fixed cx = (5 << 16) + 0x8000, cy = (4 << 16) + 0x8000;   // the pickup's centre
    const struct { fixed depth, lateral; bool taken; } cases[] = {
        {0x10000 + OBJECT_SIZE - 1, 0, true},
        {0x10000 + OBJECT_SIZE, 0, false},
        {0x8000, 0x7FFF, true},
        {0x8000, 0x8000, false},
        {0x8000, -0x7FFF, true},
        {0x8000, -0x8000, false},
        {-0x4000, 0, true},                         // behind the eye
    };
    for (auto c : cases)
    {
        BlankView(320, 200, 19);
        InitStaticList();
        SpawnStatic(5, 4, 29);                      // treasure
        SpawnStatic(5, 4, 1);                       // a blocking decoration
        spotvis[5][4] = 1;
        LookEast(cx - c.depth, cy - c.lateral);
        int16_t x = 0, h = 0;
        EXPECT_EQ(TransformTile(5, 4, &x, &h), c.taken) << c.depth << " " << c.lateral;
        DrawScaleds();
        EXPECT_EQ(statobjlist[0].shape, c.taken ? -1 : 31) << c.depth << " " << c.lateral;
        EXPECT_EQ(statobjlist[1].shape, 3);
    }

    // No ray reached the tile: nothing is taken.
    BlankView(320, 200, 19);
    InitStaticList();
    SpawnStatic(5, 4, 29);
    LookEast(cx - 0x8000, cy);
    DrawScaleds();
    EXPECT_EQ(statobjlist[0].shape, 31);
}

TEST(SpriteOrder, EqualHeightsDrawInListOrderAndTheLimitDropsTheLast)
{
    // Several statics on one tile: the one drawn last covers the others.
    const struct { int a, b, c; int visible; } cases[] = {
        {2, 1, 0, 9},               // 2 x entry 0, then entry 9: entry 9 on top
        {248, 1, 11, 9},            // the 249th record is the last one counted
    };
    for (auto c : cases)
    {
        BlankView(320, 200, 19);
        InitStaticList();
        for (int i = 0; i < c.a; i++)
            SpawnStatic(5, 4, 0);
        for (int i = 0; i < c.b; i++)
            SpawnStatic(5, 4, 9);
        for (int i = 0; i < c.c; i++)
            SpawnStatic(5, 4, 14);
        spotvis[5][4] = 1;
        LookEast((4 << 16), (4 << 16) + 0x8000);
        DrawScaleds();
        const byte pixel = ViewPixel(centerx, halfviewheight);
        const int base = 16 + (statinfo[c.visible].sprite * 11) % 200;
        EXPECT_GE(pixel, base) << c.a;
        EXPECT_LT(pixel, base + 8) << c.a;
    }
}

const statestruct kStill = {0, 10, 0, nullptr, nullptr, &kStill};
const statestruct kTurning = {1, 10, 0, nullptr, nullptr, &kTurning};
const statestruct kPain = {2, 10, 0, nullptr, nullptr, &kPain};

TEST(SpriteActors, RotationFollowsTheViewAndTheFacing)
{
    BlankView(320, 200, 19);
    player->angle = 0;
    const struct
    {
        int kind, dir, angle;
        const statestruct *state;
        int screenoff;              // screenx = centerx - screenoff
        int rotation;
    } cases[] = {
        {kind_guard, west, 0, &kTurning, 0, 0},      // facing the player: front
        {kind_guard, east, 0, &kTurning, 0, 4},      // facing away: back
        {kind_guard, north, 0, &kTurning, 0, 2},      // its side
        {kind_guard, nodirection, 0, &kTurning, 0, 4},
        {kind_guard, west, 0, &kTurning, 8 * 23, 1},  // seen 23 degrees further round
        {kind_guard, west, 0, &kTurning, -8 * 23, 7},
        {kind_rocket, east, 180, &kTurning, 0, 0},   // rockets use their own angle
        {kind_guard, east, 0, &kPain, 0, 0},
    };
    for (auto c : cases)
    {
        objstruct ob{};
        ob.kind = c.kind;
        ob.dir = c.dir;
        ob.angle = (int16_t)c.angle;
        ob.state = c.state;
        ob.screenx = (int16_t)(centerx - c.screenoff);
        EXPECT_EQ(CalcRotate(&ob), c.rotation) << c.kind << " dir " << c.dir << " off " << c.screenoff;
    }
}

TEST(SpriteActors, SeenOnReachedOrOpenNeighbourTilesOnly)
{
    const struct { int spotx, spoty; bool wallthere; bool seen; } cases[] = {
        {9, 3, false, true},        // its own tile
        {8, 2, false, true},        // an open neighbour
        {8, 2, true, false},        // a reached neighbour that is a wall
        {11, 3, false, false},      // two tiles away
    };
    for (auto c : cases)
    {
        BlankView(320, 200, 19);
        InitStaticList();
        memset(spotvis, 0, sizeof spotvis);
        GetNewActor();
        objstruct *ob = newobj;
        ob->x = (9 << 16) + 0x8000;
        ob->y = (3 << 16) + 0x8000;
        ob->tilex = 9;
        ob->tiley = 3;
        ob->state = &kStill;
        ob->flags = OF_VISIBLE;
        spotvis[c.spotx][c.spoty] = 1;
        if (c.wallthere)
            tilemap[c.spotx][c.spoty] = 1;
        LookEast(3 << 16, (3 << 16) + 0x8000);
        DrawScaleds();
        EXPECT_EQ(ob->active, c.seen ? 1 : 0) << c.spotx << "," << c.spoty;
        EXPECT_EQ((ob->flags & OF_VISIBLE) != 0, c.seen) << c.spotx << "," << c.spoty;
        if (c.seen)
        {
            EXPECT_EQ(ob->depth, (6 << 16) + 0x8000 - ACTOR_SIZE);
            EXPECT_EQ(ob->lateral, 0);
            EXPECT_EQ(ob->screenx, centerx);
            EXPECT_NE(ViewPixel(centerx, halfviewheight), kBlank);
        }
        else
            EXPECT_EQ(ViewPixel(centerx, halfviewheight), kBlank);
    }
}

} // namespace

namespace {

TEST(SpriteScale, DamagedSpritePagesDrawNothing)
{
    BlankView(320, 200, 19);
    byte *page = PM_GetSprite(423);
    const int32_t size = PM_GetPageSize(PMSpriteStart + 423);
    const std::vector<byte> saved(page, page + size);
    auto put = [&](int32_t offset, word value) {
        page[offset] = (byte)value;
        page[offset + 1] = (byte)(value >> 8);
    };
    auto get = [&](int32_t offset) { return (word)(page[offset] | page[offset + 1] << 8); };
    const word post = get(4);                   // the first column's post list

    const struct { const char *what; int32_t offset; word value; } cases[] = {
        {"last column past 63", 2, 64},
        {"first column after the last", 0, 40},
        {"post list outside the page", 4, (word)size},
        {"post ends past row 64", post, 130},
        {"texels before the page", post + 2, 0x8000},
        {"texels past the page", post + 2, (word)(size - 10)},
    };
    for (const auto &c : cases)
    {
        if (c.offset == 0)
            put(2, 30);
        put(c.offset, c.value);
        PM_CheckSprites();                      // as the start-up would find the page
        ScaleShape(viewwidth / 2, 423, 1200);
        SimpleScaleShape(viewwidth / 2, 423, viewheight);
        int drawn = 0;
        for (int y = 0; y < viewheight; y++)
            for (int x = 0; x < viewwidth; x++)
                drawn += ViewPixel(x, y) != kBlank;
        EXPECT_EQ(drawn, 0) << c.what;
        std::copy(saved.begin(), saved.end(), page);
        PM_CheckSprites();
    }
    ScaleShape(viewwidth / 2, 423, 1200);       // the intact sprite draws again
    EXPECT_NE(ViewPixel(viewwidth / 2, halfviewheight), kBlank);

    // Shapes outside the sprite range draw nothing either.
    BlankView(320, 200, 19);
    ScaleShape(viewwidth / 2, -1, 1200);
    ScaleShape(viewwidth / 2, PMSoundStart - PMSpriteStart, 1200);
    EXPECT_EQ(ViewPixel(viewwidth / 2, halfviewheight), kBlank);
}

} // namespace

namespace {

TEST(SpritePickup, TakenUnderThePlayerWhateverTheRaysReached)
{
    for (int angle : {0, 90, 180, 270})
    {
        Frame(320, 200, 19, 10.5, 4.5, angle);
        const statstruct *treasure = nullptr;
        for (const statstruct *st = statobjlist; st != laststatobj; st++)
            if (st->tilex == 10 && st->tiley == 4)
                treasure = st;
        ASSERT_NE(treasure, nullptr);
        EXPECT_EQ(treasure->shape, -1) << angle;
    }
}

} // namespace

namespace {

// On a view more than about 4100 pixels wide a decoration right in front of
// the eye projects taller than a 16-bit record holds; the wrapped record
// must not drive the scaler's arithmetic out of range.
TEST(SpriteScale, TooTallForItsRecordOnAVeryWideView)
{
    BlankView(4160, 2600, 21);
    InitStaticList();
    SpawnStatic(5, 4, 0);                           // walk-through decoration
    spotvis[5][4] = 1;
    const fixed cx = (5 << 16) + 0x8000, cy = (4 << 16) + 0x8000;
    LookEast(cx - (MIN_DISTANCE + OBJECT_SIZE), cy);
    int16_t x = 0, h = 0;
    TransformTile(5, 4, &x, &h);
    ASSERT_LT(h, 0);                                // the record wrapped
    DrawScaleds();
    int drawn = 0;
    for (int y = 0; y < viewheight; y += 7)
        for (int xx = 0; xx < viewwidth; xx += 7)
            drawn += ViewPixel(xx, y) != kBlank;
    EXPECT_EQ(drawn, 0);
}

} // namespace

namespace {

// The scaler as the texel loop states it: every texel row j of a post
// fills rows (j * pixheight >> 6) to ((j + 1) * pixheight >> 6) - 1 under
// the upper edge, column by column, each screen column tested against the
// wall height on its own.
void ReferenceScale(std::vector<byte> &view, int xcenter, int shape, unsigned height, bool simple)
{
    const int scale = simple ? (int)(height >> 1) : (int)(height >> 3);
    if (scale == 0)
        return;
    const byte *page = PM_GetSprite(shape);
    auto word_at = [&](int32_t o) { return (int)(page[o] | page[o + 1] << 8); };
    const int pixheight = scale * 2, actx = xcenter - scale, upperedge = halfviewheight - scale;
    const int first = word_at(0), last = word_at(2);
    for (int i = first; i <= last; i++)
    {
        const int lpix = (i * pixheight >> 6) + actx, rpix = ((i + 1) * pixheight >> 6) + actx;
        for (int x = lpix; x < rpix; x++)
        {
            if (x < 0 || x >= viewwidth || (!simple && wallheight[x] > (int32_t)height))
                continue;
            for (int32_t post = word_at(4 + 2 * (i - first)); word_at(post); post += 6)
            {
                const int end = word_at(post) >> 1, source = (int16_t)word_at(post + 2);
                for (int j = word_at(post + 4) >> 1; j < end; j++)
                    for (int y = (j * pixheight >> 6) + upperedge; y < ((j + 1) * pixheight >> 6) + upperedge; y++)
                        if (y >= 0 && y < viewheight)
                            view[(size_t)y * viewwidth + x] = page[source + j];
            }
        }
    }
}

std::vector<byte> ViewPixels()
{
    std::vector<byte> v((size_t)viewwidth * viewheight);
    for (int y = 0; y < viewheight; y++)
        memcpy(&v[(size_t)y * viewwidth], vbuf + y * vbufPitch, viewwidth);
    return v;
}

// Both ways of drawing (post by post, and row by row where the processor
// permutes bytes) against the texel loop.
TEST(SpriteScale, RunsOfPostsAndRowsDrawWhatTheTexelLoopDraws)
{
    const unsigned heights[] = {8, 9, 15, 16, 100, 255, 256, 257, 511, 600, 1000, 1601, 2500, 4000, 9000};
    const int shapes[] = {0, 2, 17, 420};
    const bool byrows = spritesbyrows;
    for (bool rows : {false, true})
    for (auto size : {std::pair{320u, 200u}, std::pair{640u, 400u}})
    {
        if (rows && !VL_CpuHasVbmi())
            continue;
        spritesbyrows = rows;
        BlankView(size.first, size.second, 19);
        const int centres[] = {viewwidth / 2, 3, viewwidth - 2, -50, viewwidth + 40};
        for (int walls = 0; walls < 3; walls++)
            for (unsigned height : heights)
                for (int xcenter : centres)
                    for (int shape : shapes)
                    {
                        SCOPED_TRACE(testing::Message() << (rows ? "rows " : "posts ") << size.first << " walls " << walls << " height "
                                                        << height << " x " << xcenter << " shape " << shape);
                        // No walls; a nearer wall over the left half; stripes
                        // just nearer and just farther than the sprite.
                        for (int x = 0; x < viewwidth; x++)
                            wallheight[x] = walls == 0 ? 0
                                          : walls == 1 ? (x < viewwidth / 2 ? (int32_t)height + 1 : 0)
                                                       : (int32_t)height + (x % 3) - 1;
                        for (int y = 0; y < viewheight; y++)
                            memset(vbuf + y * vbufPitch, kBlank, viewwidth);
                        std::vector<byte> expect = ViewPixels();
                        ReferenceScale(expect, xcenter, shape, height, false);
                        ScaleShape(xcenter, shape, height);
                        ASSERT_TRUE(ViewPixels() == expect);

                        // The weapon's scaler: no wall test, height in pixels.
                        const unsigned simple = height / 4;
                        for (int y = 0; y < viewheight; y++)
                            memset(vbuf + y * vbufPitch, kBlank, viewwidth);
                        expect = ViewPixels();
                        ReferenceScale(expect, xcenter, shape, simple, true);
                        SimpleScaleShape(xcenter, shape, simple);
                        ASSERT_TRUE(ViewPixels() == expect);
                    }
    }
    spritesbyrows = byrows;
}

} // namespace
