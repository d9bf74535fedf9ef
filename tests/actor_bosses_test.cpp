// The bosses, ghosts and their projectiles: spawning by difficulty, waking
// only by sight or a hit, each thrower's attack with its projectiles, the
// flights of syringes, rockets, fire and goo with the damage they do, the
// pool running full, Vordran coming out of his armour, the death sequences
// with their points and dropped items, the final boss's win; and the hero's
// victory run from the exit tile.
#include <gtest/gtest.h>

#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "harness/harness.h"
#include "sound/kt_sd.h"
#include "support/sound_log.h"
#include "ui/kt_us_1.h"
#include "world_fixture.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace world_fixture;

namespace {

// Fixed-point coordinate of the middle of a tile: Centre(2) is two and a half tiles from the map's
// edge. Actors that stand still or finish a step are expected exactly there, so the tests compare
// with equality, without a tolerance.
constexpr fixed Centre(int tile) { return tile * TILE_UNITS + TILE_UNITS / 2; }

// Set up once for the whole suite. The world itself lives in globals that outlast a test, so each
// test, and each case of a looping test, builds its hall again before it spawns anything.
class Bosses : public testing::Test
{
protected:
    // The palette flashes of a hit need a screen, the flights the sine table.
    static void SetUpTestSuite()
    {
        HarnessOpenScreen(320, 200);
        BuildTables();
    }
};

// A hall of area 0 (x 1..18, y 1..4), a room of area 1 below it (y 6) and a
// door between them at (15,5).
void BuildHall()
{
    // The row is y and the character's place in the row is x, so the door is character 15 of row
    // 5. Only that door joins the two areas, and while it is closed the lower room counts as
    // unconnected to the hall.
    BuildLevel({
        "####################",
        "#000000000000000000#",
        "#000000000000000000#",
        "#000000000000000000#",
        "#000000000000000000#",
        "###############-####",
        "#111111111111111111#",
        "####################",
    });
    // These globals are set back by hand so that one case cannot leak into the next: a goo pause
    // left running would stop the next throw, and an old LastAttacker would satisfy a check that
    // no new hit had earned. A test that needs another difficulty or sound mode must set it after
    // this call.
    demorecord = demoplayback = false;
    madenoise = false;
    godmode = 0;
    thrustspeed = 0;
    gootics = 0;
    damagecount = bonuscount = 0;
    player->state = &s_player;
    player->flags = OF_UNMARKED;
    gamestate.difficulty = 1;
    gamestate.health = 100;
    // Above the highest score checked in these tests, 10000, so the points given for kills do not
    // reach it.
    gamestate.nextlifescore = 40000;
    gamestate.topweapon = weapon_pistol;
    playstate = play_running;
    LastAttacker = nullptr;
    DigiMode = SDS_MODE_OFF;
    soundlog.clear();
}

// Puts the player on a tile centre and brings plux and pluy, the same position in 1/256 of a tile,
// into step with it. For tile 2 the coordinate is 0x28000 and the short form 0x280. A test that
// moved the player without this would leave the short form at the old place.
void PutPlayer(int tx, int ty)
{
    PlacePlayerAtTile(tx, ty);
    plux = (word)(player->x >> 8);
    pluy = (word)(player->y >> 8);
}

// One play frame of the actors after the player, then the palette update
// that counts the goo pause down.
void Frame(int frametics)
{
    // The walk starts behind the player, so the player never thinks here; tests that need that
    // call T_Player themselves. Spawned actors join the end of the list, and the next link is read
    // only after DoActor, so a projectile thrown in this frame also gets its first turn in it. A
    // removed actor's record must still hold its next link at that point; the free list is chained
    // through prev.
    tics = frametics;
    for (objstruct *ob = player->next; ob;)
    {
        objstruct *current = ob;
        DoActor(current);
        ob = current->next;
    }
    // Must come after the actors: a pause of 25 started by a throw in a frame of one tic then
    // already reads 24 when the frame is over.
    UpdatePaletteShifts();
}

// The larger of the two axis distances, so a diagonal neighbour is at distance 1, like a straight
// one. It uses the tiles the actors claim, which can be one step ahead of their coordinates.
int TileDistance(const objstruct *ob)
{
    return std::max(abs(ob->tilex - player->tilex), abs(ob->tiley - player->tiley));
}

// Counts since the log was last cleared, which BuildHall and Awake both do.
int Sounds(int sound) { return (int)std::count(soundlog.begin(), soundlog.end(), sound); }

// In list order, which is the order of spawning. Removed actors are no longer linked and so are
// not found, which lets an empty result stand for "removed".
std::vector<objstruct *> ActorsOfKind(int kind)
{
    std::vector<objstruct *> found;
    for (objstruct *ob = player->next; ob; ob = ob->next)
        if (ob->kind == kind)
            found.push_back(ob);
    return found;
}

// A woken boss in the open, in view of the player.
objstruct *Awake(void (*spawn)(int, int), int tx, int ty)
{
    // Takes the boss past sleeping and its reaction delay. The new actor is kept from newobj at
    // once, as later spawns overwrite that global. No view is drawn in these tests, so the visible
    // flag is set by hand, and the log is cleared last so that the waking cry does not count among
    // the sounds of an attack.
    spawn(tx, ty);
    objstruct *ob = newobj;
    FirstSighting(ob);
    ob->flags |= OF_VISIBLE;
    ob->flags &= ~OF_AMBUSH;
    ob->active = 1;
    soundlog.clear();
    return ob;
}

// Walks the used part of the static list, whose end laststatobj points one past the last entry. A
// shape of -1 marks a slot that is free again and must be skipped, or a picked-up item would still
// be found. Returns null if nothing lies on the tile.
const statstruct *ItemAt(int tx, int ty)
{
    for (const statstruct *st = statobjlist; st != laststatobj; st++)
        if (st->shape != -1 && st->tilex == tx && st->tiley == ty)
            return st;
    return nullptr;
}

// ---- spawning --------------------------------------------------------------------------------

TEST_F(Bosses, SpawnStandingByDifficultyAndCounted)
{
    const struct
    {
        const char        *name;
        void             (*spawn)(int, int);
        int                kind;
        const statestruct *stand;
        // Indexed by the difficulty, 0 to 3.
        int16_t            hitpoints[4];
    } cases[] = {
        {"boss", SpawnBoss, kind_boss, &s_bossstand, {850, 950, 1050, 1200}},
        {"Ostra", SpawnOstra, kind_ostra, &s_ostrastand, {425, 475, 525, 600}},
        {"Morbek", SpawnMorbeks, kind_morbek, &s_morbekstand, {850, 950, 1550, 2400}},
        {"Gift", SpawnGift, kind_gift, &s_giftstand, {425, 475, 525, 600}},
        {"Fat", SpawnFat, kind_fat, &s_fatstand, {850, 950, 1050, 1200}},
        {"fake Vordran", SpawnFakeVordran, kind_fake, &s_fakestand, {200, 300, 400, 500}},
        {"Vordran in armour", SpawnVordran, kind_mechavordran, &s_mechastand, {400, 475, 525, 600}},
        {"final boss", SpawnFinalBoss, kind_final, &s_finalstand, {1450, 1550, 1650, 2000}},
    };
    for (const auto &c : cases)
        for (int difficulty = 0; difficulty < 4; difficulty++)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", difficulty " << difficulty);
            BuildHall();
            gamestate.difficulty = (int16_t)difficulty;
            c.spawn(6, 3);
            EXPECT_EQ(newobj->kind, c.kind);
            EXPECT_EQ(newobj->state, c.stand);
            EXPECT_EQ(newobj->hitpoints, c.hitpoints[difficulty]);
            EXPECT_EQ(newobj->speed, 512);
            EXPECT_EQ(newobj->dir, nodirection);
            // Compared as a whole, so any extra flag fails the test. Being spawned in ambush goes
            // with the waking test below, where noise alone leaves every boss asleep.
            EXPECT_EQ(newobj->flags, OF_SHOOTABLE | OF_AMBUSH);
            EXPECT_EQ(actorat[6][3], newobj);
            // The unary plus hands the macro a promoted copy, since EXPECT_EQ binds its arguments
            // by reference.
            EXPECT_EQ(+gamestate.killsonlevel, 1);
            // The second boss goes on a free tile, as (6,3) is taken. The flag has to be cleared
            // again straight after, or the next case's boss would not be counted either.
            loadedgame = true;
            c.spawn(8, 3);
            loadedgame = false;
            EXPECT_EQ(+gamestate.killsonlevel, 1) << "a restored game counts nothing again";
        }
}

