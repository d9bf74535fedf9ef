// The five guard kinds: spawning standing, patrolling, in ambush and as
// corpses; patrols along the arrows; the shot and bite rules with exact
// damage on a seeded random table; each kind from standing to hurting the
// player.
#include <gtest/gtest.h>

#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "ui/kt_us_1.h"
#include "world_fixture.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace world_fixture;

namespace {

constexpr fixed Centre(int tile) { return tile * TILE_UNITS + TILE_UNITS / 2; }

// A hall of area 0 (x 1..18, y 1..4) and a closed-off room of area 1 below.
void BuildHall()
{
    BuildLevel({
        "####################",
        "#000000000000000000#",
        "#000000000000000000#",
        "#000000000000000000#",
        "#000000000000000000#",
        "####################",
        "#111111111111111111#",
        "####################",
    });
    demorecord = demoplayback = false;
    madenoise = false;
    godmode = 0;
    thrustspeed = 0;
    player->state = &s_player;
    player->flags = OF_UNMARKED;
    gamestate.difficulty = 1;
    gamestate.health = 100;
    gamestate.topweapon = weapon_pistol;
    playstate = play_running;
    LastAttacker = nullptr;
}

void PutPlayer(int tx, int ty)
{
    PlacePlayerAtTile(tx, ty);
    plux = (word)(player->x >> 8);
    pluy = (word)(player->y >> 8);
}

void Frame(int frametics)
{
    tics = frametics;
    for (objstruct *ob = player->next; ob;)
    {
        objstruct *current = ob;
        DoActor(current);
        ob = current->next;
    }
}

// ---- spawning -------------------------------------------------------------------------

TEST(GuardSpawn, StandingOnAnAmbushTileTakesTheAreaOfItsNeighbour)
{
    BuildHall();
    // (5,2) is ambush floor walled in but for the north, which is area 3.
    planes[0][2 * MAPSIZE + 5] = AMBUSH_CODE;
    planes[0][1 * MAPSIZE + 5] = FIRST_AREA_CODE + 3;
    for (int x : {4, 6})
        planes[0][2 * MAPSIZE + x] = 1;
    planes[0][3 * MAPSIZE + 5] = 1;
    tilemap[5][2] = AMBUSH_CODE;

    SpawnStand(en_guard, 5, 2, 3);
    EXPECT_EQ(newobj->kind, kind_guard);
    EXPECT_TRUE(newobj->flags & OF_AMBUSH);
    EXPECT_TRUE(newobj->flags & OF_SHOOTABLE);
    EXPECT_EQ(newobj->areaindex, 3);
    EXPECT_EQ(MapWall(5, 2), FIRST_AREA_CODE + 3);
    EXPECT_EQ(tilemap[5][2], 0);
    EXPECT_EQ(newobj->dir, south);
    EXPECT_EQ(newobj->state, &s_grdstand);
    EXPECT_EQ(newobj->speed, 512);
    EXPECT_EQ(newobj->hitpoints, 25);
    EXPECT_EQ(+gamestate.killsonlevel, 1);
}

TEST(GuardSpawn, PatrolAlreadyClaimsTheTileAhead)
{
    BuildHall();
    SpawnPatrol(en_guard, 10, 3, 0);
    objstruct *ob = newobj;
    EXPECT_EQ(ob->tilex, 11);
    EXPECT_EQ(ob->tiley, 3);
    EXPECT_EQ(ob->x, Centre(10));
    EXPECT_EQ(ob->distance, TILE_UNITS);
    EXPECT_EQ(ob->active, 1);
    EXPECT_EQ(actorat[11][3], ob);
    EXPECT_EQ(actorat[10][3], nullptr);
    EXPECT_EQ(ob->state, &s_grdpath1);

    SpawnPatrol(en_dog, 4, 2, 1);
    EXPECT_EQ(newobj->kind, kind_dog);
    EXPECT_EQ(newobj->tiley, 1);
    EXPECT_EQ(newobj->dir, north);
    EXPECT_EQ(newobj->speed, 1500);
    EXPECT_EQ(newobj->hitpoints, 1);
    EXPECT_EQ(+gamestate.killsonlevel, 2);
}

TEST(GuardSpawn, WhatSpawnsNothingAndWhatCountsNothing)
{
    BuildHall();
    SpawnStand(en_guard, 2, 2, 0);
    objstruct *guard = newobj;
    SpawnStand(en_dog, 3, 2, 0);           // there is no standing dog
    EXPECT_EQ(lastobj, guard);
    EXPECT_EQ(newobj, guard);
    EXPECT_EQ(actorat[3][2], nullptr);

    SpawnDeadGuard(4, 2);
    EXPECT_EQ(newobj->kind, kind_inert);
    EXPECT_EQ(newobj->state, &s_grddie4);
    EXPECT_EQ(newobj->flags, OF_MARKIFEMPTY);
    EXPECT_EQ(+gamestate.killsonlevel, 1);

    // A restored game does not count again.
    loadedgame = true;
    SpawnStand(en_ss, 5, 2, 0);
    loadedgame = false;
    EXPECT_EQ(+gamestate.killsonlevel, 1);
    EXPECT_EQ(newobj->hitpoints, 100);

    const struct { int difficulty; int16_t hp; } mutants[] = {{0, 45}, {1, 55}, {2, 55}, {3, 65}};
    for (const auto &m : mutants)
    {
        gamestate.difficulty = (int16_t)m.difficulty;
        SpawnStand(en_mutant, 6, 2, 0);
        EXPECT_EQ(newobj->hitpoints, m.hp) << "difficulty " << m.difficulty;
    }
}

// ---- patrols ----------------------------------------------------------------------------

TEST(GuardPatrol, FollowsTheArrowsAndStopsAtAWall)
{
    BuildHall();
    PutPlayer(2, 6);                        // in the closed room: never seen
    planes[1][1 * MAPSIZE + 6] = PATH_ARROW_CODE + south;
    planes[1][4 * MAPSIZE + 6] = PATH_ARROW_CODE + west;
    SpawnPatrol(en_guard, 2, 1, 0);
    objstruct *ob = newobj;

    std::vector<std::pair<int, int>> claimed = {{ob->tilex, ob->tiley}};
    for (int frame = 0; frame < 1200; frame++)
    {
        Frame(3);
        if (claimed.back() != std::make_pair((int)ob->tilex, (int)ob->tiley))
            claimed.push_back({ob->tilex, ob->tiley});
    }
    const std::vector<std::pair<int, int>> expect = {
        {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2}, {6, 3}, {6, 4},
        {5, 4}, {4, 4}, {3, 4}, {2, 4}, {1, 4},
    };
    EXPECT_EQ(claimed, expect);
    EXPECT_EQ(ob->dir, nodirection);        // the wall ahead: it waits
    EXPECT_EQ(ob->x, Centre(1));
    EXPECT_EQ(ob->y, Centre(4));
    EXPECT_EQ(actorat[1][4], ob);
    EXPECT_FALSE(ob->flags & OF_ATTACKMODE);
}

// A patroller placed on the map's edge facing out claims a tile outside the
// map. Nothing outside is read or written; when it reaches that tile's
// centre the program ends with the tile and direction.
TEST(GuardPatrol, WalkingOffTheMapEndsTheProgram)
{
    const std::string edge(MAPSIZE, '0');
    const struct
    {
        int         tx, ty, facing;
        const char *message;
    } cases[] = {
        {0, 1, 2, "T_Path hit a wall at 65535,1, dir 4"},
        {3, 0, 1, "T_Path hit a wall at 3,65535, dir 2"},
        {MAPSIZE - 1, 1, 0, "T_Path hit a wall at 64,1, dir 0"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.message);
        BuildLevel({edge.c_str(), edge.c_str(), "####", "#11#", "####"});
        demorecord = demoplayback = false;
        player->state = &s_player;
        player->flags = OF_UNMARKED;
        gamestate.difficulty = 1;
        PutPlayer(1, 3);                    // in the closed room: never seen
        SpawnPatrol(en_guard, c.tx, c.ty, c.facing);

        std::string message;
        try
        {
            for (int frame = 0; frame < 100; frame++)
                Frame(3);
        }
        catch (const std::runtime_error &e)
        {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
    }
}

// ---- attacks -----------------------------------------------------------------------------

struct ShotCase
{
    const char *name;
    int         kind;
    int         dist;           // tiles east of the player, same row
    bool        visible, running;
    int         rnd;            // rndindex before the shot
    int16_t     health;         // afterwards
    int         draws;
};

TEST(GuardAttack, ShotHitChanceAndDamage)
{
    const ShotCase cases[] = {
        // Draws from index 0: 8, 109, 220, 222, 241.
        {"adjacent: 109 >> 2", kind_guard, 1, true, false, 0, 100 - 27, 2},
        {"three tiles: 109 >> 3", kind_guard, 3, true, false, 0, 100 - 13, 2},
        {"ten tiles, seen: 96 to hit, 109 >> 4", kind_guard, 10, true, false, 0, 100 - 6, 2},
        {"ten tiles, unseen: 176 to hit", kind_guard, 10, false, false, 1, 100 - 13, 2},
        {"ten tiles, running and unseen: 80, 109 misses", kind_guard, 10, false, true, 1, 100, 1},
        {"running and seen: 160 - 16", kind_guard, 1, true, true, 0, 100 - 27, 2},
        // The SS aims as if two thirds of the distance away.
        {"SS at five tiles counts three", kind_ss, 5, true, false, 0, 100 - 13, 2},
        {"guard at five tiles", kind_guard, 5, true, false, 0, 100 - 6, 2},
        // Draw 0 (index 83) against a hit chance of 0.
        {"sixteen tiles never hits", kind_guard, 16, true, false, 82, 100, 1},
    };
    for (const ShotCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildHall();
        PutPlayer(1, 2);
        SpawnStand(en_guard, 1 + c.dist, 2, 2);
        objstruct *ob = newobj;
        ob->kind = c.kind;
        if (c.visible)
            ob->flags |= OF_VISIBLE;
        thrustspeed = c.running ? 6000 : 0;
        rndindex = c.rnd;
        T_Shoot(ob);
        EXPECT_EQ(gamestate.health, c.health);
        EXPECT_EQ(rndindex, c.rnd + c.draws);
        EXPECT_EQ(LastAttacker, c.health < 100 ? ob : nullptr);
    }
}

TEST(GuardAttack, NoShotFromAnAreaOutOfReach)
{
    BuildHall();
    PutPlayer(1, 2);
    SpawnStand(en_guard, 3, 6, 2);          // in the closed room
    rndindex = 0;
    T_Shoot(newobj);
    EXPECT_EQ(rndindex, 0);
    EXPECT_EQ(gamestate.health, 100);
}

TEST(GuardAttack, DogBitesOnlyWithinTwoTiles)
{
    const struct { const char *name; fixed dx; int rnd; int16_t health; } cases[] = {
        {"close: 8 < 180, 109 >> 4", 0x18000, 0, 100 - 6},
        {"the roll fails: 241", 0x18000, 4, 100},
        {"out of reach", 0x20001, 0, 100},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildHall();
        PutPlayer(2, 2);
        SpawnPatrol(en_dog, 5, 2, 2);
        objstruct *dog = newobj;
        dog->x = player->x + c.dx;
        rndindex = c.rnd;
        T_Bite(dog);
        EXPECT_EQ(gamestate.health, c.health);
    }
}

TEST(GuardAttack, AdjacentChaserAlwaysShoots)
{
    BuildHall();
    PutPlayer(2, 2);
    SpawnStand(en_guard, 3, 2, 2);
    objstruct *ob = newobj;
    NewState(ob, &s_grdchase1);
    ob->flags |= OF_ATTACKMODE;
    rndindex = 157;                         // draws 255, still below 300
    T_Chase(ob);
    EXPECT_EQ(ob->state, &s_grdshoot1);
    EXPECT_EQ(ob->outofsight, 0);
}

// A seeded attack sequence of each shooting kind three tiles from a standing
// player it is seen by: hit chance 208 (224 for the SS, which counts 2),
// damage the draw >> 3. Draws from index 0: 8 109 | 220 222 | 241 miss | 149 107.
TEST(GuardAttack, ShotsPerAttackSequence)
{
    const struct { const char *name; enemy_t which; const statestruct *shoot, *chase; int16_t health; } cases[] = {
        {"guard: one shot", en_guard, &s_grdshoot1, &s_grdchase1, 100 - 13},
        {"officer: one shot", en_officer, &s_ofcshoot1, &s_ofcchase1, 100 - 13},
        {"mutant: two shots, the second misses", en_mutant, &s_mutshoot1, &s_mutchase1, 100 - 13},
        {"SS: four shots, the third misses", en_ss, &s_ssshoot1, &s_sschase1, 100 - 13 - 27 - 13},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildHall();
        PutPlayer(2, 2);
        SpawnStand(c.which, 5, 2, 2);
        objstruct *ob = newobj;
        ob->flags |= OF_ATTACKMODE | OF_VISIBLE;
        ob->active = 1;
        NewState(ob, c.shoot);
        rndindex = 0;
        int frames = 0;
        while (ob->state != c.chase && frames++ < 500)
            Frame(1);
        EXPECT_EQ(gamestate.health, c.health);
    }
}

// ---- every kind from standing to hurting the player ------------------------------------------

TEST(GuardKinds, NoticeChaseAndHurt)
{
    const struct
    {
        const char        *name;
        enemy_t            which;
        bool               patrol;
        const statestruct *chase;
        int32_t            speed;
    } cases[] = {
        {"guard", en_guard, false, &s_grdchase1, 512 * 3},
        {"officer", en_officer, false, &s_ofcchase1, 512 * 5},
        {"SS", en_ss, false, &s_sschase1, 512 * 4},
        {"mutant", en_mutant, false, &s_mutchase1, 512 * 3},
        {"dog", en_dog, true, &s_dogchase1, 1500 * 2},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildHall();
        PutPlayer(2, 2);
        US_InitRndT(0);
        if (c.patrol)
            SpawnPatrol(c.which, 9, 2, 2);
        else
            SpawnStand(c.which, 8, 2, 2);
        objstruct *ob = newobj;
        ob->flags |= OF_VISIBLE;            // the sprite pass would set it
        ob->active = 1;

        int frames = 0;
        while (!(ob->flags & OF_ATTACKMODE) && frames++ < 100)
            Frame(2);
        ASSERT_TRUE(ob->flags & OF_ATTACKMODE);
        EXPECT_EQ(ob->speed, c.speed);

        frames = 0;
        while (gamestate.health == 100 && frames++ < 2000)
            Frame(2);
        EXPECT_LT(gamestate.health, 100);
        EXPECT_EQ(LastAttacker, ob);

        // Shot dead, it leaves a corpse that stays.
        DamageActor(ob, 1000);
        for (int i = 0; i < 100; i++)
            Frame(2);
        EXPECT_EQ(ob->state->next, ob->state);
        EXPECT_EQ(ob->state->think, nullptr);
        EXPECT_EQ(StateDuration(ob->state) == 0, c.which != en_dog);
    }
}


// ---- the older rules demos were recorded with ----------------------------------------------

TEST(GuardDemoRules, CorpsesPatrolsSightAndShots)
{
    // A corpse is entered in actorat unconditionally.
    BuildHall();
    demoplayback = true;
    SpawnDeadGuard(4, 2);
    EXPECT_EQ(newobj->flags, 0u);

    // A patroller whose first state drew 0 tics runs its think every frame
    // and never steps on to its next picture.
    rndindex = 82;                          // the draw is 0
    SpawnPatrol(en_guard, 2, 3, 0);
    objstruct *ob = newobj;
    EXPECT_EQ(ob->ticsleft, 0);
    PutPlayer(2, 6);
    for (int i = 0; i < 50; i++)
        Frame(3);
    EXPECT_EQ(ob->state, &s_grdpath1);
    EXPECT_GT(ob->x, Centre(3));            // it walks all the same

    // No diagonal view cone.
    BuildHall();
    PutPlayer(2, 2);
    SpawnStand(en_guard, 6, 3, 0);
    newobj->dir = northeast;
    EXPECT_FALSE(CheckSight(newobj));
    demoplayback = true;
    EXPECT_TRUE(CheckSight(newobj));

    // Next to the player the shot is certain only in the last quarter tile
    // of a step; otherwise 16 a tic out of 256.
    for (bool demo : {false, true})
    {
        SCOPED_TRACE(demo ? "demo" : "no demo");
        BuildHall();
        demoplayback = demo;
        PutPlayer(2, 2);
        SpawnStand(en_guard, 3, 2, 2);
        objstruct *g = newobj;
        NewState(g, &s_grdchase1);
        g->flags |= OF_ATTACKMODE;
        g->distance = 0x8000;
        rndindex = 2;                       // the roll draws 220
        T_Chase(g);
        EXPECT_EQ(g->state == &s_grdshoot1, !demo);
    }
    demoplayback = false;
}

} // namespace
