// Actors walking from tile to tile: claiming a step, the chase, dodge and
// run pickers, doors opened and waited for, and stopping short of the player.
#include <gtest/gtest.h>

#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "ui/kt_us_1.h"
#include "world_fixture.h"

#include <unistd.h>

using namespace world_fixture;

namespace {

constexpr fixed Centre(int tile) { return tile * TILE_UNITS + TILE_UNITS / 2; }

// An open room, x 1..10 and y 1..6, with a door at (5,7) into a corridor
// below, all area 0 except the corridor (area 1).
void BuildRoom()
{
    BuildLevel({
        "############",
        "#0000000000#",
        "#0000000000#",
        "#0000000000#",
        "#0000000000#",
        "#0000000000#",
        "#0000000000#",
        "#####-######",
        "#1111111111#",
        "############",
    });
    demorecord = demoplayback = false;
    player->state = &s_player;
    player->flags = OF_UNMARKED;
    player->active = 1;
}

void Wall(int x, int y)
{
    tilemap[x][y] = 1;
    actorat[x][y] = (objstruct *)(uintptr_t)1;
}

objstruct *Guard(int tx, int ty, int dir)
{
    SpawnStand(en_guard, tx, ty, 0);
    newobj->dir = dir;
    newobj->active = 1;
    return newobj;
}

enum Picker { chase, dodge, run };

struct DirCase
{
    const char *name;
    int         ax, ay, olddir;     // the actor and the direction it walked
    int         px, py;             // the player's tile
    Picker      picker;
    int         rnd;                // rndindex before the pick
    int         walls[3][2];        // extra walls ({0,0} ends)
    int         dir;                // chosen direction
};

const DirCase dirCases[] = {
    {"chase: straight at the player", 3, 3, north, 8, 3, chase, 0, {}, east},
    {"chase: wall ahead keeps the old direction", 3, 3, north, 8, 3, chase, 0, {{4, 3}}, north},
    {"chase: the way back is tried last", 3, 3, west, 8, 3, chase, 0, {{2, 3}}, north},
    {"chase: only the way back is open", 3, 3, west, 8, 3, chase, 0,
     {{2, 3}, {3, 2}, {2, 2}}, east},
    {"chase: the longer axis first", 3, 2, east, 4, 6, chase, 0, {}, south},
    // Draw 8 (< 128) swaps back: east before south.
    {"dodge: diagonal first", 3, 3, east, 8, 4, dodge, 0, {}, southeast},
    {"dodge: swapped, east before south", 3, 3, east, 8, 4, dodge, 0, {{4, 4}}, east},
    // Draw 220: no swap back, south before east.
    {"dodge: unswapped, south before east", 3, 3, east, 8, 4, dodge, 2, {{4, 4}}, south},
    {"dodge: a wall beside the diagonal refuses it", 3, 3, east, 8, 4, dodge, 0, {{4, 3}}, south},
    {"run: away along the longer axis", 5, 3, north, 8, 3, run, 0, {}, west},
    {"run: blocked behind, the other axis", 5, 3, north, 8, 3, run, 0, {{4, 3}}, north},
};

TEST(ActorWalk, DirectionChoice)
{
    for (const DirCase &c : dirCases)
    {
        SCOPED_TRACE(c.name);
        BuildRoom();
        for (const auto &w : c.walls)
            if (w[0])
                Wall(w[0], w[1]);
        PlacePlayerAtTile(c.px, c.py);
        objstruct *ob = Guard(c.ax, c.ay, c.olddir);
        rndindex = c.rnd;
        switch (c.picker)
        {
        case chase: SelectChaseDir(ob); break;
        case dodge: SelectDodgeDir(ob); break;
        case run:   SelectRunDir(ob); break;
        }
        EXPECT_EQ(ob->dir, c.dir);
        static const int dx[] = {1, 1, 0, -1, -1, -1, 0, 1, 0};
        static const int dy[] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
        EXPECT_EQ(ob->tilex, c.ax + dx[c.dir]);
        EXPECT_EQ(ob->tiley, c.ay + dy[c.dir]);
        EXPECT_EQ(ob->distance, TILE_UNITS);
    }
}

TEST(ActorWalk, BlockedEverywhereGivesNoDirection)
{
    BuildRoom();
    PlacePlayerAtTile(8, 3);
    objstruct *ob = Guard(1, 1, east);
    Wall(2, 1);
    Wall(1, 2);
    SelectChaseDir(ob);
    EXPECT_EQ(ob->dir, nodirection);
    EXPECT_EQ(ob->tilex, 1);
    EXPECT_EQ(ob->tiley, 1);
}

struct BlockCase
{
    const char *name;
    int         kind;
    int         dir;
    bool        demo;
    bool        walks;      // TryWalk's answer
    int         tx, ty;     // the tile afterwards
    int32_t     distance;
};

// The actor stands at (5,6) above the door (5,7) or next to another actor
// at (6,6).
TEST(ActorWalk, DoorsAndOtherActors)
{
    const BlockCase cases[] = {
        {"guard opens the door and waits in front", kind_guard, south, false, true, 5, 6, -1},
        {"in a demo the door tile is claimed at once", kind_guard, south, true, true, 5, 7, -1},
        {"a dog never opens a door", kind_dog, south, false, false, 5, 6, 0},
        {"a shootable actor blocks", kind_guard, east, false, false, 5, 6, 0},
        {"a ghost blocks though not shootable", kind_ghost, east, false, false, 5, 6, 0},
        {"a corpse does not block", kind_inert, east, false, true, 6, 6, TILE_UNITS},
    };
    for (const BlockCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildRoom();
        PlacePlayerAtTile(2, 2);
        objstruct *ob = Guard(5, 6, c.dir);
        ob->kind = c.kind == kind_dog ? kind_dog : kind_guard;
        ob->distance = 0;

        objstruct other;
        PutActor(other, Centre(6), Centre(6));
        other.kind = c.kind == kind_ghost ? kind_ghost : c.kind == kind_inert ? kind_inert : kind_guard;
        other.flags = c.kind == kind_guard ? OF_SHOOTABLE : 0;

        demoplayback = c.demo;
        EXPECT_EQ(TryWalk(ob), c.walks);
        demoplayback = false;
        EXPECT_EQ(ob->tilex, c.tx);
        EXPECT_EQ(ob->tiley, c.ty);
        EXPECT_EQ(ob->distance, c.distance);
        if (c.distance == -1)
            EXPECT_EQ(doorobjlist[0].action, door_opening);
        else
            EXPECT_EQ(doorobjlist[0].action, door_closed);
    }
}

// A chasing guard walks south through the door: it waits in front while the
// door opens, then takes the door tile and goes on.
TEST(ActorWalk, ChaserWaitsForTheDoorThenGoesThrough)
{
    BuildRoom();
    PlacePlayerAtTile(5, 8);
    objstruct *ob = Guard(5, 5, south);
    NewState(ob, &s_grdchase1);
    ob->flags |= OF_ATTACKMODE;
    ob->speed = 1536;
    ob->dir = nodirection;
    tics = 1;

    bool waited = false;
    int frames = 0;
    while (ob->tiley < 7 && frames < 400)
    {
        MoveDoors();
        ob->ticsleft = 100;          // keep it in a walking state
        US_InitRndT(0);              // the shot roll draws 8: above 16 / dist at dist 2 and 3
        DoActor(ob);
        if (ob->distance < 0)
        {
            waited = true;
            EXPECT_EQ(ob->tiley, 6);
            EXPECT_NE(doorobjlist[0].action, door_closed);
        }
        frames++;
    }
    EXPECT_TRUE(waited);
    EXPECT_EQ(ob->tiley, 7);
    EXPECT_EQ(ob->tilex, 5);
    EXPECT_EQ(doorobjlist[0].action, door_open);
}

// A chaser walks south through the door (3,3) toward a player three tiles
// beyond it. Outside demos it waits in front of the door and claims the door
// tile once the door is open; in a demo it holds the door tile while it
// waits and walks in without claiming again. Either way it claims no tile
// beyond the door before it stands in the doorway.
TEST(ActorWalk, DoorPassageOutsideAndInsideDemos)
{
    for (bool demo : {false, true})
    {
        SCOPED_TRACE(demo ? "demo" : "no demo");
        BuildLevel({
            "#######",
            "#00000#",
            "#00000#",
            "###-###",
            "#11111#",
            "#11111#",
            "#11111#",
            "#######",
        });
        demorecord = false;
        demoplayback = demo;
        player->flags = OF_UNMARKED;
        PlacePlayerAtTile(3, 6);
        objstruct *ob = Guard(3, 2, south);
        NewState(ob, &s_grdchase1);
        ob->flags |= OF_ATTACKMODE;
        ob->speed = 1536;
        ob->distance = 0;
        tics = 1;

        int waitframes = 0, frames = 0;
        bool beyond = false;
        for (; frames < 400 && ob->y < Centre(3); frames++)
        {
            MoveDoors();
            ob->ticsleft = 100;      // keep it in a walking state
            rndindex = 0;            // the shot roll draws 8: above 16 / dist here
            DoActor(ob);
            if (ob->distance < 0)
            {
                waitframes++;
                EXPECT_EQ(ob->tiley, demo ? 3 : 2);
                EXPECT_EQ(ob->y, Centre(2));
            }
            if (ob->y < Centre(3))
                beyond |= ob->tiley > 3;
        }
        EXPECT_GT(waitframes, 0);
        EXPECT_FALSE(beyond);
        EXPECT_LT(frames, 400);
        EXPECT_EQ(ob->x, Centre(3));
        EXPECT_LT(ob->y, Centre(3) + 1536);     // one frame's step at most
        EXPECT_EQ(doorobjlist[0].action, door_open);
    }
    demoplayback = false;
}

TEST(ActorWalk, StopsShortOfThePlayer)
{
    BuildRoom();
    PlacePlayer(Centre(4) + 0xC000, Centre(3));
    objstruct *ob = Guard(3, 3, east);
    ob->tilex = 4;                   // walking into tile 4
    ob->distance = 0x8000;
    ob->x = Centre(4) - 0x8000;
    ob->outofsight = 0;

    // 0x4000 more would bring it within a tile of the player on both axes.
    MoveObj(ob, 0x4000);
    EXPECT_EQ(ob->x, Centre(4) - 0x8000);
    EXPECT_EQ(ob->distance, 0x8000);

    // Without a line of fire it may walk up close.
    ob->outofsight = 1;
    MoveObj(ob, 0x4000);
    EXPECT_EQ(ob->x, Centre(4) - 0x4000);
    EXPECT_EQ(ob->distance, 0x4000);

    // A ghost that close hurts by 2 a tic.
    gamestate.health = 100;
    gamestate.difficulty = 1;
    ob->kind = kind_ghost;
    ob->outofsight = 0;
    tics = 3;
    MoveObj(ob, 0x1000);
    EXPECT_EQ(gamestate.health, 94);
    EXPECT_EQ(ob->x, Centre(4) - 0x4000);
}


// A door that stands open while its doorway still holds its code, as a
// damaged saved game can have it: every kind that waits at doors runs a few
// frames, ends each of them, stays on the map and is still waiting.
void WaitAtAnOpenDoorThatStillBlocks()
{
    alarm(5);                        // a frame that does not end fails here
    struct Case { const statestruct *state; int32_t kind; bool chasing; };
    const Case cases[] = {
        {&s_grdchase1, kind_guard, true},
        {&s_grdpath1, kind_guard, false},
        {&s_ghostachase1, kind_ghost, true},
        {&s_morbekchase1, kind_morbek, true},
    };
    bool ok = true;
    for (const Case &c : cases)
    {
        BuildRoom();
        PlacePlayerAtTile(5, 8);
        doorobjlist[0].action = door_open;
        doorposition[0] = 0xFFFF;
        SetMapActorCode(5, 7, TILE_DOOR_BIT | 0);
        objstruct *ob = Guard(5, 6, south);
        ob->kind = c.kind;
        NewState(ob, c.state);
        if (c.chasing)
            ob->flags |= OF_ATTACKMODE;
        ob->speed = 1536;
        ob->distance = -1;           // waiting for door 0
        for (int frame = 0; frame < 8; frame++)
        {
            tics = 4;
            ob->ticsleft = 100;
            rndindex = 0;            // no shot: the roll draws 8
            DoActor(ob);
            SetMapActorCode(5, 7, TILE_DOOR_BIT | 0);
        }
        ok = ok && ob->tilex == 5 && ob->tiley == 6 && ob->x == Centre(5) && ob->y == Centre(6) && ob->distance < 0;
    }
    _exit(ok ? 0 : 1);
}

TEST(ActorWalk, AWaitAtADoorEndsEveryFrame)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(WaitAtAnOpenDoorThatStillBlocks(), testing::ExitedWithCode(0), "");
}

} // namespace