TEST_F(Bosses, GhostsChaseFromTheStartAndCountNothing)
{
    const struct { int which; const statestruct *state; } cases[] = {
        {9, &s_ghostachase1}, {10, &s_ghostdchase1}, {11, &s_ghostcchase1}, {12, &s_ghostbchase1},
    };
    BuildHall();
    // Every second tile, 2 to 8, so that no ghost is spawned on another's place.
    int x = 2;
    for (const auto &c : cases)
    {
        SpawnGhosts(c.which, x, 2);
        EXPECT_EQ(newobj->state, c.state) << c.which;
        EXPECT_EQ(newobj->kind, kind_ghost);
        EXPECT_EQ(newobj->speed, 1500);
        EXPECT_EQ(newobj->dir, east);
        // Not shootable, unlike the bosses, so the zero hitpoints checked next are never worn down
        // by shots.
        EXPECT_EQ(newobj->flags, OF_AMBUSH);
        EXPECT_EQ(newobj->hitpoints, 0);
        x += 2;
    }
    EXPECT_EQ(+gamestate.killsonlevel, 0);
}

TEST_F(Bosses, DeathPauseFollowsTheRecordedSound)
{
    const struct { void (*spawn)(int, int); const statestruct *pause; } cases[] = {
        {SpawnFat, &s_fatdie2}, {SpawnFakeVordran, &s_vordrandie2}, {SpawnVordran, &s_vordrandie2},
    };
    for (const auto &c : cases)
    {
        // The sound mode is set before each spawn, so it is the same when the boss is created and
        // when the duration is asked for. BuildHall switches it off, so the assignment has to
        // follow it. With recorded sound the pause is 140 tics, without it 5.
        BuildHall();
        DigiMode = SDS_MODE_SOUNDBLASTER;
        c.spawn(5, 2);
        EXPECT_EQ(StateDuration(c.pause), 140);
        DigiMode = SDS_MODE_OFF;
        c.spawn(7, 2);
        EXPECT_EQ(StateDuration(c.pause), 5);
    }
    DigiMode = SDS_MODE_OFF;
}

// ---- waking --------------------------------------------------------------------------------

TEST_F(Bosses, WakeBySightOrByAHitButNotByNoise)
{
    const struct
    {
        const char        *name;
        void             (*spawn)(int, int);
        const statestruct *stand, *chase;
        // After waking. All were spawned with 512, so 1536 means three times as fast, while the
        // final boss keeps his 512.
        int32_t            speed;
        int                alert;
    } cases[] = {
        {"boss", SpawnBoss, &s_bossstand, &s_bosschase1, 1536, 55},
        {"Ostra", SpawnOstra, &s_ostrastand, &s_ostrachase1, 1536, 82},
        {"Morbek", SpawnMorbeks, &s_morbekstand, &s_morbekchase1, 1536, 64},
        {"Gift", SpawnGift, &s_giftstand, &s_giftchase1, 1536, 80},
        {"Fat", SpawnFat, &s_fatstand, &s_fatchase1, 1536, 81},
        {"fake Vordran", SpawnFakeVordran, &s_fakestand, &s_fakechase1, 1536, 62},
        {"Vordran in armour", SpawnVordran, &s_mechastand, &s_mechachase1, 1536, 53},
        {"final boss", SpawnFinalBoss, &s_finalstand, &s_finalchase1, 512, 87},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The player at (10,4) behind a pillar at (10,3).
        BuildHall();
        // A pillar needs both entries: tilemap stops the line of sight, actorat stops movement.
        // actorat holds either an actor's address or a small number cast to a pointer for
        // something solid, so this 1 must never be followed as a pointer.
        tilemap[10][3] = 1;
        actorat[10][3] = (objstruct *)(uintptr_t)1;
        PutPlayer(10, 4);
        c.spawn(10, 1);
        objstruct *ob = newobj;
        ob->active = 1;

        // The flag stays up through all 20 frames, 40 tics, so a boss that merely reacted late to
        // noise would be caught as well.
        madenoise = true;                   // gunfire in the same area
        for (int i = 0; i < 20; i++)
            Frame(2);
        EXPECT_EQ(ob->state, c.stand) << "noise alone wakes no boss";
        EXPECT_FALSE(ob->flags & OF_ATTACKMODE);

        // The pillar gone, it sees the player and reacts after one tic.
        tilemap[10][3] = 0;
        actorat[10][3] = nullptr;
        madenoise = false;
        rndindex = 200;                     // draws that start no attack at once
        // Two frames are needed: in the first the boss notices the player and its delay starts, in
        // the second the delay runs out and it wakes with its cry.
        Frame(1);
        Frame(1);
        EXPECT_TRUE(ob->flags & OF_ATTACKMODE);
        EXPECT_EQ(ob->speed, c.speed);
        EXPECT_EQ(Sounds(c.alert), 1);

        // Hit while unaware: twice the damage, and it wakes at once.
        BuildHall();
        tilemap[10][3] = 1;
        actorat[10][3] = (objstruct *)(uintptr_t)1;
        PutPlayer(10, 4);
        c.spawn(10, 1);
        ob = newobj;
        // Kept before the hit, because the amount varies by boss. For the plain boss at difficulty
        // 1 the hit of 10 takes 950 to 930. The hall was rebuilt with the pillar in place, so that
        // only the hit can have woken it.
        const int16_t before = ob->hitpoints;
        DamageActor(ob, 10);
        EXPECT_EQ(ob->hitpoints, before - 20);
        EXPECT_EQ(ob->state, c.chase);
        EXPECT_TRUE(ob->flags & OF_ATTACKMODE);
    }
}

