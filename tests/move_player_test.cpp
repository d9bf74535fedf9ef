// Player movement, collision and use against small hand-drawn levels.
#include <gtest/gtest.h>

#include "game/dr_agent.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "world_fixture.h"

using namespace world_fixture;

namespace {

// Runs the player code on a small drawn room, frame by frame, and compares position, angle, doors
// and play state with exact figures. A test that touches the world calls BuildRoom first, because
// the engine keeps its state in globals; then it adds obstacles, places the player, sets tics and
// the control amounts, and calls the code under test. The figures rest on one step size: a walking
// amount of -35 moves the player 5250 units forward per tic, and running doubles it.
constexpr fixed T = TILE_UNITS;
constexpr fixed Centre(int tile) { return tile * T + T / 2; }

// Interior x 1..14; area 0 (wall-plane code 107, the secret-exit floor) in
// rows 1..6, area 1 in rows 8..9, a pillar at (7,5), a door at (6,7).
void BuildRoom()
{
    // Each string is one row, so the string's index is y and the character's index is x. Tests
    // rely on these positions, so moving a wall or the door means changing their numbers too.
    BuildLevel({
        "################",
        "#00000000000000#",
        "#00000000000000#",
        "#00000000000000#",
        "#00000000000000#",
        "#000000#0000000#",
        "#00000000000000#",
        "######-#########",
        "#11111111111111#",
        "#11111111111111#",
        "################",
    });
    BuildTables();
    // Both demo flags must be off for the exact distances, since demo mode uses a product that can
    // lose a unit per step.
    demorecord = demoplayback = false;
    noclip = false;
    // The turning remainder is carried from frame to frame, so one left by another test would
    // shift the first turn.
    anglefrac = 0;
    playstate = play_running;
    memset(buttonstate, 0, sizeof(buttonstate));
    memset(buttonheld, 0, sizeof(buttonheld));
    player->state = &s_player;
    player->flags = OF_UNMARKED;
    player->active = 1;
}

enum Obstacle { none, static_at_10_3, ghostblock_at_10_3, opened_door };

// Single bits, so that one case can hold several buttons: B_RIGHT | B_RUN is a running strafe.
enum Buttons : unsigned { B_RUN = 1, B_STRAFE = 2, B_LEFT = 4, B_RIGHT = 8 };

// The test multiplies cx and cy by tics on each frame, and a negative cy is forward. The last four
// fields are inclusive bounds for the final position; a low bound equal to its high bound demands
// an exact result.
struct MoveCase
{
    const char *name;
    int         tx, ty, angle;
    unsigned    buttons;
    int32_t     cx, cy;         // control amounts per tic
    int         tics, frames;
    Obstacle    obstacle;
    fixed       lox, hix, loy, hiy;
};

// Flush against a face: the last step that still fits ends within one step.
constexpr fixed EastLimit(int walltile) { return walltile * T - PLAYER_SIZE - 1; }
// The player's far edge must stay at least one unit short of the wall tile's low edge, hence the
// -1.
constexpr fixed SouthLimit(int walltile) { return walltile * T - PLAYER_SIZE - 1; }
// Coming from the south, the wall's near face is the start of the next tile, which is already
// free, so the player may touch it exactly and no unit is taken off.
constexpr fixed NorthLimit(int walltile) { return (walltile + 1) * T + PLAYER_SIZE; }

// A blocked step is dropped whole, so the player can stop up to one step less a unit before the
// limit. That gives 5249 for a 5250 step and 41999 for a run of 4 tics (10500 * 4 = 42000). At 45
// degrees a 5250 step is about 3712 on each axis, which the 3700 to 3720 range allows for.
const MoveCase moveCases[] = {
    // open floor: exact distances
    {"walk east, 1 tic", 3, 3, 0, 0, 0, -35, 1, 10, none,
     Centre(3) + 52500, Centre(3) + 52500, Centre(3), Centre(3)},
    {"walk east, 4 tics", 3, 3, 0, 0, 0, -35, 4, 10, none,
     Centre(3) + 210000, Centre(3) + 210000, Centre(3), Centre(3)},
    {"run north, 1 tic", 3, 3, 90, B_RUN, 0, -70, 1, 10, none,
     Centre(3), Centre(3), Centre(3) - 105000, Centre(3) - 105000},
    {"walk backward, 1 tic", 3, 3, 0, 0, 0, 35, 1, 10, none,
     Centre(3) - 35000, Centre(3) - 35000, Centre(3), Centre(3)},
    {"strafe button turns into a sideways move", 3, 3, 0, B_STRAFE, 35, 0, 1, 10, none,
     Centre(3), Centre(3), Centre(3) + 52500, Centre(3) + 52500},
    {"strafe-left button, 4 tics", 3, 3, 0, B_LEFT, 0, 0, 4, 5, none,
     Centre(3), Centre(3), Centre(3) - 105000, Centre(3) - 105000},
    {"strafe-right button running, 1 tic", 3, 3, 0, B_RIGHT | B_RUN, 0, 0, 1, 10, none,
     Centre(3), Centre(3), Centre(3) + 105000, Centre(3) + 105000},
    {"both strafe buttons cancel", 3, 3, 0, B_LEFT | B_RIGHT, 0, 0, 4, 5, none,
     Centre(3), Centre(3), Centre(3), Centre(3)},
    {"one thrust moves at most 0xAFFF", 3, 3, 0, 0, 0, -100, 4, 5, none,
     Centre(3) + 5 * 0xAFFF, Centre(3) + 5 * 0xAFFF, Centre(3), Centre(3)},

    // walls and corners
    {"east wall, walk 1 tic", 12, 3, 0, 0, 0, -35, 1, 60, none,
     EastLimit(15) - 5249, EastLimit(15), Centre(3), Centre(3)},
    {"east wall, run 4 tics", 12, 3, 0, B_RUN, 0, -70, 4, 30, none,
     EastLimit(15) - 41999, EastLimit(15), Centre(3), Centre(3)},
    {"diagonal into the north wall slides east", 5, 1, 45, 0, 0, -35, 1, 20, none,
     Centre(5) + 20 * 3700, Centre(5) + 20 * 3720, NorthLimit(0), NorthLimit(0) + 3720},
    {"north-east corner stops both axes", 13, 2, 45, 0, 0, -35, 1, 60, none,
     EastLimit(15) - 3720, EastLimit(15), NorthLimit(0), NorthLimit(0) + 3720},
    {"strafing into a pillar, 1 tic", 7, 3, 0, B_RIGHT, 0, 0, 1, 30, none,
     Centre(7), Centre(7), SouthLimit(5) - 5249, SouthLimit(5)},

    // doors and statics
    {"closed door stops", 6, 5, 270, 0, 0, -35, 1, 60, none,
     Centre(6), Centre(6), SouthLimit(7) - 5249, SouthLimit(7)},
    {"open door lets the player through", 6, 5, 270, B_RUN, 0, -70, 4, 20, opened_door,
     Centre(6), Centre(6), SouthLimit(10) - 41999, SouthLimit(10)},
    {"blocking static, walk 1 tic", 8, 3, 0, 0, 0, -35, 1, 60, static_at_10_3,
     EastLimit(10) - 5249, EastLimit(10), Centre(3), Centre(3)},
    {"blocking static, strafing east at 4 tics", 8, 3, 90, B_STRAFE, 35, 0, 4, 30, static_at_10_3,
     EastLimit(10) - 20999, EastLimit(10), Centre(3), Centre(3)},
    {"ghost-only tile blocks open floor", 8, 3, 0, 0, 0, -35, 4, 30, ghostblock_at_10_3,
     EastLimit(10) - 20999, EastLimit(10), Centre(3), Centre(3)},
};

class MoveTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTable, EndsWhereExpected)
{
    const MoveCase &c = GetParam();
    BuildRoom();
    switch (c.obstacle)
    {
    case static_at_10_3:
        // An actorat entry can hold a small code in place of a pointer, so the cast value is only
        // to be compared, not followed.
        actorat[10][3] = (objstruct *)BLOCKING_STATIC_CODE;
        break;
    case ghostblock_at_10_3:
        // The map planes are indexed row first, as y * MAPSIZE + x, whereas actorat and tilemap
        // take [x][y].
        planes[1][3 * MAPSIZE + 10] = 224;
        break;
    case opened_door:
        // An open door is recorded in three places: its position, its action and an empty actorat
        // entry. They are set together so that the door and the collision data agree.
        doorposition[0] = DOOR_FULLY_OPEN;
        doorobjlist[0].action = door_open;
        actorat[6][7] = nullptr;
        break;
    case none:
        break;
    }
    PlacePlayerAtTile(c.tx, c.ty, c.angle);

