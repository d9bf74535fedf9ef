// world_pushwall_test.cpp - secret walls: distance, early stops, refusals and the vacated tiles.
#include "world_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace world_fixture;

namespace {

constexpr int kEast = 1;

// Row 1: the player in area 0 at x 1, the push wall at x 2, then `room`
// tiles of area 1 and a closing wall.
void Corridor(int room)
{
    static std::string row;
    row = "#0P" + std::string(room, '1') + "#";
    BuildLevel({"##########", row.c_str(), "##########"});
    PlacePlayerAtTile(1, 1);
}

int RunUntilStopped()
{
    return FramesUntil(1, [] { return pwallstate == 0; });
}

TEST(WorldPushWall, SlidesUpToThreeTilesAndStopsAtTheFirstObstacle)
{
    const struct
    {
        const char *what;
        int room;
        fixed playerx;          // 0: the player stays where it pushed
        int actortile;          // 0: no actor
        int moved;
    } cases[] = {
        {"one tile of room", 1, 0, 0, 1},
        {"two tiles", 2, 0, 0, 2},
        {"three tiles", 3, 0, 0, 3},
        {"room for five, moves three", 5, 0, 0, 3},
        {"actor two tiles ahead", 5, 0, 5, 2},
        {"player's body reaches the next tile", 5, (5 << 16) + 0x5000, 0, 1},
        {"player's body just clear", 5, (5 << 16) + 0x5800, 0, 2},
    };
    for (const auto &c : cases)
    {
        Corridor(c.room);
        static objstruct guard;
        if (c.actortile)
            PutActor(guard, (c.actortile << 16) + 0x8000, (1 << 16) + 0x8000);
        PushWall(2, 1, kEast);
        if (c.playerx)
            PlacePlayer(c.playerx, (1 << 16) + 0x8000);

        int frames = RunUntilStopped();
        int end = 2 + c.moved;
        EXPECT_EQ(frames, c.moved * 128 - 1) << c.what;
        EXPECT_EQ(tilemap[end][1], 5) << c.what;
        EXPECT_EQ((uintptr_t)actorat[end][1], 5u) << c.what;
        for (int x = 2; x < end; x++)
        {
            EXPECT_EQ(tilemap[x][1], 0) << c.what << " x " << x;
            EXPECT_EQ((uintptr_t)actorat[x][1], 0u) << c.what << " x " << x;
            // Vacated tiles join the player's area.
            EXPECT_EQ(MapWall(x, 1), MapWall(player->tilex, player->tiley)) << c.what;
        }
        EXPECT_EQ(MapInfo(2, 1), 0) << c.what;               // cannot be pushed again
        EXPECT_EQ(gamestate.secretsfound, 1) << c.what;
    }
}

TEST(WorldPushWall, BothTilesAreMarkedWhileMoving)
{
    Corridor(3);
    PushWall(2, 1, kEast);
    EXPECT_EQ(pwallstate, 1);
    EXPECT_EQ(pwalltile, 5);
    EXPECT_EQ(MapWall(2, 1), FIRST_AREA_CODE + 0);
    FramesUntil(1, [] { return false; }, 10);
    EXPECT_EQ(pwallpos, 5);                                  // (11 / 2) & 63
    EXPECT_EQ(tilemap[2][1], PUSHWALL_TILE);
    EXPECT_EQ(tilemap[3][1], PUSHWALL_TILE);
    EXPECT_EQ((uintptr_t)actorat[2][1], 5u);
    EXPECT_EQ((uintptr_t)actorat[3][1], 5u);

    FramesUntil(1, [] { return false; }, 117);               // pwallstate 128: next tile
    EXPECT_EQ(pwallx, 3);
    EXPECT_EQ(pwallpos, 0);
    EXPECT_EQ(tilemap[2][1], 0);
    EXPECT_EQ(tilemap[3][1], PUSHWALL_TILE);
    EXPECT_EQ(tilemap[4][1], PUSHWALL_TILE);
    EXPECT_EQ((uintptr_t)actorat[4][1], 5u);
}

TEST(WorldPushWall, MovesInEveryDirection)
{
    for (int dir = 0; dir < 4; dir++)
    {
        BuildLevel({
            "#####",
            "##1##",
            "#1P1#",
            "##1##",
            "#####",
        });
        int dx = dirs[dir][0], dy = dirs[dir][1];
        PlacePlayerAtTile(2 - dx, 2 - dy);
        PushWall(2, 2, dir);
        EXPECT_EQ(RunUntilStopped(), 127) << dir;
        EXPECT_EQ(tilemap[2 + dx][2 + dy], 5) << dir;
        EXPECT_EQ(tilemap[2][2], 0) << dir;
        EXPECT_EQ(MapWall(2, 2), FIRST_AREA_CODE + 1) << dir;
    }
}

TEST(WorldPushWall, RefusedPushesChangeNothing)
{
    // Blocked straight ahead by a wall, by a door and by the map edge.
    const struct { const char *row; int x, dir; } cases[] = {
        {"#0PW#", 2, kEast},
        {"#0P|1#", 2, kEast},
        {"P0", 0, 3},
    };
    for (const auto &c : cases)
    {
        BuildLevel({"######", c.row, "######"});
        PlacePlayerAtTile(1, 1);
        byte before[MAPSIZE][MAPSIZE];
        memcpy(before, tilemap, sizeof(before));
        PushWall(c.x, 1, c.dir);
        EXPECT_EQ(pwallstate, 0) << c.row;
        EXPECT_EQ(gamestate.secretsfound, 0) << c.row;
        EXPECT_EQ(memcmp(before, tilemap, sizeof(before)), 0) << c.row;
        EXPECT_EQ(MapInfo(c.x, 1), PUSHWALL_CODE) << c.row;
    }
}

// A door is never a place for a wall, open or not: an open door has a clear
// actorat cell, yet its tile stays the door.
TEST(WorldPushWall, OpenDoorsRefuseAndStopTheWall)
{
    const struct
    {
        const char *row;
        int moved;              // -1: the push is refused
    } cases[] = {
        {"#0P|1#", -1},         // the open doorway right behind the wall
        {"#0P1|1#", 1},         // the wall stops in front of the open doorway
        {"#0P11|1#", 2},
    };
    for (const auto &c : cases)
    {
        BuildLevel({"########", c.row, "########"});
        PlacePlayerAtTile(1, 1);
        OperateDoor(0);
        ASSERT_GT(FramesUntil(1, [] { return doorobjlist[0].action == door_open; }), 0);
        const int doorx = doorobjlist[0].tilex;

        PushWall(2, 1, kEast);
        if (c.moved < 0)
        {
            EXPECT_EQ(pwallstate, 0) << c.row;
            EXPECT_EQ(gamestate.secretsfound, 0) << c.row;
            EXPECT_EQ(tilemap[2][1], 5) << c.row;
        }
        else
        {
            EXPECT_EQ(RunUntilStopped(), c.moved * 128 - 1) << c.row;
            EXPECT_EQ(tilemap[2 + c.moved][1], 5) << c.row;
        }
        // The door is still a door, and usable.
        EXPECT_EQ(tilemap[doorx][1], TILE_DOOR_BIT | 0) << c.row;
        EXPECT_EQ(doorobjlist[0].action, door_open) << c.row;
        OperateDoor(0);
        EXPECT_EQ(doorobjlist[0].action, door_closing) << c.row;
    }
}

TEST(WorldPushWall, SecondPushWhileMovingDoesNothing)
{
    BuildLevel({
        "#######",
        "#0P111#",
        "#0P111#",
        "#######",
    });
    PlacePlayerAtTile(1, 1);
    PushWall(2, 1, kEast);
    FramesUntil(1, [] { return false; }, 20);
    PushWall(2, 2, kEast);
    EXPECT_EQ(pwally, 1);
    EXPECT_EQ(tilemap[2][2], 5);
    EXPECT_EQ(tilemap[3][2], 0);
    EXPECT_EQ(MapInfo(2, 2), PUSHWALL_CODE);
    EXPECT_EQ(gamestate.secretsfound, 1);
}

} // namespace