// ---- attacks -------------------------------------------------------------------------------

// Each thrower's attack from its first state back to chasing, 14 tiles east
// of the player: the projectiles it launches (due west, from its own
// position) and the sounds of the throws and shots.
TEST_F(Bosses, EachThrowersAttack)
{
    const struct
    {
        const char        *name;
        void             (*spawn)(int, int);
        const statestruct *attack, *back;
        int                kind;          // of the projectiles
        int                count;
        const statestruct *flying;        // their first state
        int32_t            speed;
        // For Fat the rocket and the four later shots share one sound number, which makes 5 from a
        // single projectile.
        int                sound, sounds; // throw (and shot) sound, how often
    } cases[] = {
        {"Morbek: one syringe", SpawnMorbeks, &s_morbekshoot1, &s_morbekchase1, kind_needle, 1,
         &s_needle1, 0x2000, 8, 1},
        {"Gift: one rocket", SpawnGift, &s_giftshoot1, &s_giftchase1, kind_rocket, 1, &s_rocket,
         0x2000, 85, 1},
        {"Fat: a rocket, then four shots", SpawnFat, &s_fatshoot1, &s_fatchase1, kind_rocket, 1,
         &s_rocket, 0x2000, 85, 5},
        {"fake Vordran: eight fire balls", SpawnFakeVordran, &s_fakeshoot1, &s_fakechase1, kind_fire,
         8, &s_fire1, 0x1200, 69, 8},
        {"final boss: goo at the first tic and 25 tics later", SpawnFinalBoss, &s_finalshoot1,
         &s_finalchase1, kind_goo, 2, &s_goo1, 0x2000, 85, 2},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildHall();
        PutPlayer(1, 2);
        objstruct *ob = Awake(c.spawn, 15, 2);
        NewState(ob, c.attack);
        rndindex = 0;

        // Remembers the projectiles already checked, so each is examined once, in the frame it
        // first appears. Counting by address works only while no record is freed and used again;
        // at 0x2000 a tic, an eighth of a tile, a rocket needs more than 100 tics to cross the 14
        // tiles to the player.
        std::set<objstruct *> seen;
        int frames = 0;
        // The limit of 200 tics turns an attack that never ends into a failed check below instead
        // of a hang.
        while (ob->state != c.back && frames++ < 200)
        {
            Frame(1);
            for (objstruct *p : ActorsOfKind(c.kind))
                if (seen.insert(p).second)
                {
                    EXPECT_EQ(p->angle, 180);
                    EXPECT_EQ(p->speed, c.speed);
                    EXPECT_EQ(p->flags, OF_UNMARKED);
                    EXPECT_EQ(p->active, 1);
                    EXPECT_EQ(p->dir, nodirection);
                    EXPECT_EQ(p->y, Centre(2));
                    // The projectile starts on the thrower's own coordinates but may already have
                    // moved in the frame that launched it. It must therefore lie at or west of the
                    // centre, by less than two tics' travel: for a rocket, less than 0x4000, a
                    // quarter of a tile.
                    EXPECT_LE(p->x, Centre(15));
                    EXPECT_GT(p->x, Centre(15) - 2 * c.speed);
                }
            // Left out for the frame that returns to chasing, since the boss may take its first
            // step in that same frame.
            if (ob->state != c.back)
            {
                EXPECT_EQ(ob->x, Centre(15)) << "no step during the attack";
            }
        }
        EXPECT_EQ(ob->state, c.back);
        EXPECT_EQ((int)seen.size(), c.count);
        EXPECT_EQ(Sounds(c.sound), c.sounds);
    }
}