    tics = c.tics;
    for (int f = 0; f < c.frames; f++)
    {
        buttonstate[bt_run] = c.buttons & B_RUN;
        buttonstate[bt_strafe] = c.buttons & B_STRAFE;
        buttonstate[bt_strafeleft] = c.buttons & B_LEFT;
        buttonstate[bt_straferight] = c.buttons & B_RIGHT;
        // Control amounts cover the whole frame, so -35 at 4 tics is passed as -140.
        controlx = c.cx * tics;
        controly = c.cy * tics;
        ControlMovement(player);
    }

    EXPECT_GE(player->x, c.lox);
    EXPECT_LE(player->x, c.hix);
    EXPECT_GE(player->y, c.loy);
    EXPECT_LE(player->y, c.hiy);
    EXPECT_EQ(player->angle, c.angle) << "moving never turns the view here";
    EXPECT_EQ(player->tilex, player->x >> TILESHIFT);
    EXPECT_EQ(player->tiley, player->y >> TILESHIFT);
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveTable, ::testing::ValuesIn(moveCases),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so "walk
                             // east, 1 tic" becomes walk_east__1_tic. Case names must still differ
                             // after this replacement.
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!isalnum((unsigned char)ch))
                                     ch = '_';
                             return n;
                         });

TEST(Move, ThrustAddsTheUnclampedSpeed)
{
    BuildRoom();
    PlacePlayerAtTile(3, 3, 0);
    // Thrust adds to this total, so it has to start from zero. The total then keeps the full
    // 0xB000 although the player moves only 0xAFFF.
    thrustspeed = 0;
    Thrust(0, 0xAFFF + 1);
    EXPECT_EQ(thrustspeed, 0xAFFF + 1);
    EXPECT_EQ(player->x, Centre(3) + 0xAFFF);
}

