// Enemies noticing the player (the line of sight through doors, the view
// cone, ambushers, gunfire heard in connected areas, the reaction delay) and
// being hurt and killed (double damage on the unaware, pain pictures,
// points, dropped items and the kill count).
#include <gtest/gtest.h>

#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "ui/kt_us_1.h"
#include "world_fixture.h"

using namespace world_fixture;

namespace {

// Builds a small two-room level, places the player and one enemy in it, calls a sight, hearing or
// damage routine directly and checks what it leaves in the enemy's record. The tests work on the
// game's globals (player, newobj, the door arrays, madenoise, gamestate, tics), so every case
// begins with BuildRooms, then PutPlayer, then the door if it matters, and only then the spawn.
// Spawning leaves the new record in newobj, which is how the enemy under test is found. Random
// draws are reseeded just before the call whose result depends on them.
constexpr fixed Centre(int tile) { return tile * TILE_UNITS + TILE_UNITS / 2; }

// Area 0 west of the door (5,1), area 1 east of it; a wall at (5,2).
void BuildRooms()
{
    // Rows are y and columns are x, both from 0, and a digit is the floor's area number. This is
    // the only door, so it is index 0 in doorobjlist and doorposition.
    BuildLevel({
        "############",
        "#0000|11111#",
        "#0000#11111#",
        "############",
    });
    demorecord = demoplayback = false;
    // Left set by an earlier case, this would be heard in the next one, and the check that
    // DamageActor makes noise would pass without it.
    madenoise = false;
    player->state = &s_player;
    player->flags = OF_UNMARKED;
    gamestate.difficulty = 1;
    gamestate.health = 100;
    gamestate.topweapon = weapon_pistol;
}

void PutPlayer(int tx, int ty)
{
    PlacePlayerAtTile(tx, ty);
    // The player's position in 1/256 tile is a separate copy and has to follow each move. The
    // middle of tile 2 is 2.5 * 65536 = 163840, which gives 640 here.
    plux = (word)(player->x >> 8);
    pluy = (word)(player->y >> 8);
}

void OpenDoorFully()
{
    OpenDoor(0);
    // The door moves only as frames run, so opening it is a wait and not a single call. A failed
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_GT(FramesUntil(4, [] { return doorobjlist[0].action == door_open; }), 0);
}

objstruct *Stand(enemy_t which, int tx, int ty, int dir)
{
    SpawnStand(which, tx, ty, 0);
    // The facing is written into the record after the spawn, so the cases can name any of the
    // eight directions; the spawn's own direction argument stays 0.
    newobj->dir = dir;
    return newobj;
}

// The two ajar values skip the door's movement and set its opening value directly, one step either
// side of the limit.
enum DoorState { closed, open, ajar383, ajar384 };

// One guard and one player: g fields are the guard's tile and facing, p fields the player's tile.
struct SightCase
{
    const char *name;
    int         gx, gy, gdir;
    int         px, py;
    DoorState   door;
    bool        sees;
};

TEST(ActorSenses, Sight)
{
    // Each row isolates one reason. The wall row keeps the door open so that only the wall can
    // block. The guard at (3,1) is one tile from the player, inside the 1.5 tiles where facing is
    // ignored, while the north-facing rows keep two columns between them so that facing decides.
    // The last two rows use the same positions, three tiles west and one north, and differ only in
    // the cone.
    const SightCase cases[] = {
        {"through the open door", 8, 1, west, 2, 1, open, true},
        {"not through the closed door", 8, 1, west, 2, 1, closed, false},
        // The crossing point (384 in 1/256 tile) against the opening value.
        {"door opened just short of the crossing point", 8, 1, west, 2, 1, ajar383, false},
        {"door opened up to the crossing point", 8, 1, west, 2, 1, ajar384, true},
        {"a wall in the way", 8, 2, west, 2, 2, open, false},
        {"behind its back", 8, 1, east, 2, 1, open, false},
        {"behind its back but within 1.5 tiles", 3, 1, east, 2, 1, closed, true},
        {"facing north, the player level with it", 3, 2, north, 1, 2, closed, true},
        {"facing north, the player below", 3, 1, north, 1, 2, closed, false},
        {"north-west cone, the player north-west", 4, 2, northwest, 1, 1, closed, true},
        {"north-east cone, the player to the west", 4, 2, northeast, 1, 1, closed, false},
    };
    for (const SightCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildRooms();
        PutPlayer(c.px, c.py);
        if (c.door == open)
            OpenDoorFully();
        else if (c.door != closed)
        {
            // OpenDoor is not called here, so area 1 is marked as connected by hand; the result
            // then depends on the opening value alone.
            areabyplayer[1] = true;
            // Both stand on row 1, so the line crosses the door at y = 1.5 tiles, and 1.5 * 256 =
            // 384. An opening of 383 still blocks it and 384 lets it through.
            doorposition[0] = c.door == ajar383 ? 383 : 384;
        }
        objstruct *ob = Stand(en_guard, c.gx, c.gy, c.gdir);
        EXPECT_EQ(CheckSight(ob), c.sees);
    }
}

struct NoticeCase
{
    const char *name;
    int         gx, gy, gdir;
    bool        ambush, noise;
    // Means that the reaction countdown starts, not that SightPlayer returns true.
    bool        notices;
};

TEST(ActorSenses, NoticingAndReactionDelay)
{
    // The player stands at (2,1) in area 0; the door stays closed.
    const NoticeCase cases[] = {
        {"a shot is heard in the same area", 4, 2, east, false, true, true},
        {"facing away, silence: nothing", 4, 2, east, false, false, false},
        {"an ambusher ignores the shot", 4, 2, east, true, true, false},
        {"an ambusher that sees the player", 4, 1, west, true, false, true},
        {"a shot beyond the closed door is not heard", 8, 1, west, false, true, false},
    };
    for (const NoticeCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildRooms();
        PutPlayer(2, 1);
        objstruct *ob = Stand(en_guard, c.gx, c.gy, c.gdir);
        if (c.ambush)
            ob->flags |= OF_AMBUSH;
        // Has to come after BuildRooms, which clears it.
        madenoise = c.noise;
        // Reseeding after the spawn matters because spawning can draw a random number too; the
        // delay must get the first draw.
        US_InitRndT(0);
        // False is expected even from a guard that notices: this call only starts the countdown in
        // aux2, and the chase begins when it has run out.
        EXPECT_FALSE(SightPlayer(ob));
        if (c.notices)
        {
            // 1 + 8 / 4 = 3 tics for a guard.
            EXPECT_EQ(ob->aux2, 1 + 8 / 4);          // the first draw is 8
            // Noticing ends the ambush, so the flag must be gone before the countdown is over.
            EXPECT_FALSE(ob->flags & OF_AMBUSH);
        }
        else
            EXPECT_EQ(ob->aux2, 0);
        EXPECT_EQ(ob->state, &s_grdstand);
    }
}

// The officer's delay is a fixed 2, so no seed is needed. The first call sets it, the second takes
// it to 1, and the third reaches 0 and starts the chase.
TEST(ActorSenses, OfficerReactsAfterExactlyTwoTics)
{
    BuildRooms();
    PutPlayer(2, 1);
    objstruct *ob = Stand(en_officer, 4, 1, west);
    // Each call takes tics off the countdown, so one tic a call makes every step visible.
    tics = 1;
    EXPECT_FALSE(SightPlayer(ob));
    EXPECT_EQ(ob->aux2, 2);
    EXPECT_FALSE(SightPlayer(ob));
    EXPECT_EQ(ob->aux2, 1);
    EXPECT_TRUE(SightPlayer(ob));
    EXPECT_EQ(ob->aux2, 0);
    EXPECT_EQ(ob->state, &s_ofcchase1);
    // The chase starts with its whole duration, unlike a spawn, which begins at a random point in
    // its first state.
    EXPECT_EQ(ob->ticsleft, s_ofcchase1.duration);
    EXPECT_EQ(ob->speed, 512 * 5);
    EXPECT_EQ(ob->flags & (OF_ATTACKMODE | OF_FIRSTSHOT), OF_ATTACKMODE | OF_FIRSTSHOT);

    // The officer is the last actor spawned, so lastobj is the same record. It is now in attack
    // mode, where a further call must quit.
    EXPECT_EQ(QuitMessage([] { SightPlayer(lastobj); }), "An actor in ATTACKMODE called SightPlayer!");
}

TEST(ActorSenses, FirstSightingStopsWaitingAtADoor)
{
    BuildRooms();
    PutPlayer(2, 1);
    objstruct *ob = Stand(en_ss, 4, 1, west);
    // A negative distance stands for waiting at a door; kept into the chase, it would leave the
    // actor still waiting.
    ob->distance = -1;
    FirstSighting(ob);
    EXPECT_EQ(ob->distance, 0);
    EXPECT_EQ(ob->state, &s_sschase1);
    EXPECT_EQ(ob->speed, 512 * 4);
}

// Points also tell the outcome: a nonzero value means the hit kills, and zero means the enemy
// survives with the given hitpoints.
struct DamageCase
{
    const char        *name;
    enemy_t            which;
    bool               aware;
    unsigned           damage;
    int                topweapon;
    int16_t            hitpoints;      // left (dead: not checked)
    const statestruct *state;
    int32_t            points;
    int                item;           // -1 none
};

TEST(ActorSenses, DamageAndDeath)
{
    // The guard has 25 hit points: 13 doubled is 26 and kills, while an aware guard is left with
    // 12. The officer loses 10 * 2 of 50 and keeps 30. In these rows an odd remainder goes with
    // the first pain picture (13, 35) and an even one with the second (12, 30).
    const DamageCase cases[] = {
        {"unaware guard: 13 doubled kills", en_guard, false, 13, weapon_pistol, 0, &s_grddie1, 100, st_ammo4},
        {"aware guard: 13 leaves 12, second pain", en_guard, true, 13, weapon_pistol, 12, &s_grdpain1, 0, -1},
        {"aware guard: 12 leaves 13, first pain", en_guard, true, 12, weapon_pistol, 13, &s_grdpain, 0, -1},
        {"unaware officer is alerted and hurt", en_officer, false, 10, weapon_pistol, 30, &s_ofcpain1, 0, -1},
        {"officer dies", en_officer, true, 50, weapon_pistol, 0, &s_ofcdie1, 400, st_ammo4},
        {"SS leaves a machine gun to a pistol", en_ss, true, 100, weapon_pistol, 0, &s_ssdie1, 500, st_machinegun},
        {"SS leaves a clip to a machine gun", en_ss, true, 100, weapon_machinegun, 0, &s_ssdie1, 500, st_ammo4},
        {"mutant", en_mutant, true, 55, weapon_pistol, 0, &s_mutdie1, 700, st_ammo4},
        {"mutant in pain", en_mutant, true, 20, weapon_pistol, 35, &s_mutpain, 0, -1},
        {"dog", en_dog, false, 1, weapon_pistol, 0, &s_dogdie1, 200, -1},
    };
    for (const DamageCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildRooms();
        PutPlayer(2, 1);
        if (c.which == en_dog)
            SpawnPatrol(c.which, 3, 2, 0);
        else
            SpawnStand(c.which, 4, 2, 0);
        objstruct *ob = newobj;
        // Attack mode is what makes an enemy aware; without it the damage is doubled.
        if (c.aware)
            ob->flags |= OF_ATTACKMODE;
        gamestate.topweapon = c.topweapon;
        gamestate.score = 0;
        // Points at the next free slot, so a dropped item is written here and laststatobj moves on
        // by one.
        const statstruct *statsbefore = laststatobj;

        DamageActor(ob, c.damage);
        EXPECT_TRUE(madenoise);
        EXPECT_EQ(ob->state, c.state);
        EXPECT_EQ(gamestate.score, c.points);
        if (c.points)
        {
            // The unary plus passes a plain integer value, because the macro takes its arguments
            // by reference. The count must start at 0 in every case, so it relies on the rebuilt
            // level.
            EXPECT_EQ(+gamestate.killsmade, 1);
            EXPECT_FALSE(ob->flags & OF_SHOOTABLE);
            EXPECT_TRUE(ob->flags & OF_MARKIFEMPTY);
            EXPECT_EQ(actorat[ob->tilex][ob->tiley], nullptr);
            if (c.item >= 0)
            {
                // Fatal on failure, since the slot read next holds this case's item only if one
                // was added.
                ASSERT_EQ(laststatobj, statsbefore + 1);
                EXPECT_EQ(statsbefore->itemkind, c.item);
                EXPECT_EQ(statsbefore->tilex, ob->tilex);
                EXPECT_EQ(statsbefore->tiley, ob->tiley);
            }
            else
                EXPECT_EQ(laststatobj, statsbefore);
        }
        else
        {
            EXPECT_EQ(ob->hitpoints, c.hitpoints);
            EXPECT_TRUE(ob->flags & OF_ATTACKMODE);     // a hit always alerts
            EXPECT_EQ(+gamestate.killsmade, 0);
            EXPECT_TRUE(ob->flags & OF_SHOOTABLE);
        }
    }
}

// A body falls on the tile it is over, not the one it was walking into.
TEST(ActorSenses, TheBodyLiesWhereItIs)
{
    BuildRooms();
    PutPlayer(2, 1);
    SpawnPatrol(en_guard, 3, 2, 0);       // at (3,2), claiming (4,2)
    objstruct *ob = newobj;
    // A walking actor's tile is the one it is heading for, while its x and y are still over (3,2).
    EXPECT_EQ(ob->tilex, 4);
    EXPECT_EQ(actorat[4][2], ob);
    KillActor(ob);
    EXPECT_EQ(ob->tilex, 3);
    EXPECT_EQ(laststatobj[-1].tilex, 3);
    tics = 1;
    // A hundred frames of one tic carry the body through its dying states to the last one. DoActor
    // also enters it in actorat again, which the kill had cleared.
    for (int i = 0; i < 100; i++)
        DoActor(ob);
    EXPECT_EQ(ob->state, &s_grddie4);        // the corpse stays
    EXPECT_EQ(actorat[3][2], ob);
}

} // namespace