TEST_F(Bosses, ThrowersAttackByChanceWithALineOfFire)
{
    // tics 10: a draw below 80 starts the attack. Index 0 draws 8, index 2
    // draws 220.
    const struct
    {
        const char        *name;
        void             (*spawn)(int, int);
        const statestruct *chase, *attack;
        // The index the table is left at before the think, not the value drawn; the draw moves on
        // by one and then reads. Start 0 gives 8, start 1 gives 109 and start 2 gives 220.
        int                rnd;
        bool               inview;
        bool               attacks;
    } cases[] = {
        {"Morbek, 8", SpawnMorbeks, &s_morbekchase1, &s_morbekshoot1, 0, true, true},
        {"Gift, 8", SpawnGift, &s_giftchase1, &s_giftshoot1, 0, true, true},
        {"Fat, 8", SpawnFat, &s_fatchase1, &s_fatshoot1, 0, true, true},
        {"final boss, 8", SpawnFinalBoss, &s_finalchase1, &s_finalshoot1, 0, true, true},
        {"Gift, 220", SpawnGift, &s_giftchase1, &s_giftshoot1, 2, true, false},
        {"Gift out of view", SpawnGift, &s_giftchase1, &s_giftshoot1, 0, false, false},
        // The fake Vordran's chance is tics x 2: 8 starts it, 109 does not.
        {"fake Vordran, 8", SpawnFakeVordran, &s_fakechase1, &s_fakeshoot1, 0, true, true},
        {"fake Vordran, 109", SpawnFakeVordran, &s_fakechase1, &s_fakeshoot1, 1, true, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildHall();
        PutPlayer(2, 2);
        if (!c.inview)
        {
            // This case starts at index 0 as well, whose draw of 8 would begin the attack in the
            // open. So it is the missing line of fire, not the chance, that holds the boss back.
            tilemap[5][2] = 1;
            actorat[5][2] = (objstruct *)(uintptr_t)1;
        }
        objstruct *ob = Awake(c.spawn, 9, 2);
        NewState(ob, c.chase);
        rndindex = c.rnd;
        tics = 10;
        // Only this one think is run, not a whole frame, so the first draw after rndindex was set
        // belongs to this boss and the state cannot move on before it is compared.
        ob->state->think(ob);
        EXPECT_EQ(ob->state == c.attack, c.attacks);
        EXPECT_EQ(ob->outofsight, c.inview ? 0 : 1);
    }
}

TEST_F(Bosses, ThrowersKeepTheirDistanceAndTheFinalBossNeverWalks)
{
    // Within three tiles a thrower turns away at the next tile centre.
    BuildHall();
    PutPlayer(5, 2);
    objstruct *ob = Awake(SpawnGift, 8, 2);
    NewState(ob, &s_giftchase1);
    ob->outofsight = 1;
    tilemap[6][2] = 1;                       // no line of fire: no attack
    actorat[6][2] = (objstruct *)(uintptr_t)1;
    tics = 1;
    rndindex = 0;
    // The pair starts exactly three tiles apart, 8 against 5, which still counts as too close. The
    // loop stops as soon as the distance reaches four, and the check after it tells that from
    // running out of frames.
    for (int i = 0; i < 200 && TileDistance(ob) <= 3; i++)
        Frame(4);
    EXPECT_GT(abs(ob->tilex - player->tilex), 3) << "walked away from the player";

    // The final boss chooses a direction and claims a tile, but stays put.
    BuildHall();
    PutPlayer(2, 2);
    ob = Awake(SpawnFinalBoss, 12, 2);
    NewState(ob, &s_finalchase1);
    tilemap[6][2] = 1;
    actorat[6][2] = (objstruct *)(uintptr_t)1;
    for (int i = 0; i < 100; i++)
        Frame(3);
    // The coordinates say where an actor is drawn and hit, tilex and tiley which tile it has
    // claimed for its next step. A walking actor closes the gap between them; this boss stays at
    // the centre of tile 12 for all 300 tics while holding tile 11.
    EXPECT_EQ(ob->x, Centre(12));
    EXPECT_EQ(ob->y, Centre(2));
    EXPECT_NE(ob->dir, nodirection);
    EXPECT_EQ(ob->tilex, 11) << "the claimed tile, toward the player";
}

// ---- projectiles -----------------------------------------------------------------------------

enum Thrower { morbek, gift, fake, final };

// Launches one projectile from a thrower standing on (tx, ty) at the player.
objstruct *Throw(Thrower who, int tx, int ty)
{
    // Spawns the thrower, lets it throw once and returns the projectile. The name final can be
    // used as an enumerator because C++ gives it a special meaning only in class and virtual
    // function declarations. The final boss shares Gift's throw function, where his kind makes the
    // difference between goo and a rocket.
    switch (who)
    {
    case morbek: SpawnMorbeks(tx, ty); break;
    case gift:   SpawnGift(tx, ty); break;
    case fake:   SpawnFakeVordran(tx, ty); break;
    case final:  SpawnFinalBoss(tx, ty); break;
    }
    // The throw overwrites newobj, so the thrower has to be kept first. If both were still the
    // same afterwards, no projectile would have been made, as happens with a full pool or, for
    // goo, while gootics is above zero.
    objstruct *thrower = newobj;
    switch (who)
    {
    case morbek: T_MorbekThrow(thrower); break;
    case fake:   T_FakeFire(thrower); break;
    default:     T_GiftThrow(thrower); break;
    }
    EXPECT_NE(newobj, thrower);
    // The thrower takes no further part (its thinking would draw on the
    // random table).
    thrower->state = &s_grddie4;
    // The retired thrower now has the same kind as smoke, so a caller searching for smoke must
    // look at the state too.
    thrower->kind = kind_inert;
    return newobj;
}

// One flight along row 2 or straight down a column, with what stands in the way and how it must
// end.
struct FlightCase
{
    const char *name;
    Thrower     who;
    int         fromx, fromy, playerx, playery;
    int         ghosttile;      // x of a ghost tile with a blocking code on row 2, or 0
    bool        guardbetween;   // a standing guard at (7,2)
    bool        hits;           // the player, else a wall or door
    // True only for a rocket that meets a wall or door. A rocket that hits the player is removed
    // without an explosion.
    bool        explodes;
};

TEST_F(Bosses, ProjectileFlights)
{
    // In the wall and door cases the player stands in the lower room, right below the thrower. The
    // shot flies due south and meets row 5: solid at x 10, the closed door at x 15. In the others
    // both are on row 2 and the shot flies west from x 10 to x 3.
    const FlightCase cases[] = {
        {"rocket into a wall", gift, 10, 2, 10, 6, 0, false, false, true},
        {"syringe into a wall", morbek, 10, 2, 10, 6, 0, false, false, false},
        {"fire into a wall", fake, 10, 2, 10, 6, 0, false, false, false},
        {"goo into a wall", final, 10, 2, 10, 6, 0, false, false, false},
        {"rocket into the closed door", gift, 15, 2, 15, 6, 0, false, false, true},
        {"syringe into the player", morbek, 10, 2, 3, 2, 0, false, true, false},
        {"rocket into the player", gift, 10, 2, 3, 2, 0, false, true, false},
        {"fire into the player", fake, 10, 2, 3, 2, 0, false, true, false},
        {"goo into the player", final, 10, 2, 3, 2, 0, false, true, false},
        {"a syringe passes through a guard", morbek, 10, 2, 3, 2, 0, true, true, false},
        {"a rocket passes a ghost tile's block", gift, 10, 2, 3, 2, 6, false, true, false},
    };
    for (const FlightCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildHall();
        PutPlayer(c.playerx, c.playery);
        if (c.ghosttile)
        {
            // Map planes are stored row by row, so the tile (x, 2) is at 2 * MAPSIZE + x. At x 6
            // it lies between thrower and player, and the blocking code in actorat is what the
            // rocket has to ignore.
            planes[1][2 * MAPSIZE + c.ghosttile] = 224;
            actorat[c.ghosttile][2] = (objstruct *)BLOCKING_STATIC_CODE;
        }
        if (c.guardbetween)
            SpawnStand(en_guard, 7, 2, 0);
        objstruct *p = Throw(c.who, c.fromx, c.fromy);
        // Copied now, because the kind is needed after the flight, when the actor has been
        // removed.
        const int kind = p->kind;
        const int thrown = c.who == fake ? 69 : c.who == morbek ? 8 : 85;
        EXPECT_EQ(Sounds(thrown), 1);

        // The damage draw is the next value of the table.
        rndindex = 10;
        // A draw advances the index before it reads, hence 11 after setting 10. Nothing else may
        // draw until the hit lands, or the expected damage would be off.
        const int roll = rndtable[11];
        // A roll of 80, for example, adds 80 >> 3 = 10: a syringe then does 30, fire 10, and a
        // rocket or goo 40.
        const int damage = kind == kind_needle ? 20 + (roll >> 3)
                         : kind == kind_fire   ? roll >> 3
                                               : 30 + (roll >> 3);
        int frames = 0;
        // A removed actor has a null state. Its record belongs to the pool and is not given back
        // to the heap, so p may still be read here and compared with LastAttacker at the end.
        while (p->state && p->state != &s_boom1 && frames++ < 400)
            Frame(3);
        if (c.explodes)
        {
            ASSERT_EQ(p->state, &s_boom1);
            EXPECT_EQ(Sounds(86), 1);
            // Stepped one tic at a time to catch the edge: after 17 tics the last picture is still
            // up, and the eighteenth removes it.
            for (int i = 0; i < 17; i++)
                Frame(1);
            EXPECT_EQ(p->state, &s_boom3) << "an explosion lasts 18 tics";
            Frame(1);
        }
        else
            EXPECT_EQ(Sounds(86), 0);
        EXPECT_TRUE(ActorsOfKind(kind).empty()) << "removed";
        EXPECT_EQ(gamestate.health, c.hits ? 100 - damage : 100);
        EXPECT_EQ(LastAttacker, c.hits ? p : nullptr);
    }
}

TEST_F(Bosses, ProjectileHitsWithinThreeQuartersOfATile)
{
    // Three quarters of a tile is 0xC000, and the limit itself already misses. Each axis is tested
    // separately, so the first case hits although it is about 1.06 tiles away in a straight line.
    const struct { fixed dx, dy; bool hits; } cases[] = {
        {0xBFFF, 0xBFFF, true}, {-0xBFFF, 0, true}, {0xC000, 0, false}, {0, -0xC000, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.dx << "," << c.dy);
        BuildHall();
        PutPlayer(8, 2);
        objstruct *p = Throw(morbek, 12, 2);
        // With no speed the think leaves the projectile where the test puts it, so the offsets are
        // checked exactly as given.
        p->speed = 0;
        p->x = player->x + c.dx;
        p->y = player->y + c.dy;
        tics = 1;
        T_Projectile(p);
        EXPECT_EQ(p->state == nullptr, c.hits);
        EXPECT_EQ(gamestate.health < 100, c.hits);
    }
}

TEST_F(Bosses, FlightStepIsLimitedFromAboveOnly)
{
    // A long frame moves a rocket flying east at most one tile; flying west
    // it moves the whole way.
    const struct { int angle; fixed dx; } cases[] = {{0, TILE_UNITS}, {180, -10 * 0x2000}};
    // Ten tics at 0x2000 make 0x14000, one and a quarter tiles. Flying east this is cut to
    // 0x10000; flying west the full 0x14000 is covered. Both ends lie in the open hall, and the
    // player on row 4 is too far off to be hit.
    for (const auto &c : cases)
    {
        BuildHall();
        PutPlayer(2, 4);
        objstruct *p = Throw(gift, 9, 2);
        // Replaces the aim at the player that the throw worked out.
        p->angle = (int16_t)c.angle;
        const fixed x = p->x;
        tics = 10;
        T_Projectile(p);
        EXPECT_EQ(p->x - x, c.dx) << c.angle;
    }
}

TEST_F(Bosses, RocketsTrailSmoke)
{
    BuildHall();
    PutPlayer(1, 4);
    objstruct *rocket = Throw(gift, 18, 1);
    std::vector<objstruct *> puffs;
    std::vector<const statestruct *> firstpuff;
    for (int frame = 1; frame <= 15; frame++)
    {
        Frame(1);
        // Inert also covers the thrower that Throw retired, so only actors in the first smoke
        // state are taken as new puffs.
        for (objstruct *ob : ActorsOfKind(kind_inert))
            if (ob->state == &s_smoke1 && std::find(puffs.begin(), puffs.end(), ob) == puffs.end())
            {
                EXPECT_EQ(ob->flags, OF_UNMARKED);
                EXPECT_EQ(ob->active, 1);
                puffs.push_back(ob);
            }
        if (frame == 10)
        {
            // The puffs come at tics 1, 4, 7 and 10.
            EXPECT_EQ(puffs.size(), 4u) << "at the first tic and every 3 tics after";
        }
        // Follows the oldest puff, noting each change of state once. When it is removed its state
        // becomes null, which is why the expected list ends with a null pointer.
        const statestruct *s = puffs[0]->state;
        if (firstpuff.empty() || firstpuff.back() != s)
            firstpuff.push_back(s);
    }
    const std::vector<const statestruct *> expect = {&s_smoke1, &s_smoke2, &s_smoke3, &s_smoke4,
                                                     nullptr};
    EXPECT_EQ(firstpuff, expect);
    EXPECT_EQ(rocket->state, &s_rocket);
}

// Takes every free record of the pool but `leave`.
void FillPool(int leave)
{
    // The free records are chained through prev and counted before any is taken, as each
    // GetNewActor shortens the chain. The fillers are inert, so they use up records without adding
    // thinking or random draws. If leave is larger than the number free, nothing is taken.
    int free = 0;
    for (objstruct *ob = objfreelist; ob; ob = ob->prev)
        free++;
    for (int i = 0; i < free - leave; i++)
    {
        GetNewActor();
        newobj->state = &s_grddie4;
        newobj->kind = kind_inert;
        newobj->flags = OF_UNMARKED;
    }
}

TEST_F(Bosses, AFullPoolSpawnsNothing)
{
    BuildHall();
    PutPlayer(2, 2);
    // All throwers and the rocket have to exist before the pool is filled, since each needs a
    // record of its own.
    objstruct *giftob = Awake(SpawnGift, 9, 2);
    objstruct *morbekob = Awake(SpawnMorbeks, 9, 3);
    objstruct *fakeob = Awake(SpawnFakeVordran, 9, 4);
    objstruct *finalob = Awake(SpawnFinalBoss, 12, 2);
    objstruct *rocket = Throw(gift, 12, 4);
    FillPool(0);
    ASSERT_EQ(objfreelist, nullptr);
    objstruct *last = lastobj;

    T_GiftThrow(giftob);
    T_MorbekThrow(morbekob);
    T_GiftThrow(finalob);
    A_Smoke(rocket);
    // The end of the list has not moved, so none of the four calls linked an actor. The goo pause
    // is not started by a throw that failed, leaving the boss free to try again.
    EXPECT_EQ(lastobj, last);
    EXPECT_EQ(gootics, 0);

    NewState(fakeob, &s_fakeshoot3);
    T_FakeFire(fakeob);
    EXPECT_EQ(fakeob->state, &s_fakechase1) << "the fire breaks off";

    // The chance passes (tics 10, draw 8) but there is no record to throw.
    NewState(giftob, &s_giftchase1);
    // The draw is 8, under the limit of 80 for ten tics, so the only thing left to hold Gift back
    // is the full pool. He must not even enter the attack.
    rndindex = 0;
    tics = 10;
    T_Gift(giftob);
    EXPECT_EQ(giftob->state, &s_giftchase1);
    EXPECT_EQ(lastobj, last);

    // With one record left Gift attacks and the rocket takes it.
    RemoveObj(last);
    last = lastobj;
    rndindex = 0;
    T_Gift(giftob);
    EXPECT_EQ(giftob->state, &s_giftshoot1);
    T_GiftThrow(giftob);
    EXPECT_EQ(lastobj->kind, kind_rocket);
    EXPECT_EQ(objfreelist, nullptr);

    // A whole rocket flight on the full pool: the trail thins out, nothing ends.
    rndindex = 0;
    for (int i = 0; i < 60; i++)
        Frame(1);
}

TEST_F(Bosses, GooIsThrownAtMostOncePer25Tics)
{
    BuildHall();
    PutPlayer(1, 4);
    objstruct *ob = Awake(SpawnFinalBoss, 18, 1);
    NewState(ob, &s_finalshoot1);
    std::vector<int> thrownat;
    std::set<objstruct *> seen;
    for (int tic = 1; tic <= 29; tic++)
    {
        Frame(1);
        for (objstruct *p : ActorsOfKind(kind_goo))
            if (seen.insert(p).second)
                thrownat.push_back(tic);
        // The throw at tic 1 leaves 24 after that frame's countdown, so the pause reaches 0 at the
        // end of tic 25 and tic 26 is the first that can throw again.
        if (tic == 1)
        {
            EXPECT_EQ(gootics, 24);
        }
    }
    EXPECT_EQ(thrownat, (std::vector<int>{1, 26}));

    // The pause holds whatever state the boss is in.
    gootics = 3;
    NewState(ob, &s_finalshoot1);
    // Called directly, with no countdown in between, so the pause is still 3. The two lumps thrown
    // before are still flying, about three and a half tiles along at most, and the count stays at
    // two.
    T_GiftThrow(ob);
    EXPECT_EQ((int)ActorsOfKind(kind_goo).size(), 2);
}

TEST_F(Bosses, RocketsShowTheirFlightAndBossesOnePicture)
{
    // Seen straight ahead by a player facing east: a rocket flying at the
    // player shows its front picture, one flying away its back, one
    // crossing to the north its side; a boss never turns.
    const struct { int angle; int frame; } cases[] = {{180, 0}, {0, 4}, {90, 2}, {270, 6}};
    BuildHall();
    PutPlayer(2, 2);
    for (const auto &c : cases)
    {
        objstruct *p = Throw(gift, 9, 2);
        p->angle = (int16_t)c.angle;
        // In the middle of the screen, so the direction to the rocket equals the player's own and
        // only the flight angle decides. The eight pictures are 45 degrees apart: 180 gives 0, 90
        // gives 2, 0 gives 4 and 270 gives 6.
        p->screenx = (int16_t)centerx;
        EXPECT_EQ(p->state->rotate, 1);
        EXPECT_EQ(CalcRotate(p), c.frame) << c.angle;
    }
    for (const statestruct *s : {&s_bossstand, &s_bosschase1, &s_giftshoot1, &s_finalchase1,
                                 &s_goo1, &s_needle1, &s_fire1, &s_smoke1, &s_boom1, &s_rkrun1})
        EXPECT_EQ(s->rotate, 0);
}

TEST_F(Bosses, ThrowAngleCoversTheCircle)
{
    // Map y grows to the south, so a negative dy points north, at 90 degrees. The last case, three
    // tiles east and one south, lies 18.4 degrees below east, which is 341.6, and the fraction is
    // dropped.
    const struct { fixed dx, dy; int angle; } cases[] = {
        {0x10000, 0, 0}, {0, -0x10000, 90}, {-0x10000, 0, 180}, {0, 0x10000, 270},
        {0x10000, -0x10000, 45}, {0x30000, 0x10000, 341},
    };
    for (const auto &c : cases)
    {
        const int a = ThrowAngle(0x100000, 0x100000, 0x100000 + c.dx, 0x100000 + c.dy);
        EXPECT_EQ(a, c.angle) << std::hex << c.dx << "," << c.dy;
    }
    // A hair south of due east (far beyond any map) the sum rounds up to a
    // whole turn, which is angle 0.
    EXPECT_EQ(ThrowAngle(0, 0, 0x7FFFFFFF, 1), 0);
}

// ---- deaths ----------------------------------------------------------------------------------

TEST_F(Bosses, DeathSequencesPointsAndDrops)
{
    const struct
    {
        const char                      *name;
        void                           (*spawn)(int, int);
        int32_t                          points;
        // Dropped at the moment of death, so it is looked for before any frame is run.
        int                              item;      // dr_stat_t, -1 none
        int                              cry;
        std::vector<const statestruct *> states;
    } cases[] = {
        {"boss", SpawnBoss, 5000, st_key1, 50,
         {&s_bossdie1, &s_bossdie2, &s_bossdie3, &s_bossdie4, &s_bossdie5}},
        {"Ostra", SpawnOstra, 5000, st_ammo25, 83,
         {&s_ostradie1, &s_ostradie2, &s_ostradie3, &s_ostradie4}},
        {"Morbek", SpawnMorbeks, 5000, st_key1, 63,
         {&s_morbekdie1, &s_morbekdie2, &s_morbekdie3, &s_morbekdie4, &s_morbekdie5,
          &s_morbekdie6}},
        {"Gift", SpawnGift, 5000, st_heal25, 79,
         {&s_giftdie1, &s_giftdie2, &s_giftdie3, &s_giftdie4, &s_giftdie5, &s_giftdie6}},
        {"Fat", SpawnFat, 5000, st_key2, 84,
         {&s_fatdie1, &s_fatdie2, &s_fatdie3, &s_fatdie4, &s_fatdie5, &s_fatdie6}},
        {"fake Vordran", SpawnFakeVordran, 2000, st_heal10, 65,
         {&s_fakedie1, &s_fakedie2, &s_fakedie3, &s_fakedie4, &s_fakedie5, &s_fakedie6}},
        {"final boss", SpawnFinalBoss, 5000, -1, 88, {&s_finaldie1, &s_finaldie2}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildHall();
        PutPlayer(2, 4);
        objstruct *ob = Awake(c.spawn, 9, 2);
        // The boss is already in attack mode, so the damage is not doubled and its exact hitpoints
        // are just enough to kill it.
        DamageActor(ob, (unsigned)ob->hitpoints);
        EXPECT_EQ(gamestate.score, c.points);
        EXPECT_EQ(+gamestate.killsmade, 1);
        EXPECT_FALSE(ob->flags & OF_SHOOTABLE);
        const statstruct *item = ItemAt(9, 2);
        if (c.item < 0)
            EXPECT_EQ(item, nullptr);
        else
        {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->itemkind, c.item);
        }

        std::vector<const statestruct *> states = {ob->state};
        // The final boss ends play himself, which stops the loop early; for the others 400 tics
        // are enough to reach the last picture, where they stay.
        for (int i = 0; i < 400 && playstate == play_running; i++)
        {
            Frame(1);
            if (ob->state != states.back())
                states.push_back(ob->state);
        }
        EXPECT_EQ(states, c.states);
        EXPECT_GE(Sounds(c.cry), 1);
    }
}

TEST_F(Bosses, TheFinalBossWinsTheGame160TicsAfterItsDeath)
{
    BuildHall();
    PutPlayer(2, 4);
    objstruct *ob = Awake(SpawnFinalBoss, 9, 2);
    DamageActor(ob, (unsigned)ob->hitpoints);
    int tics_run = 0;
    // Frames of a single tic, so the count of frames is the count of tics. The two death states
    // last 80 each, and the win comes as the second runs out.
    while (playstate == play_running && tics_run < 400)
    {
        Frame(1);
        tics_run++;
    }
    EXPECT_EQ(playstate, play_victorious);
    EXPECT_EQ(tics_run, 160);
    EXPECT_EQ(Sounds(88), 1) << "the cry at the end of the first 80 tics";
}

TEST_F(Bosses, VordranComesOutOfHisArmour)
{
    BuildHall();
    PutPlayer(2, 4);
    // Set after BuildHall, which chooses difficulty 1. At 3 the armour has 600 hitpoints and the
    // man inside 900.
    gamestate.difficulty = 3;
    gamestate.killsonlevel = 0;
    objstruct *armour = Awake(SpawnVordran, 9, 2);
    EXPECT_EQ(+gamestate.killsonlevel, 1);
    DamageActor(armour, (unsigned)armour->hitpoints);
    EXPECT_EQ(armour->state, &s_mechadie1);
    EXPECT_EQ(+gamestate.killsmade, 0) << "the armour is no kill of its own";
    EXPECT_EQ(gamestate.score, 5000);
    EXPECT_EQ(ItemAt(9, 2), nullptr);

    int frames = 0;
    // The counter rises only when the search finds nothing, so it ends as the exact number of
    // frames run.
    while (ActorsOfKind(kind_vordran).empty() && frames++ < 100)
        Frame(1);
    ASSERT_EQ(ActorsOfKind(kind_vordran).size(), 1u);
    objstruct *vordran = ActorsOfKind(kind_vordran)[0];
    EXPECT_EQ(frames, 30) << "after the armour's three death states";
    EXPECT_EQ(armour->state, &s_mechadie4);
    EXPECT_EQ(vordran->hitpoints, 900);
    EXPECT_EQ(vordran->speed, 2560);
    // From the armour's place, with one frame's step behind him.
    EXPECT_LE(std::max(abs(vordran->x - armour->x), abs(vordran->y - armour->y)), 2560);
    EXPECT_EQ(vordran->state, &s_vordranchase1);
    EXPECT_EQ(vordran->flags & (OF_SHOOTABLE | OF_ATTACKMODE | OF_MARKIFEMPTY),
              OF_SHOOTABLE | OF_ATTACKMODE);
    // The man inside is not added to the level's total. Armour and man are one enemy, counted when
    // the armour is spawned and scored as a kill when the man dies.
    EXPECT_EQ(+gamestate.killsonlevel, 1);
    EXPECT_EQ(+gamestate.killsmade, 0);

    // He dies too: the kill, the key, the cries and the slurp.
    soundlog.clear();
    vordran->flags |= OF_VISIBLE;
    DamageActor(vordran, (unsigned)vordran->hitpoints);
    EXPECT_EQ(+gamestate.killsmade, 1);
    // 5000 for the armour and another 5000 for the man.
    EXPECT_EQ(gamestate.score, 10000);
    const statstruct *key = ItemAt(vordran->tilex, vordran->tiley);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->itemkind, st_key2);
    // Recorded sound is off, so the pause in the second death state takes 5 tics instead of 140,
    // and 200 tics leave ample room for all ten states.
    for (int i = 0; i < 200; i++)
        Frame(1);
    EXPECT_EQ(vordran->state, &s_vordrandie10);
    EXPECT_EQ(Sounds(54), 2) << "at once and at the end of the first death state";
    EXPECT_EQ(Sounds(61), 1);
}