TEST(Move, ShootableActorOneTileAwayBlocksButACorpseDoesNot)
{
    for (bool shootable : {true, false})
    {
        BuildRoom();
        PlacePlayerAtTile(3, 3, 0);
        objstruct guard;
        // The guard starts 5250 units more than a tile away in x and exactly one tile away in y.
        // One walking step makes both distances exactly one tile, which still counts as blocked.
        PutActor(guard, Centre(3) + T + 5250, Centre(3) + T);
        guard.flags = shootable ? OF_SHOOTABLE : 0;
        tics = 1;
        controlx = 0;
        controly = -35;
        ControlMovement(player);
        EXPECT_EQ(player->x, shootable ? Centre(3) : Centre(3) + 5250) << shootable;
    }
}

TEST(Move, MovingPushWallBlocksOnlyThePartItCovers)
{
    struct Row { int dir; fixed x, y; bool blocked; };
    // Each pair of positions is one unit apart and so pins the exact edge. For a wall moving east
    // or south the larger coordinate is blocked, for north or west the smaller one.
    const Row rows[] = {
        {1, 665600, Centre(3), true},  {1, 665599, Centre(3), false},   // east
        {0, Centre(10), 250880, true}, {0, Centre(10), 250881, false},  // north
        {2, Centre(10), 206848, true}, {2, Centre(10), 206847, false},  // south
        {3, 709632, Centre(3), true},  {3, 709633, Centre(3), false},   // west
    };
    for (const Row &r : rows)
    {
        BuildRoom();
        tilemap[10][3] = PUSHWALL_TILE;
        actorat[10][3] = (objstruct *)(uintptr_t)PUSHWALL_TILE;
        pwallx = 10;
        pwally = 3;
        pwalldir = (byte)r.dir;
        pwallpos = 32;
        pwallstate = 1;
        player->x = r.x;
        player->y = r.y;
        EXPECT_EQ(TryMove(player), !r.blocked) << "dir " << r.dir << " x " << r.x << " y " << r.y;
    }
}

TEST(Move, NoclipPassesWallsOnlyInsideTheInnerMap)
{
    BuildRoom();
    noclip = true;
    PlacePlayerAtTile(6, 5, 0);
    tics = 4;
    buttonstate[bt_run] = true;
    // A frame moves 70 * 4 * 150 = 42000 units, under the cap of one thrust. A hundred frames
    // would cover about 64 tiles from x 6.5, so the player is sure to reach the limit at 63.
    for (int f = 0; f < 100; f++)
    {
        controlx = 0;
        controly = -70 * tics;
        ControlMovement(player);
    }
    // Through the pillar and the east wall, stopped short of x 63.0 by the
    // map's outer wall.
    EXPECT_LT(player->x, 63 * T);
    EXPECT_GE(player->x, 63 * T - 42000);
    EXPECT_EQ(player->y, Centre(5));
    noclip = false;
}

