// world_doors_test.cpp - door set-up, timing, blocking, locks and area connection.
#include "world_fixture.h"

#include <gtest/gtest.h>

using namespace world_fixture;

namespace {

constexpr fixed Centre(int tile) { return (tile << TILESHIFT) + TILE_UNITS / 2; }

// Areas 0 | 1 | 2 side by side, two vertical doors (0 and 1) between them.
void ThreeRooms()
{
    BuildLevel({
        "#########",
        "#000|111#",
        "#000#111#",
        "#000#1|2#",
        "#########",
    });
    PlacePlayerAtTile(2, 1);
}

void OpenFully(int door)
{
    OperateDoor(door);
    ASSERT_GT(FramesUntil(4, [&] { return doorobjlist[door].action == door_open; }), 0);
}

TEST(WorldDoors, SpawnTakesAreaOfWestOrNorthNeighbourAndMarksFrames)
{
    BuildLevel({
        "#####",
        "#3|4#",
        "##-##",
        "##5##",
        "#####",
    });
    ASSERT_EQ(doornum, 2);
    // Door 0 is vertical at (2,1), door 1 horizontal at (2,2): row order.
    EXPECT_EQ(tilemap[2][1], 0x80);
    EXPECT_EQ(tilemap[2][2], 0x81);
    EXPECT_EQ((uintptr_t)actorat[2][2], 0x81u);
    EXPECT_EQ(MapWall(2, 1), FIRST_AREA_CODE + 3);      // west neighbour
    EXPECT_EQ(MapWall(2, 2), FIRST_AREA_CODE + 3);      // north neighbour: door 0's new code
    EXPECT_EQ(doorobjlist[0].vertical, 1);
    EXPECT_EQ(doorobjlist[1].vertical, 0);
    EXPECT_EQ(doorobjlist[0].action, door_closed);
    // Vertical door: frames north and south; horizontal: west and east.
    EXPECT_EQ(tilemap[2][0], 1 | TILE_DOORSIDE_BIT);
    EXPECT_EQ(tilemap[1][2], 1 | TILE_DOORSIDE_BIT);
    EXPECT_EQ(tilemap[3][2], 1 | TILE_DOORSIDE_BIT);
    EXPECT_EQ(tilemap[1][1], 0);
}

// Doors side by side along their plane, or floor at a door's end (damaged or
// foreign maps): only plain walls take the frame mark, so every door tile
// keeps a number inside the door table.
TEST(WorldDoors, FrameMarksOnlyFallOnWalls)
{
    BuildLevel({
        "#######",
        "#3|4#5#",
        "#3|4#|#",
        "#---- #",
        "#######",
    });
    ASSERT_EQ(doornum, 7);
    EXPECT_EQ(tilemap[2][1], 0x80);                     // stacked vertical doors
    EXPECT_EQ(tilemap[2][2], 0x81);
    EXPECT_EQ(tilemap[2][0], 1 | TILE_DOORSIDE_BIT);
    EXPECT_EQ(tilemap[5][2], 0x82);                     // floor at both ends
    EXPECT_EQ(tilemap[5][1], 0);
    EXPECT_EQ(tilemap[5][3], 0);
    for (int x = 1; x <= 4; x++)                        // a row of horizontal doors
        EXPECT_EQ(tilemap[x][3], 0x83 + x - 1) << x;
    EXPECT_EQ(tilemap[0][3], 1 | TILE_DOORSIDE_BIT);
}

TEST(WorldDoors, SixtyFifthDoorQuits)
{
    BuildLevel({"#"});
    for (int i = 0; i < DOOR_LIMIT; i++)
        SpawnDoor(i, 10, true, 0);
    EXPECT_EQ(QuitMessage([] { SpawnDoor(1, 20, true, 0); }), "64+ doors on level!");
    EXPECT_EQ(doornum, DOOR_LIMIT);
}

TEST(WorldDoors, OpeningTakesSixtyFourTics)
{
    const struct { int tics, frames; } cases[] = {{1, 64}, {2, 32}, {3, 22}, {10, 7}};
    for (auto c : cases)
    {
        ThreeRooms();
        OperateDoor(0);
        EXPECT_EQ((uintptr_t)actorat[4][1], 0x80u);
        int frames = FramesUntil(c.tics, [] { return doorobjlist[0].action == door_open; });
        EXPECT_EQ(frames, c.frames) << c.tics << " tics per frame";
        EXPECT_EQ(doorposition[0], DOOR_FULLY_OPEN);
        EXPECT_EQ((uintptr_t)actorat[4][1], 0u);      // passable once fully open
        EXPECT_EQ(doorobjlist[0].ticsleft, 0);
    }
}

TEST(WorldDoors, StaysOpenThreeHundredTicsThenClosesAndDisconnects)
{
    ThreeRooms();
    OperateDoor(0);
    tics = 1;
    MoveDoors();                                     // the first step joins the areas
    EXPECT_EQ(areaconnect[0][1], 1);
    EXPECT_EQ(areaconnect[1][0], 1);
    EXPECT_TRUE(areabyplayer[1]);
    EXPECT_FALSE(areabyplayer[2]);
    OpenFully(0);

    int frames = FramesUntil(1, [] { return doorobjlist[0].action == door_closing; });
    EXPECT_EQ(frames, DOOR_OPEN_TICS);
    EXPECT_EQ((uintptr_t)actorat[4][1], 0x80u);      // solid from the first closing tic
    EXPECT_TRUE(areabyplayer[1]);                    // still joined while not shut

    frames = FramesUntil(1, [] { return doorobjlist[0].action == door_closed; });
    EXPECT_EQ(frames, 64);
    EXPECT_EQ(doorposition[0], 0);
    EXPECT_EQ(areaconnect[0][1], 0);
    EXPECT_FALSE(areabyplayer[1]);
}

TEST(WorldDoors, BodiesNearTheDoorwayKeepItOpen)
{
    // Vertical door 0 at (4,1) between areas 0 and 1; horizontal door at (2,3)
    // in the second level below.
    const struct
    {
        const char *what;
        bool horizontal;
        fixed px, py;                   // player
        bool actor;
        fixed ax, ay;
        bool blocked;
    } cases[] = {
        {"player in doorway", false, Centre(4), Centre(1), false, 0, 0, true},
        {"player west, body reaches", false, (4 << 16) - 0x5800, Centre(1), false, 0, 0, true},
        {"player west, body clear", false, (4 << 16) - 0x5801, Centre(1), false, 0, 0, false},
        {"player east, body reaches", false, (5 << 16) + 0x57FF, Centre(1), false, 0, 0, true},
        {"player east, other row", false, (5 << 16) + 0x1000, Centre(2), false, 0, 0, false},
        {"actor west reaches", false, Centre(2), Centre(2), true, (4 << 16) - 0x5800, Centre(1), true},
        {"actor east reaches", false, Centre(2), Centre(2), true, (5 << 16) + 0x57FF, Centre(1), true},
        {"actor east clear", false, Centre(2), Centre(2), true, (5 << 16) + 0x5800, Centre(1), false},
        {"actor in doorway", false, Centre(2), Centre(2), true, Centre(4), Centre(1), true},
        {"h: player north reaches", true, Centre(2), (3 << 16) - 0x5800, false, 0, 0, true},
        {"h: player north clear", true, Centre(2), (3 << 16) - 0x5801, false, 0, 0, false},
        {"h: actor south reaches", true, Centre(1), Centre(1), true, Centre(2), (4 << 16) + 0x57FF, true},
        {"h: actor south clear", true, Centre(1), Centre(1), true, Centre(2), (4 << 16) + 0x5800, false},
    };
    for (const auto &c : cases)
    {
        if (c.horizontal)
            BuildLevel({
                "#####",
                "#000#",
                "#000#",
                "##-##",
                "#111#",
                "#####",
            });
        else
            ThreeRooms();
        OpenFully(0);
        PlacePlayer(c.px, c.py);
        static objstruct other;
        if (c.actor)
            PutActor(other, c.ax, c.ay);
        int frames = FramesUntil(1, [] { return doorobjlist[0].action != door_open; }, 400);
        if (c.blocked)
        {
            EXPECT_EQ(frames, -1) << c.what;
            EXPECT_EQ(doorobjlist[0].ticsleft, 400) << c.what;   // keeps counting
        }
        else
            EXPECT_EQ(frames, DOOR_OPEN_TICS) << c.what;
    }
}

TEST(WorldDoors, ClosingDoorReopensWhenSomethingEnters)
{
    ThreeRooms();
    OpenFully(0);
    OperateDoor(0);                                  // open -> closing at once
    ASSERT_EQ(doorobjlist[0].action, door_closing);
    tics = 4;
    MoveDoors();
    word position = doorposition[0];
    EXPECT_EQ(position, DOOR_FULLY_OPEN - 4 * 1024);

    static objstruct guard;
    actorat[4][1] = &guard;                          // an actor steps in
    MoveDoors();
    EXPECT_EQ(doorobjlist[0].action, door_opening);
    EXPECT_EQ(doorposition[0], position);            // reversed, not moved
    actorat[4][1] = nullptr;

    MoveDoors();                                     // reopens from where it was
    EXPECT_EQ(doorobjlist[0].action, door_open);

    OperateDoor(0);
    MoveDoors();
    PlacePlayerAtTile(4, 1);                         // the player steps in
    MoveDoors();
    EXPECT_EQ(doorobjlist[0].action, door_opening);
}

TEST(WorldDoors, UsingAMovingDoorReverses)
{
    ThreeRooms();
    OperateDoor(0);
    tics = 8;
    MoveDoors();
    MoveDoors();
    ASSERT_EQ(doorposition[0], 16 * 1024);
    // An opening door is still solid until fully open, so closing it is
    // refused like any other blocked close.
    OperateDoor(0);
    EXPECT_EQ(doorobjlist[0].action, door_opening);

    FramesUntil(8, [] { return doorobjlist[0].action == door_open; });
    OperateDoor(0);                                  // open -> closing
    MoveDoors();
    MoveDoors();
    ASSERT_EQ(doorposition[0], DOOR_FULLY_OPEN - 16 * 1024);
    OperateDoor(0);                                  // closing -> opening
    EXPECT_EQ(doorobjlist[0].action, door_opening);
    MoveDoors();
    EXPECT_EQ(doorposition[0], DOOR_FULLY_OPEN - 8 * 1024);

    FramesUntil(4, [] { return doorobjlist[0].action == door_open; });
    FramesUntil(1, [] { return false; }, 100);
    OpenDoor(0);                                     // an actor asks: stays open longer
    EXPECT_EQ(doorobjlist[0].ticsleft, 0);
    EXPECT_EQ(doorobjlist[0].action, door_open);
}

TEST(WorldDoors, LocksNeedTheirKey)
{
    const struct { int lock, keys; bool opens; } cases[] = {
        {0, 0, true}, {1, 0, false}, {1, 1, true}, {2, 1, false}, {2, 2, true},
        {3, 3, false}, {4, 3, false}, {5, 0, true},
    };
    for (auto c : cases)
    {
        ThreeRooms();
        doorobjlist[0].lock = (uint8_t)c.lock;
        gamestate.keys = (int16_t)c.keys;
        OperateDoor(0);
        EXPECT_EQ(doorobjlist[0].action, c.opens ? door_opening : door_closed)
            << "lock " << c.lock << " keys " << c.keys;
    }
}

TEST(WorldDoors, AreasJoinThroughChainsAndCountParallelDoors)
{
    ThreeRooms();
    OpenFully(0);
    EXPECT_TRUE(areabyplayer[1]);
    EXPECT_FALSE(areabyplayer[2]);
    OpenFully(1);
    EXPECT_TRUE(areabyplayer[2]);                    // through area 1
    EXPECT_EQ(areaconnect[1][2], 1);

    CloseDoor(0);
    FramesUntil(4, [] { return doorobjlist[0].action == door_closed; });
    EXPECT_FALSE(areabyplayer[1]);
    EXPECT_FALSE(areabyplayer[2]);
    EXPECT_EQ(areaconnect[1][2], 1);                 // door 1 is still open

    BuildLevel({
        "#####",
        "#0|1#",
        "#0#1#",
        "#0|1#",
        "#####",
    });
    PlacePlayerAtTile(1, 1);
    OpenFully(0);
    OpenFully(1);
    EXPECT_EQ(areaconnect[0][1], 2);
    CloseDoor(0);
    FramesUntil(4, [] { return doorobjlist[0].action == door_closed; });
    EXPECT_EQ(areaconnect[0][1], 1);
    EXPECT_TRUE(areabyplayer[1]);
    CloseDoor(1);
    FramesUntil(4, [] { return doorobjlist[1].action == door_closed; });
    EXPECT_EQ(areaconnect[0][1], 0);
    EXPECT_FALSE(areabyplayer[1]);
}

TEST(WorldDoors, DoorWithoutAreaOnBothSidesNeverConnects)
{
    // A door on the map's west edge, and one with plain floor beside it.
    BuildLevel({
        "#######",
        "|00| 1#",
        "#######",
    });
    PlacePlayerAtTile(1, 1);
    for (int door = 0; door < 2; door++)
    {
        OpenFully(door);
        CloseDoor(door);
        FramesUntil(4, [&] { return doorobjlist[door].action == door_closed; });
    }
    byte zero[AREA_COUNT][AREA_COUNT] = {};
    EXPECT_EQ(memcmp(areaconnect, zero, sizeof(zero)), 0);
    EXPECT_EQ(MapWall(0, 1), 0);                     // west of the map: no area
}

// A door takes back on closing exactly what its opening added. Here a push
// wall beside the open door is pushed away: the door now has areas on both
// sides, but it joined none when it opened.
TEST(WorldDoors, ClosingUndoesExactlyWhatOpeningJoined)
{
    BuildLevel({
        "#######",
        "#0|P11#",
        "#1#####",
        "#######",
    });
    PlacePlayerAtTile(1, 2);                         // in area 1
    OpenFully(0);
    byte zero[AREA_COUNT][AREA_COUNT] = {};
    EXPECT_EQ(memcmp(areaconnect, zero, sizeof(zero)), 0);   // a wall on one side

    PushWall(3, 1, 1);
    ASSERT_GT(FramesUntil(1, [] { return pwallstate == 0; }), 0);
    ASSERT_EQ(MapWall(3, 1), FIRST_AREA_CODE + 1);   // the vacated tile joined area 1

    CloseDoor(0);
    ASSERT_GT(FramesUntil(4, [] { return doorobjlist[0].action == door_closed; }), 0);
    EXPECT_EQ(memcmp(areaconnect, zero, sizeof(zero)), 0);
    EXPECT_FALSE(areabyplayer[0]);

    // Opened again it joins the two areas it has now, and closing parts them.
    OpenFully(0);
    EXPECT_EQ(areaconnect[0][1], 1);
    EXPECT_EQ(areaconnect[1][0], 1);
    EXPECT_TRUE(areabyplayer[0]);
    CloseDoor(0);
    ASSERT_GT(FramesUntil(4, [] { return doorobjlist[0].action == door_closed; }), 0);
    EXPECT_EQ(memcmp(areaconnect, zero, sizeof(zero)), 0);
    EXPECT_FALSE(areabyplayer[0]);
}

// A restored game brings back doors, positions and area counts; the doors
// learn again what they joined, so closing one still parts its areas.
TEST(WorldDoors, RestoredOpenDoorsPartTheirAreasOnClosing)
{
    ThreeRooms();
    OpenFully(0);
    OperateDoor(1);
    FramesUntil(1, [] { return true; });              // door 1 just started
    doorstruct doors[2] = {doorobjlist[0], doorobjlist[1]};
    word positions[2] = {doorposition[0], doorposition[1]};
    byte connect[AREA_COUNT][AREA_COUNT];
    memcpy(connect, areaconnect, sizeof(connect));

    ThreeRooms();                                     // the level set up afresh
    memcpy(doorobjlist, doors, sizeof(doors));
    memcpy(doorposition, positions, sizeof(positions));
    memcpy(areaconnect, connect, sizeof(connect));
    actorat[4][1] = nullptr;                          // door 0 stands open
    RestoreDoorJoins();
    ConnectAreas();
    EXPECT_TRUE(areabyplayer[2]);

    for (int door = 0; door < 2; door++)
    {
        if (doorobjlist[door].action == door_opening)
        {
            ASSERT_GT(FramesUntil(4, [&] { return doorobjlist[door].action == door_open; }), 0);
        }
        CloseDoor(door);
        ASSERT_GT(FramesUntil(4, [&] { return doorobjlist[door].action == door_closed; }), 0);
    }
    byte zero[AREA_COUNT][AREA_COUNT] = {};
    EXPECT_EQ(memcmp(areaconnect, zero, sizeof(zero)), 0);
    EXPECT_FALSE(areabyplayer[1]);
}

TEST(WorldDoors, NothingMovesDuringTheVictoryRun)
{
    ThreeRooms();
    OperateDoor(0);
    gamestate.victoryrun = 1;
    MoveDoors();
    EXPECT_EQ(doorposition[0], 0);
}

TEST(WorldDoors, ConnectAreasIgnoresAPlayerOutsideEveryArea)
{
    ThreeRooms();
    OpenFully(0);
    player->areaindex = 200;
    ConnectAreas();
    InitAreas();
    for (bool b : areabyplayer)
        EXPECT_FALSE(b);
}

} // namespace