TEST_F(Bosses, ArmouredStepsAreHeardOnlyFromConnectedAreas)
{
    BuildHall();
    PutPlayer(2, 2);
    SpawnVordran(9, 6);             // in the room behind the closed door
    A_MechaSound(newobj);
    EXPECT_EQ(Sounds(70), 0);
    SpawnVordran(9, 2);
    A_MechaSound(newobj);
    EXPECT_EQ(Sounds(70), 1);
}

// ---- ghosts ----------------------------------------------------------------------------------

TEST_F(Bosses, GhostsChaseAndHurtByTouch)
{
    BuildHall();
    PutPlayer(3, 2);
    SpawnGhosts(9, 12, 3);
    objstruct *ghost = newobj;
    ghost->active = 1;
    int frames = 0;
    // Stops at the first touch, which falls in a frame of 2 tics: 2 x 2 = 4 points, leaving 96.
    // The frame of 3 tics that follows takes 6 more, to 90.
    while (gamestate.health == 100 && frames++ < 500)
        Frame(2);
    ASSERT_LT(gamestate.health, 100);
    EXPECT_EQ(gamestate.health, 96) << "2 per tic";
    EXPECT_LE(TileDistance(ghost), 1);
    EXPECT_EQ(LastAttacker, ghost);
    Frame(3);
    EXPECT_EQ(gamestate.health, 90);

    // Shots do not hurt it.
    EXPECT_FALSE(ghost->flags & OF_SHOOTABLE);
}