TEST(Move, TurningCarriesTheFractionBetweenFrames)
{
    BuildRoom();
    PlacePlayerAtTile(3, 3, 0);
    tics = 1;
    controly = 0;
    // Twenty units make one degree. The first 10 turn nothing and are kept in anglefrac; the
    // second 10 complete a degree to the right, and 0 wraps to 359.
    controlx = 10;
    ControlMovement(player);
    EXPECT_EQ(player->angle, 0);
    controlx = 10;
    ControlMovement(player);
    EXPECT_EQ(player->angle, 359);
    EXPECT_EQ(anglefrac, 0);

    controlx = -45;          // two whole degrees left, 5 units kept back
    ControlMovement(player);
    EXPECT_EQ(player->angle, 1);
    EXPECT_EQ(anglefrac, -5);
}

TEST(Move, SpawnPlayerFacesByDirection)
{
    // Directions run north, east, south, west. Tile (4,8) is in the lower part of the room, which
    // is why area 1 is expected.
    const int angles[4] = {90, 0, 270, 180};
    for (int dir = 0; dir < 4; dir++)
    {
        BuildRoom();
        SpawnPlayer(4, 8, dir);
        EXPECT_EQ(player->angle, angles[dir]);
        EXPECT_EQ(player->x, Centre(4));
        EXPECT_EQ(player->y, Centre(8));
        EXPECT_EQ(player->areaindex, 1);
        EXPECT_EQ(player->state, &s_player);
        EXPECT_EQ(player->flags, OF_UNMARKED);
        EXPECT_TRUE(areabyplayer[1]);
    }
}

TEST(Move, FixedByFracOrigTruncatesLikeSignAndFraction)
{
    struct Row { fixed a, b, want; };
    // A factor of 1.0 is treated as 0xFFFF / 0x10000, so 5250 becomes 5249.9 and is cut to 5249.
    // The sign is applied to the cut value, so negative results also move towards zero.
    const Row rows[] = {
        {0x10000, 0x10000, 0xFFFF},          // +1.0 counts as 0xFFFF
        {5250, -0x10000, -5249},
        {5250, 0x10000, 5249},
        {-100, 0x8000, -50},
        {-100, -0x8000, 50},
        {3, -1, 0},                           // truncated, not rounded
        {0x7FFFFFFF, 0xFFFF, (fixed)0x7FFF7FFF},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FixedByFracOrig(r.a, r.b), r.want) << r.a << " * " << r.b;
    EXPECT_EQ(FixedMul(5250, 0x10000), 5250);
}

TEST(Move, DemoModeUsesTheTruncatingProduct)
{
    BuildRoom();
    PlacePlayerAtTile(3, 3, 0);
    demoplayback = true;
    Thrust(0, 5250);
    demoplayback = false;
    EXPECT_EQ(player->x, Centre(3) + 5249);
}

// ---- use ----------------------------------------------------------------------

TEST(Use, FacingPicksTheTileAndPushDirection)
{
    struct Row { int angle, dx, dy, dir; };
    // The angles sit on both sides of each boundary. South takes 225 to 315 inclusive, one degree
    // more than north or west, which leaves east with 316 to 44.
    const Row rows[] = {
        {0, 1, 0, 1},   {44, 1, 0, 1},   {45, 0, -1, 0},  {134, 0, -1, 0},
        {135, -1, 0, 3}, {224, -1, 0, 3}, {225, 0, 1, 2},  {315, 0, 1, 2},
        {316, 1, 0, 1}, {359, 1, 0, 1},
    };
    for (const Row &r : rows)
    {
        BuildRoom();
        PlacePlayerAtTile(5, 3, r.angle);
        int wx = 5 + r.dx, wy = 3 + r.dy;
        tilemap[wx][wy] = 5;
        actorat[wx][wy] = (objstruct *)5;
        // The wall value alone makes an ordinary wall; this code in the object plane marks it as
        // one that can be pushed.
        planes[1][wy * MAPSIZE + wx] = PUSHWALL_CODE;
        buttonheld[bt_use] = true;          // a push wall moves even when held
        Cmd_Use();
        EXPECT_EQ(pwallstate, 1) << r.angle;
        EXPECT_EQ(pwallx, wx) << r.angle;
        EXPECT_EQ(pwally, wy) << r.angle;
        EXPECT_EQ(pwalldir, r.dir) << r.angle;
    }
}