TEST_F(Bosses, AGhostWaitsAtAClosedDoorAndGoesThroughOnceItIsOpen)
{
    BuildHall();
    PutPlayer(15, 2);
    SpawnGhosts(10, 15, 6);         // below the door at (15,5)
    objstruct *ghost = newobj;
    ghost->active = 1;
    Frame(1);
    EXPECT_EQ(ghost->distance, -1) << "waiting for door 0";
    // The ghost's own think has set the door going; nobody else has touched it.
    EXPECT_NE(doorobjlist[0].action, door_closed);
    int frames = 0;
    while (ghost->tiley > 4 && frames++ < 300)
    {
        // Frame runs actors only. Without this call the door would never finish opening and the
        // ghost would wait until the frames ran out.
        MoveDoors();
        Frame(2);
    }
    EXPECT_LE(ghost->tiley, 4) << "came through into the hall";
}

// ---- the victory run ------------------------------------------------------------------------

// A tall hall of area 0 (x 1..8, y 1..12) and a closed room of area 1.
void BuildTallHall()
{
    // The first call is for its reset of the globals; its map is then replaced. The player's
    // fields are set once more after the second BuildLevel, so they hold whatever that call does
    // to the player.
    BuildHall();
    BuildLevel({
        "##########",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "#00000000#",
        "##########",
        "#11111111#",
        "##########",
    });
    // The run is steered only through controlx and controly, so no key may seem pressed.
    memset(buttonstate, 0, sizeof(buttonstate));
    memset(buttonheld, 0, sizeof(buttonheld));
    player->state = &s_player;
    player->flags = OF_UNMARKED;
    player->active = 1;
    gamestate.health = 100;
    gamestate.weapon = weapon_pistol;
    noclip = false;
    anglefrac = 0;
}