TEST(Use, ExitSwitchWorksFromEastAndWestOnly)
{
    struct Row { int tx, ty, angle, sx, sy; int32_t want; };
    const Row rows[] = {
        {14, 8, 0, 15, 8, play_completed},
        {14, 8, 316, 15, 8, play_completed},
        {1, 8, 180, 0, 8, play_completed},
        {14, 3, 0, 15, 3, play_secretlevel},   // standing on code 107
        {4, 1, 90, 4, 0, play_running},        // north face: not usable
        {4, 9, 270, 4, 10, play_running},      // south face: not usable
    };
    for (const Row &r : rows)
    {
        BuildRoom();
        PlacePlayerAtTile(r.tx, r.ty, r.angle);
        tilemap[r.sx][r.sy] = ELEVATOR_SWITCH_CODE;
        Cmd_Use();
        EXPECT_EQ(playstate, r.want) << r.tx << "," << r.ty << " angle " << r.angle;
        // A switch that works changes to the next tile value and marks the use button as held. One
        // that is refused must leave both alone.
        bool used = r.want != play_running;
        EXPECT_EQ(tilemap[r.sx][r.sy], used ? ELEVATOR_SWITCH_CODE + 1 : ELEVATOR_SWITCH_CODE);
        EXPECT_EQ(buttonheld[bt_use], used);
    }
}

TEST(Use, DoorOpensOncePerPress)
{
    BuildRoom();
    PlacePlayerAtTile(6, 6, 270);
    buttonstate[bt_use] = true;
    Cmd_Use();
    EXPECT_EQ(doorobjlist[0].action, door_opening);
    EXPECT_TRUE(buttonheld[bt_use]);
    Cmd_Use();                                // still held: no second operate
    EXPECT_EQ(doorobjlist[0].action, door_opening);
    // The door has to be fully open before the next press, or that press would not test closing.
    ASSERT_GT(FramesUntil(4, [] { return doorobjlist[0].action == door_open; }), 0);
    // Stands for letting go of the button. Cmd_Use sets this flag but leaves clearing it to
    // others, and buttonstate stays on throughout.
    buttonheld[bt_use] = false;
    Cmd_Use();                                // a new press closes it again
    EXPECT_EQ(doorobjlist[0].action, door_closing);
}

TEST(Use, TileValueNamingNoDoorOfTheLevelIsIgnored)
{
    BuildRoom();
    PlacePlayerAtTile(3, 3, 0);
    tilemap[4][3] = TILE_DOOR_BIT | 40;       // only door 0 exists
    Cmd_Use();
    // The held flag is set only when something was operated, so a clear flag shows that the tile
    // was ignored.
    EXPECT_FALSE(buttonheld[bt_use]);
}

TEST(Use, ExitTileEndsPlayAsWonOnTheNextThink)
{
    BuildRoom();
    PlacePlayerAtTile(3, 3, 0);
    planes[1][3 * MAPSIZE + 4] = EXIT_CODE;
    tics = 4;
    int frames = 0;
    // Tile 4 begins 32768 units ahead and a frame covers 21000, so the second frame enters it. The
    // limit of 20 only keeps a failure from looping forever.
    while (!gamestate.victoryrun && frames < 20)
    {
        controlx = 0;
        controly = -35 * tics;
        T_Player(player);
        frames++;
    }
    ASSERT_TRUE(gamestate.victoryrun);
    EXPECT_EQ(player->tilex, 4);
    EXPECT_EQ(playstate, play_running);
    T_Player(player);
    EXPECT_EQ(playstate, play_victorious);
}

TEST(Use, ThinkRefreshesTheSightPosition)
{
    BuildRoom();
    PlacePlayerAtTile(3, 3, 0);
    tics = 1;
    controlx = 0;
    controly = -35;
    T_Player(player);
    // The expected value includes this frame's step of 5250, so the sight position has to be taken
    // after the move, not before it.
    EXPECT_EQ(plux, (Centre(3) + 5250) >> 8);
    EXPECT_EQ(pluy, Centre(3) >> 8);
}

} // namespace