TEST_F(Bosses, VictoryRunFromTheExitTile)
{
    const struct
    {
        const char *name;
        int         startx, starty, angle;      // the player walks ahead from here
        int         exitx, exity;
        int         arrowx, arrowy, arrowdir;   // a patrol arrow on the way, or -1
        int         jumpx, jumpy;               // the tile centre the figure jumps from
        int         jumpdir;
    } cases[] = {
        {"walking north onto it", 4, 10, 90, 4, 9, -1, -1, -1, 4, 5, north},
        {"walking east onto it", 3, 9, 0, 4, 9, -1, -1, -1, 4, 5, north},
        {"walking west onto it, an arrow turns the figure", 6, 9, 180, 5, 9, 5, 7, east, 7, 7,
         east},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildTallHall();
        PutPlayer(c.startx, c.starty);
        player->angle = (int16_t)c.angle;
        planes[1][c.exity * MAPSIZE + c.exitx] = EXIT_CODE;
        // The direction is part of the map code itself: the base code plus the direction's number.
        if (c.arrowdir >= 0)
            planes[1][c.arrowy * MAPSIZE + c.arrowx] = (word)(PATH_ARROW_CODE + c.arrowdir);

        tics = 4;
        int frames = 0;
        while (!gamestate.victoryrun && frames++ < 40)
        {
            controlx = 0;
            // Forward is negative, and the push is scaled by the tics of the frame. Both controls
            // are set again before each think, so every step is an equal push straight ahead.
            controly = -35 * tics;
            T_Player(player);
        }
        ASSERT_TRUE(gamestate.victoryrun);
        ASSERT_EQ(player->tilex, c.exitx);
        ASSERT_EQ(player->tiley, c.exity);

        // The figure claims the tile south of the player, from the player's
        // own position, facing north with six tiles to run.
        const std::vector<objstruct *> figures = ActorsOfKind(kind_rk);
        ASSERT_EQ(figures.size(), 1u);
        objstruct *rk = figures[0];
        EXPECT_EQ(rk->state, &s_rkrun1);
        EXPECT_EQ(rk->tilex, c.exitx);
        EXPECT_EQ(rk->tiley, c.exity + 1);
        EXPECT_EQ(rk->x, player->x);
        EXPECT_EQ(rk->y, player->y);
        EXPECT_EQ(rk->dir, north);
        // The six count from the claimed tile: with the exit at (4,9) they are rows 10, 9, 8, 7, 6
        // and 5, and the jump comes at (4,5). In the arrow case they are (5,10), (5,9), (5,8),
        // (5,7), where the figure turns, then (6,7) and (7,7).
        EXPECT_EQ(rk->aux1, 6);
        EXPECT_EQ(rk->distance, 0);
        EXPECT_EQ(actorat[c.exitx][c.exity + 1], rk);

        // The next think of the player ends play as won.
        Frame(tics);
        EXPECT_EQ(playstate, play_running);
        T_Player(player);
        EXPECT_EQ(playstate, play_victorious);

        // Left to itself (the player out of its way) the figure runs its
        // tiles, jumps, cheers once and ends play the same way.
        playstate = play_running;
        PutPlayer(8, 1);
        std::vector<const statestruct *> states = {rk->state};
        bool jumpedfrom = false;
        for (int i = 0; i < 600 && playstate == play_running; i++)
        {
            // Single tics, so no state is passed over unseen.
            Frame(1);
            if (rk->state != states.back())
            {
                if (rk->state == &s_rkjump1)
                {
                    jumpedfrom = true;
                    EXPECT_EQ(rk->x, Centre(c.jumpx));
                    EXPECT_EQ(rk->y, Centre(c.jumpy));
                    EXPECT_EQ(rk->dir, c.jumpdir);
                    EXPECT_EQ(rk->aux1, 0);
                }
                states.push_back(rk->state);
            }
        }
        EXPECT_TRUE(jumpedfrom);
        EXPECT_EQ(playstate, play_victorious);
        // Has to hold before the last four entries are cut off, or the iterator would point before
        // the start of the list.
        ASSERT_GE(states.size(), 4u);
        const std::vector<const statestruct *> tail(states.end() - 4, states.end());
        EXPECT_EQ(tail, (std::vector<const statestruct *>{&s_rkjump1, &s_rkjump2, &s_rkjump3,
                                                          &s_rkjump4}));
        // Before the jump the run cycles through its four pictures in order.
        for (size_t i = 0; i + 5 < states.size(); i++)
            EXPECT_EQ(states[i + 1], states[i]->next) << i;
        // Four jump states and at least three rounds of the four running pictures. The loop above
        // stops at the last running picture, because the step from there into the jump is made by
        // the think and not by the state's next link.
        EXPECT_GE(states.size(), 4u + 12u);
        EXPECT_EQ(Sounds(72), 1);
        // The flag is global. Left set, it would skip the walking loop of the next case and keep
        // enemies idle in later tests.
        gamestate.victoryrun = 0;
    }
}

TEST_F(Bosses, DuringTheVictoryRunNoEnemyChasesAndNothingHurts)
{
    BuildHall();
    PutPlayer(2, 2);
    objstruct *ob = Awake(SpawnBoss, 9, 2);
    NewState(ob, &s_bosschase1);
    gamestate.victoryrun = 1;
    const fixed x = ob->x;
    rndindex = 0;
    for (int i = 0; i < 50; i++)
        Frame(2);
    EXPECT_EQ(ob->x, x);
    // The think function is compared, not the state, because the boss still goes through its chase
    // pictures while standing still.
    EXPECT_EQ(ob->state->think, T_Chase);

    objstruct *p = Throw(morbek, 6, 2);
    // From four tiles away the syringe moves a quarter of a tile per frame, so 50 frames are
    // plenty for it to reach the player, whose health must stay whole.
    for (int i = 0; i < 50 && p->state; i++)
        Frame(2);
    EXPECT_EQ(gamestate.health, 100);
    gamestate.victoryrun = 0;
}

} // namespace
